/*
 * balls_test.cpp: ring angles, ball positions and the radius scale,
 * against worked cases whose single-precision roundings must come out exact.
 */
#include "scene/balls.h"

#include <gtest/gtest.h>

namespace {

struct PositionCase {
  float phi, rho;
  LONG x, y;
  const char* why;
};

// The expected values are the sprite's top-left corner: the centre of the 326-pixel square, 163,
// less half of the 10-pixel sprite gives 158. Fractions are dropped, so a coordinate a hair under
// 158 comes out as 157.
TEST(BallPosition, PlacesTheSpriteCorner) {
  const PositionCase cases[] = {
      {0.0f, 0.0f, 158, 158, "radius 0: the centre, whatever the angle"},
      {3.1415927f, 0.0f, 158, 158, "radius 0 at pi"},
      {1.5707964f, 0.0f, 158, 158, "radius 0 at pi/2"},
      {4.712389f, 0.0f, 158, 158, "radius 0 at 3pi/2"},
      {0.0f, 0.95f, 312, 158, "full radius to the right"},
      {3.1415927f, 0.95f, 3, 157, "single-precision pi: the sine is a hair above 0"},
      {1.5707964f, 0.95f, 157, 312, "single-precision pi/2: the cosine is a hair below 0"},
      {4.712389f, 0.95f, 158, 3, "single-precision 3pi/2"},
  };
  for (const PositionCase& c : cases) {
    const POINT p = BallPosition(c.phi, c.rho);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
  }
}

TEST(BallPosition, KeepsEverySpriteInsideTheSquare) {
  for (int i = 0; i < 3600; ++i) {
    // 3600 steps of 0.001745 cover about 6.28 radians, nearly a full turn. A sprite at the upper
    // limit of 312 ends at pixel 321, still within the square.
    const float phi = i * 0.001745f;
    for (float rho : {-0.95f, -0.5f, 0.5f, 0.95f}) {
      const POINT p = BallPosition(phi, rho);
      EXPECT_GE(p.x, 3);
      EXPECT_LE(p.x, 312);
      EXPECT_GE(p.y, 3);
      EXPECT_LE(p.y, 312);
    }
  }
}

TEST(InitialRingAngles, DependOnTheLowTwoBitsOfTheTick) {
  struct Case {
    DWORD tick;
    float ring3, ring7;
  } const cases[] = {
      {100000, 0.0f, 0.0f},              // & 3 = 0: all rings at 0
      {100001, 2.3561945f, 5.4977875f},  // & 3 = 1: eighths of a turn, each product rounded once
      {100002, 0.75f, 1.75f},            // & 3 = 2: quarter radians
      {0xFFFFFFFF, 1.5f, 3.5f},          // & 3 = 3: half radians
  };
  for (const auto& c : cases) {
    float angles[kRingCount];
    // Prefilled with a value that no case expects, so a ring left unset fails even where the right
    // answer is 0.
    for (float& a : angles) a = -1.0f;
    InitialRingAngles(angles, c.tick);
    EXPECT_EQ(angles[0], 0.0f) << c.tick;
    EXPECT_EQ(angles[3], c.ring3) << c.tick;
    EXPECT_EQ(angles[7], c.ring7) << c.tick;
  }
}

TEST(FirstFrame, WithTickMultipleOfFourPutsAllBallsInTheCentre) {
  float angles[kRingCount];
  InitialRingAngles(angles, 4);
  for (int ring = 0; ring < kRingCount; ++ring) {
    // At angle 0 the radius factor is 0, so the eight different ball angles make no difference.
    // The positions are checked before the step below, which changes the angles.
    const float rho = RingRadiusFactor(angles[ring], 5.0);
    for (int ball = 0; ball < kBallsPerRing; ++ball) {
      const POINT p = BallPosition(BallAngle(angles[ring], ball), rho);
      EXPECT_EQ(p.x, 158);
      EXPECT_EQ(p.y, 158);
    }
  }
  StepRingAngles(angles, 5.0);
  // Ring 1 turned below 0 and wrapped by 5 * 2pi at once.
  EXPECT_EQ(angles[1], 31.385828f);
  // Even rings turn forward and odd ones backward, by 0.03 plus 0.0001 times the ring number.
  EXPECT_EQ(angles[0], 0.03f);
  EXPECT_EQ(angles[2], 0.0302f);
}

TEST(FirstFrame, WithTickThreePlacesRingSevensFirstBall) {
  float angles[kRingCount];
  InitialRingAngles(angles, 3);
  const float rho = RingRadiusFactor(angles[7], 5.0);
  // Ring 7 starts at 7 * 0.5 = 3.5, and the expected factor equals 0.95 * sin(3.5 / 5). The factor
  // gets a small tolerance, but the pixel position below must be exact.
  EXPECT_NEAR(rho, 0.612007f, 5e-7f);
  const POINT p = BallPosition(BallAngle(angles[7], 0), rho);
  EXPECT_EQ(p.x, 64);
  EXPECT_EQ(p.y, 123);
}

TEST(BallAngle, SpacesTheBallsAnEighthOfATurnApart) {
  EXPECT_EQ(BallAngle(0.0f, 4), 3.1415927f);
  EXPECT_EQ(BallAngle(0.0f, 2), 1.5707964f);
  EXPECT_EQ(BallAngle(0.0f, 6), 4.712389f);
}

TEST(StepRingAngles, WrapsOnlyStrictlyPastTheBounds) {
  // With a scale of 1 the period L is 2pi in single precision, a float itself,
  // so a ring can land on it exactly.
  const double scale = 1.0;
  const float period = 6.2831855f;
  float angles[kRingCount] = {};
  angles[0] = period - 0.03f;
  // The case depends on this sum rounding to exactly L in single precision, so that is confirmed
  // before the step is run.
  ASSERT_EQ(angles[0] + 0.03f, period) << "the case needs a landing on exactly L";
  angles[1] = 0.0301f;  // lands on exactly 0
  angles[2] = period;   // lands past L
  angles[3] = 0.0f;     // lands below 0
  angles[4] = 1.0f;     // no wrap either way
  StepRingAngles(angles, scale);
  EXPECT_EQ(angles[0], period) << "an even ring at exactly L is not wrapped";
  EXPECT_EQ(angles[1], 0.0f) << "an odd ring at exactly 0 is not wrapped";
  // The sum is rounded to single precision first, then the period is subtracted in double and the
  // result rounded again. Another order of roundings could differ in the last bit.
  EXPECT_EQ(angles[2], static_cast<float>(static_cast<double>(period + 0.0302f) - period));
  EXPECT_EQ(angles[3], static_cast<float>(-0.0303f + 6.2831854820251465));
  EXPECT_EQ(angles[4], 1.0f + 0.0304f);
}

TEST(StepRingAngles, WrapPeriodFollowsTheScale) {
  float angles[kRingCount] = {};
  angles[0] = 30.0f;  // below 5 * 2pi: no wrap at scale 5, a wrap at scale 4
  float again[kRingCount] = {};
  again[0] = 30.0f;
  StepRingAngles(angles, 5.0);
  StepRingAngles(again, 4.0);
  EXPECT_EQ(angles[0], 30.03f);
  // 30.03 is below 5 * 2pi, about 31.416, but above 4 * 2pi, about 25.133, so only this ring
  // wraps, to about 4.897.
  EXPECT_EQ(again[0],
            static_cast<float>(static_cast<double>(30.0f + 0.03f) - 4.0 * 6.2831854820251465));
}

struct ScaleCase {
  double scale, step;
  double expectedScale, expectedStep;
  const char* why;
};

TEST(StepRingRadiusScale, BouncesBetweenTheBounds) {
  const ScaleCase cases[] = {
      {4.9999, -0.000199, 4.9999 - 0.000199, -0.000199, "inside: no flip"},
      {0.300018, -0.000199, 0.300018 - 0.000199, 0.000199, "below 0.3: the step turns"},
      {4.99999, 0.000199, 4.99999 + 0.000199, -0.000199, "above 5: the step turns back"},
      {0.3 + 0.000199, -0.000199, 0.3 + 0.000199 - 0.000199, -0.000199, "the bound itself"},
  };
  // The step is added first and the bounds are tested afterwards. The scale isn't clamped:
  // 0.300018 goes to 0.299819 and stays there, and only the step's sign turns, so the next call
  // moves it back.
  for (const ScaleCase& c : cases) {
    double scale = c.scale, step = c.step;
    StepRingRadiusScale(scale, step);
    EXPECT_EQ(scale, c.expectedScale) << c.why;
    EXPECT_EQ(step, c.expectedStep) << c.why;
  }
}

TEST(StepRingRadiusScale, SwingsOnceIn47240Frames) {
  double scale = 5.0, step = -0.000199;
  int firstFlip = 0, secondFlip = 0;
  for (int frame = 1; frame <= 50000 && secondFlip == 0; ++frame) {
    const double before = step;
    StepRingRadiusScale(scale, step);
    // The first change of the step is stored in firstFlip and the next in secondFlip, which ends
    // the loop.
    if (step != before) (firstFlip == 0 ? firstFlip : secondFlip) = frame;
  }
  // Falling from 5 to below 0.3 takes 4.7 / 0.000199 = 23618.1, so 23619 steps. The same number of
  // steps back only returns to 5, and one more is needed to pass it.
  EXPECT_EQ(firstFlip, 23619);
  EXPECT_EQ(secondFlip, 23619 + 23620);
}

}  // namespace
