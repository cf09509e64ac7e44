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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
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

// Pixel memory the backend gave (shared with the display server), given back
// when its owner goes.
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

// A block of zero bytes.  Large ones come from the system as untouched
// pages, so pixels that are never written (a square whose frames are drawn
// straight into the window scratch) hold no memory.
class ZeroedBytes {
 public:
  void assign(size_t count) {
    data_.reset(static_cast<uint8_t*>(std::calloc(count ? count : 1, 1)));
    if (!data_) throw std::bad_alloc();
    size_ = count;
  }
  uint8_t* data() const { return data_.get(); }
  bool empty() const { return size_ == 0; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};

// Which stretches of each row may hold non-zero bytes.  Device bitmaps of 8
// and 32 bits keep one, since only the raster writes their pixels: clearing
// an area that is black already then writes nothing.  A row is cut into at
// most 64 blocks of 64 bytes or more; a block whose bit is clear is all zero.
class ZeroMap {
 public:
  void track(int rows, int rowBytes);            // every byte is zero now
  void markBytes(int y, int first, int count) {  // [first, first + count) may be non-zero now
    if (count > 0 && size_t(y) < rows_.size()) rows_[size_t(y)] |= blocksOf(first, count);
  }
  // The blocks that bytes [first, first + count) fall in, for markBlocks.
  uint64_t blocksOf(int first, int count) const;
  void markBlocks(int y, uint64_t blocks) {
    if (size_t(y) < rows_.size()) rows_[size_t(y)] |= blocks;
  }
  // Rows [y, y + count) may hold non-zero bytes in [first, first + bytes) now.
  void markRows(int y, int count, int first, int bytes) {
    if (rows_.empty() || bytes <= 0) return;
    const uint64_t blocks = blocksOf(first, bytes);
    const int end = std::min(y + count, int(rows_.size()));
    for (int row = std::max(y, 0); row < end; ++row) rows_[size_t(row)] |= blocks;
  }
  void markByte(int y, int at) {  // byte at may be non-zero now
    if (size_t(y) < rows_.size()) rows_[size_t(y)] |= uint64_t(1) << (at >> shift_);
  }
  // Zeroes bytes [first, first + count) of row y, whose memory is row,
  // skipping the blocks known to be zero.
  void zeroBytes(uint8_t* row, int y, int first, int count);
  // Calls each(first, count, zero) for consecutive runs of bytes that cover
  // [first, first + count) of row y: zero runs are known zero.
  template <class Each>
  void forRuns(int y, int first, int count, Each&& each) const;

 private:
  std::vector<uint64_t> rows_;  // empty: not kept, every byte may be non-zero
  int rowBytes_ = 0;
  int shift_ = 6;  // log2 of the block's bytes
};

template <class Each>
void ZeroMap::forRuns(int y, int first, int count, Each&& each) const {
  if (count <= 0) return;
  if (size_t(y) >= rows_.size()) return each(first, count, false);
  const uint64_t blocks = rows_[size_t(y)];
  const int end = first + count;
  for (int at = first; at < end;) {
    const int block = at >> shift_;  // below 64: blocks cover the row
    const bool zero = (blocks >> block & 1) == 0;
    // The first later block of the other kind ends the run.
    const uint64_t later = block == 63 ? 0 : ~uint64_t(0) << (block + 1);
    const uint64_t other = (zero ? blocks : ~blocks) & later;
    const int next = other ? std::min(end, __builtin_ctzll(other) << shift_) : end;
    each(at, next - at, zero);
    at = next;
  }
}

// Pixels of a bitmap.  Device-compatible bitmaps hold 32-bit words 0x00RRGGBB
// (or 8-bit indices into the system palette on an 8-bit display), monochrome
// ones 1 bit (0 black, 1 white); DIB sections hold their own layout.
struct Bitmap : Object {
  Bitmap() : Object(ObjectKind::Bitmap) {}
  int width = 0, height = 0;
  int bitsPerPixel = 1;  // 1, 4, 8, 24 or 32
  int strideBytes = 0;
  bool bottomUp = false;  // row 0 is the last row in memory
  bool dibSection = false;
  std::vector<RGBQUAD> colors;  // a DIB section's colour table (<= 8 bits)
  ZeroedBytes storage;
  uint8_t* external = nullptr;  // rows kept elsewhere (the window scratch), used instead of storage
  ZeroMap zeros;

  uint8_t* bits() { return external ? external : storage.data(); }
  const uint8_t* row(int y) const { return const_cast<Bitmap*>(this)->rowForWrite(y); }
  // The writers in rows.cpp note what they write with written(), or zero
  // it with zeroPixels().
  uint8_t* rowForWrite(int y) {
    return bits() + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * strideBytes;
  }
  void written(int y, int x, int count) {
    zeros.markBytes(y, x * bitsPerPixel / 8, (count * bitsPerPixel + 7) / 8);
  }
  void zeroPixels(int y, int x, int count) {
    zeros.zeroBytes(rowForWrite(y), y, x * bitsPerPixel / 8, count * bitsPerPixel / 8);
  }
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
  HWND window = nullptr;       // a window DC's window; null with memory or the screen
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
