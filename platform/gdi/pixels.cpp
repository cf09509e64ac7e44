/*
 * pixels.cpp: bitmap formats, colour matching and the system palette.
 *
 * One reader and one writer per format turn rows into native values and
 * back; the raster operations are applied on those values bitwise, which is
 * what makes SRCAND and SRCPAINT exact on indices as well as on colours.
 * The loops that every frame runs are specialised: 32-bit rows go four words
 * at a time, monochrome rows a byte at a time, black fills are memsets, and
 * a source of the target's own format is combined without a copy.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// The twenty static colours an 8-bit display reserves, ten at each end.
constexpr uint32_t kStaticLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                     0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr uint32_t kStaticHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                      0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kBlackWhite[2] = {0x000000, 0xFFFFFF};

uint32_t systemPalette[256];
const Backend* paletteShownBy = nullptr;  // the display that holds systemPalette

uint32_t EntryRgb(const PALETTEENTRY& e) {
  return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
}
uint32_t QuadRgb(const RGBQUAD& q) {
  return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

int Distance(uint32_t a, uint32_t b) {
  const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
  const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
  const int db = int(a & 0xFF) - int(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

bool Indexed(const Bitmap& b) { return b.bitsPerPixel <= 8; }

// Four words at a time: at -O2 g++ would go word by word.  Memory copies
// bridge the vector type and the rows, which have no alignment to rely on.
using Words4 = uint32_t __attribute__((vector_size(16)));

// Combines n source words into destination words, keeping the top byte clear.
template <class Op>
void CombineWords(uint32_t* d, const uint32_t* s, int n, Op op) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Words4 under, over;
    std::memcpy(&under, d + i, sizeof under);
    std::memcpy(&over, s + i, sizeof over);
    under = op(under, over) & 0xFFFFFFu;
    std::memcpy(d + i, &under, sizeof under);
  }
  for (; i < n; ++i) d[i] = op(d[i], s[i]) & 0xFFFFFFu;
}

void FillWords(uint32_t* d, int n, uint32_t value) {
  if (value == 0) {  // black, the usual clear
    std::memset(d, 0, size_t(n) * sizeof *d);
    return;
  }
  const Words4 four = {value, value, value, value};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(d + i, &four, sizeof four);
  std::fill(d + i, d + n, value);
}

template <class Op>
void WriteWith(Bitmap& b, int x, int y, int n, const uint32_t* s, Op op) {
  uint8_t* row = b.row(y);
  switch (b.bitsPerPixel) {
    case 32:
      CombineWords(reinterpret_cast<uint32_t*>(row) + x, s, n, op);
      break;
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
}

// Calls body with the operation as a function object that works on single
// words and on Words4 alike.
template <class Body>
void WithRop(Rop rop, Body&& body) {
  switch (rop) {
    case Rop::Copy: body([](auto, auto v) { return v; }); break;
    case Rop::And: body([](auto d, auto v) { return d & v; }); break;
    case Rop::Or: body([](auto d, auto v) { return d | v; }); break;
    case Rop::Xor: body([](auto d, auto v) { return d ^ v; }); break;
  }
}

}  // namespace

const uint32_t* SystemPaletteRgb() { return systemPalette; }

void LoadSystemPalette(const PALETTEENTRY* entries) {
  for (int i = 0; i < 256; ++i) systemPalette[i] = EntryRgb(entries[i]);
  paletteShownBy = &CurrentBackend();
}

const uint32_t* StaticPaletteRgb() {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    std::copy(std::begin(kStaticLow), std::end(kStaticLow), t.begin());
    std::copy(std::begin(kStaticHigh), std::end(kStaticHigh), t.begin() + 246);
    return t;
  }();
  return table.data();
}

void ResetSystemPalette() {
  std::copy_n(StaticPaletteRgb(), 256, systemPalette);
  paletteShownBy = nullptr;
}

void SyncDisplayPalette() {
  Backend& display = CurrentBackend();
  if (paletteShownBy == &display || display.bitsPerPixel() != 8) return;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i)
    entries[i] = {BYTE(systemPalette[i] >> 16), BYTE(systemPalette[i] >> 8), BYTE(systemPalette[i]),
                  0};
  if (display.setSystemPalette(entries, 256)) paletteShownBy = &display;
}

int NearestIndex(const uint32_t* table, int count, uint32_t rgb) {
  int best = 0, bestDistance = Distance(table[0], rgb);
  for (int i = 1; i < count && bestDistance != 0; ++i) {
    const int d = Distance(table[i], rgb);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

int DisplayBits() { return CurrentBackend().bitsPerPixel() == 8 ? 8 : 32; }

uint32_t IndexRgb(const Bitmap& b, uint32_t index) {
  if (!b.colors.empty()) return index < b.colors.size() ? QuadRgb(b.colors[index]) : 0;
  if (b.bitsPerPixel == 1) return kBlackWhite[index & 1];
  return systemPalette[index & 0xFF];
}

uint32_t NativeOf(const Bitmap& b, COLORREF color) {
  const uint32_t rgb = RgbOf(color);
  if (!Indexed(b)) return rgb;
  if (!b.colors.empty()) {
    uint32_t table[256];
    const int count = int(std::min<size_t>(b.colors.size(), 256));
    for (int i = 0; i < count; ++i) table[i] = QuadRgb(b.colors[i]);
    return uint32_t(NearestIndex(table, count, rgb));
  }
  if (b.bitsPerPixel == 1) return uint32_t(NearestIndex(kBlackWhite, 2, rgb));
  return uint32_t(NearestIndex(systemPalette, 256, rgb));
}

uint32_t RgbOfNative(const Bitmap& b, uint32_t native) {
  return Indexed(b) ? IndexRgb(b, native) : native & 0xFFFFFF;
}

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
  uint8_t* row = b.row(y);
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
void ReadMonoRow(const Bitmap& b, int x, int y, int n, uint32_t zero, uint32_t one,
                 uint32_t* out) {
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

bool CombineRow(Bitmap& b, int x, int y, const Bitmap& source, int sx, int sy, int n, Rop rop) {
  if (source.bitsPerPixel != b.bitsPerPixel) return false;
  if (b.bitsPerPixel == 32) {  // the write clears the source's top byte
    WriteRow(b, x, y, n, reinterpret_cast<const uint32_t*>(source.row(sy)) + sx, rop);
    return true;
  }
  if (b.bitsPerPixel != 8) return false;
  uint8_t* d = b.row(y) + x;
  const uint8_t* s = source.row(sy) + sx;
  if (rop == Rop::Copy) {
    std::memcpy(d, s, size_t(n));
  } else {
    WithRop(rop, [&](auto op) {
      for (int i = 0; i < n; ++i) d[i] = uint8_t(op(d[i], s[i]));
    });
  }
  return true;
}

void FillRow(Bitmap& b, int x, int y, int n, uint32_t value) {
  if (b.bitsPerPixel == 32) {
    FillWords(reinterpret_cast<uint32_t*>(b.row(y)) + x, n, value & 0xFFFFFF);
  } else if (b.bitsPerPixel == 8) {
    std::memset(b.row(y) + x, int(value & 0xFF), size_t(n));
  } else {
    for (int i = 0; i < n; ++i) WritePixel(b, x + i, y, value);
  }
}

bool BackendPixels::allocate(size_t bytes) {
  release();
  data_ = static_cast<uint8_t*>(CurrentBackend().allocatePixels(bytes));
  return data_ != nullptr;
}

// After the backend is gone (the process ends) there is nobody to give it to.
void BackendPixels::release() {
  if (!data_) return;
  if (Backend* backend = InstalledBackend()) backend->freePixels(data_);
  data_ = nullptr;
}

void ShapeDeviceBitmap(Bitmap& b, int width, int height, int bitsPerPixel) {
  // A bitmap this large is likely a frame put whole to a window: its memory
  // is the backend's, so that putting it needs no copy.
  constexpr int64_t kSharedPixelsAtLeast = 64 * 1024;
  b.width = width;
  b.height = height;
  b.bitsPerPixel = bitsPerPixel;
  b.strideBytes = (width * bitsPerPixel + 15) / 16 * 2;
  b.bottomUp = false;
  const size_t bytes = size_t(b.strideBytes) * size_t(height);
  if (int64_t(width) * height >= kSharedPixelsAtLeast && b.shared.allocate(bytes)) {
    std::vector<uint8_t>().swap(b.storage);
    return;
  }
  b.shared.release();
  b.storage.assign(bytes, 0);
}

}  // namespace platform::gdi
