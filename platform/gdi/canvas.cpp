/*
 * canvas.cpp: the one clipping path, and presentation on window DCs.
 *
 * A window DC has no pixels of its own: the client keeps no copy of the
 * screen, so its memory does not grow with the screen.  An operation on it
 * draws, piece by piece, into a scratch buffer of one piece, which starts
 * black (the window's pixels are never read back), and each piece is then
 * presented.  The buffer is the backend's memory where it has some to give,
 * so that a piece is put from where it was drawn, without a copy into a
 * second buffer; it is made once, so frames allocate nothing.  A solid fill
 * of a window goes to the display as a fill, so that erasing a large screen
 * neither sends its pixels nor holds them.
 */
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Never destroyed: its memory may be the backend's, which outlives nothing.
Bitmap& Scratch() {
  static auto* scratch = new Bitmap;
  return *scratch;
}

// Rows of a whole piece whatever the piece's width, so that the backend
// sees the same layout for every piece.
Bitmap& PrepareScratch(int width, int height) {
  Bitmap& s = Scratch();
  const int bytesPerPixel = DisplayBits() / 8;
  const size_t bytes = size_t(kPieceSide) * kPieceSide * 4;
  if (!s.shared.data() && s.storage.size() < bytes && !s.shared.allocate(bytes))
    s.storage.assign(bytes, 0);
  if (s.presented) {  // the last piece's put must be read before this one is drawn
    CurrentBackend().waitPixelsRead(s.bits());
    s.presented = false;
  }
  s.width = width;
  s.height = height;
  s.bitsPerPixel = bytesPerPixel * 8;
  s.strideBytes = kPieceSide * bytesPerPixel;
  std::memset(s.bits(), 0, size_t(s.strideBytes) * size_t(height));
  return s;
}

void Present(const Dc& dc, int x, int y, const uint8_t* pixels, int stride, int width, int height) {
  SyncDisplayPalette();
  PixelSpan span;
  span.pixels = pixels;
  span.strideBytes = stride;
  span.bytesPerPixel = DisplayBits() / 8;
  span.width = width;
  span.height = height;
  CurrentBackend().present(reinterpret_cast<NativeId>(dc.window), x, y, span);
}

}  // namespace

bool Intersect(RECT& a, const RECT& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a.left < a.right && a.top < a.bottom;
}

Canvas::Canvas(Dc& dc, const RECT& bounds) : dc_(dc), area_(bounds) {
  if (!Intersect(area_, ClipRect(dc))) return;
  if (dc.memory) {
    target_ = dc.bitmap;
    if (target_->presented) {  // the last frame's put must be read before this one is drawn
      CurrentBackend().waitPixelsRead(target_->bits());
      target_->presented = false;
    }
  } else if (dc.window) {
    target_ = &PrepareScratch(area_.right - area_.left, area_.bottom - area_.top);
    dx_ = -area_.left;
    dy_ = -area_.top;
  }
}

Canvas::~Canvas() {
  if (!target_ || dc_.memory) return;
  Present(dc_, area_.left, area_.top, target_->bits(), target_->strideBytes, target_->width,
          target_->height);
  target_->presented = target_->shared.data() != nullptr;
}

// The scratch buffer's memory goes back to the backend that gave it.
void ForgetScratch() {
  Bitmap& s = Scratch();
  s.shared.release();
  std::vector<uint8_t>().swap(s.storage);
  s.presented = false;
}

void Canvas::fillSpan(int y, int left, int right, uint32_t value) {
  if (!target_ || y < area_.top || y >= area_.bottom) return;
  left = std::max(left, int(area_.left));
  right = std::min(right, int(area_.right));
  if (left < right) FillRow(*target_, toX(left), toY(y), right - left, value);
}

void Canvas::plot(int x, int y, uint32_t value) {
  if (!target_ || x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom) return;
  WritePixel(*target_, toX(x), toY(y), value);
}

bool FillOnDisplay(Dc& dc, const RECT& rect, COLORREF color) {
  if (dc.memory || !dc.window) return false;
  RECT area = rect;
  if (!Intersect(area, ClipRect(dc))) return true;
  SyncDisplayPalette();
  Bitmap display;  // the scratch buffer's format, so the value is the one a present would carry
  display.bitsPerPixel = DisplayBits();
  return CurrentBackend().fill(reinterpret_cast<NativeId>(dc.window), area,
                               NativeOf(display, color), display.bitsPerPixel / 8);
}

void PresentRows(Dc& dc, const RECT& area, const uint8_t* from, int strideBytes) {
  if (!dc.window) return;
  Present(dc, area.left, area.top, from, strideBytes, area.right - area.left,
          area.bottom - area.top);
}

}  // namespace platform::gdi
