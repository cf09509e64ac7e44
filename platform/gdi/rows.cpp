/*
 * rows.cpp: the raster's row loops.
 *
 * One reader and one writer per format turn rows into native values and
 * back; the raster operations are applied on those values bitwise, which is
 * what makes SRCAND and SRCPAINT exact on indices as well as on colours.
 * The loops that every frame runs are specialised: 32-bit rows go four words
 * at a time, monochrome rows a byte at a time, black fills are memsets, and
 * a source of the target's own format is combined without a copy.  Device
 * bitmaps keep a zero map of their rows, so that black that is black already
 * is not cleared again and black source stretches are not read; source
 * pixels that would leave the target as it is are passed over.  Between two
 * frames the caches go cold, and a frame then costs what it touches.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Notes the runs of pixels that a row operation wrote, for the zero map.
class WrittenRuns {
 public:
  WrittenRuns(Bitmap& b, int x, int y) : b_(b), x_(x), y_(y) {}
  void wrote(int i, int n) {
    if (start_ < 0) start_ = i;
    end_ = i + n;
  }
  void skipped() {
    if (start_ >= 0) b_.written(y_, x_ + start_, end_ - start_);
    start_ = -1;
  }
  ~WrittenRuns() { skipped(); }

 private:
  Bitmap& b_;
  int x_, y_, start_ = -1, end_ = 0;
};

// Combines n source words into a 32-bit row, keeping the top byte clear.
// Only stretches whose result is not all black are noted as written.
template <class Op>
void CombineWords(Bitmap& b, int x, int y, const uint32_t* s, int n, Op op) {
  uint32_t* d = reinterpret_cast<uint32_t*>(b.rowForWrite(y)) + x;
  WrittenRuns runs(b, x, y);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    Words4 any = {0, 0, 0, 0};
    for (int j = i; j < i + 16; j += 4) {
      Words4 under, over;
      std::memcpy(&under, d + j, sizeof under);
      std::memcpy(&over, s + j, sizeof over);
      under = op(under, over) & 0xFFFFFFu;
      std::memcpy(d + j, &under, sizeof under);
      any |= under;
    }
    if ((any[0] | any[1] | any[2] | any[3]) != 0) {
      runs.wrote(i, 16);
    } else {
      runs.skipped();
    }
  }
  for (int j = i; j < n; ++j) d[j] = op(d[j], s[j]) & 0xFFFFFFu;
  if (i < n) runs.wrote(i, n - i);
}

// An indexed source straight into a 32-bit row: the values come from table.
// Source pixels of index keep would leave the row as it is, and are passed
// over without reading or writing the row, 64 at a time where they can be:
// most of the face layers of a frame are such pixels.
template <class Op>
class IndexedCombiner {
 public:
  IndexedCombiner(Bitmap& b, int x, int y, const uint32_t* table, int keep, Op op)
      : b_(b),
        x_(x),
        y_(y),
        d_(reinterpret_cast<uint32_t*>(b.rowForWrite(y)) + x),
        table_(table),
        keep_(keep),
        op_(op) {}

  // Pixels [i, i + count) from count indices.
  template <class IndexAt>
  void put(int i, int count, IndexAt indexAt) {
    bool wrote = false;
    for (int j = i; j < i + count; ++j) {
      const uint32_t index = indexAt(j);
      if (int(index) == keep_) continue;
      d_[j] = op_(d_[j], table_[index]) & 0xFFFFFFu;
      wrote = true;
    }
    if (wrote && !Op::kKeepsZero) b_.written(y_, x_ + i, count);
  }

  void eightBit(const uint8_t* s, int n) {
    const uint64_t keepAll = keep_ >= 0 ? uint64_t(keep_) * 0x0101010101010101u : 0;
    auto at = [s](int j) { return uint32_t(s[j]); };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t eight;
      std::memcpy(&eight, s + i, sizeof eight);
      if (keep_ < 0 || eight != keepAll) put(i, 8, at);
    }
    put(i, n - i, at);
  }

  // Bits from bit offset sx of s; the first bit is the most significant.
  void mono(const uint8_t* s, int sx, int n) {
    auto at = [s, sx](int j) { return uint32_t(s[(sx + j) >> 3] >> (7 - ((sx + j) & 7)) & 1); };
    int i = std::min(n, (8 - (sx & 7)) & 7);
    put(0, i, at);
    const int keepByte = keep_ == 1 ? 0xFF : keep_ == 0 ? 0x00 : -1;
    const uint64_t keepAll = keep_ == 1 ? ~uint64_t(0) : 0;
    const uint8_t* bytes = s + ((sx + i) >> 3);
    for (; i + 64 <= n; i += 64, bytes += 8) {
      uint64_t word;
      std::memcpy(&word, bytes, sizeof word);
      if (keepByte >= 0 && word == keepAll) continue;
      for (int k = 0; k < 8; ++k)
        if (bytes[k] != keepByte) putByte(i + 8 * k, bytes[k]);
    }
    for (; i + 8 <= n; i += 8, ++bytes)
      if (*bytes != keepByte) putByte(i, *bytes);
    put(i, n - i, at);
  }

  // Eight monochrome pixels, four at a time.
  void putByte(int i, uint32_t byte) {
    const Words4 zeros = {table_[0], table_[0], table_[0], table_[0]};
    const Words4 flips = zeros ^ table_[1];
    const Words4 bytes = {byte, byte, byte, byte};
    const Words4 high = zeros ^ (flips & Words4((bytes & Words4{0x80, 0x40, 0x20, 0x10}) != 0));
    const Words4 low = zeros ^ (flips & Words4((bytes & Words4{0x08, 0x04, 0x02, 0x01}) != 0));
    combineFour(i, high);
    combineFour(i + 4, low);
    if (!Op::kKeepsZero) b_.written(y_, x_ + i, 8);
  }

  void combineFour(int i, Words4 values) {
    Words4 under;
    std::memcpy(&under, d_ + i, sizeof under);
    under = op_(under, values) & 0xFFFFFFu;
    std::memcpy(d_ + i, &under, sizeof under);
  }

 private:
  Bitmap& b_;
  int x_, y_;
  uint32_t* d_;
  const uint32_t* table_;
  int keep_;
  Op op_;
};

void FillWords(uint32_t* d, int n, uint32_t value) {
  const Words4 four = {value, value, value, value};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(d + i, &four, sizeof four);
  std::fill(d + i, d + n, value);
}

template <class Op>
void WriteWith(Bitmap& b, int x, int y, int n, const uint32_t* s, Op op) {
  if (b.bitsPerPixel == 32) return CombineWords(b, x, y, s, n, op);
  uint8_t* row = b.rowForWrite(y);
  switch (b.bitsPerPixel) {
    case 24:
      for (int i = 0; i < n; ++i) {
        uint8_t* p = row + 3 * (x + i);
        const uint32_t v = op(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0], s[i]);
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
      }
      break;
    case 8:
      for (int i = 0; i < n; ++i) row[x + i] = uint8_t(op(uint32_t(row[x + i]), s[i]));
      break;
    default:
      for (int i = 0; i < n; ++i) WritePixel(b, x + i, y, op(ReadPixel(b, x + i, y), s[i]));
  }
  b.written(y, x, n);
}

}  // namespace

uint32_t ReadPixel(const Bitmap& b, int x, int y) {
  const uint8_t* row = b.row(y);
  switch (b.bitsPerPixel) {
    case 1: return row[x >> 3] >> (7 - (x & 7)) & 1;
    case 4: return row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF;
    case 8: return row[x];
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default: return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
}

void WritePixel(Bitmap& b, int x, int y, uint32_t v) {
  b.written(y, x, 1);
  uint8_t* row = b.rowForWrite(y);
  switch (b.bitsPerPixel) {
    case 1: {
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = (v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit;
      break;
    }
    case 4: {
      uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? (byte & 0xF0) | (v & 0xF) : uint8_t((byte & 0x0F) | (v & 0xF) << 4);
      break;
    }
    case 8: row[x] = uint8_t(v); break;
    case 24:
      row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16);
      break;
    default: reinterpret_cast<uint32_t*>(row)[x] = v & 0xFFFFFF;
  }
}

void ReadRow(const Bitmap& b, int x, int y, int n, uint32_t* out) {
  if (b.bitsPerPixel == 32) {
    const auto* p = reinterpret_cast<const uint32_t*>(b.row(y)) + x;
    for (int i = 0; i < n; ++i) out[i] = p[i] & 0xFFFFFF;
  } else if (b.bitsPerPixel == 8) {
    const uint8_t* p = b.row(y) + x;
    for (int i = 0; i < n; ++i) out[i] = p[i];
  } else if (b.bitsPerPixel == 1) {
    ReadMonoRow(b, x, y, n, 0, 1, out);
  } else {
    for (int i = 0; i < n; ++i) out[i] = ReadPixel(b, x + i, y);
  }
}

// Masks: the face's is blitted every frame.  Whole bytes are expanded eight
// pixels at a time, the partial bytes at either end pixel by pixel.
void ReadMonoRow(const Bitmap& b, int x, int y, int n, uint32_t zero, uint32_t one, uint32_t* out) {
  const uint8_t* p = b.row(y);
  const uint32_t flip = zero ^ one;
  // A set bit becomes an all-ones mask that turns zero into one.
  auto value = [zero, flip](unsigned bit) { return zero ^ (flip & (0u - bit)); };
  auto bitAt = [p](int at) { return unsigned(p[at >> 3] >> (7 - (at & 7)) & 1); };
  int i = 0;
  for (; i < n && ((x + i) & 7) != 0; ++i) out[i] = value(bitAt(x + i));
  const Words4 zeros = {zero, zero, zero, zero}, flips = {flip, flip, flip, flip};
  const Words4 highBits = {0x80, 0x40, 0x20, 0x10}, lowBits = {0x08, 0x04, 0x02, 0x01};
  for (; i + 8 <= n; i += 8) {
    const uint32_t byte = p[(x + i) >> 3];
    const Words4 bytes = {byte, byte, byte, byte};
    const Words4 high = zeros ^ (flips & Words4((bytes & highBits) != 0));
    const Words4 low = zeros ^ (flips & Words4((bytes & lowBits) != 0));
    std::memcpy(out + i, &high, sizeof high);
    std::memcpy(out + i + 4, &low, sizeof low);
  }
  for (; i < n; ++i) out[i] = value(bitAt(x + i));
}

void WriteRow(Bitmap& b, int x, int y, int n, const uint32_t* s, Rop rop) {
  WithRop(rop, [&](auto op) { WriteWith(b, x, y, n, s, op); });
}

int IndexLeavingAsIs(const Bitmap& target, const uint32_t* table, int count, Rop rop) {
  if (rop == Rop::Copy || target.bitsPerPixel != 32 || target.dibSection) return -1;
  const uint32_t identity = rop == Rop::And ? 0xFFFFFFu : 0;
  for (int i = 0; i < count; ++i)
    if ((table[i] & 0xFFFFFFu) == identity) return i;
  return -1;
}

namespace {

// n source words into a 32-bit span, four at a time.
template <class Op>
void CombineWordSpan(uint32_t* d, const uint32_t* s, int n, Op op) {
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    Words4 under, over;
    std::memcpy(&under, d + j, sizeof under);
    std::memcpy(&over, s + j, sizeof over);
    under = op(under, over) & 0xFFFFFFu;  // the top byte stays clear
    std::memcpy(d + j, &under, sizeof under);
  }
  for (; j < n; ++j) d[j] = op(d[j], s[j]) & 0xFFFFFFu;
}

// Where the source row is known black, OR and XOR change nothing and AND and
// copying give black: the source is not read there.
template <class Op>
void CombineWordRow(Bitmap& b, int x, int y, const Bitmap& source, int sx, int sy, int n, Op op) {
  uint32_t* d = reinterpret_cast<uint32_t*>(b.rowForWrite(y)) + x;
  const auto* s = reinterpret_cast<const uint32_t*>(source.row(sy)) + sx;
  source.zeros.forRuns(sy, 4 * sx, 4 * n, [&](int first, int count, bool zero) {
    const int i = first / 4 - sx, length = count / 4;
    if (!zero) {
      CombineWordSpan(d + i, s + i, length, op);
      if (!Op::kKeepsZero) b.written(y, x + i, length);
    } else if (Op::kBlackGivesBlack) {
      b.zeroPixels(y, x + i, length);
    }
  });
}

// Short rows, a sprite's, cost less combined whole than looked up.  A DIB
// section's rows are combined whole as well: every write clears their top
// bytes, which passing over black would not.
template <class Op>
void CombineWordRows(Bitmap& b, const RowBlock& r, const Bitmap& source, Op op) {
  constexpr int kShortRow = 32;
  if (r.width > kShortRow && !b.dibSection) {
    for (int row = 0; row < r.height; ++row)
      CombineWordRow(b, r.x, r.y + row, source, r.sourceX, r.sourceY + row, r.width, op);
    return;
  }
  const uint64_t blocks = b.zeros.blocksOf(4 * r.x, 4 * r.width);
  RowWalk target(b, r.y), from(source, r.sourceY);
  for (int row = 0; row < r.height; ++row, target.next(), from.next()) {
    uint32_t* d = target.words() + r.x;
    const uint32_t* s = from.words() + r.sourceX;
    int j = 0;
    for (; j + 4 <= r.width; j += 4) {
      Words4 under, over;
      std::memcpy(&under, d + j, sizeof under);
      std::memcpy(&over, s + j, sizeof over);
      under = op(under, over) & 0xFFFFFFu;
      std::memcpy(d + j, &under, sizeof under);
    }
    for (; j < r.width; ++j) d[j] = op(d[j], s[j]) & 0xFFFFFFu;
    if (!Op::kKeepsZero) b.zeros.markBlocks(r.y + row, blocks);
  }
}

template <class Op>
void CombineByteRow(Bitmap& b, int x, int y, const Bitmap& source, int sx, int sy, int n, Op op) {
  b.written(y, x, n);
  uint8_t* d = b.rowForWrite(y) + x;
  const uint8_t* s = source.row(sy) + sx;
  for (int i = 0; i < n; ++i) d[i] = uint8_t(op(uint32_t(d[i]), uint32_t(s[i])));
}

bool CombinesStraight(const Bitmap& b, const Bitmap& source, bool indexed) {
  if (indexed)
    return b.bitsPerPixel == 32 && (source.bitsPerPixel == 1 || source.bitsPerPixel == 8);
  return source.bitsPerPixel == b.bitsPerPixel && (b.bitsPerPixel == 32 || b.bitsPerPixel == 8);
}

}  // namespace

bool CombineRows(Bitmap& b, const RowBlock& block, const Bitmap& source, const uint32_t* table,
                 int keep, Rop rop) {
  if (!CombinesStraight(b, source, table != nullptr)) return false;
  WithRop(rop, [&](auto op) {
    if (!table && b.bitsPerPixel == 32) return CombineWordRows(b, block, source, op);
    for (int row = 0; row < block.height; ++row) {
      const int y = block.y + row, sy = block.sourceY + row;
      if (!table) {
        CombineByteRow(b, block.x, y, source, block.sourceX, sy, block.width, op);
      } else if (source.bitsPerPixel == 8) {
        IndexedCombiner(b, block.x, y, table, keep, op)
            .eightBit(source.row(sy) + block.sourceX, block.width);
      } else {
        IndexedCombiner(b, block.x, y, table, keep, op)
            .mono(source.row(sy), block.sourceX, block.width);
      }
    }
  });
  return true;
}

// Black, the clear of every frame, writes only what is not black already.
void FillRow(Bitmap& b, int x, int y, int n, uint32_t value) {
  if (b.bitsPerPixel == 32 || b.bitsPerPixel == 8) {
    value &= b.bitsPerPixel == 32 ? 0xFFFFFFu : 0xFFu;
    if (value == 0) return b.zeroPixels(y, x, n);
    b.written(y, x, n);
  }
  if (b.bitsPerPixel == 32) {
    FillWords(reinterpret_cast<uint32_t*>(b.rowForWrite(y)) + x, n, value);
  } else if (b.bitsPerPixel == 8) {
    std::memset(b.rowForWrite(y) + x, int(value), size_t(n));
  } else {
    for (int i = 0; i < n; ++i) WritePixel(b, x + i, y, value);
  }
}

}  // namespace platform::gdi
