/*
 * square_zoom.h: the full-screen square shown larger (-scale N) for screens
 * of high density.  The composed square is stretched, nearest pixel, into a
 * surface made at set-up, and that surface goes to the window in the frame's
 * one transfer.  The preview keeps its own scaling.
 */
#pragma once

#include "platform/win32.h"

// The factor used on a client of width by height: the one asked for, made
// smaller until the enlarged square fits, and never below 1.
int FittingScale(int requested, LONG width, LONG height, int squareSize);

// Makes the enlarged surface when the window is a full screen and the
// factor that fits is above 1.
void SetUpSquareZoom(HDC windowDc, int requested);
// The factor in use: 1 without the enlarged surface.
int SquareZoomFactor();
// The DC whose top-left shownSize square is the frame to transfer: the
// square itself, or the enlarged copy of it, stretched now.
HDC ShownSquare(int squareSize, int* shownSize);
void TearDownSquareZoom();
