/*
 * clock_frame.h: one frame of the clock: pacing, composition in the
 * off-screen square once, and its transfer to the window.
 */
#pragma once

#include "platform/win32.h"

enum class FrameKind { TimerTick, PaintRequest };

// With a timer every call draws; without one, only when more than 40 ms
// (modulo 2^32) have passed since the last drawn frame.
inline bool FrameIsDue(DWORD now, DWORD lastFrameTick, UINT_PTR frameTimerId) {
  return frameTimerId != 0 || static_cast<DWORD>(now - lastFrameTick) > 40;
}

// Takes the window's DC, draws a frame when one is due, gives the DC back and,
// without a timer, asks for the next paint.
void DrawClockFrame(HWND window, FrameKind kind);

// The frame's layers in the order ComposeSquare runs them, apart so that
// tests and the benchmark can compose without a window.
void ComposeSquare(const SYSTEMTIME& time);
void ClearSquare();
void DrawBallLayer();  // the 64 balls, then one step of the rings and the scale
void DrawFaceLayer();
void DrawHands(const SYSTEMTIME& time);
void DrawBall(float phi, float rho, int ring);
