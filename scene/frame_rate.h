/*
 * frame_rate.h: the frame-rate display that -fps asks for: the frames drawn
 * in the last second, as small text at the bottom left of the window.  Its
 * surface and font are made at set-up; a frame only counts itself and, once
 * a second, draws the new figure.
 */
#pragma once

#include "platform/win32.h"

constexpr int kFrameRateTextSize = 16;

// Frames over the milliseconds they took, in tenths of a frame per second.
int FrameRateTenths(int frames, DWORD elapsedMs);
// "FPS: 25.0" for 250 tenths, written into out (kFrameRateTextSize bytes); its length.
int FormatFrameRate(int tenths, char* out);

// Makes the surface and the font, text scale times the usual size.
void SetUpFrameRate(HDC windowDc, int scale);
// Counts the frame drawn at now and puts the figure at the window's bottom left.
void ShowFrameRate(HDC windowDc, DWORD now, LONG clientHeight);
void TearDownFrameRate();
// What the display shows now; empty before its first second has passed.
const char* FrameRateText();
