/*
 * pacing_test.cpp: when a frame is due, with and without the frame timer.
 */
#include <gtest/gtest.h>

#include "scene/clock_frame.h"

namespace {

// Checks FrameIsDue as a pure function of the current tick, the last frame's tick and the timer
// id.
struct PacingCase {
  DWORD now, lastFrameTick;
  UINT_PTR timer;
  bool due;
  const char* why;
};

// Without a timer the unsigned difference must exceed 40, which holds across the wrap: 25 -
// 4294967280 is 41 modulo 2^32. A nonzero timer id makes any call due.
TEST(FrameIsDue, FollowsTheFortyMillisecondRule) {
  const PacingCase cases[] = {
      {1040, 1000, 0, false, "exactly 40 ms is not due"},
      {1041, 1000, 0, true, "41 ms is"},
      {16, 4294967280u, 0, false, "across the wrap: 32 ms"},
      {25, 4294967280u, 0, true, "across the wrap: 41 ms"},
      {40, 0, 0, false, "the first paint at tick 40 draws nothing"},
      {41, 0, 0, true, "the first paint at tick 41 draws"},
      {1005, 1000, 1, true, "with a timer every call draws"},
      {1000, 1000, 1, true, "even at the same tick"},
  };
  for (const PacingCase& c : cases)
    EXPECT_EQ(FrameIsDue(c.now, c.lastFrameTick, c.timer), c.due) << c.why;
}

}  // namespace
