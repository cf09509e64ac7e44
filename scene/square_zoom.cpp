/*
 * square_zoom.cpp: the enlarged copy of the square for -scale.
 */
#include "scene/square_zoom.h"

#include "scene/scene_images.h"
#include "scene/scene_state.h"

namespace {

struct SquareZoom {
  DrawingSurface surface;
  // Stays 1 unless set-up succeeds completely, and 1 means that no enlarged surface exists.
  int factor = 1;
};

SquareZoom zoom;

}  // namespace

int FittingScale(int requested, LONG width, LONG height, int squareSize) {
  // For a square of 200 on 1024 by 768, a request of 4 needs 800 rows and drops to 3.
  int factor = requested;
  while (factor > 1 && (squareSize * factor > width || squareSize * factor > height)) --factor;
  return factor < 1 ? 1 : factor;
}

void SetUpSquareZoom(HDC windowDc, int requested) {
  // The client size and ballsEnabled must already be set, since the factor is worked out from
  // both.
  if (!IsFullScreenClient(sceneState.clientWidth)) return;
  const int factor =
      FittingScale(requested, sceneState.clientWidth, sceneState.clientHeight, SquareSize());
  if (factor == 1) return;
  const int size = SquareSize() * factor;
  zoom.surface.dc = CreateCompatibleDC(windowDc);
  zoom.surface.bitmap = CreateCompatibleBitmap(windowDc, size, size);
  // Leaving here keeps the factor at 1, so ShownSquare goes on returning the unscaled square.
  if (!zoom.surface.dc || !zoom.surface.bitmap) return TearDownSquareZoom();
  zoom.surface.initialBitmap = SelectObject(zoom.surface.dc, zoom.surface.bitmap);
  SetStretchBltMode(zoom.surface.dc, COLORONCOLOR);  // whole pixels, no blending
  zoom.factor = factor;
}

int SquareZoomFactor() { return zoom.factor; }

HDC ShownSquare(int squareSize, int* shownSize) {
  if (zoom.factor == 1) {
    *shownSize = squareSize;
    return sceneState.squareSurface.dc;
  }
  *shownSize = squareSize * zoom.factor;
  // Copies the square as it is now, so the frame must be composed before this call.
  StretchBlt(zoom.surface.dc, 0, 0, *shownSize, *shownSize, sceneState.squareSurface.dc, 0, 0,
             squareSize, squareSize, SRCCOPY);
  return zoom.surface.dc;
}

void TearDownSquareZoom() {
  if (zoom.surface.dc) {
    // GDI does not delete a bitmap still selected into a DC, so the initial one goes back first;
    // it is null when set-up stopped early.
    if (zoom.surface.initialBitmap) SelectObject(zoom.surface.dc, zoom.surface.initialBitmap);
    DeleteDC(zoom.surface.dc);
  }
  if (zoom.surface.bitmap) DeleteObject(zoom.surface.bitmap);
  zoom = SquareZoom{};
}
