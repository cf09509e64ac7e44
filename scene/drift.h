/*
 * drift.h: where the composed square lands in the window.  On a full
 * screen it wanders along a path driven by four phases (doubles); in the
 * preview it is scaled into the middle of the window.  Nothing here draws.
 */
#pragma once

#include "platform/win32.h"
#include "scene/scene_state.h"

// One full-screen frame's advance of the four phases, each wrapped at 2 pi.
void StepDriftPhases(DriftPhases& phases);

// The square's top-left corner for a client of W by H and a square of S.
POINT DriftPosition(const DriftPhases& phases, LONG width, LONG height, LONG squareSize);

// The preview's destination: a square as high as the client, centred across.
RECT PreviewPlacement(LONG clientWidth, LONG clientHeight);
