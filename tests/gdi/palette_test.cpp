/*
 * palette_test.cpp: the 8-bit display.  Realising a palette builds the
 * system palette (static black at 0, white at 255, the logical colours
 * between); colours are matched to their nearest system entry, and the
 * raster operations work on the indices.
 */
#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

// Follows colours through an 8-bit display: a logical palette is selected into the screen DC,
// realised into the system palette, and then used to match whatever is drawn, loaded or blitted.
// The order matters, since matching uses the system palette in force at that moment, so palettes
// are realised before the surfaces are filled. Results are read either from the headless display's
// copy of the system palette or as pixels, which come back as the matched entry's colour and not
// the one asked for. Tests that select a palette generally put the default one back before
// deleting their own.
constexpr WORD kFaceId = 172;

// Builds the variable-length structure in a byte buffer. LOGPALETTE already contains one entry, so
// the buffer has room for one more than needed: three entries take 16 bytes of 20. The buffer dies
// on return, while the tests go on reading the palette's entries.
HPALETTE MakePalette(std::initializer_list<PALETTEENTRY> entries) {
  std::vector<uint8_t> storage(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = WORD(entries.size());
  std::copy(entries.begin(), entries.end(), logical->palPalEntry);
  return CreatePalette(logical);
}

// Compares colour only; peFlags is left out, so entries that differ just in their flags count as
// equal.
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

TEST_F(PaletteDisplayTest, DeviceCapsOfAPaletteDisplay) {
  EXPECT_EQ(GetDeviceCaps(ScreenDc(), BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(ScreenDc(), SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(ScreenDc(), NUMCOLORS), 20);
  EXPECT_NE(GetDeviceCaps(ScreenDc(), RASTERCAPS) & RC_PALETTE, 0);
}

TEST_F(PaletteDisplayTest, PaletteKeepsItsEntries) {
  HPALETTE palette = MakePalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
  ASSERT_NE(palette, nullptr);
  // With no buffer the call returns the number of entries.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  PALETTEENTRY out[3] = {};
  // Five are asked for from index 1, but only entries 1 and 2 exist, so two are written and the
  // three-element array is large enough. A start equal to the count gives zero.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 5, out), 2u);
  EXPECT_EQ(out[0].peRed, 4);
  EXPECT_EQ(out[1].peBlue, 9);
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out), 0u);
  WORD count = 0;
  EXPECT_EQ(GetObjectA(palette, sizeof count, &count), int(sizeof count));
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(DeleteObject(palette));
  LOGPALETTE badVersion = {0x200, 1, {{1, 2, 3, 0}}};
  EXPECT_EQ(CreatePalette(&badVersion), nullptr);
}

TEST_F(PaletteDisplayTest, RealizeBuildsTheSystemPaletteAroundTheStaticColours) {
  HPALETTE palette = MakePalette({{200, 10, 10, 0}, {0, 0, 0, 0}, {10, 200, 10, 0}});
  HDC dc = ScreenDc();
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  // Three entries are mapped although only two new places are filled: black goes to the static
  // index 0, and the other two take 10 and 11, the first free places.
  EXPECT_EQ(RealizePalette(dc), 3u);
  const std::vector<PALETTEENTRY> system = headless::Current().systemPalette();
  ASSERT_EQ(system.size(), 256u);
  EXPECT_TRUE(Same(system[0], {0, 0, 0, 0}));
  EXPECT_TRUE(Same(system[255], {255, 255, 255, 0}));
  EXPECT_TRUE(Same(system[10], {200, 10, 10, 0}));
  EXPECT_TRUE(Same(system[11], {10, 200, 10, 0})) << "black shares the static entry";
  EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
            palette);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(PaletteDisplayTest, ColoursBeyondTheFreePlacesAreNotMapped) {
  std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 240 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 240;
  for (int i = 0; i < 240; ++i) logical->palPalEntry[i] = {BYTE(i), 1, 2, 0};  // all distinct
  HPALETTE palette = CreatePalette(logical);
  SelectPalette(ScreenDc(), palette, FALSE);
  // Free places run from 10 to 245, so entry 235 lands at 10 + 235 = 245 and the last four entries
  // find no room.
  EXPECT_EQ(RealizePalette(ScreenDc()), 236u) << "256 less the twenty static colours";
  const std::vector<PALETTEENTRY> system = headless::Current().systemPalette();
  EXPECT_TRUE(Same(system[245], {235, 1, 2, 0}));
  EXPECT_TRUE(Same(system[246], {255, 251, 240, 0})) << "the static colours stay";
  SelectPalette(ScreenDc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDisplayTest, DeletingASelectedPaletteFallsBackToTheDefault) {
  HPALETTE palette = MakePalette({{1, 2, 3, 0}});
  HDC dc = ScreenDc();
  SelectPalette(dc, palette, FALSE);
  // Counted after the selection, so the drop of one comes from the delete alone. Unlike a bitmap
  // or brush, a palette may be deleted while selected; the DC then holds the default again, as the
  // next SelectPalette shows.
  const int before = platform::LiveGdiObjectCount();
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(platform::LiveGdiObjectCount(), before - 1);
  EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
            GetStockObject(DEFAULT_PALETTE));
}

TEST_F(PaletteDisplayTest, BrushColoursMatchTheNearestSystemEntry) {
  Surface s(ColourBitmap(1, 1));
  s.fill(RGB(250, 5, 5));
  EXPECT_EQ(s.at(0, 0), RGB(255, 0, 0)) << "the static red before any palette";
  HPALETTE palette = MakePalette({{250, 5, 5, 0}});
  SelectPalette(ScreenDc(), palette, FALSE);
  RealizePalette(ScreenDc());
  // Squared distance decides: the realised entry is 1 + 1 + 0 = 2 away, the static red 36 + 36 +
  // 25 = 97. The surface is filled again because the earlier pixel was matched against the old
  // system palette.
  s.fill(RGB(249, 6, 5));
  EXPECT_EQ(s.at(0, 0), RGB(250, 5, 5));
  SelectPalette(ScreenDc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDisplayTest, MaskAndSpriteOperationsWorkOnIndices) {
  HPALETTE palette = MakePalette({{90, 40, 160, 0}});
  SelectPalette(ScreenDc(), palette, FALSE);
  RealizePalette(ScreenDc());
  Surface square(ColourBitmap(2, 1));
  square.fill(RGB(90, 40, 160));
  // Only the first mask pixel is set; the second is expected to be black from the start.
  Surface mask(CreateBitmap(2, 1, 1, 1, nullptr));
  SetPixel(mask.dc(), 0, 0, kWhite);  // keep the first, blacken the second
  // White is index 255, all bits set, and black is index 0. The square's colour sits at index 10,
  // so 10 & 255 keeps it and 10 & 0 gives black. The SRCPAINT step below works likewise: 10 | 0
  // and 0 | 10 are both 10.
  BitBlt(square.dc(), 0, 0, 2, 1, mask.dc(), 0, 0, SRCAND);
  EXPECT_EQ(square.at(0, 0), RGB(90, 40, 160));
  EXPECT_EQ(square.at(1, 0), kBlack);
  Surface sprite(ColourBitmap(2, 1));
  sprite.fill(kBlack);
  SetPixel(sprite.dc(), 1, 0, RGB(90, 40, 160));
  BitBlt(square.dc(), 0, 0, 2, 1, sprite.dc(), 0, 0, SRCPAINT);  // black adds nothing
  EXPECT_EQ(square.at(0, 0), RGB(90, 40, 160));
  EXPECT_EQ(square.at(1, 0), RGB(90, 40, 160));
  SelectPalette(ScreenDc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

// Works out the expected match independently of the layer under test. On a tie the lowest index
// wins, because only a strictly smaller distance replaces the best. The starting distance exceeds
// the largest possible, 3 * 255 * 255 = 195075, so entry 0 is always taken first. The vector must
// hold 256 entries.
PALETTEENTRY Nearest(const std::vector<PALETTEENTRY>& system, COLORREF c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = system[i].peRed - GetRValue(c), dg = system[i].peGreen - GetGValue(c),
              db = system[i].peBlue - GetBValue(c);
    if (dr * dr + dg * dg + db * db < bestDistance)
      best = i, bestDistance = dr * dr + dg * dg + db * db;
  }
  return system[best];
}

TEST_F(PaletteDisplayTest, LoadBitmapMapsEachColourToItsNearestEntry) {
  HPALETTE palette = MakePalette({{0, 0, 40, 0}, {30, 60, 90, 0}, {128, 160, 200, 0}});
  SelectPalette(ScreenDc(), palette, FALSE);
  RealizePalette(ScreenDc());
  const std::vector<PALETTEENTRY> system = headless::Current().systemPalette();
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kFaceId), RT_BITMAP);
  const auto* header =
      static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->biBitCount, 8);
  // The colour table follows the header directly and the pixels follow the table; a biClrUsed of
  // zero means a full table of 256.
  const auto* colors = reinterpret_cast<const RGBQUAD*>(header + 1);
  const auto* pixels =
      reinterpret_cast<const uint8_t*>(colors + (header->biClrUsed ? header->biClrUsed : 256));
  // DIB rows are padded to four bytes: a width of 5 gives a stride of 8.
  const int stride = (header->biWidth + 3) / 4 * 4;

  // Loaded only after the palette is realised, so that its colours are matched against the same
  // entries as in the copy taken above.
  Surface face(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kFaceId)));
  for (int y = 0; y < header->biHeight; y += 3)
    for (int x = 0; x < header->biWidth; x += 3) {
      // Rows are stored bottom up, so y = 0 is the last row in memory. Every third pixel each way
      // is compared.
      const RGBQUAD q = colors[pixels[(header->biHeight - 1 - y) * stride + x]];
      const PALETTEENTRY want = Nearest(system, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
      ASSERT_EQ(face.at(x, y), RGB(want.peRed, want.peGreen, want.peBlue)) << x << "," << y;
    }
  SelectPalette(ScreenDc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
}

TEST_F(PaletteDisplayTest, DibSectionBlitsTranslateThroughItsColourTable) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } dib = {};
  // The height of -1 makes the single row top-down, and the 2 near the end is the number of table
  // colours. RGBQUAD lists blue first, so the 254 below is red.
  dib.header = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  dib.colors[0] = {0, 0, 254, 0};      // near red
  dib.colors[1] = {250, 250, 250, 0};  // near white
  void* bits = nullptr;
  Surface section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS,
                                   &bits, nullptr, 0));
  // The first byte stays 0. Copied untranslated it would show as black, the system's index 0, so
  // the red expected below proves that the table is used.
  static_cast<uint8_t*>(bits)[1] = 1;
  Surface square(ColourBitmap(2, 1));
  BitBlt(square.dc(), 0, 0, 2, 1, section.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(square.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(square.at(1, 0), kWhite);
}

TEST_F(PaletteDisplayTest, RealizeReportsErrors) {
  EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
  EXPECT_EQ(RealizePalette(ScreenDc()), 0u) << "the default palette maps nothing new";
}

// A display that refuses every palette, for the failure path.
class RefusingDisplay : public platform::Backend {
 public:
  DWORD tickCount() override { return 0; }
  void localTime(SYSTEMTIME* time) override { *time = {}; }
  void sleep(DWORD) override {}
  bool isWin9xFamily() override { return false; }
  void beep() override {}
  RECT screenRect() override { return RECT{0, 0, 640, 480}; }
  // Eight bits make this a palette display, so that realising a palette gets as far as the refusal
  // in setSystemPalette.
  int bitsPerPixel() override { return 8; }
  bool setSystemPalette(const PALETTEENTRY*, int) override { return false; }
  platform::NativeId createWindow(const platform::NativeWindowSpec&) override { return 0; }
  void destroyWindow(platform::NativeId) override {}
  bool windowExists(platform::NativeId) override { return false; }
  bool clientRect(platform::NativeId, RECT*) override { return false; }
  bool windowRect(platform::NativeId, RECT*) override { return false; }
  void showWindow(platform::NativeId, bool) override {}
  void setTitle(platform::NativeId, const char*) override {}
  platform::NativeId findWindow(const char*, const char*) override { return 0; }
  bool raiseWindow(platform::NativeId) override { return false; }
  platform::NativeId foregroundWindow() override { return 0; }
  void waitEvents(bool, DWORD, platform::EventSink&) override {}
  void pollEvents(platform::EventSink&) override {}
  void present(platform::NativeId, int, int, const platform::PixelSpan&) override {}
  void flush() override {}
  POINT cursorPos() override { return POINT{0, 0}; }
  void setCursorVisible(platform::NativeId, bool) override {}
  void shutdown() override {}
};

TEST_F(PaletteDisplayTest, RealizeGivesGdiErrorWhenTheDisplayRefuses) {
  // GDI state made under the fixture's display is dropped before the backend is exchanged.
  platform::ResetGdiState();
  platform::InstallBackend(new RefusingDisplay);
  HPALETTE palette = MakePalette({{9, 9, 9, 0}});
  SelectPalette(ScreenDc(), palette, FALSE);
  EXPECT_EQ(RealizePalette(ScreenDc()), GDI_ERROR);
  Surface s(ColourBitmap(1, 1));
  // Had the palette been accepted, this colour would match exactly; against the unchanged entries
  // black is nearest, at 3 * 81 = 243.
  s.fill(RGB(9, 9, 9));
  EXPECT_EQ(s.at(0, 0), kBlack) << "the system palette stays as it was";
  SelectPalette(ScreenDc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(palette);
  // Replaces the refusing display with a headless one before the test ends.
  headless::Install();
}

}  // namespace
}  // namespace gdi_test
