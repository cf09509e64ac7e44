/*
 * square_zoom.cpp: the enlarged copies of the square.
 */
#include "scene/square_zoom.h"

#include "scene/scene_options.h"
#include "scene/scene_state.h"

namespace {

// surfaces[f] holds the square f times larger; 0 and 1 stay empty.
DrawingSurface zoomSurfaces[kMaxSquareScale + 1];

// Also takes a half-made surface, as each handle is tested by itself. The first bitmap goes back
// into the DC before anything is deleted, because GDI does not delete a bitmap that is still
// selected. The reset to empty handles lets MakeZoomSurface make the surface again and a second
// release do nothing.
void Release(DrawingSurface& surface) {
  if (surface.dc) {
    if (surface.initialBitmap) SelectObject(surface.dc, surface.initialBitmap);
    DeleteDC(surface.dc);
  }
  if (surface.bitmap) DeleteObject(surface.bitmap);
  surface = DrawingSurface{};
}

}  // namespace

int FittingScale(int requested, LONG width, LONG height, int squareSize) {
  // A request of 4 for a 200-pixel square on 1000 by 700 drops to 3, since 800 exceeds the height
  // and 600 does not. The loop ends at 1 even if the plain square is too large.
  int factor = requested;
  while (factor > 1 && (squareSize * factor > width || squareSize * factor > height)) --factor;
  return factor < 1 ? 1 : factor;
}

bool MakeZoomSurface(HDC windowDc, int factor, int squareSize) {
  // This check also keeps factor a valid index into zoomSurfaces.
  if (factor < 2 || factor > kMaxSquareScale) return false;
  DrawingSurface& surface = zoomSurfaces[factor];
  // Monitors with the same factor share one surface. The size it was made with is not compared, so
  // squareSize must stay the same until TearDownSquareZoom.
  if (surface.dc) return true;
  const int size = squareSize * factor;
  surface.dc = CreateCompatibleDC(windowDc);
  surface.bitmap = CreateCompatibleBitmap(windowDc, size, size);
  if (!surface.dc || !surface.bitmap) {
    Release(surface);
    return false;
  }
  surface.initialBitmap = SelectObject(surface.dc, surface.bitmap);
  SetStretchBltMode(surface.dc, COLORONCOLOR);  // whole pixels, no blending
  return true;
}

void StretchZoomSurfaces(int squareSize) {
  for (int factor = 2; factor <= kMaxSquareScale; ++factor) {
    if (!zoomSurfaces[factor].dc) continue;
    const int size = squareSize * factor;
    // The source is the scene's composed square, so it must be finished before this call, and the
    // call must come before the transfers that read ZoomedSquare.
    StretchBlt(zoomSurfaces[factor].dc, 0, 0, size, size, sceneState.squareSurface.dc, 0, 0,
               squareSize, squareSize, SRCCOPY);
  }
}

HDC ZoomedSquare(int factor) {
  const bool made = factor >= 2 && factor <= kMaxSquareScale && zoomSurfaces[factor].dc;
  return made ? zoomSurfaces[factor].dc : sceneState.squareSurface.dc;
}

void TearDownSquareZoom() {
  for (DrawingSurface& surface : zoomSurfaces) Release(surface);
}
