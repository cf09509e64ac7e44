/*
 * hands.h: the geometry of the three clock hands.  The local time becomes
 * three whole-degree angles, and a fixed template per hand is turned about the
 * square's centre and rounded to pixels.  Nothing here draws.
 */
#pragma once

#include "platform/win32.h"
#include "scene/clock_geometry.h"

// A closed list of points in hand coordinates: the pivot is (0, 0), +y runs
// towards the tip, +x lies to the right of a hand pointing at 12 o'clock.
struct HandTemplate {
  POINT points[kMaxHandPoints];
  int count;  // the closing point, which repeats the first, included
};

extern const HandTemplate QuadHourHand, QuadMinuteHand, QuadSecondHand;
extern const HandTemplate HexHourHand, HexMinuteHand, HexSecondHand;

constexpr COLORREF kHourHandColour = 0x00604040;
constexpr COLORREF kMinuteHandColour = 0x00A08080;
constexpr COLORREF kSecondHandColour = 0x00E0C0C0;

// Whole degrees clockwise from 12 o'clock.
struct HandAngleSet {
  int hour, minute, second;
};

HandAngleSet HandAngles(WORD hour, WORD minute, WORD second);

// Writes count points of the template turned by angle degrees about the
// centre pixel (centre, centre); nothing for count <= 0.
void RotateHand(POINT* out, const HandTemplate& hand, int count, int angle, int centre);
