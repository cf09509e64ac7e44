/*
 * dib.cpp: the packed-DIB reader and CreateDibPalette.  A header-size field
 * of 12 marks the old core header with 16-bit sizes and 3-byte colours;
 * anything else is read through the first 40 bytes of an info header.
 */
#include "scene/dib.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kBitfieldMasksSize = 12;

// The blocks need not be aligned, so the headers are copied out.
DWORD HeaderSizeField(const void* dib) {
  DWORD size;
  std::memcpy(&size, dib, sizeof size);
  return size;
}
bool IsCore(const void* dib) { return HeaderSizeField(dib) == kCoreHeaderSize; }
BITMAPCOREHEADER Core(const void* dib) {
  BITMAPCOREHEADER h;
  std::memcpy(&h, dib, sizeof h);
  return h;
}
BITMAPINFOHEADER Info(const void* dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  return h;
}
const BYTE* Bytes(const void* dib) { return static_cast<const BYTE*>(dib); }
LONG EntrySize(const void* dib) { return IsCore(dib) ? 3 : 4; }

}  // namespace

LONG DibWidth(const void* dib) { return IsCore(dib) ? Core(dib).bcWidth : Info(dib).biWidth; }

LONG DibHeight(const void* dib) {
  return IsCore(dib) ? Core(dib).bcHeight : std::abs(Info(dib).biHeight);
}

LONG DibBitCount(const void* dib) {
  return IsCore(dib) ? Core(dib).bcBitCount : Info(dib).biBitCount;
}

LONG DibRowStride(const void* dib) { return ((DibBitCount(dib) * DibWidth(dib) + 31) / 8) & ~3; }

// A 40-byte header with BI_BITFIELDS is followed by its three colour masks,
// which count with it; longer headers carry the masks inside.
LONG DibHeaderSize(const void* dib) {
  DWORD size = HeaderSizeField(dib);
  if (size == kInfoHeaderSize && Info(dib).biCompression == BI_BITFIELDS)
    return kInfoHeaderSize + kBitfieldMasksSize;
  return static_cast<LONG>(size);
}

LONG DibColorsUsed(const void* dib) {
  return IsCore(dib) ? 0 : static_cast<LONG>(Info(dib).biClrUsed);
}

LONG DibColorCount(const void* dib) {
  LONG used = DibColorsUsed(dib);
  if (used != 0) return used;
  LONG bits = DibBitCount(dib);
  return bits < 16 ? 1 << bits : 0;
}

LONG DibColorTableSize(const void* dib) { return DibColorCount(dib) * EntrySize(dib); }

const BYTE* DibColorTable(const void* dib) {
  return DibColorCount(dib) == 0 ? nullptr : Bytes(dib) + DibHeaderSize(dib);
}

const BYTE* DibColorEntry(const void* dib, LONG index) {
  const BYTE* table = DibColorTable(dib);
  return table ? table + EntrySize(dib) * index : nullptr;
}

const BYTE* DibBits(const void* dib) {
  return Bytes(dib) + DibHeaderSize(dib) + DibColorTableSize(dib);
}

LONG DibImageSize(const void* dib) {
  if (!IsCore(dib) && Info(dib).biSizeImage != 0) return static_cast<LONG>(Info(dib).biSizeImage);
  return DibRowStride(dib) * DibHeight(dib);
}

// The colour table stores blue, green, red; the palette red, green, blue and
// no flags.  The record lives only for the CreatePalette call.
HPALETTE CreateDibPalette(const void* dib) {
  LONG count = DibColorCount(dib);
  if (count == 0) return nullptr;
  size_t bytes =
      offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * static_cast<size_t>(count);
  auto* record = static_cast<LOGPALETTE*>(std::malloc(bytes));
  if (!record) return nullptr;
  record->palVersion = 0x300;
  record->palNumEntries = static_cast<WORD>(count);
  PALETTEENTRY* entries = record->palPalEntry;
  for (LONG i = 0; i < count; ++i) {
    const BYTE* e = DibColorEntry(dib, i);
    entries[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
  }
  HPALETTE palette = CreatePalette(record);
  std::free(record);
  return palette;
}
