/*
 * monitor_layout_test.cpp: the arithmetic of one clock per monitor: the
 * desktop's scale, the factor each monitor shows, the areas that keep a
 * clock, the square's place in its area along the whole drift path, and the
 * strips that the new square leaves of the old one.
 */
#include "scene/monitor_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene/drift.h"

namespace {

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Contains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(DesktopScale, NinetySixDotsPerInchForEachStep) {
  const struct {
    UINT dpi;
    int scale;
  } cases[] = {
      {0, 1},   {96, 1},  {120, 1},                      // below 1.5: as the toolkits draw at 1
      {144, 1},                                          // a half rounds down
      {145, 2}, {192, 2}, {288, 3}, {384, 4}, {480, 4},  // never beyond the largest -scale
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopScale(c.dpi), c.scale) << c.dpi;
}

TEST(MonitorFactor, TheOptionOverridesTheDesktopAndTheAreaLimitsBoth) {
  const struct {
    int requested;
    UINT dpi;
    RECT area;
    int factor;
    const char* why;
  } cases[] = {
      {0, 96, {0, 0, 3840, 2160}, 1, "the desktop at 96 dpi: as today"},
      {0, 192, {0, 0, 3840, 2160}, 2, "the desktop at 192 dpi"},
      {1, 192, {0, 0, 3840, 2160}, 1, "-scale 1 overrides the desktop"},
      {3, 96, {0, 0, 3840, 2160}, 3, "-scale 3 on a 96 dpi desktop"},
      {0, 384, {0, 0, 1920, 1080}, 3, "four times would not fit 1080 rows"},
      {0, 192, {1920, 0, 2400, 1024}, 1, "a part of a monitor 480 wide"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonitorFactor(c.requested, c.dpi, c.area, 326), c.factor) << c.why;
}

TEST(KeepAreas, ThoseTooSmallForTheSquareGetNoClock) {
  const struct {
    std::vector<RECT> areas;
    std::vector<LONG> keptLefts;
    const char* why;
  } cases[] = {
      {{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, {0, 1920}, "both hold it"},
      {{{0, 0, 1920, 1080}, {1920, 0, 2100, 1024}}, {0}, "a sliver 180 wide"},
      {{{0, 0, 300, 200}, {300, 0, 320, 200}}, {0}, "none holds it: the first stays"},
      {{{0, 0, 326, 326}}, {0}, "exactly the square"},
  };
  for (const auto& c : cases) {
    std::vector<SceneMonitor> monitors;
    for (const RECT& r : c.areas) monitors.push_back(SceneMonitor{r});
    const int kept = KeepAreasThatHoldTheSquare(monitors.data(), int(monitors.size()), 326);
    std::vector<LONG> lefts;
    for (int i = 0; i < kept; ++i) lefts.push_back(monitors[i].area.left);
    EXPECT_EQ(lefts, c.keptLefts) << c.why;
  }
}

// Over more than a whole cycle of both phases the square stays wholly
// inside its area, and with an area at the origin it is today's position.
TEST(SquareInArea, AlwaysWhollyInsideItsAreaAlongTheWholePath) {
  const RECT areas[] = {{0, 0, 1920, 1080},    {1920, 0, 3200, 1024}, {0, 0, 3840, 2160},
                        {2560, 0, 5120, 1440}, {100, 50, 427, 377},   {1920, 0, 2400, 1024}};
  for (const RECT& area : areas) {
    for (int shown : {326, 226, 652}) {
      if (area.right - area.left < shown || area.bottom - area.top < shown) continue;
      DriftPhases phases;
      for (int frame = 0; frame < 4000; ++frame) {
        StepDriftPhases(phases);
        const RECT r = SquareInArea(phases, area, shown);
        ASSERT_TRUE(Inside(r, area)) << area.left << "," << area.top << " frame " << frame;
        ASSERT_EQ(r.right - r.left, shown);
        ASSERT_EQ(r.bottom - r.top, shown);
      }
    }
  }
  DriftPhases first;
  StepDriftPhases(first);
  const RECT r = SquareInArea(first, RECT{0, 0, 1024, 768}, 326);
  EXPECT_EQ(r.left, 350);
  EXPECT_EQ(r.top, 441);
}

// The strips are exactly the old square less the new one, pixel by pixel,
// and never more than two.
TEST(UncoveredStrips, AreTheOldSquareLessTheNewOne) {
  const RECT before = {10, 10, 30, 30};
  const struct {
    int dx, dy;
    int count;
  } cases[] = {
      {0, 0, 0},   {3, 0, 1},   {-3, 0, 1}, {0, 4, 1},   {0, -4, 1},
      {3, 4, 2},   {-3, -4, 2}, {5, -2, 2}, {19, 19, 2}, {20, 0, 1},  // side by side, not meeting
      {25, 30, 1},  // far apart: the whole old square
  };
  for (const auto& c : cases) {
    RECT now = before;
    OffsetRect(&now, c.dx, c.dy);
    RECT strips[2];
    const int count = UncoveredStrips(before, now, strips);
    EXPECT_EQ(count, c.count) << c.dx << "," << c.dy;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x) {
        int covering = 0;
        for (int i = 0; i < count; ++i) covering += Contains(strips[i], x, y);
        const bool uncovered = Contains(before, x, y) && !Contains(now, x, y);
        ASSERT_EQ(covering, uncovered ? 1 : 0) << c.dx << "," << c.dy << " at " << x << "," << y;
      }
  }
}

}  // namespace
