/*
 * scene_setup.h: the two decisions that set-up takes from the display and the
 * window, apart so that they can be tested for every depth and width.
 */
#pragma once

// Only a display of exactly 8 bits per pixel builds a palette from the face
// and makes the face and its mask DIB sections.
inline bool UsesPalettePath(int bitsPerPixel) { return bitsPerPixel == 8; }

// A client 320 pixels wide or more is the full screen, anything less the preview.
inline bool IsFullScreenClient(int clientWidth) { return clientWidth >= 320; }
