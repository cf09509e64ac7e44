/*
 * word_spans.h: the row loops that draw a recording.
 *
 * A recording is drawn into rows of 32-bit words whose top bytes are clear
 * (the base fills them, every operation keeps them so), a row at a time and
 * in whole spans: no zero map is kept while they are drawn, and no pixel is
 * passed over, since a pixel an operation leaves as it is costs less written
 * than tested.  The loops are plain word loops with no branch inside, which
 * the compiler turns into vector code for whatever target it builds for;
 * monochrome rows are first spread into words, a byte at a time from a table.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// A function whose loops the compiler builds twice on x86-64, once for the
// processors of the last decade with 32-byte vectors and once for any, the
// one the processor takes chosen when the program loads; elsewhere once.
// What it calls must be inlined into it (always_inline) to be built so.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef WIDEST_VECTORS
#define WIDEST_VECTORS
#endif

namespace platform::gdi {

// Each byte of a monochrome row as its eight pixels: all ones for a set bit,
// the byte's most significant bit first.
inline constexpr auto kBitWords = [] {
  std::array<std::array<uint32_t, 8>, 256> words{};
  for (int byte = 0; byte < 256; ++byte)
    for (int bit = 0; bit < 8; ++bit) words[byte][bit] = (byte >> (7 - bit) & 1) ? ~0u : 0u;
  return words;
}();

// n pixels of a monochrome row from bit at, as words of kBitWords.  The
// bytes read are those the n bits lie in.
[[gnu::always_inline]] inline void SpreadBits(const uint8_t* bits, int at, int n,
                                              uint32_t* __restrict out) {
  const int shift = at & 7;
  const uint8_t* p = bits + (at >> 3);
  const int bytes = n / 8;
  if (shift == 0) {
    for (int k = 0; k < bytes; ++k) std::memcpy(out + 8 * k, kBitWords[p[k]].data(), 32);
  } else {
    for (int k = 0; k < bytes; ++k) {
      const unsigned byte = (unsigned(p[k]) << 8 | p[k + 1]) >> (8 - shift) & 0xFFu;
      std::memcpy(out + 8 * k, kBitWords[byte].data(), 32);
    }
  }
  for (int i = 8 * bytes; i < n; ++i)
    out[i] = 0u - (bits[(at + i) >> 3] >> (7 - ((at + i) & 7)) & 1u);
}

[[gnu::always_inline]] inline void FillWordSpan(uint32_t* __restrict d, int n, uint32_t value) {
  if (value == 0) {
    std::memset(d, 0, sizeof(uint32_t) * size_t(n));
  } else {
    std::fill_n(d, n, value);
  }
}

// A 32-bit source span combined in, the top byte kept clear.
template <class Op>
[[gnu::always_inline]] inline void CombineWordSpan(uint32_t* __restrict d,
                                                   const uint32_t* __restrict s, int n, Op op) {
  for (int i = 0; i < n; ++i) d[i] = op(d[i], s[i]) & 0xFFFFFFu;
}

// The two values of a monochrome source, zero for its 0 bits and one for
// its 1 bits, chosen from a spread bit without a branch.
struct BitValues {
  uint32_t zero, flip;  // flip: zero ^ one
  uint32_t of(uint32_t spread) const { return (spread & flip) ^ zero; }
};

// Monochrome spans are spread this many pixels at a time, on the stack.
constexpr int kSpreadPixels = 256;

// A monochrome span from bit offset at of bits, combined in; with an image,
// the image's span over the same pixels next, in the same pass (a mask and
// the image it makes room for).
template <class MaskOp, class ImageOp>
[[gnu::always_inline]] inline void CombineMaskedSpan(uint32_t* __restrict d, const uint8_t* bits,
                                                     int at, const uint32_t* __restrict image,
                                                     int n, BitValues values, MaskOp mask,
                                                     ImageOp imageOp) {
  uint32_t spread[kSpreadPixels];
  for (int start = 0; start < n; start += kSpreadPixels) {
    const int count = std::min(kSpreadPixels, n - start);
    SpreadBits(bits, at + start, count, spread);
    uint32_t* __restrict out = d + start;
    if (image) {
      const uint32_t* __restrict s = image + start;
      for (int i = 0; i < count; ++i)
        out[i] = imageOp(mask(out[i], values.of(spread[i])), s[i]) & 0xFFFFFFu;
    } else {
      for (int i = 0; i < count; ++i) out[i] = mask(out[i], values.of(spread[i])) & 0xFFFFFFu;
    }
  }
}

}  // namespace platform::gdi
