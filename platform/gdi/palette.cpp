/*
 * palette.cpp: logical palettes, the system palette and colour matching, and
 * their realisation on an 8-bit display.
 *
 * The system palette starts as the display shows it before any palette is
 * realised, the twenty static colours; colours are matched to the nearest
 * entry of a bitmap's colour table or of the system palette.
 *
 * Realising builds the 256-entry system palette the way the display driver
 * does: the twenty static colours stay (black at 0, white at 255) and the
 * logical palette's colours fill the 236 places between them, a colour that
 * is already there sharing its entry.  Colours are then matched against this
 * system palette; other displays need no palette at all.
 */
#include <algorithm>
#include <array>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

constexpr int kFirstFree = 10, kEndFree = 246;

// The twenty static colours an 8-bit display reserves, ten at each end.
constexpr uint32_t kStaticLow[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                     0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr uint32_t kStaticHigh[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                      0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kBlackWhite[2] = {0x000000, 0xFFFFFF};

using PaletteRgb = std::array<uint32_t, 256>;

constexpr PaletteRgb kStaticPalette = [] {
  PaletteRgb t{};
  for (int i = 0; i < 10; ++i)
    t[size_t(i)] = kStaticLow[i], t[size_t(kEndFree + i)] = kStaticHigh[i];
  return t;
}();

// What the display shows before any palette is realised: the static colours.
PaletteRgb systemPalette = kStaticPalette;
const Backend* paletteShownBy = nullptr;  // the display that holds systemPalette

uint32_t QuadRgb(const RGBQUAD& q) {
  return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

bool Indexed(const Bitmap& b) { return b.bitsPerPixel <= 8; }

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

const uint32_t* SystemPaletteRgb() { return systemPalette.data(); }

void LoadSystemPalette(const PALETTEENTRY* entries) {
  for (int i = 0; i < 256; ++i) systemPalette[i] = EntryRgb(entries[i]);
  paletteShownBy = &CurrentBackend();
}

const uint32_t* StaticPaletteRgb() { return kStaticPalette.data(); }

void ResetSystemPalette() {
  systemPalette = kStaticPalette;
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
  return uint32_t(NearestIndex(systemPalette.data(), 256, rgb));
}

uint32_t RgbOfNative(const Bitmap& b, uint32_t native) {
  return Indexed(b) ? IndexRgb(b, native) : native & 0xFFFFFF;
}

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
