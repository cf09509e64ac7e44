/*
 * frame_allocation_test.cpp: a drawn frame takes no heap block.  The global
 * operator new of this test executable counts while a frame runs.
 */
#include <gtest/gtest.h>

#include "scene/clock_frame.h"
#include "scene/frame_rate.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"
#include "tests/common/allocation_counter.h"
#include "tests/scene/scene_fixture.h"

using allocation_counter::allocations;
using allocation_counter::counting;

namespace {

TEST_F(SceneWindowTest, FramesAfterTheFirstAllocateNothing) {
  const struct {
    int settings, width, height;
    const char* why;
  } cases[] = {{-1, 1024, 768, "full screen with balls"},
               {0x40, 1024, 768, "full screen without balls"},
               {-1, 152, 112, "preview"}};
  for (const auto& c : cases) {
    Open(headless::Config(), c.settings, c.width, c.height);
    // The first paint also erases the window, which may size the layer's scratch.
    DrawClockFrame(window, FrameKind::TimerTick);
    DrawClockFrame(window, FrameKind::PaintRequest);
    allocations = 0;
    counting = true;
    for (int frame = 2; frame <= 50; ++frame) {
      DrawClockFrame(window, FrameKind::TimerTick);
      DrawClockFrame(window, FrameKind::PaintRequest);
    }
    counting = false;
    EXPECT_EQ(allocations, 0) << c.why;
    Close();
  }
}

// The frame that shows a new figure allocates nothing either, and neither
// does the stretch.
TEST_F(SceneWindowTest, FramesWithTheOptionsAllocateNothing) {
  sceneOptions.showFrameRate = true;
  sceneOptions.squareScale = 2;
  Open(headless::Config());
  DrawClockFrame(window, FrameKind::TimerTick);
  DrawClockFrame(window, FrameKind::PaintRequest);
  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 100; ++frame) {
    sim->advance(40);
    DrawClockFrame(window, FrameKind::TimerTick);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_STREQ(FrameRateText(), "FPS: 25.0");
}

// Two monitors, one of them enlarged by its scale: a clock on each, and
// still no heap block.
TEST_F(SceneWindowTest, FramesOnTwoMonitorsAllocateNothing) {
  headless::Config config;
  config.screenWidth = 3840;
  config.screenHeight = 2160;
  config.monitors = {{{0, 0, 1920, 2160}, 1}, {{1920, 0, 3840, 2160}, 2}};
  Open(config, -1, 3840, 2160);
  DrawClockFrame(window, FrameKind::TimerTick);
  DrawClockFrame(window, FrameKind::PaintRequest);
  ASSERT_EQ(sceneState.monitorCount, 2);
  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 50; ++frame) DrawClockFrame(window, FrameKind::TimerTick);
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
