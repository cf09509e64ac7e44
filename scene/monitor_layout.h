/*
 * monitor_layout.h: the arithmetic of one clock per monitor: which monitors
 * of the window get a clock, where each clock stands, how large the
 * desktop's density asks it to be, and what of the last frame's square the
 * new one leaves uncovered.  Nothing here draws.
 */
#pragma once

#include "platform/win32.h"
#include "scene/scene_state.h"

// The enlargement a monitor of this density asks for: dpi / 96 rounded to
// the nearest whole number, a half rounded down, from 1 to kMaxSquareScale.
int DesktopScale(UINT dpi);

// The factor a monitor's clock is shown at: the one asked for (0: the
// desktop's), made smaller until the enlarged square fits the area.
int MonitorFactor(int requested, UINT dpi, const RECT& area, int squareSize);

// Keeps, in order, the areas that can hold a square of squareSize; when none
// can, only the first stays, as a window smaller than the square has always
// been drawn.  The count kept.
int KeepAreasThatHoldTheSquare(SceneMonitor* monitors, int count, int squareSize);

// The square of shown pixels at the drift position for the area's own size,
// in window coordinates.
RECT SquareInArea(const DriftPhases& phases, const RECT& area, int shown);

// What of the square before the square now does not cover, for two squares
// of the same size: none, one or two strips (or the whole square, when they
// do not meet).  The count written to strips.
int UncoveredStrips(const RECT& before, const RECT& now, RECT strips[2]);
