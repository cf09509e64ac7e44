/*
 * word_spans.h: the row loops that draw a recording.
 *
 * A recording is drawn into rows of 32-bit words whose top bytes are clear
 * (the base fills them, every operation keeps them so), a row at a time and
 * in whole spans: no zero map is kept while they are drawn, and no pixel is
 * passed over, since a pixel an operation leaves as it is costs less written
 * than tested.  The loops are plain word loops with no branch inside, which
 * the compiler turns into vector code for whatever target it builds for;
 * monochrome pixels are spread into words a byte at a time from a table.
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
alignas(32) inline constexpr auto kBitWords = [] {
  std::array<std::array<uint32_t, 8>, 256> words{};
  for (int byte = 0; byte < 256; ++byte)
    for (int bit = 0; bit < 8; ++bit) words[byte][bit] = (byte >> (7 - bit) & 1) ? ~0u : 0u;
  return words;
}();

[[gnu::always_inline]] inline void FillWordSpan(uint32_t* __restrict d, int n, uint32_t value) {
  if (value == 0) {
    std::memset(d, 0, sizeof(uint32_t) * size_t(n));
  } else {
    std::fill_n(d, n, value);
  }
}

// The two values of a monochrome source, zero for its 0 bits and one for
// its 1 bits, chosen from a spread bit without a branch.
struct BitValues {
  uint32_t zero, flip;  // flip: zero ^ one
  uint32_t of(uint32_t spread) const { return (spread & flip) ^ zero; }
};

// Eight words in one vector: one operation with AVX, two halves without.
// Vectors of them stay in the loops below and pass to no function by value.
using Words8 = uint32_t __attribute__((vector_size(32)));

// A 32-bit source span combined in, the top byte kept clear: eight words at
// a time, so that a sprite's short rows go in one or two steps.
template <class Op>
[[gnu::always_inline]] inline void CombineWordSpan(uint32_t* __restrict d,
                                                   const uint32_t* __restrict s, int n, Op) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Words8 under, over;
    std::memcpy(&under, d + i, sizeof under);
    std::memcpy(&over, s + i, sizeof over);
    Op::into(under, over);
    under &= 0xFFFFFFu;
    std::memcpy(d + i, &under, sizeof under);
  }
  for (; i < n; ++i) {
    uint32_t under = d[i];
    Op::into(under, s[i]);
    d[i] = under & 0xFFFFFFu;
  }
}

// A monochrome span from bit offset at of bits, combined in; with an image,
// the image's span over the same pixels next, in the same pass (a mask and
// the image it makes room for).  The pixels of a byte go eight at a time,
// the byte's bits spread from kBitWords.
template <class MaskOp, class ImageOp>
[[gnu::always_inline]] inline void CombineMaskedSpan(uint32_t* __restrict d, const uint8_t* bits,
                                                     int at, const uint32_t* __restrict image,
                                                     int n, BitValues values, MaskOp, ImageOp) {
  const int shift = at & 7;
  const uint8_t* p = bits + (at >> 3);
  const Words8 zero = Words8{} + values.zero, flip = Words8{} + values.flip;
  int i = 0;
  for (; i + 8 <= n; i += 8, ++p) {
    const unsigned byte = shift ? (unsigned(p[0]) << 8 | p[1]) >> (8 - shift) & 0xFFu : p[0];
    Words8 mask, under;
    std::memcpy(&mask, kBitWords[byte].data(), sizeof mask);
    std::memcpy(&under, d + i, sizeof under);
    MaskOp::into(under, (mask & flip) ^ zero);
    if (image) {
      Words8 over;
      std::memcpy(&over, image + i, sizeof over);
      ImageOp::into(under, over);
    }
    under &= 0xFFFFFFu;
    std::memcpy(d + i, &under, sizeof under);
  }
  for (; i < n; ++i) {
    const uint32_t spread = 0u - (bits[(at + i) >> 3] >> (7 - ((at + i) & 7)) & 1u);
    uint32_t under = d[i];
    MaskOp::into(under, values.of(spread));
    if (image) ImageOp::into(under, image[i]);
    d[i] = under & 0xFFFFFFu;
  }
}

}  // namespace platform::gdi
