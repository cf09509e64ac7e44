/*
 * monitors_scene_test.cpp: full-screen frames on a simulated display of one
 * or more monitors: a whole clock inside each monitor the window covers,
 * nothing lit outside the clocks over many frames at large sizes, a display
 * that changes while the saver runs, and the square at the desktop's scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/clock_frame.h"
#include "scene/drift.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace {

using platform::NativeMonitor;

headless::NativeId Id(HWND window) { return reinterpret_cast<headless::NativeId>(window); }

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

headless::Config Screen(int width, int height, std::vector<NativeMonitor> monitors = {}) {
  headless::Config config;
  config.screenWidth = width;
  config.screenHeight = height;
  config.monitors = std::move(monitors);
  config.cursor = POINT{0, 0};
  return config;
}

// Where this frame's clock stands in an area: the drift position for the
// area's own size, from the area's corner.
RECT ExpectedSquare(const RECT& area, int shown) {
  const POINT at = DriftPosition(sceneState.driftPhases, Width(area), Height(area), shown);
  return RECT{area.left + at.x, area.top + at.y, area.left + at.x + shown, area.top + at.y + shown};
}

class MonitorScene : public SceneWindowTest {
 protected:
  // Opens the window, erases it and draws the first frame, as the first paint does.
  void Start(const headless::Config& config, int width, int height) {
    Open(config, -1, width, height);
    UpdateWindow(window);
  }
  void Frame() {
    sim->advance(40);
    DrawClockFrame(window, FrameKind::TimerTick);
  }
  // Every pixel of each square is the composed square's (enlarged factor
  // times), sampled on a grid.
  void ExpectClockAt(const RECT& square, int factor) {
    for (int y = 0; y < Height(square); y += 13)
      for (int x = 0; x < Width(square); x += 11)
        ASSERT_EQ(sim->pixel(Id(window), square.left + x, square.top + y),
                  SquarePixel(x / factor, y / factor))
            << "clock at " << square.left << "," << square.top << ": " << x << "," << y;
  }
  // The number of pixels that are not black outside all of the squares.
  long LitOutside(const std::vector<RECT>& squares) {
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = sim->pixels(Id(window), &w, &h);
    long lit = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (shown[size_t(y) * w + x] == 0) continue;
        bool inSquare = false;
        for (const RECT& s : squares)
          inSquare = inSquare || (x >= s.left && x < s.right && y >= s.top && y < s.bottom);
        lit += !inSquare;
      }
    return lit;
  }
};

// clang-format off
const struct GeometryCase {
  const char* why;
  int screenWidth, screenHeight;
  std::vector<NativeMonitor> monitors;
  int windowWidth, windowHeight;
  std::vector<RECT> areas;  // in the window, one clock each
} kGeometry[] = {
    {"one monitor: the screen, as it has always been",
     1920, 1080, {}, 1920, 1080, {{0, 0, 1920, 1080}}},
    {"two side by side: a clock each, never on the seam",
     3840, 1080, {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3840, 1080}, 1}}, 3840, 1080,
     {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}},
    {"different sizes: nothing in the band below the smaller one",
     3200, 1080, {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3200, 1024}, 1}}, 3200, 1080,
     {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}},
    {"a clone: the same picture, one clock",
     1920, 1080, {{{0, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 1}}, 1920, 1080,
     {{0, 0, 1920, 1080}}},
    {"a monitor partly outside the window: the part inside",
     3200, 1080, {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3200, 1024}, 1}}, 2400, 1080,
     {{0, 0, 1920, 1080}, {1920, 0, 2400, 1024}}},
    {"too thin a part of a monitor gets no clock",
     3200, 1080, {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3200, 1024}, 1}}, 2100, 1080,
     {{0, 0, 1920, 1080}}},
    {"one below the other",
     1920, 2160, {{{0, 0, 1920, 1080}, 1}, {{0, 1080, 1920, 2160}, 1}}, 1920, 2160,
     {{0, 0, 1920, 1080}, {0, 1080, 1920, 2160}}},
};
// clang-format on

// Each frame transfers the square once per area, at that area's own drift
// position; the clock there is whole, and nothing else is lit.
TEST_F(MonitorScene, AWholeClockInsideEachMonitorTheWindowCovers) {
  for (const GeometryCase& c : kGeometry) {
    SCOPED_TRACE(c.why);
    Start(Screen(c.screenWidth, c.screenHeight, c.monitors), c.windowWidth, c.windowHeight);
    ASSERT_EQ(sceneState.monitorCount, int(c.areas.size()));
    for (int frame = 1; frame <= 400; ++frame) {
      const int presents = sim->presentCount(Id(window));
      Frame();
      ASSERT_EQ(sim->presentCount(Id(window)), presents + int(c.areas.size())) << frame;
      if (frame % 100 != 0) continue;
      std::vector<RECT> squares;
      for (const RECT& area : c.areas) squares.push_back(ExpectedSquare(area, 326));
      for (const RECT& square : squares) ExpectClockAt(square, 1);
      EXPECT_EQ(LitOutside(squares), 0) << "frame " << frame;
    }
    Close();
  }
}

// The measure: blue streaks along the path once the step outgrows
// the square's black margin.  Over a whole cycle of the path, at the sizes
// people buy now, nothing stays lit outside the current squares.
TEST_F(MonitorScene, NoTrailAtAnySize) {
  const struct {
    const char* why;
    int width, height;
    std::vector<NativeMonitor> monitors;
  } cases[] = {
      {"3840x2160", 3840, 2160, {}},
      {"5120x1440", 5120, 1440, {}},
      {"3840x2160 at the desktop's scale 2", 3840, 2160, {{{0, 0, 3840, 2160}, 2}}},
      {"two 2560x1440 side by side",
       5120,
       1440,
       {{{0, 0, 2560, 1440}, 1}, {{2560, 0, 5120, 1440}, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Start(Screen(c.width, c.height, c.monitors), c.width, c.height);
    for (int frame = 1; frame <= 1600; ++frame) {
      const int fills = sim->fillCount(Id(window));
      Frame();
      ASSERT_LE(sim->fillCount(Id(window)) - fills, 2 * sceneState.monitorCount);
      if (frame % 400 != 0) continue;  // what stays lit stays, so a few shots see it
      std::vector<RECT> squares;
      for (int i = 0; i < sceneState.monitorCount; ++i)
        squares.push_back(
            ExpectedSquare(sceneState.monitors[i].area, 326 * sceneState.monitors[i].factor));
      ASSERT_EQ(LitOutside(squares), 0) << "frame " << frame;
    }
    Close();
  }
}

// One monitor at 1920x1080: still one transfer of the square a frame, and
// the strips are fills beside it, no more than two.
TEST_F(MonitorScene, OneMonitorStillTakesOneTransferAFrame) {
  Start(Screen(1920, 1080), 1920, 1080);
  for (int frame = 0; frame < 200; ++frame) {
    const int presents = sim->presentCount(Id(window)), fills = sim->fillCount(Id(window));
    Frame();
    ASSERT_EQ(sim->presentCount(Id(window)), presents + 1);
    ASSERT_LE(sim->fillCount(Id(window)) - fills, 2);
  }
  const RECT r = sim->lastPresentRect(Id(window));
  const RECT expected = ExpectedSquare(RECT{0, 0, 1920, 1080}, 326);
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
}

// A monitor plugged in while the saver runs: the window turns black once,
// and the frames after it have a clock on each monitor, none in the band
// below the smaller one.
TEST_F(MonitorScene, ADisplayChangeMovesTheClocksToTheNewMonitors) {
  headless::Config config = Screen(3200, 1080, {{{0, 0, 1920, 1080}, 1}});
  config.runLimitMs = 2000;
  Start(config, 3200, 1080);
  const DWORD change = sim->now() + 1005;  // between two frames
  const std::vector<NativeMonitor> two = {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3200, 1024}, 1}};
  sim->displayChange(change, two);
  long litBefore = -1, litAtChange = -1, litAfter = -1;
  int monitorsBefore = 0, monitorsAfter = 0;
  sim->at(change - 2, [&] {
    monitorsBefore = sceneState.monitorCount;
    litBefore = LitOutside({ExpectedSquare(RECT{0, 0, 1920, 1080}, 326)});
  });
  sim->at(change + 2, [&] { litAtChange = LitOutside({}); });
  sim->at(change + 402, [&] {
    monitorsAfter = sceneState.monitorCount;
    std::vector<RECT> squares;
    for (const NativeMonitor& m : two) squares.push_back(ExpectedSquare(m.rect, 326));
    for (const RECT& square : squares) ExpectClockAt(square, 1);
    litAfter = LitOutside(squares);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(monitorsBefore, 1);
  EXPECT_EQ(litBefore, 0) << "one clock, on the one monitor";
  EXPECT_EQ(litAtChange, 0) << "the window painted black at the change";
  EXPECT_EQ(monitorsAfter, 2);
  EXPECT_EQ(litAfter, 0);
}

// The square is as large as the monitor's scale asks unless -scale says
// otherwise; each monitor at its own.
TEST_F(MonitorScene, TheDesktopsScaleUnlessTheOptionOverrides) {
  const struct {
    const char* why;
    int option;
    std::vector<NativeMonitor> monitors;
    std::vector<int> factors;
  } cases[] = {
      {"96 dpi: as today", 0, {{{0, 0, 3840, 2160}, 1}}, {1}},
      {"192 dpi: twice as large", 0, {{{0, 0, 3840, 2160}, 2}}, {2}},
      {"-scale 1 overrides", 1, {{{0, 0, 3840, 2160}, 2}}, {1}},
      {"-scale 3 on a 96 dpi desktop", 3, {{{0, 0, 3840, 2160}, 1}}, {3}},
      {"each monitor its own", 0, {{{0, 0, 1920, 2160}, 1}, {{1920, 0, 3840, 2160}, 2}}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    sceneOptions.squareScale = c.option;
    Start(Screen(3840, 2160, c.monitors), 3840, 2160);
    Frame();
    ASSERT_EQ(sceneState.monitorCount, int(c.factors.size()));
    for (int i = 0; i < sceneState.monitorCount; ++i) {
      const int factor = c.factors[i];
      EXPECT_EQ(sceneState.monitors[i].factor, factor);
      ExpectClockAt(ExpectedSquare(c.monitors[i].rect, 326 * factor), factor);
    }
    Close();
  }
}

}  // namespace
