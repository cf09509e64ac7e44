/*
 * clock_geometry.h: the sizes and places every part of the scene shares: the
 * composed square with and without the balls, its centre pixel, the face's
 * place in it, the ball sprites and the number of points of each hand shape.
 */
#pragma once

constexpr int kFaceSize = 226;        // the face image, and the whole square without balls
constexpr int kBallSquareSize = 326;  // the square with room for the orbiting balls
constexpr int kFaceOffset =
    (kBallSquareSize - kFaceSize) / 2;  // the face's corner in the 326 square
constexpr int kBallSize = 10;           // one ball sprite is 10 by 10 pixels

// A hand's closed outline, the closing point (a repeat of the first) included.
constexpr int kQuadHandPoints = 5;
constexpr int kHexHandPoints = 7;
constexpr int kMaxHandPoints = kHexHandPoints;

constexpr int SquareSizeFor(bool ballsEnabled) {
  return ballsEnabled ? kBallSquareSize : kFaceSize;
}
// The centre pixel of the square: (163, 163) with balls, (113, 113) without.
constexpr int SquareCentreFor(bool ballsEnabled) { return SquareSizeFor(ballsEnabled) / 2; }

static_assert(kFaceOffset == 50 && SquareCentreFor(true) == 163 && SquareCentreFor(false) == 113);
