/*
 * canvas.cpp: the one clipping path, and presentation on window DCs.
 *
 * A window DC has no pixels of its own: the client keeps no copy of the
 * screen, so its memory does not grow with the screen.  An operation on it
 * draws, piece by piece, into a scratch buffer of one piece, which starts
 * black (the window's pixels are never read back), and each piece is then
 * presented.  A blit from a bitmap to a window goes the same way, whatever
 * its size: its rows are copied into the scratch, or a bitmap's recorded
 * drawing (deferred.cpp) is drawn there, so the frame's square is written
 * once.  The buffer is the backend's memory where it has some to give, so
 * that a piece is put from where it was drawn, without a copy into a second
 * buffer; it is made once, so frames allocate nothing.  A solid fill
 * of a window goes to the display as a fill, so that erasing a large screen
 * neither sends its pixels nor holds them.
 */
#include <algorithm>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// The window scratch: rows of side pixels in the backend's memory where it
// has some to give (otherwise the process's own), so that the backend sees
// the same layout for every piece.  It starts as large as a piece and grows
// to the largest bitmap put to a window whole, once.
struct Scratch {
  Bitmap rows;  // over the memory below
  int side = 0;
  BackendPixels shared;
  std::vector<uint8_t> own;
  bool presented = false;  // the server may still read the last piece
};

// Never destroyed: its memory may be the backend's, which outlives nothing.
Scratch& TheScratch() {
  static auto* scratch = new Scratch;
  return *scratch;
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

void Release(Scratch& s) {
  ForgetDrawnInto(s.rows);
  s.shared.release();
  std::vector<uint8_t>().swap(s.own);
  s.rows.external = nullptr;
  s.presented = false;
  s.side = 0;
}

// New memory is zero, and its zero map says so: like a device bitmap's, it
// lets a black clear skip what is black already, frame after frame.
void Reserve(Scratch& s, int side, int bytesPerPixel) {
  Release(s);
  const size_t bytes = size_t(side) * size_t(side) * 4;
  if (s.shared.allocate(bytes)) {
    s.rows.external = s.shared.data();
  } else {
    s.own.assign(bytes, 0);
    s.rows.external = s.own.data();
  }
  s.side = side;
  s.rows.zeros.track(side, side * bytesPerPixel);
}

}  // namespace

Bitmap& PrepareScratch(int width, int height, bool black) {
  Scratch& s = TheScratch();
  if (s.presented) {  // the last piece's put must be read before this one is drawn
    CurrentBackend().waitPixelsRead(s.rows.external);
    s.presented = false;
  }
  const int side = std::max({kPieceSide, width, height});
  const int bytesPerPixel = DisplayBits() / 8;
  if (side > s.side) Reserve(s, side, bytesPerPixel);
  if (black) ForgetDrawnInto(s.rows);
  s.rows.width = width;
  s.rows.height = height;
  s.rows.bitsPerPixel = bytesPerPixel * 8;
  s.rows.strideBytes = s.side * bytesPerPixel;
  if (black)
    for (int y = 0; y < height; ++y) s.rows.zeroPixels(y, 0, width);
  return s.rows;
}

void PresentScratch(const Dc& dc, int x, int y) {
  Scratch& s = TheScratch();
  Present(dc, x, y, s.rows.bits(), s.rows.strideBytes, s.rows.width, s.rows.height);
  s.presented = s.shared.data() != nullptr;
}

// The scratch buffer's memory goes back to the backend that gave it.
void ForgetScratch() { Release(TheScratch()); }

Canvas::Canvas(Dc& dc, const RECT& bounds) : dc_(&dc), area_(bounds) {
  if (!Intersect(area_, ClipRect(dc))) return;
  if (dc.memory) {
    target_ = dc.bitmap;
    SettleBeforeWrite(*target_);
  } else if (dc.window) {
    target_ = &PrepareScratch(area_.right - area_.left, area_.bottom - area_.top, true);
    dx_ = -area_.left;
    dy_ = -area_.top;
  }
}

Canvas::Canvas(Bitmap& target, const RECT& area, int dx, int dy)
    : dc_(nullptr), area_(area), target_(&target), dx_(dx), dy_(dy) {}

Canvas::~Canvas() {
  if (target_ && dc_ && !dc_->memory) PresentScratch(*dc_, area_.left, area_.top);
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

void TransferToWindow(Dc& window, const RECT& area, const Bitmap& source, int offsetX,
                      int offsetY) {
  if (!window.window) return;
  const int bytesPerPixel = source.bitsPerPixel / 8;
  for (LONG top = area.top; top < area.bottom; top += kLargestPut)
    for (LONG left = area.left; left < area.right; left += kLargestPut) {
      const RECT piece = {left, top, std::min<LONG>(left + kLargestPut, area.right),
                          std::min<LONG>(top + kLargestPut, area.bottom)};
      const int width = piece.right - piece.left, height = piece.bottom - piece.top;
      const RECT from = {piece.left + offsetX, piece.top + offsetY, piece.right + offsetX,
                         piece.bottom + offsetY};
      // The same picture put again (another monitor's copy): the server may
      // read the scratch still, since nothing writes it, and no wait comes.
      if (HoldsRecorded(source, from, TheScratch().rows)) {
        PresentScratch(window, piece.left, piece.top);
        continue;
      }
      Bitmap& scratch = PrepareScratch(width, height, false);
      if (!DrawRecordedInto(source, from, scratch)) {
        ForgetDrawnInto(scratch);
        for (int row = 0; row < height; ++row) {
          std::memcpy(scratch.rowForWrite(row),
                      source.row(from.top + row) + from.left * bytesPerPixel,
                      size_t(width) * size_t(bytesPerPixel));
          scratch.written(row, 0, width);
        }
      }
      PresentScratch(window, piece.left, piece.top);
    }
}

}  // namespace platform::gdi
