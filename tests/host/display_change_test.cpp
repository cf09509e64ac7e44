/*
 * display_change_test.cpp: a monitor plugged in while the saver runs full
 * screen.  The screen grows, the saver's window follows it, and the next
 * frames show a whole clock on each monitor and nothing anywhere else.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/host_state.h"
#include "scene/drift.h"
#include "scene/scene_state.h"
#include "tests/host/host_fixture.h"

namespace {

using platform::NativeMonitor;

struct Seen {
  LONG clientWidth = 0;
  int monitors = 0;
  std::vector<long> litInSquares;
  long litElsewhere = -1;
};

// The lit pixels of the saver's window inside each area's square (at the
// drift position for the area's own size) and outside all of them.
Seen Look(headless::Simulator& sim, const std::vector<RECT>& areas) {
  Seen seen;
  seen.clientWidth = sceneState.clientWidth;
  seen.monitors = sceneState.monitorCount;
  std::vector<RECT> squares;
  for (const RECT& a : areas) {
    const POINT at = DriftPosition(sceneState.driftPhases, a.right - a.left, a.bottom - a.top, 326);
    squares.push_back(RECT{a.left + at.x, a.top + at.y, a.left + at.x + 326, a.top + at.y + 326});
  }
  seen.litInSquares.assign(squares.size(), 0);
  seen.litElsewhere = 0;
  int w = 0, h = 0;
  const std::vector<uint32_t> shown =
      sim.pixels(reinterpret_cast<platform::NativeId>(hostState.saverWindow), &w, &h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (shown[size_t(y) * w + x] == 0) continue;
      bool inside = false;
      for (size_t i = 0; i < squares.size(); ++i) {
        const RECT& s = squares[i];
        if (x >= s.left && x < s.right && y >= s.top && y < s.bottom)
          ++seen.litInSquares[i], inside = true;
      }
      seen.litElsewhere += !inside;
    }
  return seen;
}

TEST(DisplayChange, TheClocksFollowANewMonitorAndTheGrownScreen) {
  headless::Config config;
  config.screenWidth = 1920;
  config.screenHeight = 1080;
  config.runLimitMs = 3000;
  HostScenario s(false, config);
  const std::vector<NativeMonitor> two = {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 3200, 1024}, 1}};
  Seen before, after;
  s.sim().at(s.at(990), [&] { before = Look(s.sim(), {{0, 0, 1920, 1080}}); });
  s.sim().displayChange(s.at(1005), two, 3200, 1080);
  s.sim().at(s.at(1500), [&] { after = Look(s.sim(), {two[0].rect, two[1].rect}); });
  s.sim().keyDown(s.at(2000), 'A');
  EXPECT_EQ(s.run("/s"), 0);
  EXPECT_EQ(before.clientWidth, 1920);
  EXPECT_EQ(before.monitors, 1);
  EXPECT_EQ(before.litElsewhere, 0);
  EXPECT_EQ(after.clientWidth, 3200) << "the client size is read again";
  EXPECT_EQ(after.monitors, 2);
  ASSERT_EQ(after.litInSquares.size(), 2u);
  EXPECT_GT(after.litInSquares[0], 1000) << "a clock on the first monitor";
  EXPECT_GT(after.litInSquares[1], 1000) << "a clock on the new one";
  EXPECT_EQ(after.litElsewhere, 0)
      << "nothing left of the old clock, nothing below the smaller one";
}

}  // namespace
