/*
 * square_zoom.h: the full-screen square shown larger, for screens of high
 * density (the desktop's scale, or -scale N).  For each factor above 1 that
 * a monitor uses, a surface made when the monitors are read holds the
 * composed square stretched, nearest pixel, once a frame; the monitors'
 * transfers copy from it.  The preview keeps its own scaling.
 */
#pragma once

#include "platform/win32.h"

// The factor used on a client of width by height: the one asked for, made
// smaller until the enlarged square fits, and never below 1.
int FittingScale(int requested, LONG width, LONG height, int squareSize);

// Makes the enlarged surface for factor (2 up to kMaxSquareScale) unless it
// is made already; false when it could not be made.
bool MakeZoomSurface(HDC windowDc, int factor, int squareSize);
// Stretches the square into every enlarged surface made; once a frame.
void StretchZoomSurfaces(int squareSize);
// The DC whose top-left corner holds the square at this factor: the square
// itself for 1 (or a factor without a surface).
HDC ZoomedSquare(int factor);
void TearDownSquareZoom();
