/*
 * gdi_internal.h: the GDI objects as the files of platform/gdi/ see them.
 *
 * Every handle (HDC, HBITMAP, HBRUSH, HPEN, HPALETTE) points at one of the
 * objects below.  Drawing of any kind (blits, fills, shapes, pixels, text,
 * edges) reaches pixels through the functions at the end of this header, which
 * clip to the DC and, on a window DC, present what was drawn.  Text and edge
 * drawing use FillSolid and BlendCoverage; nothing writes a bitmap directly.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32.h"

namespace platform {

struct Font;  // text side (font.h)

namespace gdi {

enum class ObjectKind { Dc, Bitmap, Brush, Pen, Palette };

struct Object {
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  ObjectKind kind;
  bool stock = false;  // never deleted, not counted
  int selections = 0;  // how many DCs hold it selected
};

// Pixels of a bitmap.  Device-compatible bitmaps hold 32-bit words 0x00RRGGBB
// (or 8-bit indices into the system palette on an 8-bit display), monochrome
// ones 1 bit (0 black, 1 white); DIB sections hold their own layout.
// Pixel memory the backend gave (shared with the display server), given back
// when the bitmap goes.
class BackendPixels {
 public:
  BackendPixels() = default;
  BackendPixels(const BackendPixels&) = delete;
  BackendPixels& operator=(const BackendPixels&) = delete;
  ~BackendPixels() { release(); }
  bool allocate(size_t bytes);  // false: the backend has none to give
  void release();
  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
};

struct Bitmap : Object {
  Bitmap() : Object(ObjectKind::Bitmap) {}
  int width = 0, height = 0;
  int bitsPerPixel = 1;  // 1, 4, 8, 24 or 32
  int strideBytes = 0;
  bool bottomUp = false;    // row 0 is the last row in memory
  bool dibSection = false;
  bool presented = false;   // put from its own memory: the server may still read it
  std::vector<RGBQUAD> colors;  // a DIB section's colour table (<= 8 bits)
  std::vector<uint8_t> storage;
  BackendPixels shared;     // used instead of storage when it holds memory

  uint8_t* bits() { return shared.data() ? shared.data() : storage.data(); }
  uint8_t* row(int y) {
    return bits() + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * strideBytes;
  }
  const uint8_t* row(int y) const { return const_cast<Bitmap*>(this)->row(y); }
};

struct Brush : Object {
  Brush() : Object(ObjectKind::Brush) {}
  COLORREF color = 0;
  bool hollow = false;  // NULL_BRUSH
};

struct Pen : Object {
  Pen() : Object(ObjectKind::Pen) {}
  COLORREF color = 0;
  bool null = false;  // PS_NULL
};

struct Palette : Object {
  Palette() : Object(ObjectKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// A device context.  A memory DC draws into its selected bitmap; a window DC
// keeps no pixels and presents every drawing at once through the backend.
struct Dc : Object {
  Dc() : Object(ObjectKind::Dc) {}
  bool memory = false;
  HWND window = nullptr;  // a window DC's window; null with memory or the screen
  RECT client = {0, 0, 0, 0};  // a window DC's client area, as of the last GetDC
  Bitmap* bitmap = nullptr;
  Brush* brush = nullptr;
  Pen* pen = nullptr;
  Palette* palette = nullptr;
  Font* font = nullptr;  // null: the text side's default font
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int fillMode = ALTERNATE;
};

// The DC a handle names, or null when it names no live DC.
Dc* DcFrom(HDC handle);
// The rectangle drawing on this DC may touch, in its own coordinates.
RECT ClipRect(const Dc& dc);

// Fills rect (right and bottom excluded) with a colour, clipped to the DC.
void FillSolid(Dc& dc, const RECT& rect, COLORREF color);
// Blends an 8-bit coverage mask (255 = all colour) at (x, y) in colour over
// the DC's pixels, clipped to clip and to the DC.  A window DC's pixels read
// as black, since the client keeps no copy of the screen.
void BlendCoverage(Dc& dc, int x, int y, const uint8_t* coverage, int width, int height,
                   int strideBytes, COLORREF color, const RECT& clip);

}  // namespace gdi
}  // namespace platform
