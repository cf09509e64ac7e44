/*
 * monitors_test.cpp: EnumDisplayMonitors in its four cases of DC and clip,
 * GetMonitorInfoA and GetDpiForMonitor, and WM_DISPLAYCHANGE when the
 * display reports new monitors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/recorder.h"

// RECT lives in the global namespace, so its comparison and printing do too.
inline bool operator==(const RECT& a, const RECT& b) {
  // std::vector compares its elements with this operator, so one EXPECT_EQ can check a whole
  // enumeration, its order and length included.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using core_test::Drain;
using core_test::Fresh;
using core_test::MakeWindow;
using core_test::TheRecorder;
using platform::NativeMonitor;

struct Seen {
  HMONITOR monitor;
  HDC dc;
  RECT rect;
};

struct Enumeration {
  std::vector<Seen> seen;
  // The default lies far above the two or three monitors configured here, so an enumeration runs
  // to its end unless a test lowers it.
  size_t stopAfter = 100;  // the procedure answers FALSE once it has seen this many
};

// The Enumeration travels through the LPARAM, so it must outlive the call. The rectangle is copied
// because the pointer is only good during the callback. The entry is stored before the limit is
// tested: with stopAfter 1 the first monitor is kept, 1 < 1 is false, and the enumeration ends
// there.
BOOL Collect(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data) {
  auto* e = reinterpret_cast<Enumeration*>(data);
  e->seen.push_back(Seen{monitor, dc, *rect});
  return e->seen.size() < e->stopAfter;
}

std::vector<RECT> Rects(const Enumeration& e) {
  std::vector<RECT> out;
  for (const Seen& s : e.seen) out.push_back(s.rect);
  return out;
}

// 1920x1080 beside a 1280x1024 at scale 2; the screen is their bounding box.
headless::Config TwoMonitors() {
  headless::Config config;
  // The width is 1920 + 1280 and the height is the larger of 1080 and 1024, which leaves the 56
  // rows below the second monitor on no monitor at all.
  config.screenWidth = 3200;
  config.screenHeight = 1080;
  config.monitors = {NativeMonitor{{0, 0, 1920, 1080}, 1}, NativeMonitor{{1920, 0, 3200, 1024}, 2}};
  return config;
}

TEST(Monitors, EnumerationByDcAndClip) {
  Fresh(TwoMonitors());
  // A window across the seam: its DC's (0, 0) is (1800, 100) on the screen.
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 1800, 100, 400, 1000);
  // The window covers 1800 to 2200 across and 100 to 1100 down. The first monitor holds 1800 to
  // 1920 and 100 to 1080 of that, which less the origin gives {0, 0, 120, 980}; the second holds
  // 1920 to 2200 and 100 to 1024, giving {120, 0, 400, 924}.
  HDC dc = GetDC(w);
  const RECT leftOnly = {0, 0, 50, 50};
  // The top edge, 1050, is below the second monitor's bottom at 1024, so only the first is hit
  // although the clip crosses the seam. Without a DC the clip merely selects: the callback still
  // gets the whole monitor rectangle.
  const RECT screenClip = {1900, 1050, 2000, 1100};
  struct Case {
    HDC dc;
    const RECT* clip;
    std::vector<RECT> expected;
    const char* why;
  } cases[] = {
      {nullptr, nullptr, {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, "every monitor, whole"},
      {nullptr, &screenClip, {{0, 0, 1920, 1080}}, "no DC: the clip is in screen coordinates"},
      {dc, nullptr, {{0, 0, 120, 980}, {120, 0, 400, 924}}, "the parts in the client area"},
      {dc, &leftOnly, {{0, 0, 50, 50}}, "the clip in DC coordinates, intersected too"},
  };
  for (const Case& c : cases) {
    Enumeration e;
    EXPECT_TRUE(EnumDisplayMonitors(c.dc, c.clip, Collect, reinterpret_cast<LPARAM>(&e))) << c.why;
    EXPECT_EQ(Rects(e), c.expected) << c.why;
    // The callback receives the very DC that was passed in, null included.
    for (const Seen& s : e.seen) EXPECT_EQ(s.dc, c.dc) << c.why;
  }
  HDC memory = CreateCompatibleDC(dc);
  Enumeration none;
  EXPECT_FALSE(EnumDisplayMonitors(memory, nullptr, Collect, reinterpret_cast<LPARAM>(&none)))
      << "a memory DC lies nowhere on the screen";
  EXPECT_TRUE(none.seen.empty());
  DeleteDC(memory);
  ReleaseDC(w, dc);
}

TEST(Monitors, TheProcedureStopsTheEnumeration) {
  Fresh(TwoMonitors());
  Enumeration e;
  e.stopAfter = 1;
  // The call is expected to return TRUE even when the procedure stops it, so only the number of
  // entries shows that the stop took effect.
  EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&e)));
  EXPECT_EQ(e.seen.size(), 1u);
}

TEST(Monitors, InfoAndDpiOfEachMonitor) {
  Fresh(TwoMonitors());
  Enumeration e;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&e));
  // An assertion rather than an expectation, since the loop below indexes both entries.
  ASSERT_EQ(e.seen.size(), 2u);
  // The scales 1 and 2 of the configuration, times the 96 dpi base.
  const UINT dpis[] = {96, 192};
  const DWORD flags[] = {MONITORINFOF_PRIMARY, 0};
  for (size_t i = 0; i < 2; ++i) {
    MONITORINFO info{};
    // The size has to be filled in before the call, which tells the structure's version by it.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(e.seen[i].monitor, &info));
    EXPECT_EQ(info.rcMonitor, e.seen[i].rect);
    // The work area equals the full monitor: nothing is reserved for a task bar.
    EXPECT_EQ(info.rcWork, e.seen[i].rect);
    EXPECT_EQ(info.dwFlags, flags[i]) << "the first monitor is the primary one";
    UINT x = 0, y = 0;
    EXPECT_EQ(GetDpiForMonitor(e.seen[i].monitor, MDT_EFFECTIVE_DPI, &x, &y), S_OK);
    EXPECT_EQ(x, dpis[i]);
    EXPECT_EQ(y, dpis[i]);
  }
  MONITORINFO wrongSize{};
  // Four bytes more than MONITORINFO matches neither it nor the longer MONITORINFOEXA.
  wrongSize.cbSize = sizeof wrongSize + 4;
  EXPECT_FALSE(GetMonitorInfoA(e.seen[0].monitor, &wrongSize));
  UINT x, y;
  EXPECT_EQ(GetDpiForMonitor(e.seen[0].monitor, MDT_RAW_DPI, &x, &y), E_INVALIDARG);
  EXPECT_EQ(GetDpiForMonitor(nullptr, MDT_EFFECTIVE_DPI, &x, &y), E_INVALIDARG);
}

TEST(Monitors, WithoutAListTheScreenIsOneMonitor) {
  headless::Config config;
  config.screenWidth = 800;
  config.screenHeight = 600;
  Fresh(config);
  Enumeration e;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(Rects(e), (std::vector<RECT>{{0, 0, 800, 600}}));
}

// The top-level windows hear of the change; a child does not, and handles
// from before it no longer name a monitor.
TEST(Monitors, DisplayChangeTellsTopLevelWindowsAndRenewsTheList) {
  headless::Simulator& sim = Fresh(TwoMonitors());
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  Enumeration before;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&before));
  ASSERT_EQ(before.seen.size(), 2u);
  // Creating the windows already filled the log and perhaps the queue. Both are emptied so that
  // what is recorded from here on comes from the display change.
  Drain();
  TheRecorder().log.clear();

  // The change is scheduled for the current time; advancing the clock makes it due, and draining
  // delivers what it queued.
  sim.displayChange(sim.now(), {NativeMonitor{{0, 0, 2560, 1440}, 1}}, 2560, 1440);
  sim.advance(1);
  Drain();
  ASSERT_EQ(TheRecorder().messagesOf(top, {WM_DISPLAYCHANGE}).size(), 1u);
  EXPECT_TRUE(TheRecorder().messagesOf(child, {WM_DISPLAYCHANGE}).empty());
  for (const core_test::Received& r : TheRecorder().log) {
    if (r.message != WM_DISPLAYCHANGE) continue;
    EXPECT_EQ(r.wParam, 32u) << "the depth";
    // The new width is in the low word of lParam and the height in the high word.
    EXPECT_EQ(LOWORD(r.lParam), 2560);
    EXPECT_EQ(HIWORD(r.lParam), 1440);
  }

  Enumeration after;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(Rects(after), (std::vector<RECT>{{0, 0, 2560, 1440}}));
  MONITORINFO info{};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetMonitorInfoA(before.seen[0].monitor, &info)) << "a handle of the old list";
  EXPECT_TRUE(GetMonitorInfoA(after.seen[0].monitor, &info));
}

// A full-screen window follows the screen, and its client size says so.
TEST(Monitors, AFullScreenWindowTakesTheNewScreenSize) {
  headless::Simulator& sim = Fresh();
  HWND w = CreateWindowExA(WS_EX_TOPMOST, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                           nullptr, nullptr, nullptr, nullptr);
  // Fresh left no handlers installed, so nothing in the test resizes the window; its new client
  // area has to come from the platform's own handling of the change.
  sim.displayChange(sim.now(), {NativeMonitor{{0, 0, 1280, 1024}, 1}}, 1280, 1024);
  sim.advance(1);
  Drain();
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client, (RECT{0, 0, 1280, 1024}));
}

}  // namespace

// Cloned outputs show one picture: the same rectangle twice is one monitor.
TEST(Monitors, ACloneCountsOnce) {
  headless::Config config = TwoMonitors();
  // The copy goes between the two real monitors, so the expected list also shows that dropping it
  // keeps the order of the others.
  config.monitors.insert(config.monitors.begin() + 1, NativeMonitor{{0, 0, 1920, 1080}, 1});
  Fresh(config);
  Enumeration e;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(Rects(e), (std::vector<RECT>{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}));
}
