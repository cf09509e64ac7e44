/*
 * hands.cpp: hand angles and the rotation of the hand templates.
 */
#include "scene/hands.h"

#include <cmath>

const HandTemplate QuadHourHand = {{{-3, -10}, {3, -10}, {3, 50}, {-3, 50}, {-3, -10}},
                                   kQuadHandPoints};
const HandTemplate QuadMinuteHand = {{{-2, -10}, {2, -10}, {2, 80}, {-2, 80}, {-2, -10}},
                                     kQuadHandPoints};
const HandTemplate QuadSecondHand = {{{-1, -10}, {1, -10}, {1, 85}, {-1, 85}, {-1, -10}},
                                     kQuadHandPoints};
const HandTemplate HexHourHand = {{{0, -5}, {3, 0}, {3, 25}, {0, 50}, {-3, 25}, {-3, 0}, {0, -5}},
                                  kHexHandPoints};
const HandTemplate HexMinuteHand = {{{0, -5}, {2, 0}, {2, 40}, {0, 80}, {-2, 40}, {-2, 0}, {0, -5}},
                                    kHexHandPoints};
const HandTemplate HexSecondHand = {{{0, -5}, {1, 0}, {1, 42}, {0, 85}, {-1, 42}, {-1, 0}, {0, -5}},
                                    kHexHandPoints};

HandAngleSet HandAngles(WORD hour, WORD minute, WORD second) {
  return {(30 * hour) % 360 + minute / 2, 6 * minute, 6 * second};
}

void RotateHand(POINT* out, const HandTemplate& hand, int count, int angle, int centre) {
  // Degrees to radians with pi taken in single precision, as the clock always has.
  const double theta = angle * 0.017453293005625408;
  const double s = std::sin(theta);
  const double c = std::cos(theta);
  // The half rounds each corner to the nearest pixel about the centre pixel.
  const double k = centre + 0.5;
  for (int i = 0; i < count; ++i) {
    const double x = hand.points[i].x;
    const double y = hand.points[i].y;
    out[i].x = static_cast<LONG>(std::floor(x * c + y * s + k));
    out[i].y = static_cast<LONG>(std::floor(x * s - y * c + k));
  }
}
