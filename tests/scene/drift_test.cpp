/*
 * drift_test.cpp: the drift phases and where the square lands, on full
 * screens of several sizes and in the preview.
 */
#include "scene/drift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Checks the drift arithmetic as plain functions, with no window. StepDriftPhases advances two
// rate phases, whose sines vary how fast the two position phases run; DriftPosition maps those
// position phases to the square's top-left corner. Some tests pin single steps and positions,
// others follow one set of phases over many frames, and PreviewPlacement is checked apart, as it
// takes no phases.
struct FirstFrameCase {
  LONG width, height, squareSize;
  LONG x, y;
  const char* why;
};

// One step gives an x phase of about 0.00401. At 1024x768 with a 326 square, x is 349 * (sin + 1)
// = 350.4, cut to 350; y is 221 * (cos + 1), just under 442, so 441.
TEST(DriftPosition, FirstFrameStartsNearTheMiddleOfTheBottomEdge) {
  const FirstFrameCase cases[] = {
      {1024, 768, 326, 350, 441, "1024x768 with balls"},
      {1024, 768, 226, 400, 541, "1024x768 without balls"},
      {640, 480, 326, 157, 153, "640x480 with balls"},
      {320, 240, 326, -3, -85, "smaller than the square: truncated toward zero"},
      {326, 768, 326, 0, 441, "W = S: x is 0"},
  };
  for (const FirstFrameCase& c : cases) {
    DriftPhases phases;
    StepDriftPhases(phases);
    const POINT p = DriftPosition(phases, c.width, c.height, c.squareSize);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
  }
}

TEST(DriftPosition, UsesTheSineOfXAndTheCosineOfY) {
  const DriftPhases zero;
  const POINT p = DriftPosition(zero, 1023, 768, 326);
  EXPECT_EQ(p.x, 348);  // (1023 - 326) / 2 truncated
  EXPECT_EQ(p.y, 442);
}

// A position phase gains at most 0.005 a step; times the half range of 349 that is 1.75 pixels, so
// truncated positions differ by 2 at most.
TEST(DriftPosition, StaysOnTheScreenAndMovesAtMostTwoPixels) {
  DriftPhases phases;
  POINT last = DriftPosition(phases, 1024, 768, 326);
  for (int frame = 0; frame < 5000; ++frame) {
    StepDriftPhases(phases);
    const POINT p = DriftPosition(phases, 1024, 768, 326);
    ASSERT_GE(p.x, 0);
    ASSERT_LE(p.x, 1024 - 326);
    ASSERT_GE(p.y, 0);
    ASSERT_LE(p.y, 768 - 326);
    ASSERT_LE(std::abs(p.x - last.x), 2);
    ASSERT_LE(std::abs(p.y - last.y), 2);
    last = p;
  }
}

// How far a phase moved in one step, across its wrap at 2pi.
double Advance(double before, double after) {
  const double twoPi = 6.283185307179586;
  return after >= before ? after - before : after + twoPi - before;
}

// The position phases move between 0.003 and 0.005 a frame, fastest in the
// frame whose rate phase, already stepped, lies nearest pi/2 (a speed read
// from the rate phase before its step peaks a frame late), and their rate
// phases stay within [0, 2pi).
TEST(StepDriftPhases, PositionPhasesMoveFastestWhereTheirSteppedRatePeaks) {
  struct Track {
    double fastest = 0, nearestPeak = 10;
    int fastestFrame = 0, peakFrame = 0;
    void add(int frame, double advance, double rate) {
      if (advance > fastest) fastest = advance, fastestFrame = frame;
      const double distance = std::fabs(rate - M_PI / 2);
      if (distance < nearestPeak) nearestPeak = distance, peakFrame = frame;
    }
  } x, y;
  DriftPhases phases;
  for (int frame = 1; frame <= 700; ++frame) {  // within one swing of either speed
    const DriftPhases before = phases;
    StepDriftPhases(phases);
    const double dx = Advance(before.xPhase, phases.xPhase);
    const double dy = Advance(before.yPhase, phases.yPhase);
    ASSERT_GE(dx, 0.003);
    ASSERT_LE(dx, 0.005 + 1e-15);
    ASSERT_GE(dy, 0.003);
    ASSERT_LE(dy, 0.005 + 1e-15);
    ASSERT_GE(phases.xRatePhase, 0.0);
    ASSERT_LT(phases.xRatePhase, 6.283185307179586);
    x.add(frame, dx, phases.xRatePhase);
    y.add(frame, dy, phases.yRatePhase);
  }
  EXPECT_EQ(x.fastestFrame, x.peakFrame);
  EXPECT_EQ(y.fastestFrame, y.peakFrame);
}

TEST(StepDriftPhases, APhaseReachingExactlyTwoPiWrapsToZero) {
  const double twoPi = 6.283185307179586;
  double start = twoPi - 0.01;
  // Adding 0.01 back may round to a neighbour of 2pi, so start is lowered one representable value
  // at a time until the sum is exact.
  for (int i = 0; i < 8 && start + 0.01 != twoPi; ++i) start = std::nextafter(start, 0.0);
  ASSERT_EQ(start + 0.01, twoPi) << "the case needs a landing on exactly 2pi";
  DriftPhases phases;
  phases.xRatePhase = start;
  StepDriftPhases(phases);
  EXPECT_EQ(phases.xRatePhase, 0.0);
  // The x phase then advances with sin(0): 0.001 + 0.003.
  EXPECT_EQ(phases.xPhase, (0.0 + 1) * 0.001 + 0.0 + 0.003);
}

TEST(StepDriftPhases, FirstWrapsAfter1524And1558Frames) {
  DriftPhases phases;
  int xWrap = 0, yWrap = 0;
  for (int frame = 1; frame <= 2000; ++frame) {
    const double x = phases.xPhase, y = phases.yPhase;
    StepDriftPhases(phases);
    // A phase grows until it wraps, so a drop marks the wrap; the zero check keeps the first.
    if (xWrap == 0 && phases.xPhase < x) xWrap = frame;
    if (yWrap == 0 && phases.yPhase < y) yWrap = frame;
  }
  EXPECT_EQ(xWrap, 1524);
  EXPECT_EQ(yWrap, 1558);
}

struct PreviewCase {
  LONG width, height;
  RECT expected;
  const char* why;
};

// The side equals the height: 152x112 gives left (152 - 112) / 2 = 20 and right 20 + 112 = 132.
TEST(PreviewPlacement, ScalesToTheHeightAndCentresAcross) {
  const PreviewCase cases[] = {
      {152, 112, {20, 0, 132, 112}, "Control Panel's preview"},
      {100, 103, {-1, 0, 102, 103}, "taller than wide: -3 / 2 truncates to -1"},
      {319, 200, {59, 0, 259, 200}, "the widest preview"},
  };
  for (const PreviewCase& c : cases) {
    const RECT r = PreviewPlacement(c.width, c.height);
    EXPECT_EQ(r.left, c.expected.left) << c.why;
    EXPECT_EQ(r.top, c.expected.top) << c.why;
    EXPECT_EQ(r.right, c.expected.right) << c.why;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
  }
}

}  // namespace
