/*
 * row_paths_test.cpp: rows that the raster handles several pixels at a time
 * (monochrome bytes, groups of 32-bit words, 8-bit runs, fills), at every
 * start and width around those group sizes, against a pixel-by-pixel model.
 */
#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
constexpr int kRowWidth = 48;

// The distinct colour of source pixel x.
COLORREF SourceColour(int x) { return RGB(5 * x + 1, 0x5A, 255 - 3 * x); }
// What the destination holds at x before a blit.
COLORREF DestColour(int x) { return RGB(0xF0 - x, 0x0F + 2 * x, 0x3C); }

// Monochrome bits 1010 0101, 0011 1100, 1111 1111, 0000 0000, 1001 0110,
// 0110 1001: runs, edges and whole bytes of each kind.
constexpr uint8_t kMonoBytes[6] = {0xA5, 0x3C, 0xFF, 0x00, 0x96, 0x69};
bool MonoBit(int x) { return kMonoBytes[x >> 3] >> (7 - (x & 7)) & 1; }

TEST_F(GdiTest, MonoRowsTakeTheColoursBitByBitAtEveryStartAndWidth) {
  const uint8_t rows[6] = {kMonoBytes[0], kMonoBytes[1], kMonoBytes[2],
                           kMonoBytes[3], kMonoBytes[4], kMonoBytes[5]};
  Surface src(CreateBitmap(kRowWidth, 1, 1, 1, rows));
  Surface dst(ColourBitmap(kRowWidth, 1));
  SetTextColor(dst.dc(), kRed);  // 0 bits
  SetBkColor(dst.dc(), kBlue);   // 1 bits
  for (DWORD rop : {DWORD(SRCCOPY), DWORD(SRCAND)})
    for (int srcX = 0; srcX < 9; ++srcX)
      for (int width = 1; width <= 26; ++width) {
        for (int x = 0; x < kRowWidth; ++x) SetPixel(dst.dc(), x, 0, DestColour(x));
        const int dstX = 5;
        ASSERT_TRUE(BitBlt(dst.dc(), dstX, 0, width, 1, src.dc(), srcX, 0, rop));
        for (int x = 0; x < kRowWidth; ++x) {
          const int i = x - dstX;
          const bool inside = i >= 0 && i < width;
          const COLORREF colour = inside && MonoBit(srcX + i) ? kBlue : kRed;
          const COLORREF want = inside ? ApplyRop(rop, DestColour(x), colour) : DestColour(x);
          ASSERT_EQ(dst.at(x, 0), want) << "rop " << std::hex << rop << std::dec << " from " << srcX
                                        << " width " << width << " pixel " << x;
        }
      }
}

TEST_F(GdiTest, ColourRowsCombineEachWordAtEveryStartAndWidth) {
  Surface src(ColourBitmap(kRowWidth, 1));
  Surface dst(ColourBitmap(kRowWidth, 1));
  for (int x = 0; x < kRowWidth; ++x) SetPixel(src.dc(), x, 0, SourceColour(x));
  for (DWORD rop : {DWORD(SRCCOPY), DWORD(SRCAND), DWORD(SRCPAINT), DWORD(SRCINVERT)})
    for (int start = 0; start < 5; ++start)
      for (int width = 1; width <= 13; ++width) {
        for (int x = 0; x < kRowWidth; ++x) SetPixel(dst.dc(), x, 0, DestColour(x));
        ASSERT_TRUE(BitBlt(dst.dc(), start + 2, 0, width, 1, src.dc(), start, 0, rop));
        for (int x = 0; x < kRowWidth; ++x) {
          const int i = x - start - 2;
          const COLORREF want = i >= 0 && i < width
                                    ? ApplyRop(rop, DestColour(x), SourceColour(start + i))
                                    : DestColour(x);
          ASSERT_EQ(dst.at(x, 0), want) << "rop " << std::hex << rop << std::dec << " at " << start
                                        << " width " << width << " pixel " << x;
        }
      }
}

TEST_F(GdiTest, FillsCoverEveryWidthExactly) {
  Surface dst(ColourBitmap(kRowWidth, 1));
  for (COLORREF colour : {kBlack, RGB(0x12, 0x34, 0x56)})
    for (int width = 1; width <= 11; ++width) {
      dst.fill(kSentinel);
      HBRUSH brush = CreateSolidBrush(colour);
      const RECT rect = {3, 0, 3 + width, 1};
      FillRect(dst.dc(), &rect, brush);
      DeleteObject(brush);
      for (int x = 0; x < kRowWidth; ++x)
        ASSERT_EQ(dst.at(x, 0), x >= 3 && x < 3 + width ? colour : kSentinel)
            << "colour " << std::hex << colour << std::dec << " width " << width << " pixel " << x;
    }
}

// On a palette display the values are indices, combined byte by byte.
TEST_F(PaletteDisplayTest, IndexRowsCombineEachByteAtEveryWidth) {
  Surface src(ColourBitmap(kRowWidth, 1));
  Surface dst(ColourBitmap(kRowWidth, 1));
  // Black, the dark red and the dark green are indices 0, 1 and 2; white is 255.
  const COLORREF srcColours[3] = {RGB(0x80, 0, 0), RGB(0, 0x80, 0), kWhite};
  for (int x = 0; x < kRowWidth; ++x) SetPixel(src.dc(), x, 0, srcColours[x % 3]);
  for (DWORD rop : {DWORD(SRCCOPY), DWORD(SRCPAINT)})
    for (int width = 1; width <= 11; ++width) {
      dst.fill(kBlack);
      ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, width, 1, src.dc(), 2, 0, rop));
      for (int x = 0; x < kRowWidth; ++x) {
        // Each source colour ORed onto black (index 0) stays itself.
        const COLORREF want = x >= 1 && x < 1 + width ? srcColours[(x + 1) % 3] : kBlack;
        ASSERT_EQ(dst.at(x, 0), want)
            << "rop " << std::hex << rop << std::dec << " width " << width << " pixel " << x;
      }
    }
}

}  // namespace
}  // namespace gdi_test
