/*
 * blit.cpp: BitBlt and StretchBlt.
 *
 * A blit first converts source pixels into the destination's values (mono to
 * colour through the destination's text and background colours, colour to
 * mono by equality with the source's background colour, indexed sources
 * through a 256-entry table on the stack), then applies the raster operation
 * bitwise.  A SRCCOPY of a display-format bitmap onto a window DC goes to the
 * backend straight from the bitmap's rows.
 */
#include <algorithm>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

enum class Source { Bitmap, Black, White, Pattern };

struct RopInfo {
  Rop rop = Rop::Copy;
  Source source = Source::Bitmap;
};

bool DecodeRop(DWORD code, RopInfo* info) {
  switch (code) {
    case SRCCOPY: *info = {Rop::Copy, Source::Bitmap}; return true;
    case SRCAND: *info = {Rop::And, Source::Bitmap}; return true;
    case SRCPAINT: *info = {Rop::Or, Source::Bitmap}; return true;
    case SRCINVERT: *info = {Rop::Xor, Source::Bitmap}; return true;
    case BLACKNESS: *info = {Rop::Copy, Source::Black}; return true;
    case WHITENESS: *info = {Rop::Copy, Source::White}; return true;
    case PATCOPY: *info = {Rop::Copy, Source::Pattern}; return true;
    default: return false;
  }
}

// Turns rows of the source DC's bitmap into the target's native values.
class Converter {
 public:
  Converter(const Dc& src, const Dc& dst, const Bitmap& target) : target_(target) {
    if (!src.memory) {
      mode_ = Mode::Black;  // a window's pixels are not kept: they read as black
      black_ = NativeOf(target, RGB(0, 0, 0));
    } else {
      choose(*src.bitmap, src, dst);
    }
  }

  void convert(const Bitmap* source, int x, int y, int n, uint32_t* out) const {
    if (mode_ == Mode::Table && source->bitsPerPixel == 1) {  // the face's mask
      ReadMonoRow(*source, x, y, n, table_[0], table_[1], out);
      return;
    }
    if (mode_ != Mode::Black) ReadRow(*source, x, y, n, out);
    map(out, n);
  }

  // The source's values are the target's as they are.
  bool raw() const { return mode_ == Mode::Raw; }
  // The target's value for each index of an indexed source, or null.
  const uint32_t* table() const { return mode_ == Mode::Table ? table_ : nullptr; }
  int tableSize() const { return mode_ == Mode::Table ? tableSize_ : 0; }

  // Converts values already read from the source.
  void map(uint32_t* out, int n) const {
    switch (mode_) {
      case Mode::Black: std::fill(out, out + n, black_); break;
      case Mode::Table:
        for (int i = 0; i < n; ++i) out[i] = table_[out[i] & 0xFF];
        break;
      case Mode::RgbToMono:
        for (int i = 0; i < n; ++i) out[i] = out[i] == key_ ? 1 : 0;
        break;
      case Mode::RgbToIndex:
        for (int i = 0; i < n; ++i) out[i] = Nearest(out[i]);
        break;
      default: break;
    }
  }

 private:
  enum class Mode { Raw, Table, RgbToMono, RgbToIndex, Black };

  void choose(const Bitmap& source, const Dc& src, const Dc& dst) {
    const bool toMono = target_.bitsPerPixel == 1;
    if (source.bitsPerPixel > 8) {
      key_ = RgbOf(src.bkColor);
      mode_ = toMono ? Mode::RgbToMono : target_.bitsPerPixel <= 8 ? Mode::RgbToIndex : Mode::Raw;
      return;
    }
    if (source.bitsPerPixel == 1 && target_.bitsPerPixel == 1) return;  // bits as they are
    const bool bothSystemIndexed = source.colors.empty() && target_.colors.empty() &&
                                   source.bitsPerPixel == target_.bitsPerPixel;
    if (bothSystemIndexed) return;  // raw: same values, same meaning
    mode_ = Mode::Table;
    tableSize_ = 1 << source.bitsPerPixel;
    if (source.bitsPerPixel == 1) {
      table_[0] = NativeOf(target_, dst.textColor);
      table_[1] = NativeOf(target_, dst.bkColor);
      return;
    }
    const int count = 1 << source.bitsPerPixel;
    for (int i = 0; i < count; ++i) {
      const uint32_t rgb = IndexRgb(source, uint32_t(i));
      table_[i] = toMono ? (rgb == RgbOf(src.bkColor) ? 1 : 0) : NativeOf(target_, ColorRefOf(rgb));
    }
  }

  uint32_t Nearest(uint32_t rgb) const { return NativeOf(target_, ColorRefOf(rgb)); }

  const Bitmap& target_;
  Mode mode_ = Mode::Raw;
  uint32_t key_ = 0, black_ = 0;
  int tableSize_ = 0;
  uint32_t table_[256];  // filled by choose() for Mode::Table; not cleared, for the 64 sprites
};

// A source bitmap whose rows the backend can take as they are.
bool PresentsDirectly(const Bitmap& b) {
  return !b.dibSection && !b.bottomUp && b.bitsPerPixel == DisplayBits();
}

uint32_t ConstantFor(const RopInfo& info, const Dc& dc, const Bitmap& target) {
  if (info.source == Source::Black) return 0;
  if (info.source == Source::White) return 0xFFFFFFFF;  // every bit of the format set
  return NativeOf(target, dc.brush->color);
}

void FillConstant(Canvas& canvas, uint32_t value) {
  const RECT& a = canvas.area();
  for (int y = a.top; y < a.bottom; ++y) canvas.fillSpan(y, a.left, a.right, value);
}

void ConvertChunk(Canvas& canvas, const Converter& converter, const Bitmap* source, int x, int y,
                  int n, int offsetX, int offsetY, Rop rop) {
  uint32_t buffer[512];
  converter.convert(source, x + offsetX, y + offsetY, n, buffer);
  WriteRow(canvas.target(), canvas.toX(x), canvas.toY(y), n, buffer, rop);
}

// A source of the target's own format, or an indexed one onto 32 bits, is
// combined straight from its rows, unless it is the target itself.  Other
// rows, and chunks of 512 pixels within a row, are converted first, in the
// order that reads every source pixel before it is overwritten when a
// bitmap blits onto itself.
void CopyRows(Canvas& canvas, const Dc& src, const Dc& dst, int offsetX, int offsetY, Rop rop) {
  Bitmap& target = canvas.target();
  const Converter converter(src, dst, target);
  const RECT& a = canvas.area();
  const bool self = src.memory && src.bitmap == &target;
  if (!self && (converter.raw() || converter.table())) {
    const RowBlock block = {canvas.toX(a.left), canvas.toY(a.top), a.right - a.left,
                            a.bottom - a.top,   a.left + offsetX,  a.top + offsetY};
    const int keep = IndexLeavingAsIs(target, converter.table(), converter.tableSize(), rop);
    if (CombineRows(target, block, *src.bitmap, converter.table(), keep, rop)) return;
  }
  const bool upwards = self && offsetY < 0, leftwards = self && offsetY == 0 && offsetX < 0;
  const int chunks = (a.right - a.left + 511) / 512;
  for (int row = 0; row < a.bottom - a.top; ++row) {
    const int y = upwards ? a.bottom - 1 - row : a.top + row;
    for (int chunk = 0; chunk < chunks; ++chunk) {
      const int x = a.left + 512 * (leftwards ? chunks - 1 - chunk : chunk);
      const int n = std::min(512, int(a.right) - x);
      ConvertChunk(canvas, converter, src.bitmap, x, y, n, offsetX, offsetY, rop);
    }
  }
}

// The destination rectangle whose source pixels exist (a window source has
// no bounds of its own here: it reads as black).
RECT SourceLimited(RECT area, const Dc* src, int offsetX, int offsetY) {
  if (src && src->memory) {
    const RECT bounds = {-offsetX, -offsetY, src->bitmap->width - offsetX,
                         src->bitmap->height - offsetY};
    Intersect(area, bounds);
  }
  return area;
}

/* ---- Stretching ---------------------------------------------------------- */

struct Axis {
  int destStart, destSize, srcStart, srcSize;
  bool flip;
  // The source coordinate sampled for a destination coordinate (its centre).
  int sample(int d) const {
    const long long i = d - destStart;
    int j = int((2 * i + 1) * srcSize / (2LL * destSize));
    if (flip) j = srcSize - 1 - j;
    return srcStart + j;
  }
};

// The source coordinates [lo, hi) inside [0, limit) that fold into
// destination coordinate d: a block when shrinking, the sample otherwise.
void Footprint(const Axis& axis, int d, int limit, int* lo, int* hi) {
  const int sample = std::clamp(axis.sample(d), 0, limit - 1);
  *lo = sample, *hi = sample + 1;
  if (axis.srcSize <= axis.destSize) return;
  const long long i = d - axis.destStart;
  int a = int(i * axis.srcSize / axis.destSize), b = int((i + 1) * axis.srcSize / axis.destSize);
  if (axis.flip) std::swap(a, b), a = axis.srcSize - a, b = axis.srcSize - b;
  a = std::max(axis.srcStart + a, 0), b = std::min(axis.srcStart + b, limit);
  if (a < b) *lo = a, *hi = b;
}

Axis MakeAxis(int destStart, int destSize, int srcStart, int srcSize) {
  Axis axis{destStart, destSize, srcStart, srcSize, false};
  if (axis.destSize < 0)
    axis.destStart += axis.destSize, axis.destSize = -axis.destSize, axis.flip = !axis.flip;
  if (axis.srcSize < 0)
    axis.srcStart += axis.srcSize, axis.srcSize = -axis.srcSize, axis.flip = !axis.flip;
  return axis;
}

// Narrows [lo, hi) to the destination coordinates that sample inside [0, limit).
void Narrow(const Axis& axis, int limit, LONG& lo, LONG& hi) {
  auto inside = [&](int d) {
    const int s = axis.sample(d);
    return s >= 0 && s < limit;
  };
  while (lo < hi && !inside(lo)) ++lo;
  while (hi > lo && !inside(hi - 1)) --hi;
}

template <class T>
T* Grown(std::vector<T>& buffer, size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

void StretchRows(Canvas& canvas, const Dc& src, const Dc& dst, const Axis& ax, const Axis& ay,
                 Rop rop) {
  static std::vector<int> columns;
  static std::vector<uint32_t> sourceRow, out;
  Bitmap& target = canvas.target();
  const Converter converter(src, dst, target);
  const RECT& a = canvas.area();
  const int width = a.right - a.left;
  int* cols = Grown(columns, size_t(width));
  for (int i = 0; i < width; ++i) cols[i] = ax.sample(a.left + i);
  const int first = std::min(cols[0], cols[width - 1]);
  const int span = std::max(cols[0], cols[width - 1]) - first + 1;
  uint32_t* row = Grown(sourceRow, size_t(span));
  uint32_t* values = Grown(out, size_t(width));
  int converted = -1;
  for (int y = a.top; y < a.bottom; ++y) {
    const int sy = ay.sample(y);
    if (sy != converted) converter.convert(src.bitmap, first, sy, span, row), converted = sy;
    for (int i = 0; i < width; ++i) values[i] = row[cols[i] - first];
    WriteRow(target, canvas.toX(a.left), canvas.toY(y), width, values, rop);
  }
}

// BLACKONWHITE and WHITEONBLACK on a monochrome source: the bits that a
// shrink drops are ANDed (black wins) or ORed (white wins) into the bit kept.
void StretchFolded(Canvas& canvas, const Dc& src, const Dc& dst, const Axis& ax, const Axis& ay,
                   Rop rop, bool blackWins) {
  static std::vector<uint32_t> folded, line, out;
  const Bitmap& b = *src.bitmap;
  const Converter converter(src, dst, canvas.target());
  const RECT& a = canvas.area();
  const int width = a.right - a.left;
  uint32_t* acc = Grown(folded, size_t(b.width));
  uint32_t* next = Grown(line, size_t(b.width));
  uint32_t* values = Grown(out, size_t(width));
  auto fold = [blackWins](uint32_t x, uint32_t y) { return blackWins ? x & y : x | y; };
  for (int y = a.top; y < a.bottom; ++y) {
    int r0, r1;
    Footprint(ay, y, b.height, &r0, &r1);
    ReadRow(b, 0, r0, b.width, acc);
    for (int r = r0 + 1; r < r1; ++r) {
      ReadRow(b, 0, r, b.width, next);
      for (int x = 0; x < b.width; ++x) acc[x] = fold(acc[x], next[x]);
    }
    for (int i = 0; i < width; ++i) {
      int c0, c1;
      Footprint(ax, a.left + i, b.width, &c0, &c1);
      values[i] = acc[c0];
      for (int c = c0 + 1; c < c1; ++c) values[i] = fold(values[i], acc[c]);
    }
    converter.map(values, width);
    WriteRow(canvas.target(), canvas.toX(a.left), canvas.toY(y), width, values, rop);
  }
}

// A blit onto a recorded bitmap joins its recording where it can.
bool Recorded(const Dc& dst, const Dc& src, const RECT& area, int offsetX, int offsetY, Rop rop) {
  if (!dst.memory || !IsRecorded(*dst.bitmap) || src.bitmap == dst.bitmap) return false;
  Bitmap& target = *dst.bitmap;
  const Converter converter(src, dst, target);
  if (!converter.raw() && converter.tableSize() != 2) return false;
  const RowBlock block = {
      area.left,           area.top,          area.right - area.left, area.bottom - area.top,
      area.left + offsetX, area.top + offsetY};
  return RecordBlit(target, block, *src.bitmap, converter.table(), rop);
}

bool Folds(const Dc& src, const Dc& dst) {
  return src.memory && src.bitmap->bitsPerPixel == 1 &&
         (dst.stretchMode == BLACKONWHITE || dst.stretchMode == WHITEONBLACK);
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

// Exact SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, BLACKNESS, WHITENESS, PATCOPY; clips to both DCs.
BOOL BitBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX, int srcY,
            DWORD rop) {
  Dc* dst = DcFrom(dstHandle);
  RopInfo info;
  if (!dst || !DecodeRop(rop, &info)) return FALSE;
  Dc* src = info.source == Source::Bitmap ? DcFrom(srcHandle) : nullptr;
  if (info.source == Source::Bitmap && !src) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  const int offsetX = srcX - x, offsetY = srcY - y;
  RECT area = SourceLimited(RECT{x, y, x + width, y + height}, src, offsetX, offsetY);
  if (!Intersect(area, ClipRect(*dst))) return TRUE;
  if (!dst->memory && info.rop == Rop::Copy && src && src->memory &&
      PresentsDirectly(*src->bitmap)) {
    TransferToWindow(*dst, area, *src->bitmap, offsetX, offsetY);
    return TRUE;
  }
  if (src && src->memory && Recorded(*dst, *src, area, offsetX, offsetY, info.rop)) return TRUE;
  if (src && src->memory) SettleBeforeRead(*src->bitmap);
  if (info.source == Source::Pattern && dst->brush->hollow) return TRUE;
  DrawClipped(*dst, area, [&](Canvas& canvas) {
    if (src) {
      CopyRows(canvas, *src, *dst, offsetX, offsetY, info.rop);
    } else {
      FillConstant(canvas, ConstantFor(info, *dst, canvas.target()));
    }
  });
  return TRUE;
}

// Nearest-pixel scaling that mirrors on negative sizes and clips to both DCs.
BOOL StretchBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int srcX,
                int srcY, int srcWidth, int srcHeight, DWORD rop) {
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
    return BitBlt(dstHandle, x, y, width, height, srcHandle, srcX, srcY, rop);
  Dc* dst = DcFrom(dstHandle);
  Dc* src = DcFrom(srcHandle);
  RopInfo info;
  if (!dst || !src || !DecodeRop(rop, &info) || info.source != Source::Bitmap) return FALSE;
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
  const Axis ax = MakeAxis(x, width, srcX, srcWidth);
  const Axis ay = MakeAxis(y, height, srcY, srcHeight);
  RECT area = {ax.destStart, ay.destStart, ax.destStart + ax.destSize, ay.destStart + ay.destSize};
  if (!Intersect(area, ClipRect(*dst))) return TRUE;
  if (src->memory) {
    Narrow(ax, src->bitmap->width, area.left, area.right);
    Narrow(ay, src->bitmap->height, area.top, area.bottom);
    SettleBeforeRead(*src->bitmap);
  }
  DrawClipped(*dst, area, [&](Canvas& canvas) {
    if (Folds(*src, *dst)) {
      StretchFolded(canvas, *src, *dst, ax, ay, info.rop, dst->stretchMode == BLACKONWHITE);
    } else {
      StretchRows(canvas, *src, *dst, ax, ay, info.rop);
    }
  });
  return TRUE;
}
