/*
 * dib_reader_test.cpp: the packed-DIB reader over a table of header kinds
 * (core, info, BI_BITFIELDS with short and long headers), bit depths,
 * colours-used values, strides and a negative height; and CreateDibPalette.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scene/dib.h"
#include "tests/common/test_files.h"

namespace {

using restest::Bytes;

struct HeaderSpec {
  uint32_t headerSize;  // 12 core, 40, 108 or 124
  int32_t width, height;
  uint16_t bitCount;
  uint32_t compression, sizeImage, colorsUsed;
};

void Put(Bytes& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A block with the header and room for a 256-entry table and some rows; the
// reader is only asked where things are, so the rest stays zero.
Bytes Block(const HeaderSpec& h) {
  Bytes b(h.headerSize + 12 + 1024 + 4096, 0);
  Put(b, 0, h.headerSize, 4);
  if (h.headerSize == 12) {
    Put(b, 4, static_cast<uint32_t>(h.width), 2);
    Put(b, 6, static_cast<uint32_t>(h.height), 2);
    Put(b, 8, 1, 2);
    Put(b, 10, h.bitCount, 2);
    return b;
  }
  Put(b, 4, static_cast<uint32_t>(h.width), 4);
  Put(b, 8, static_cast<uint32_t>(h.height), 4);
  Put(b, 12, 1, 2);
  Put(b, 14, h.bitCount, 2);
  Put(b, 16, h.compression, 4);
  Put(b, 20, h.sizeImage, 4);
  Put(b, 32, h.colorsUsed, 4);
  return b;
}

struct ReaderCase {
  const char* what;
  HeaderSpec header;
  LONG width, height, stride, headerBytes, colorCount, tableBytes, bitsAt, imageSize;
};

// A table laid out by hand, a case to a line or two.
// clang-format off
const ReaderCase kCases[] = {
    // Core: unsigned 16-bit sizes, 3-byte entries, colours-used counts as 0.
    {"core 8-bit", {12, 300, 2, 8, 0, 0, 0}, 300, 2, 300, 12, 256, 768, 780, 600},
    {"core 16-bit sizes are unsigned", {12, 40000, 40000, 1, 0, 0, 0}, 40000, 40000, 5000, 12, 2, 6, 18, 200000000},
    {"core 24-bit has no table", {12, 10, 3, 24, 0, 0, 0}, 10, 3, 32, 12, 0, 0, 12, 96},
    // Info header.
    {"8-bit, colours-used 0", {40, 80, 20, 8, 0, 1600, 0}, 80, 20, 80, 40, 256, 1024, 1064, 1600},
    {"the face: 220 colours, size-image 0", {40, 226, 226, 8, 0, 0, 220}, 226, 226, 228, 40, 220, 880, 920, 51528},
    {"the mask: 1 bit", {40, 226, 226, 1, 0, 7232, 2}, 226, 226, 32, 40, 2, 8, 48, 7232},
    {"the strip: stride 124", {40, 122, 15, 8, 0, 0, 256}, 122, 15, 124, 40, 256, 1024, 1064, 1860},
    {"negative height: rows top first", {40, 10, -20, 24, 0, 0, 0}, 10, 20, 32, 40, 0, 0, 40, 640},
    {"24-bit with 16 colours used", {40, 4, 4, 24, 0, 0, 16}, 4, 4, 12, 40, 16, 64, 104, 48},
    {"32-bit, no table", {40, 3, 3, 32, 0, 0, 0}, 3, 3, 12, 40, 0, 0, 40, 36},
    // BI_BITFIELDS: the masks after a 40-byte header count with it; longer
    // headers hold them inside.
    {"bitfields, 40-byte header", {40, 5, 2, 16, 3, 0, 0}, 5, 2, 12, 52, 0, 0, 52, 24},
    {"bitfields, 40-byte header, 8 colours", {40, 5, 2, 32, 3, 0, 8}, 5, 2, 20, 52, 8, 32, 84, 40},
    {"bitfields, 108-byte header", {108, 5, 2, 32, 3, 0, 0}, 5, 2, 20, 108, 0, 0, 108, 40},
    {"bitfields, 124-byte header", {124, 5, 2, 16, 3, 0, 0}, 5, 2, 12, 124, 0, 0, 124, 24},
    {"124-byte header, 8-bit", {124, 7, 1, 8, 0, 0, 0}, 7, 1, 8, 124, 256, 1024, 1148, 8},
};
// clang-format on

TEST(DibReader, AnswersForEveryHeaderKind) {
  for (const ReaderCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes block = Block(c.header);
    const uint8_t* dib = block.data();
    EXPECT_EQ(DibWidth(dib), c.width);
    EXPECT_EQ(DibHeight(dib), c.height);
    EXPECT_EQ(DibBitCount(dib), c.header.bitCount);
    EXPECT_EQ(DibRowStride(dib), c.stride);
    EXPECT_EQ(DibHeaderSize(dib), c.headerBytes);
    EXPECT_EQ(DibColorsUsed(dib), c.header.headerSize == 12 ? 0 : LONG(c.header.colorsUsed));
    EXPECT_EQ(DibColorCount(dib), c.colorCount);
    EXPECT_EQ(DibColorTableSize(dib), c.tableBytes);
    EXPECT_EQ(DibBits(dib) - dib, c.bitsAt);
    EXPECT_EQ(DibImageSize(dib), c.imageSize);
    if (c.colorCount == 0) {
      EXPECT_EQ(DibColorTable(dib), nullptr);
      EXPECT_EQ(DibColorEntry(dib, 0), nullptr);
    } else {
      LONG entry = c.header.headerSize == 12 ? 3 : 4;
      EXPECT_EQ(DibColorTable(dib) - dib, c.headerBytes);
      EXPECT_EQ(DibColorEntry(dib, 5) - dib, c.headerBytes + 5 * entry);
    }
  }
}

/* ---- CreateDibPalette ---------------------------------------------------------- */

std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
  std::vector<PALETTEENTRY> out(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(out.size()), out.data());
  return out;
}

TEST(DibPalette, FaceGivesItsColourTableInOrderWithoutFlags) {
  Bytes file = restest::ReadBytes(restest::SourcePath("resources/face.bmp"));
  const uint8_t* dib = file.data() + 14;
  HPALETTE palette = CreateDibPalette(dib);
  ASSERT_NE(palette, nullptr);
  std::vector<PALETTEENTRY> entries = Entries(palette);
  ASSERT_EQ(entries.size(), 220u);
  for (int i = 0; i < 220; ++i) {
    const BYTE* e = DibColorEntry(dib, i);
    EXPECT_EQ(entries[i].peRed, e[2]) << i;
    EXPECT_EQ(entries[i].peGreen, e[1]) << i;
    EXPECT_EQ(entries[i].peBlue, e[0]) << i;
    EXPECT_EQ(entries[i].peFlags, 0) << i;
  }
  EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0);
  EXPECT_EQ(entries[1].peRed & entries[1].peGreen & entries[1].peBlue, 255);
  DeleteObject(palette);
}

TEST(DibPalette, ReadsCoreTriplesAndTablesOfDeepBitmaps) {
  // A core header's entries are 3 bytes; a 24-bit DIB may carry a table.
  Bytes core = Block({12, 2, 2, 1, 0, 0, 0});
  const uint8_t coreTable[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  std::memcpy(&core[12], coreTable, sizeof coreTable);
  HPALETTE palette = CreateDibPalette(core.data());
  ASSERT_NE(palette, nullptr);
  std::vector<PALETTEENTRY> entries = Entries(palette);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].peRed, 0x60);
  EXPECT_EQ(entries[1].peGreen, 0x50);
  EXPECT_EQ(entries[1].peBlue, 0x40);
  DeleteObject(palette);

  Bytes deep = Block({40, 4, 4, 24, 0, 0, 16});
  deep[40 + 4 * 15 + 2] = 0xAB;  // red of the last entry
  deep[40 + 4 * 15 + 3] = 0xFF;  // the reserved byte is ignored
  palette = CreateDibPalette(deep.data());
  ASSERT_NE(palette, nullptr);
  entries = Entries(palette);
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[15].peRed, 0xAB);
  EXPECT_EQ(entries[15].peFlags, 0);
  DeleteObject(palette);
}

TEST(DibPalette, NoTableGivesNoPalette) {
  for (uint16_t bits : {16, 24, 32}) {
    Bytes block = Block({40, 4, 4, bits, 0, 0, 0});
    EXPECT_EQ(CreateDibPalette(block.data()), nullptr) << bits;
  }
}

}  // namespace
