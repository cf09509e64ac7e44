/*
 * raster_ops_test.cpp: every raster operation, with the conversions between
 * monochrome and colour, on one pixel in the middle of a sentinel-filled 3x3
 * destination.
 */
#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

enum Format { Colour, Mono };

struct RopCase {
  const char* name;
  Format src, dst;
  COLORREF srcPixel;  // the source's one pixel
  COLORREF dstPixel;  // the destination's centre before the blit
  DWORD rop;
  COLORREF dstText, dstBk;  // the destination DC's colours (mono to colour)
  COLORREF srcBk;           // the source DC's background (colour to mono)
  COLORREF expected;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

const RopCase kCases[] = {
    // Colour to colour: the operation works bitwise on 0x00RRGGBB.
    {"copy", Colour, Colour, RGB(0x12, 0x34, 0x56), RGB(9, 9, 9), SRCCOPY, kBlack, kWhite, kWhite,
     RGB(0x12, 0x34, 0x56)},
    {"and", Colour, Colour, RGB(0x3C, 0xFF, 0x0F), RGB(0xF0, 0x0F, 0xFF), SRCAND, kBlack, kWhite,
     kWhite, RGB(0x30, 0x0F, 0x0F)},
    {"or", Colour, Colour, RGB(0x3C, 0x00, 0x0F), RGB(0xF0, 0x0F, 0x10), SRCPAINT, kBlack, kWhite,
     kWhite, RGB(0xFC, 0x0F, 0x1F)},
    {"xor", Colour, Colour, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x0F), SRCINVERT, kBlack, kWhite,
     kWhite, RGB(0xF0, 0x00, 0x0F)},
    {"blackness ignores the source", Colour, Colour, kWhite, kRed, BLACKNESS, kBlack, kWhite,
     kWhite, kBlack},
    {"whiteness ignores the source", Colour, Colour, kBlack, kRed, WHITENESS, kBlack, kWhite,
     kWhite, kWhite},
    // Mono to colour: 0 bits take the text colour, 1 bits the background colour.
    {"mono 0 copies the text colour", Mono, Colour, kBlack, kWhite, SRCCOPY, kRed, kBlue, kWhite,
     kRed},
    {"mono 1 copies the background colour", Mono, Colour, kWhite, kWhite, SRCCOPY, kRed, kBlue,
     kWhite, kBlue},
    {"white mask bit keeps the pixel", Mono, Colour, kWhite, RGB(0x40, 0x80, 0xC0), SRCAND, kBlack,
     kWhite, kWhite, RGB(0x40, 0x80, 0xC0)},
    {"black mask bit blackens it", Mono, Colour, kBlack, RGB(0x40, 0x80, 0xC0), SRCAND, kBlack,
     kWhite, kWhite, kBlack},
    {"mono 1 ORs the background colour in", Mono, Colour, kWhite, RGB(0x40, 0, 0), SRCPAINT, kBlack,
     RGB(0, 0, 0x11), kWhite, RGB(0x40, 0, 0x11)},
    // Colour to mono: the source's background colour becomes 1, any other 0.
    {"background colour becomes white", Colour, Mono, RGB(1, 2, 3), kBlack, SRCCOPY, kBlack, kWhite,
     RGB(1, 2, 3), kWhite},
    {"any other colour becomes black", Colour, Mono, RGB(1, 2, 4), kWhite, SRCCOPY, kBlack, kWhite,
     RGB(1, 2, 3), kBlack},
    {"white source on mono is black unless it is the background", Colour, Mono, kWhite, kWhite,
     SRCCOPY, kBlack, kWhite, kBlack, kBlack},
    {"colour to mono, then OR", Colour, Mono, kRed, kBlack, SRCPAINT, kBlack, kWhite, kRed, kWhite},
    {"colour to mono, then AND", Colour, Mono, kRed, kWhite, SRCAND, kBlack, kWhite, kBlue, kBlack},
    // Mono to mono: the bits as they are, whatever the colours.
    {"mono copy ignores the colours", Mono, Mono, kBlack, kWhite, SRCCOPY, kRed, kBlue, kWhite,
     kBlack},
    {"mono or", Mono, Mono, kWhite, kBlack, SRCPAINT, kRed, kBlue, kWhite, kWhite},
    {"mono and", Mono, Mono, kBlack, kWhite, SRCAND, kRed, kBlue, kWhite, kBlack},
};

HBITMAP MakeBitmap(Format format, int width, int height) {
  return format == Mono ? MonoSentinelBitmap(width, height) : ColourBitmap(width, height);
}

COLORREF SentinelAt(Format format, int x) { return format == Mono ? MonoSentinelAt(x) : kSentinel; }

class RasterOps : public GdiTest, public ::testing::WithParamInterface<RopCase> {};

TEST_P(RasterOps, ConvertsThenCombinesOnePixel) {
  const RopCase& c = GetParam();
  Surface src(MakeBitmap(c.src, 1, 1));
  Surface dst(MakeBitmap(c.dst, 3, 3));
  if (c.dst == Colour) dst.fill(kSentinel);
  SetPixel(src.dc(), 0, 0, c.srcPixel);
  SetPixel(dst.dc(), 1, 1, c.dstPixel);
  SetTextColor(dst.dc(), c.dstText);
  SetBkColor(dst.dc(), c.dstBk);
  SetBkColor(src.dc(), c.srcBk);

  ASSERT_TRUE(BitBlt(dst.dc(), 1, 1, 1, 1, src.dc(), 0, 0, c.rop));

  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      const COLORREF want = x == 1 && y == 1 ? c.expected : SentinelAt(c.dst, x);
      EXPECT_EQ(dst.at(x, y), want) << "pixel " << x << "," << y;
    }
}

GDI_CASE_NAMES(RopCase, name)
INSTANTIATE_TEST_SUITE_P(Table, RasterOps, ::testing::ValuesIn(kCases), RopCaseName);

TEST_F(GdiTest, PatCopyPaintsTheSelectedBrushAndUnknownRopsFail) {
  Surface dst(ColourBitmap(2, 1));
  dst.fill(kSentinel);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dst.dc(), brush);
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_FALSE(BitBlt(dst.dc(), 1, 0, 1, 1, dst.dc(), 0, 0, 0x00BB0226));  // MERGEPAINT: not ours
  SelectObject(dst.dc(), old);
  DeleteObject(brush);
  EXPECT_EQ(dst.at(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(dst.at(1, 0), kSentinel);
}

TEST_F(GdiTest, SourceRopsNeedASourceDc) {
  Surface dst(ColourBitmap(1, 1));
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

}  // namespace
}  // namespace gdi_test
