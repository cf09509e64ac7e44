/*
 * window_test.cpp: the birth and death of windows, default processing,
 * re-entrant sending, input routing and the cursor.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/user/recorder.h"

namespace {

using core_test::Drain;
using core_test::Fresh;
using core_test::MakeWindow;
using core_test::TheRecorder;
using Seq = std::vector<std::pair<HWND, UINT>>;

// The search runs from the newest entry back, so repeated messages give the latest one. The result
// refers into the recorder's log and goes stale once the log grows or is cleared. When nothing
// matches, the zeroed static comes back, with a null window.
const core_test::Received& LastOf(HWND window, UINT message) {
  static const core_test::Received none{};
  const auto& log = TheRecorder().log;
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->window == window && it->message == message) return *it;
  }
  return none;
}

// Passed to sequence() as a filter, so that painting, focus or other messages cannot disturb the
// exact order compared below.
const std::vector<UINT> kLifeMessages = {WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_DESTROY,
                                         WM_NCDESTROY};

TEST(Windows, CreationAndDestructionSendTheDocumentedMessagesInOrder) {
  Fresh();
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND first = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
  HWND grandchild = MakeWindow(WS_CHILD, 5, 5, 10, 10, first);
  HWND second = MakeWindow(WS_CHILD, 60, 0, 50, 50, parent);
  ASSERT_TRUE(parent && first && grandchild && second);
  EXPECT_EQ((Seq{{parent, WM_NCCREATE},
                 {parent, WM_CREATE},
                 {parent, WM_SHOWWINDOW},
                 {first, WM_NCCREATE},
                 {first, WM_CREATE},
                 {first, WM_SHOWWINDOW},
                 {grandchild, WM_NCCREATE},
                 {grandchild, WM_CREATE},  // not visible: no WM_SHOWWINDOW
                 {second, WM_NCCREATE},
                 {second, WM_CREATE}}),
            TheRecorder().sequence(kLifeMessages));
  EXPECT_EQ(parent, GetParent(first));
  EXPECT_EQ(first, GetParent(grandchild));
  // Gives the child a live timer, so that the KillTimer check after the destruction has something
  // that should have vanished.
  SetTimer(second, 1, 40, nullptr);

  // Creation is dropped from the log here; the next comparison must hold the destruction alone.
  TheRecorder().log.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // WM_DESTROY runs downwards, each window before its children and siblings in creation order.
  // WM_NCDESTROY runs upwards, children first, so the parent's is the last message of all. Code
  // that needs its children still present belongs in WM_DESTROY.
  EXPECT_EQ((Seq{{parent, WM_DESTROY},
                 {first, WM_DESTROY},
                 {grandchild, WM_DESTROY},
                 {second, WM_DESTROY},
                 {grandchild, WM_NCDESTROY},
                 {first, WM_NCDESTROY},
                 {second, WM_NCDESTROY},
                 {parent, WM_NCDESTROY}}),
            TheRecorder().sequence(kLifeMessages));
  for (HWND w : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(parent)) << "a window dies once";
  MSG msg;
  EXPECT_FALSE(KillTimer(second, 1)) << "the child's timer went with it";
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no paint is left for dead windows";
}

TEST(Windows, CreateStructCarriesTheRequest) {
  Fresh();
  CREATESTRUCTA seen{};
  // The handler copies the struct because the pointer is meant for use during the message only.
  // The copy is shallow: lpszName and lpCreateParams stay pointers, and the title check below
  // still reads through the former. The capture refers to a local, so the handler must not run
  // once this test has returned.
  TheRecorder().handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM l) {
    seen = *reinterpret_cast<CREATESTRUCTA*>(l);
    return LRESULT{0};
  };
  int param = 0;
  HWND w = CreateWindowExA(WS_EX_TOPMOST, "Recorder", "Title", WS_POPUP, 3, 4, 30, 40, nullptr,
                           nullptr, nullptr, &param);
  ASSERT_TRUE(w);
  EXPECT_EQ(3, seen.x);
  EXPECT_EQ(4, seen.y);
  EXPECT_EQ(30, seen.cx);
  EXPECT_EQ(40, seen.cy);
  EXPECT_EQ(&param, seen.lpCreateParams);
  EXPECT_STREQ("Title", seen.lpszName);
  EXPECT_EQ(static_cast<DWORD>(WS_EX_TOPMOST), seen.dwExStyle);
  // A plain WS_POPUP has no frame or caption, so the client area is the full 30 by 40 that was
  // asked for.
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(30, client.right);
  EXPECT_EQ(40, client.bottom);
  // Three bytes hold two characters and the terminator; the returned length of 2 leaves the
  // terminator out.
  char title[3];
  EXPECT_EQ(2, GetWindowTextA(w, title, sizeof title)) << "cut to the buffer";
  EXPECT_STREQ("Ti", title);
}

TEST(Windows, AFailingCreateDestroysTheWindowAndGivesNull) {
  Fresh();
  // A result of -1 from WM_CREATE is how a window procedure refuses its own creation.
  TheRecorder().handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) { return LRESULT{-1}; };
  EXPECT_EQ(nullptr, MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10));
  // The whole log is counted, unfiltered: despite WS_VISIBLE, a refused window gets no
  // WM_SHOWWINDOW or anything else beyond the four messages below.
  ASSERT_EQ(4u, TheRecorder().log.size());
  // MakeWindow returned null, so the log is the one place where the handle of the short-lived
  // window can still be found.
  HWND made = TheRecorder().log[0].window;
  EXPECT_EQ((std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            TheRecorder().messagesOf(made));
  EXPECT_FALSE(IsWindow(made));
}

TEST(Windows, ClassNamesAreTakenOnce) {
  Fresh();
  WNDCLASSA wc{};
  wc.lpfnWndProc = core_test::RecordingProc;
  // Fresh has already registered "Recorder"; this differs from it in case only.
  wc.lpszClassName = "recorder";
  EXPECT_EQ(0, RegisterClassA(&wc)) << "the name is taken, in any case";
  wc.lpszClassName = "Other";
  EXPECT_NE(0, RegisterClassA(&wc));
  EXPECT_EQ(nullptr, CreateWindowExA(0, "Missing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr));
}

TEST(Windows, AChildOfAForeignWindowDiesWithIt) {
  headless::Simulator& sim = Fresh();
  // The foreign rectangle is given by its edges, so its client size is 252 - 100 = 152 by 212 -
  // 100 = 112.
  platform::NativeId preview =
      sim.createForeign("ControlPanel", "Preview", RECT{100, 100, 252, 212});
  HWND parent = reinterpret_cast<HWND>(preview);
  ASSERT_TRUE(IsWindow(parent));
  RECT client;
  ASSERT_TRUE(GetClientRect(parent, &client));
  EXPECT_EQ(152, client.right);
  EXPECT_EQ(112, client.bottom);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, parent);
  ASSERT_TRUE(child);
  EXPECT_EQ(parent, GetParent(child));
  RECT onScreen;
  GetWindowRect(child, &onScreen);
  // The child sits at (0, 0) of its parent's client area, which is (100, 100) on the screen; its
  // height of 112 puts the bottom edge at 212.
  EXPECT_EQ(100, onScreen.left);
  EXPECT_EQ(212, onScreen.bottom);
  // Posting the quit from WM_DESTROY is what ends the message loop below, so the loop finishes
  // only if the foreign parent's end really reaches the child.
  TheRecorder().handlers[WM_DESTROY] = [](HWND, WPARAM, LPARAM) {
    PostQuitMessage(0);
    return LRESULT{0};
  };
  // The end is scheduled ahead of the simulator's present time, so it arrives while the loop is
  // already fetching messages.
  sim.destroyForeign(sim.now() + 500, preview);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  // GetMessageA returns 0 for WM_QUIT and leaves the exit code in wParam, here the 0 given to
  // PostQuitMessage.
  EXPECT_EQ(0u, msg.wParam) << "the window's own quit, not the simulator's stop";
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_EQ((std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}),
            TheRecorder().messagesOf(child, {WM_DESTROY, WM_NCDESTROY}));
}

TEST(Windows, DefaultProcessingClosesAndKeepsTheTitle) {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10, nullptr, "Screen Saver");
  EXPECT_EQ(w, FindWindowA("Recorder", "Screen Saver")) << "our own windows are found too";
  EXPECT_EQ(nullptr, FindWindowA("Recorder", "Other"));
  EXPECT_TRUE(SetWindowTextA(w, "Renamed"));
  EXPECT_EQ(w, FindWindowA(nullptr, "Renamed"));
  EXPECT_EQ(TRUE, DefWindowProcA(w, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0));
  // No handler is set for WM_CLOSE, so the recorder hands it to DefWindowProcA, and the window is
  // gone before SendMessageA returns.
  EXPECT_EQ(0, SendMessageA(w, WM_CLOSE, 0, 0));
  EXPECT_FALSE(IsWindow(w)) << "WM_CLOSE's default is DestroyWindow";
  // A null title matches any title, so this shows that no window of the class is left, whatever it
  // was called.
  EXPECT_EQ(nullptr, FindWindowA("Recorder", nullptr));
}

TEST(Windows, SendMessageCallsTheProcedureNowAndReentrantly) {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // Each call sends the next before it returns: depths 0, 1, 2 and 3 make four logged messages.
  // The deepest returns 100 and the three outer calls add 1 each, giving 103.
  TheRecorder().handlers[WM_USER] = [](HWND self, WPARAM depth, LPARAM) -> LRESULT {
    if (depth == 3) return 100;
    return SendMessageA(self, WM_USER, depth + 1, 0) + 1;
  };
  EXPECT_EQ(103, SendMessageA(w, WM_USER, 0, 0));
  EXPECT_EQ(4u, TheRecorder().messagesOf(w, {WM_USER}).size());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) << "nothing was queued";
  EXPECT_EQ(0, SendMessageA(reinterpret_cast<HWND>(uintptr_t{0x999}), WM_USER, 0, 0))
      << "no such window";
}

TEST(Input, KeysGoToTheFocusWithinTheReportedWindow) {
  headless::Simulator& sim = Fresh();
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND edit = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top);
  SetForegroundWindow(top);
  EXPECT_EQ(top, GetForegroundWindow());
  // SetFocus returns the previous holder. Null here means that bringing the top window to the
  // foreground did not by itself give it the focus.
  EXPECT_EQ(nullptr, SetFocus(edit));
  EXPECT_EQ(edit, GetFocus());
  EXPECT_EQ(1u, TheRecorder().messagesOf(edit, {WM_SETFOCUS}).size());
  sim.press(sim.now(), 'K');
  Drain();
  EXPECT_EQ(1u, TheRecorder().messagesOf(edit, {WM_KEYDOWN}).size());
  // The high bit of the key state marks a key as down, which makes the signed result negative.
  EXPECT_TRUE(GetKeyState('K') < 0) << "the key is down once its message was taken";

  // The focus moves while K is still held, so the release goes to a different window from the one
  // that saw the press.
  SetFocus(top);
  EXPECT_EQ(1u, TheRecorder().messagesOf(edit, {WM_KILLFOCUS}).size());
  sim.keyUp(sim.now(), 'K');
  Drain();
  EXPECT_EQ(1u, TheRecorder().messagesOf(top, {WM_KEYUP}).size());
  EXPECT_FALSE(GetKeyState('K') < 0);
}

TEST(Input, MouseGoesToTheCaptureAfterWmSetCursor) {
  headless::Simulator& sim = Fresh();
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, 100, 50, 40, 20, top);
  // The button's corner is at (100, 50) on the screen, so the cursor at (110, 60) is at (10, 10)
  // in its client area.
  sim.moveCursor(sim.now(), 110, 60);  // over the button
  Drain();
  ASSERT_EQ((std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}),
            TheRecorder().messagesOf(button, {WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(1u, TheRecorder().messagesOf(top, {WM_SETCURSOR}).size())
      << "a child's default asks the parent";
  // This reference points into the log, so it has to be read before the log is cleared further
  // down.
  const core_test::Received& setCursor = LastOf(button, WM_SETCURSOR);
  EXPECT_EQ(reinterpret_cast<WPARAM>(button), setCursor.wParam);
  EXPECT_EQ(MAKELPARAM(1, WM_MOUSEMOVE), setCursor.lParam) << "HTCLIENT and the mouse message";
  EXPECT_EQ(MAKELPARAM(10, 10), LastOf(button, WM_MOUSEMOVE).lParam) << "client coordinates";

  SetCapture(button);
  TheRecorder().log.clear();
  sim.moveCursor(sim.now(), 20, 30);  // over the top-level window, outside the button
  Drain();
  ASSERT_EQ(1u, TheRecorder().messagesOf(button, {WM_MOUSEMOVE}).size());
  // The button's origin is taken off the screen position: 20 - 100 = -80 and 30 - 50 = -20. Each
  // half of lParam is a signed 16-bit value, so readers must sign-extend it.
  EXPECT_EQ(MAKELPARAM(-80, -20), LastOf(button, WM_MOUSEMOVE).lParam)
      << "moved into the capture's client area";
  EXPECT_TRUE(TheRecorder().messagesOf(top, {WM_MOUSEMOVE}).empty());
  EXPECT_TRUE(TheRecorder().messagesOf(button, {WM_SETCURSOR}).empty())
      << "not sent while captured";
  ReleaseCapture();
  // There is no Drain between the release and this check, so WM_CAPTURECHANGED has to be sent
  // directly and not queued.
  EXPECT_EQ(1u, TheRecorder().messagesOf(button, {WM_CAPTURECHANGED}).size());
  EXPECT_EQ(nullptr, GetCapture());
}

TEST(Cursor, DisplayCountAndSetCursorDecideVisibility) {
  headless::Simulator& sim = Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  platform::NativeId id = reinterpret_cast<platform::NativeId>(w);
  EXPECT_EQ(0, platform::CursorDisplayCount());
  EXPECT_FALSE(sim.cursorHidden(id));
  // ShowCursor returns the new count, which runs 0, -1, -2, -1, 0 through these calls. The cursor
  // is hidden while the count is negative, so every hide needs its own matching show.
  EXPECT_EQ(-1, ShowCursor(FALSE));
  EXPECT_TRUE(sim.cursorHidden(id));
  EXPECT_EQ(-2, ShowCursor(FALSE));
  EXPECT_EQ(-1, ShowCursor(TRUE));
  EXPECT_TRUE(sim.cursorHidden(id)) << "shown only from a count of 0";
  EXPECT_EQ(0, ShowCursor(TRUE));
  EXPECT_FALSE(sim.cursorHidden(id));

  // SetCursor returns the cursor it replaces. A null cursor hides the pointer even though the
  // display count is back at 0, so both conditions must hold for it to show.
  HCURSOR arrow = SetCursor(nullptr);
  EXPECT_NE(nullptr, arrow);
  EXPECT_TRUE(sim.cursorHidden(id));
  EXPECT_EQ(nullptr, SetCursor(arrow));
  EXPECT_FALSE(sim.cursorHidden(id));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(512, p.x);
  EXPECT_EQ(384, p.y);
}

TEST(Headless, PresentsLandInTheTopLevelBufferClippedToTheWindow) {
  headless::Config config;
  // An 8-bit display makes the one-byte pixels palette indices; all entries but number 7 are
  // black.
  config.bitsPerPixel = 8;
  headless::Simulator& sim = Fresh(config);
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 8, 8);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 2, 2, 3, 3, top);
  platform::NativeId topId = reinterpret_cast<platform::NativeId>(top);
  platform::NativeId childId = reinterpret_cast<platform::NativeId>(child);
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 0});
  palette[7] = PALETTEENTRY{0x11, 0x22, 0x33, 0};
  ASSERT_TRUE(platform::CurrentBackend().setSystemPalette(palette.data(), 256));
  // A 4 by 4 block presented at (1, 1) would cover 1 to 4 each way, but the child is 3 by 3, so
  // only pixels 1 and 2 survive. With the child at (2, 2), they land on 3 and 4 of the top-level
  // window.
  std::vector<uint8_t> indices(4 * 4, 7);
  platform::CurrentBackend().present(childId, 1, 1,
                                     platform::PixelSpan{indices.data(), 4, 1, 4, 4});
  EXPECT_EQ(1, sim.presentCount(childId));
  EXPECT_EQ(0x112233u, sim.pixel(childId, 2, 2)) << "through the system palette";
  EXPECT_EQ(headless::kUnpainted, sim.pixel(childId, 0, 0)) << "left of the present";
  EXPECT_EQ(0x112233u, sim.pixel(topId, 4, 4)) << "the child's (2, 2) is at the top-level's (4, 4)";
  EXPECT_EQ(headless::kUnpainted, sim.pixel(topId, 5, 5)) << "clipped to the child";
  // Two different markers are in play: kUnpainted for a pixel inside the window that nothing has
  // drawn, kNoPixel for a position outside it.
  EXPECT_EQ(headless::kNoPixel, sim.pixel(childId, 3, 0)) << "outside the child";

  // These are 32-bit pixels, 8 to a row and so 32 bytes per row. They reach the buffer as direct
  // colours, without the palette, although the display is 8-bit.
  std::vector<uint32_t> red(8 * 8, 0x00FF0000);
  platform::CurrentBackend().present(topId, 0, 0, platform::PixelSpan{red.data(), 32, 4, 8, 8});
  EXPECT_EQ(0xFF0000u, sim.pixel(topId, 0, 0));
  EXPECT_EQ(0x112233u, sim.pixel(topId, 4, 4)) << "drawing into a window leaves its children alone";
  DestroyWindow(top);
  EXPECT_EQ(0xFF0000u, sim.pixel(topId, 0, 0)) << "kept after the window is gone";
}

}  // namespace

namespace {

TEST(Windows, DefaultEraseFillsWithTheClassBrush) {
  headless::Simulator& sim = core_test::Fresh();
  WNDCLASSA wc{};
  // With DefWindowProcA as the procedure itself, the recorder takes no part and all the painting
  // seen is default behaviour.
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Black";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND w = CreateWindowExA(0, "Black", "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 3, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(w);
  platform::NativeId id = reinterpret_cast<platform::NativeId>(w);
  // Read before any message is dispatched: creating a visible window paints nothing yet. (3, 2) is
  // the last pixel of the 4 by 3 window, so checking it again later shows that the fill reaches
  // the far corner.
  EXPECT_EQ(headless::kUnpainted, sim.pixel(id, 3, 2));
  core_test::Drain();  // WM_PAINT: DefWindowProcA's BeginPaint sends WM_ERASEBKGND
  EXPECT_EQ(0u, sim.pixel(id, 0, 0));
  EXPECT_EQ(0u, sim.pixel(id, 3, 2));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the default WM_PAINT validated";
}

}  // namespace

namespace {

TEST(Resources, IconsComeFromTheResourceTableOnly) {
  core_test::Fresh();
  HINSTANCE self = GetModuleHandleA(nullptr);
  EXPECT_EQ(nullptr, LoadIconA(self, MAKEINTRESOURCEA(100)))
      << "the saver's class asks for an icon that is not there";
  EXPECT_NE(nullptr, LoadIconA(self, MAKEINTRESOURCEA(137))) << "the one icon group";
  // A null module asks for the system's predefined cursors, which do not depend on the module's
  // own resources.
  EXPECT_NE(nullptr, LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  EXPECT_EQ(nullptr, LoadCursorA(self, MAKEINTRESOURCEA(1))) << "the module holds no cursors";
}

TEST(Windows, PopupsReportTheirOwnerAsParent) {
  core_test::Fresh();
  HWND owner = core_test::MakeWindow(WS_POPUP, 0, 0, 10, 10);
  HWND popup = core_test::MakeWindow(WS_POPUP, 0, 0, 10, 10, owner);
  // Same owner, different style: GetParent reports an owner for WS_POPUP windows only, so this one
  // gives null.
  HWND overlapped = core_test::MakeWindow(WS_OVERLAPPED, 0, 0, 10, 10, owner);
  EXPECT_EQ(owner, GetParent(popup));
  EXPECT_EQ(nullptr, GetParent(overlapped));
  EXPECT_EQ(nullptr, GetParent(owner));
}

}  // namespace

namespace {

TEST(Windows, LongsEnablingAndShowing) {
  core_test::Fresh();
  HWND top = core_test::MakeWindow(WS_POPUP, 0, 0, 50, 50);
  // Created directly because MakeWindow has no menu parameter, and that argument carries the
  // child's id.
  HWND child = CreateWindowExA(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top,
                               reinterpret_cast<HMENU>(intptr_t{1001}), nullptr, nullptr);
  EXPECT_EQ(1001, GetWindowLongPtrA(child, GWL_ID)) << "a child's menu argument is its id";
  // The return value is the previous one, so 0 here is the initial user data and the next call
  // gives back 77.
  EXPECT_EQ(0, SetWindowLongPtrA(child, GWLP_USERDATA, 77));
  EXPECT_EQ(77, SetWindowLongPtrA(child, GWLP_USERDATA, 78));
  EXPECT_EQ(78, GetWindowLongPtrA(child, GWLP_USERDATA));
  // DWLP_MSGRESULT is offset 0, the first slot of the window's extra bytes.
  SetWindowLongPtrA(top, DWLP_MSGRESULT, 5);
  EXPECT_EQ(5, GetWindowLongPtrA(top, DWLP_MSGRESULT));
  // The class has room for one slot: the next one is no storage at all.
  const int beyond = static_cast<int>(sizeof(LONG_PTR));
  EXPECT_EQ(0, SetWindowLongPtrA(top, beyond, 6));
  EXPECT_EQ(0, GetWindowLongPtrA(top, beyond));
  // The offset itself lies inside the storage, but a full LONG_PTR read from byte 1 would end one
  // byte beyond the single slot.
  EXPECT_EQ(0, GetWindowLongPtrA(top, 1)) << "a slot that would run past the end";
  EXPECT_TRUE(GetWindowLongPtrA(child, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(0, GetWindowLongPtrA(child, GWL_EXSTYLE));
  EXPECT_EQ(0, SetWindowLongPtrA(top, GWL_EXSTYLE, WS_EX_TOPMOST));
  EXPECT_EQ(WS_EX_TOPMOST, GetWindowLongPtrA(top, GWL_EXSTYLE));

  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  // The top window was created hidden, so its creation logged no WM_SHOWWINDOW; the one entry
  // comes from the first of the two ShowWindow calls.
  EXPECT_EQ(1u, TheRecorder().messagesOf(top, {WM_SHOWWINDOW}).size()) << "only a change is told";

  // The child takes the focus first, so that disabling it has a focus to remove.
  SetFocus(child);
  // EnableWindow returns whether the window was disabled before, so FALSE is the answer for an
  // enabled one.
  EXPECT_FALSE(EnableWindow(child, FALSE)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(nullptr, GetFocus()) << "a disabled window loses the focus";
  EXPECT_TRUE(EnableWindow(child, TRUE)) << "it was disabled";
  EXPECT_EQ((std::vector<UINT>{WM_ENABLE, WM_ENABLE}),
            TheRecorder().messagesOf(child, {WM_ENABLE}));
}

}  // namespace
