/*
 * balls.cpp: ring angles, ball positions and the radius scale.
 */
#include "scene/balls.h"

#include <cmath>

#include "scene/clock_geometry.h"

namespace {

constexpr float kBallSpacing = 0.7853982f;  // an eighth of a turn
constexpr float kRadiusFactor = 0.95f;
constexpr double kCentre = SquareCentreFor(true);  // centre and full radius of the 326 square
constexpr double kTwoPi = 6.2831854820251465;      // 2 pi in single precision, used as a double
constexpr double kMaxScale = 5.0;
constexpr double kMinScale = 0.3;

// Even rings turn clockwise, odd rings the other way, each a little faster.
constexpr float kRingSteps[kRingCount] = {0.03f,   -0.0301f, 0.0302f, -0.0303f,
                                          0.0304f, -0.0305f, 0.0306f, -0.0307f};

float InitialAngle(DWORD tick, int ring) {
  switch (tick & 3) {
    case 1: return static_cast<float>(ring * static_cast<double>(kBallSpacing));
    case 2: return ring * 0.25f;
    case 3: return ring * 0.5f;
    default: return 0.0f;
  }
}

}  // namespace

void InitialRingAngles(float angles[kRingCount], DWORD tick) {
  for (int i = 0; i < kRingCount; ++i) angles[i] = InitialAngle(tick, i);
}

float RingRadiusFactor(float ringAngle, double radiusScale) {
  return static_cast<float>(std::sin(ringAngle / radiusScale) * kRadiusFactor);
}

float BallAngle(float ringAngle, int ball) {
  return static_cast<float>(ringAngle + ball * static_cast<double>(kBallSpacing));
}

POINT BallPosition(float phi, float rho) {
  const double x = std::floor((rho * std::cos(static_cast<double>(phi)) + 1) * kCentre) - 5;
  const double y = std::floor((rho * std::sin(static_cast<double>(phi)) + 1) * kCentre) - 5;
  return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

void StepRingAngles(float angles[kRingCount], double radiusScale) {
  // The period is the scale times 2 pi, so a wrap keeps each ring's radius.
  const double period = radiusScale * kTwoPi;
  for (int i = 0; i < kRingCount; ++i) {
    angles[i] = angles[i] + kRingSteps[i];
    if (i % 2 == 0 && angles[i] > period) angles[i] = static_cast<float>(angles[i] - period);
    if (i % 2 == 1 && angles[i] < 0) angles[i] = static_cast<float>(angles[i] + period);
  }
}

void StepRingRadiusScale(double& radiusScale, double& radiusStep) {
  radiusScale += radiusStep;
  // The scale overshoots a bound by one step at most; only the direction turns.
  if (radiusScale > kMaxScale || radiusScale < kMinScale) radiusStep = -radiusStep;
}
