/*
 * scene_images.h: the bitmap resources that set-up loads, and the two
 * decisions it takes from the display and the window, apart so that they can
 * be tested for every depth and width.
 */
#pragma once

#include "platform/win32.h"

// The scene's bitmap resources in the saver's own module.
constexpr WORD IDB_BALLS = 169;
constexpr WORD IDB_FACE = 172;
constexpr WORD IDB_FACE_MASK = 173;

// Only a display of exactly 8 bits per pixel builds a palette from the face
// and makes the face and its mask DIB sections.
inline bool UsesPalettePath(int bitsPerPixel) { return bitsPerPixel == 8; }

// A client 320 pixels wide or more is the full screen, anything less the preview.
inline bool IsFullScreenClient(int clientWidth) { return clientWidth >= 320; }
