/*
 * scene_monitors.h: one clock on every monitor a full-screen window covers.
 * The monitors are read when the scene is set up and again when the display
 * changes; each frame then copies the one composed square to each of them
 * and paints black what the last frame's square there left uncovered.
 */
#pragma once

#include "platform/win32.h"

// Reads the monitors the window's DC covers into the scene's list, with the
// factor each shows the square at, and makes the enlarged surfaces they use.
void ReadSceneMonitors(HDC windowDc, int requestedScale);
// The factor of the first monitor (1 without any): the frame-rate text's size.
int PrimarySquareFactor();
// A full-screen frame's transfers: one square per monitor at the drift
// position for that monitor, then the strips of the last frame's squares.
void ShowSquareOnMonitors(HDC windowDc);
