/*
 * balls.h: the orbits of the eight rings of eight balls.  Ring angles are
 * single precision and are rounded back to single precision at every step; the
 * radius scale and its step are doubles.  Nothing here draws.
 */
#pragma once

#include "platform/win32.h"

constexpr int kRingCount = 8;
constexpr int kBallsPerRing = 8;

// Sets the ring angles from the low two bits of the tick count.
void InitialRingAngles(float angles[kRingCount], DWORD tick);

// The ring's radius factor rho, between -0.95 and 0.95.
float RingRadiusFactor(float ringAngle, double radiusScale);

// The angle of ball k of a ring whose ball 0 stands at ringAngle.
float BallAngle(float ringAngle, int ball);

// The top-left corner of a ball's 10 by 10 sprite in the 326 square.
POINT BallPosition(float phi, float rho);

// One frame's turn of every ring, wrapped at radiusScale times 2 pi.
void StepRingAngles(float angles[kRingCount], double radiusScale);

// One frame's drift of the radius scale, bouncing between 0.3 and 5.
void StepRingRadiusScale(double& radiusScale, double& radiusStep);
