/*
 * frame_allocation_test.cpp: a drawn frame takes no heap block.  The global
 * operator new of this test executable counts while a frame runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "scene/clock_frame.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

bool counting = false;
long allocations = 0;

}  // namespace

// The replacements pair malloc with free themselves; g++ cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

}  // namespace
