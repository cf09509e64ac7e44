/*
 * fuzz_dib.cpp: the packed-DIB reader and the palette builder alone.  Every
 * answer of the reader is checked against the block's own fields, every
 * pointer it returns must lie inside the block, and the palette built from
 * the colour table must hold the table's colours in order.
 */
#include <cstdint>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "scene/dib.h"
#include "tests/fuzz/dib_contract.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void CheckInside(const std::vector<uint8_t>& block, const BYTE* p, LONG bytes, const char* what) {
  const BYTE* begin = block.data();
  if (bytes < 0 || p < begin || p + bytes > begin + block.size()) fuzz::Fail(what);
}

void CheckPalette(const std::vector<uint8_t>& block) {
  const LONG count = DibColorCount(block.data());
  HPALETTE palette = CreateDibPalette(block.data());
  if (!palette) return;
  std::vector<PALETTEENTRY> entries(size_t(count) + 1);
  const UINT got = GetPaletteEntries(palette, 0, UINT(count), entries.data());
  if (got != UINT(count)) fuzz::Fail("palette size differs from the colour count");
  for (LONG i = 0; i < count; ++i) {
    const BYTE* e = DibColorEntry(block.data(), i);
    if (entries[i].peRed != e[2] || entries[i].peGreen != e[1] || entries[i].peBlue != e[0])
      fuzz::Fail("palette colour differs from the colour table");
  }
  DeleteObject(palette);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block(data, data + size);
  if (!fuzz::IsModuleDib(block)) return 0;
  const void* dib = block.data();
  if (DibWidth(dib) <= 0 || DibHeight(dib) <= 0) fuzz::Fail("size not positive");
  if (DibRowStride(dib) % 4 != 0 || DibRowStride(dib) * 8 < DibWidth(dib) * DibBitCount(dib))
    fuzz::Fail("row stride too short or unpadded");
  if (const BYTE* table = DibColorTable(dib))
    CheckInside(block, table, DibColorTableSize(dib), "colour table");
  CheckInside(block, DibBits(dib), DibImageSize(dib), "pixel rows");
  CheckPalette(block);
  return 0;
}
