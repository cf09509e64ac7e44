/*
 * bitmaps_test.cpp: DIB sections keep their own layout and colour table;
 * LoadBitmapA makes device bitmaps from the resource table; StretchBlt scales.
 */
#include <cstring>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr WORD kFaceId = 172, kMaskId = 173;  // an 8-bit and a 1-bit bitmap resource

// The header with its colour table straight after it, the layout CreateDIBSection expects behind a
// BITMAPINFO pointer. There is room for two colours only, so biClrUsed must say 2: zero would mean
// 256 entries for an 8-bit DIB, more than this struct holds.
struct Dib8 {
  BITMAPINFOHEADER header;
  RGBQUAD colors[2];
};

Dib8 TwoColourHeader(int width, int height) {
  Dib8 dib = {};
  dib.header.biSize = sizeof(BITMAPINFOHEADER);
  dib.header.biWidth = width;
  dib.header.biHeight = height;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 8;
  dib.header.biClrUsed = 2;
  dib.colors[0] = {0x10, 0x20, 0x30, 0};  // blue, green, red
  dib.colors[1] = {0xF0, 0xE0, 0xD0, 0};
  return dib;
}

// A positive height stores the bottom row first and a negative one the top row, so the same first
// byte must show up at y = 2 and then at y = 0.
TEST_F(GdiTest, DibSectionMemoryIsInTheHeadersRowOrder) {
  for (int height : {3, -3}) {  // bottom-up, then top-down
    Dib8 dib = TwoColourHeader(2, height);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    static_cast<uint8_t*>(bits)[0] = 1;  // first pixel of the first row in memory
    Surface s(section);
    const int row = height > 0 ? 2 : 0;
    EXPECT_EQ(s.at(0, row), RGB(0xD0, 0xE0, 0xF0)) << "height " << height;
    // The opposite row was never written. It reads as colour 0 because a new section's memory
    // starts zeroed, and the stored blue, green, red bytes 10 20 30 come back as RGB(0x30, 0x20,
    // 0x10).
    EXPECT_EQ(s.at(0, 2 - row), RGB(0x30, 0x20, 0x10));
    BITMAP info;
    GetObjectA(section, sizeof info, &info);
    EXPECT_EQ(info.bmWidthBytes, 4) << "rows padded to 32 bits";
    EXPECT_EQ(info.bmBits, bits);
  }
}

TEST_F(GdiTest, DibSectionRefusesWhatItCannotHold) {
  Dib8 dib = TwoColourHeader(2, 2);
  // Starts as a non-null pointer, so the check below can tell a cleared out-pointer from an
  // untouched one.
  void* bits = &dib;
  dib.header.biBitCount = 16;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, &bits,
                             nullptr, 0),
            nullptr);
  EXPECT_EQ(bits, nullptr) << "the out-pointer is cleared on failure";
  // A fresh header restores the 8-bit depth, leaving the zero width as the only reason to refuse.
  dib = TwoColourHeader(0, 2);
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS, &bits,
                             nullptr, 0),
            nullptr);
}

// The packed DIB of a resource, and the colour of one of its pixels.
struct PackedDib {
  const BITMAPINFOHEADER* header = nullptr;
  const RGBQUAD* colors = nullptr;
  const uint8_t* pixels = nullptr;

  // Walks the resource block by hand, as an independent reading to compare LoadBitmapA with. When
  // the resource is not found all three pointers stay null, so a caller must check header before
  // calling at().
  explicit PackedDib(WORD id) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_BITMAP);
    header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
    if (!header) return;
    colors =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
    // biClrUsed of zero means a full table: 256 entries at 8 bits, 2 at 1 bit. The pixels begin
    // right after the last entry, so a wrong count would shift the whole picture.
    const int count = header->biClrUsed ? int(header->biClrUsed) : 1 << header->biBitCount;
    pixels = reinterpret_cast<const uint8_t*>(colors + count);
  }
  // Handles 8-bit and 1-bit DIBs stored bottom-up, with x and y inside the picture; nothing here
  // checks the range.
  COLORREF at(int x, int y) const {
    // Rows are padded to 32 bits: 10 pixels take (80 + 31) / 32 * 4 = 12 bytes at 8 bits and 4
    // bytes at 1 bit.
    const int stride = (header->biWidth * header->biBitCount + 31) / 32 * 4;
    const uint8_t* row = pixels + (header->biHeight - 1 - y) * stride;
    // In a 1-bit row the leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    const int index = header->biBitCount == 8 ? row[x] : row[x / 8] >> (7 - x % 8) & 1;
    return RGB(colors[index].rgbRed, colors[index].rgbGreen, colors[index].rgbBlue);
  }
};

TEST_F(GdiTest, LoadBitmapMakesDeviceBitmapsOfTheResourceColours) {
  PackedDib face(kFaceId), mask(kMaskId);
  ASSERT_NE(face.header, nullptr);
  ASSERT_NE(mask.header, nullptr);
  Surface colour(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kFaceId)));
  Surface mono(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kMaskId)));
  BITMAP info;
  GetObjectA(colour.bitmap(), sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidth, face.header->biWidth);
  GetObjectA(mono.bitmap(), sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1) << "a 1-bit DIB becomes a monochrome bitmap";
  // Steps of 7 and 5 sample the picture instead of reading it whole. The face's size bounds the
  // mask's reads too, so the mask must be at least as large.
  for (int y = 0; y < face.header->biHeight; y += 7)
    for (int x = 0; x < face.header->biWidth; x += 5) {
      ASSERT_EQ(colour.at(x, y), face.at(x, y)) << x << "," << y;
      ASSERT_EQ(mono.at(x, y), mask.at(x, y)) << x << "," << y;
    }
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(4242)), nullptr);
}

TEST_F(GdiTest, StretchBltShrinksTheSquareIntoThePreview) {
  constexpr COLORREF kQuadrant[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), kWhite};
  Surface square(ColourBitmap(326, 326));
  for (int q = 0; q < 4; ++q) {
    HBRUSH brush = CreateSolidBrush(kQuadrant[q]);
    // q % 2 picks the column and q / 2 the row, so q = 2 fills the lower left, from (0, 163) to
    // (163, 326).
    const RECT r = {q % 2 * 163, q / 2 * 163, q % 2 * 163 + 163, q / 2 * 163 + 163};
    FillRect(square.dc(), &r, brush);
    DeleteObject(brush);
  }
  // One pixel larger than the target on each side, so that a write outside the 112 by 112 area
  // lands on the sentinel border and shows.
  Surface preview(ColourBitmap(114, 114));
  preview.fill(kSentinel);
  ASSERT_TRUE(StretchBlt(preview.dc(), 1, 1, 112, 112, square.dc(), 0, 0, 326, 326, SRCCOPY));
  // Destination pixel i samples source (2i + 1) * 326 / 224: 55 -> 161, 56 -> 163.
  for (int y = 0; y < 114; ++y)
    for (int x = 0; x < 114; ++x) {
      const bool inside = x >= 1 && x <= 112 && y >= 1 && y <= 112;
      // The target starts at 1, hence x - 1; its half, 56, matches the source's half, 163. For
      // border pixels q still lies in 0..3 but is not used.
      const int q = (x - 1 >= 56 ? 1 : 0) + (y - 1 >= 56 ? 2 : 0);
      ASSERT_EQ(preview.at(x, y), inside ? kQuadrant[q] : kSentinel) << x << "," << y;
    }
}

TEST_F(GdiTest, StretchBltEnlargesAndMirrors) {
  Surface src(ColourBitmap(2, 1));
  SetPixel(src.dc(), 0, 0, RGB(1, 1, 1));
  SetPixel(src.dc(), 1, 0, RGB(2, 2, 2));
  Surface dst(ColourBitmap(4, 2));
  // Doubling both ways gives source pixel 0 the columns 0 and 1, and source pixel 1 the columns 2
  // and 3, on both rows.
  StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.at(1, 1), RGB(1, 1, 1));
  EXPECT_EQ(dst.at(2, 0), RGB(2, 2, 2));
  // A negative width runs leftward from x = 4, so the source's left pixel now ends up on the
  // right.
  StretchBlt(dst.dc(), 4, 0, -4, 2, src.dc(), 0, 0, 2, 1, SRCCOPY);  // covers 0..3
  EXPECT_EQ(dst.at(0, 0), RGB(2, 2, 2));
  EXPECT_EQ(dst.at(3, 1), RGB(1, 1, 1));
}

struct ModeCase {
  const char* what;
  int mode;
  COLORREF left, right;  // the two pixels of a 4-to-2 shrink of black, white, white, black
};

// Each result pixel stands for two source bits, 01 and then 10. BLACKONWHITE ANDs a pair, giving 0
// and 0; WHITEONBLACK ORs it, giving 1 and 1; COLORONCOLOR takes one bit and drops the other.
const ModeCase kModeCases[] = {
    {"black on white, the default, keeps dropped black bits", BLACKONWHITE, kBlack, kBlack},
    {"white on black keeps dropped white bits", WHITEONBLACK, kWhite, kWhite},
    {"colour on colour samples source pixels 1 and 3", COLORONCOLOR, kWhite, kBlack},
};

class StretchMode : public GdiTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StretchMode, ShrinkingAMonochromeBitmapFollowsTheMode) {
  // Two bytes for four pixels, because CreateBitmap takes rows padded to 16 bits.
  const uint8_t row[2] = {0x60, 0};  // bits 0110: black, white, white, black
  Surface src(CreateBitmap(4, 1, 1, 1, row));
  Surface dst(ColourBitmap(3, 1));
  dst.fill(kSentinel);
  // The BLACKONWHITE case leaves the mode unset, so it also proves which mode a new DC starts
  // with.
  if (GetParam().mode != BLACKONWHITE) SetStretchBltMode(dst.dc(), GetParam().mode);
  StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), GetParam().left);
  EXPECT_EQ(dst.at(1, 0), GetParam().right);
  EXPECT_EQ(dst.at(2, 0), kSentinel);
}

GDI_CASE_NAMES(ModeCase, what)
INSTANTIATE_TEST_SUITE_P(Modes, StretchMode, ::testing::ValuesIn(kModeCases), ModeCaseName);

TEST_F(GdiTest, StretchBltClipsToTheSource) {
  Surface src(ColourBitmap(2, 2));
  src.fill(kBlack);
  Surface dst(ColourBitmap(8, 8));
  dst.fill(kSentinel);
  // The scale stays 8 / 4 = 2 although only 2 of the 4 source columns and rows exist: destination
  // pixel 3 samples source 1, and pixel 4 would sample the absent source 2. The scale must not be
  // worked out again from the clipped source.
  StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, SRCCOPY);  // half the source is missing
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), x < 4 && y < 4 ? kBlack : kSentinel);
}

}  // namespace
}  // namespace gdi_test
