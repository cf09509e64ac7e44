/*
 * palette.cpp: logical palettes and their realisation on an 8-bit display.
 *
 * Realising builds the 256-entry system palette the way the display driver
 * does: the twenty static colours stay (black at 0, white at 255) and the
 * logical palette's colours fill the 236 places between them, a colour that
 * is already there sharing its entry.  Colours are then matched against this
 * system palette; other displays need no palette at all.
 */
#include <algorithm>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

constexpr int kFirstFree = 10, kEndFree = 246;

uint32_t EntryRgb(const PALETTEENTRY& e) {
  return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
}

PALETTEENTRY EntryOf(uint32_t rgb) { return {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0}; }

// Lays the logical palette into a system palette; the entries it mapped.
int BuildSystemPalette(const Palette& logical, uint32_t* system) {
  std::copy_n(StaticPaletteRgb(), 256, system);
  int next = kFirstFree, mapped = 0;
  for (const PALETTEENTRY& e : logical.entries) {
    const uint32_t rgb = EntryRgb(e);
    const bool collapses = !(e.peFlags & PC_NOCOLLAPSE) &&
                           (std::find(system, system + kFirstFree, rgb) != system + kFirstFree ||
                            std::find(system + kFirstFree, system + next, rgb) != system + next ||
                            std::find(system + kEndFree, system + 256, rgb) != system + 256);
    if (collapses) {
      ++mapped;
    } else if (next < kEndFree) {
      system[next++] = rgb;
      ++mapped;
    }  // beyond the free places a colour is matched to its nearest, unmapped
  }
  return mapped;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

// A logical palette holding a copy of the entries (palVersion 0x300, 1..1024 of them).
HPALETTE CreatePalette(const LOGPALETTE* logical) {
  if (!logical || logical->palVersion != 0x300) return nullptr;
  if (logical->palNumEntries == 0 || logical->palNumEntries > 1024) return nullptr;
  auto* palette = new Palette;
  palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  Register(palette);
  return reinterpret_cast<HPALETTE>(palette);
}

// Copies up to count entries from start; with no buffer, the palette's size.
UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
  Palette* palette = FindAs<Palette>(handle, ObjectKind::Palette);
  if (!palette) return 0;
  const UINT size = UINT(palette->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  const UINT copied = std::min(count, size - start);
  std::copy_n(palette->entries.begin() + start, copied, entries);
  return copied;
}

// The palette the DC held before (DEFAULT_PALETTE at first), or null on failure.
HPALETTE SelectPalette(HDC dcHandle, HPALETTE handle, BOOL) {
  Dc* dc = DcFrom(dcHandle);
  Palette* palette = FindAs<Palette>(handle, ObjectKind::Palette);
  if (!dc || !palette) return nullptr;
  Palette* previous = dc->palette;
  Select(dc->palette, palette);
  return reinterpret_cast<HPALETTE>(previous);
}

// 8-bit display: the entries mapped into the system palette, or GDI_ERROR.
UINT RealizePalette(HDC dcHandle) {
  Dc* dc = DcFrom(dcHandle);
  if (!dc) return GDI_ERROR;
  if (DisplayBits() != 8) return UINT(dc->palette->entries.size());  // nothing to realise
  if (dc->palette == DefaultPalette()) return 0;  // the static colours are always there
  uint32_t system[256];
  const int mapped = BuildSystemPalette(*dc->palette, system);
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = EntryOf(system[i]);
  if (!platform::CurrentBackend().setSystemPalette(entries, 256)) return GDI_ERROR;
  LoadSystemPalette(entries);
  return UINT(mapped);
}

// TRUE for a valid DC: no window pixels are kept here, the display's follow the palette.
BOOL UpdateColors(HDC dcHandle) { return DcFrom(dcHandle) ? TRUE : FALSE; }
