/*
 * presentation_test.cpp: a window DC keeps no pixels; every drawing on it is
 * presented at once, clipped to the client area, and read back from the
 * headless display.
 */
#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

// Draws through GDI calls on a window DC, then checks the pixels, rectangles and counts that the
// headless display recorded. WindowTest makes a 40x30 window and its DC before a test body runs,
// and the body compares results through shown(). Fills and blits are counted apart on the display,
// so a test can tell which route a drawing took. The palette variant runs the same fixture on an
// 8-bit display, where colours pass through a palette before they can be compared.
constexpr uint32_t kUnpainted = 0x00CCCCCC;  // what the simulator shows where nobody drew

class WindowTest : public GdiTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, because the window is then created on the current
    // backend.
    GdiTest::SetUp();
    platform::NativeWindowSpec request;
    request.width = 40;
    request.height = 30;
    window_ = platform::CurrentBackend().createWindow(request);
    // A zero id means no window; the fatal assertion ends SetUp here, and GoogleTest then skips
    // the test body.
    ASSERT_NE(window_, 0u);
    dc_ = platform::WindowDc(reinterpret_cast<HWND>(window_));
  }

 public:
  // Public because ExpectFillMatchesBlit, a free function, calls it on the fixture. Returns
  // 0x00RRGGBB, the reverse byte order of a COLORREF.
  uint32_t shown(int x, int y) const { return headless::Current().pixel(window_, x, y); }

 protected:
  platform::NativeId window_ = 0;
  HDC dc_ = nullptr;
};

using PaletteWindowTest = OnDisplayOfBits<WindowTest, 8>;

TEST_F(WindowTest, TheWindowHasOneDcForItsLife) {
  EXPECT_EQ(platform::WindowDc(reinterpret_cast<HWND>(window_)), dc_);
  EXPECT_EQ(GetObjectType(dc_), DWORD(OBJ_DC));
  RECT client;
  EXPECT_EQ(GetClipBox(dc_, &client), SIMPLEREGION);
  EXPECT_EQ(client.right, 40);
  EXPECT_EQ(client.bottom, 30);
  SetTextColor(dc_, RGB(1, 2, 3));
  // SetTextColor returns the previous colour, so getting RGB(1, 2, 3) back proves that the second
  // lookup reached the same DC state.
  EXPECT_EQ(SetTextColor(platform::WindowDc(reinterpret_cast<HWND>(window_)), 0), RGB(1, 2, 3));
  // Counted before the DC is forgotten, so that the drop of exactly one is the DC itself.
  const int live = platform::LiveGdiObjectCount();
  platform::ForgetWindowDc(reinterpret_cast<HWND>(window_));
  EXPECT_EQ(platform::LiveGdiObjectCount(), live - 1);
  EXPECT_EQ(GetObjectType(dc_), 0u) << "the handle is gone with the window";
}

TEST_F(WindowTest, BlitPresentsJustTheClippedRectangle) {
  Surface square(ColourBitmap(10, 10));
  square.fill(RGB(10, 20, 30));
  SetPixel(square.dc(), 0, 0, RGB(200, 100, 50));
  // The 10x10 square at (35, 25) would reach (45, 35); the 40x30 client area leaves 5x5 of it. Its
  // left and top edges are not cut, so source pixel (0, 0) still lands on (35, 25).
  ASSERT_TRUE(BitBlt(dc_, 35, 25, 10, 10, square.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(headless::Current().presentCount(window_), 1);
  const RECT r = headless::Current().lastPresentRect(window_);
  EXPECT_EQ(r.left, 35);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_EQ(shown(35, 25), 0xC86432u);  // 0x00RRGGBB
  EXPECT_EQ(shown(39, 29), 0x0A141Eu);
  EXPECT_EQ(shown(34, 25), kUnpainted);
  EXPECT_EQ(shown(35, 24), kUnpainted);
}

TEST_F(WindowTest, BlitFromABottomUpDibSectionShowsItTheRightWayUp) {
  // A positive height, here 2, makes the rows bottom-up. At 32 bits a row of one pixel is one
  // word, so bits[0] and bits[1] are whole rows without padding.
  struct {
    BITMAPINFOHEADER header;
  } dib = {{sizeof(BITMAPINFOHEADER), 1, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
  void* bits = nullptr;
  Surface section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS,
                                   &bits, nullptr, 0));
  static_cast<uint32_t*>(bits)[0] = 0x010203;  // the bottom row
  static_cast<uint32_t*>(bits)[1] = 0x040506;
  BitBlt(dc_, 0, 0, 1, 2, section.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(shown(0, 0), 0x040506u);
  EXPECT_EQ(shown(0, 1), 0x010203u);
}

TEST_F(WindowTest, WindowPixelsReadAsBlackAndCannotBeReadBack) {
  Surface sprite(ColourBitmap(2, 1));
  sprite.fill(RGB(0, 0, 99));
  // 0 | 0x63 gives 0x63. Had the display's 0xCCCCCC been read as the destination, the result would
  // be 0xCCCCEF.
  BitBlt(dc_, 0, 0, 2, 1, sprite.dc(), 0, 0, SRCPAINT);  // OR onto black
  EXPECT_EQ(shown(1, 0), 0x000063u);
  BitBlt(dc_, 0, 1, 2, 1, sprite.dc(), 0, 0, SRCAND);  // AND with black
  EXPECT_EQ(shown(0, 1), 0u);
  // Pixel (0, 0) was drawn by the first blit, yet GetPixel still has nothing to return.
  EXPECT_EQ(GetPixel(dc_, 0, 0), CLR_INVALID);
}

TEST_F(WindowTest, FillsAndPixelsPresentTheirClippedBounds) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  // Crosses the left and bottom edges: x from -5 to 3 becomes 0 to 3, y from 28 to 40 becomes 28
  // to 30.
  const RECT r = {-5, 28, 3, 40};
  FillRect(dc_, &r, brush);
  DeleteObject(brush);
  const RECT presented = headless::Current().lastFillRect(window_);
  EXPECT_EQ(presented.left, 0);
  EXPECT_EQ(presented.top, 28);
  EXPECT_EQ(presented.right, 3);
  EXPECT_EQ(presented.bottom, 30);
  EXPECT_EQ(shown(2, 29), 0x00FF00u);
  EXPECT_EQ(shown(3, 29), kUnpainted);
  EXPECT_TRUE(SetPixelV(dc_, 20, 10, RGB(255, 0, 0)));
  EXPECT_EQ(shown(20, 10), 0xFF0000u);
  // Right edges are exclusive: column 39 is the last one inside.
  EXPECT_FALSE(SetPixelV(dc_, 40, 10, RGB(255, 0, 0))) << "outside the client area";
}

// Erasing a whole screen goes to the display as one fill: the client neither
// sends nor holds a screen's worth of pixels.
TEST_F(GdiTest, LargeFillsReachTheDisplayAsOneFill) {
  platform::NativeWindowSpec request;
  request.width = 1024;
  request.height = 768;
  const platform::NativeId id = platform::CurrentBackend().createWindow(request);
  HDC dc = platform::WindowDc(reinterpret_cast<HWND>(id));
  // Overhangs on the left and right, so the recorded 0 to 1024 shows clipping and not just the
  // rectangle passed in.
  const RECT all = {-10, 0, 2000, 768};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(headless::Current().fillCount(id), 1);
  EXPECT_EQ(headless::Current().presentCount(id), 0) << "no pixels sent";
  const RECT last = headless::Current().lastFillRect(id);
  EXPECT_EQ(last.left, 0);
  EXPECT_EQ(last.right, 1024) << "clipped to the client area";
  EXPECT_EQ(last.bottom, 768);
  for (POINT p : {POINT{0, 0}, POINT{1023, 0}, POINT{512, 384}, POINT{0, 767}, POINT{1023, 767}})
    EXPECT_EQ(headless::Current().pixel(id, p.x, p.y), 0u) << p.x << "," << p.y;
}

// A fill done by the display shows exactly the pixel that a blit of the same
// colour shows, on a true-colour and on a palette display.
template <class Fixture>
void ExpectFillMatchesBlit(Fixture& test, HDC window) {
  // Compares the two routes with each other instead of with fixed values, since an 8-bit display
  // may show a near colour in place of the one requested.
  const COLORREF colours[] = {RGB(0, 0, 0),    RGB(255, 255, 255),
                              RGB(12, 34, 56),  // no static colour: the nearest on 8 bits
                              RGB(255, 0, 0),  RGB(128, 128, 128),
                              RGB(1, 254, 3)};
  int x = 0;
  for (COLORREF colour : colours) {
    HBRUSH brush = CreateSolidBrush(colour);
    // Colour number x takes column x: the fill goes to row 0 and the blit to row 1 beneath it.
    const RECT cell = {x, 0, x + 1, 1};
    FillRect(window, &cell, brush);
    DeleteObject(brush);
    Surface blitted(ColourBitmap(1, 1));
    blitted.fill(colour);
    BitBlt(window, x, 1, 1, 1, blitted.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(test.shown(x, 0), test.shown(x, 1)) << std::hex << colour;
    x += 1;
  }
}

TEST_F(WindowTest, FillShowsThePixelABlitShows) { ExpectFillMatchesBlit(*this, dc_); }
TEST_F(PaletteWindowTest, FillShowsThePixelABlitShows) { ExpectFillMatchesBlit(*this, dc_); }

TEST_F(WindowTest, StretchBltScalesIntoTheMiddleOfThePreview) {
  Surface square(ColourBitmap(326, 326));
  square.fill(RGB(0, 0, 255));
  // 163 is half of 326, so the red corner ends at half of the scaled square: 15 of its 30 pixels.
  // With the offset of 5, red covers columns 5 to 19 and blue starts at column 20.
  const RECT corner = {0, 0, 163, 163};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(square.dc(), &corner, red);
  DeleteObject(red);
  // A 40x30 preview: the square becomes 30x30 at x = 5.
  ASSERT_TRUE(StretchBlt(dc_, 5, 0, 30, 30, square.dc(), 0, 0, 326, 326, SRCCOPY));
  EXPECT_EQ(headless::Current().presentCount(window_), 1);
  EXPECT_EQ(shown(4, 0), kUnpainted);
  EXPECT_EQ(shown(5, 0), 0xFF0000u);
  EXPECT_EQ(shown(19, 14), 0xFF0000u);
  EXPECT_EQ(shown(20, 15), 0x0000FFu);
  EXPECT_EQ(shown(34, 29), 0x0000FFu);
  EXPECT_EQ(shown(35, 0), kUnpainted);
}

TEST_F(PaletteWindowTest, IndicesArePresentedThroughTheSystemPalette) {
  // LOGPALETTE already contains one entry, so this buffer is ample for the single colour used.
  std::vector<uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 1;
  logical->palPalEntry[0] = {12, 34, 56, 0};
  HPALETTE palette = CreatePalette(logical);
  SelectPalette(dc_, palette, FALSE);
  // The palette must be selected before it is realized; the result counts the entries mapped, here
  // the one colour.
  EXPECT_EQ(RealizePalette(dc_), 1u);
  Surface square(ColourBitmap(3, 1));
  square.fill(RGB(12, 34, 56));
  SetPixel(square.dc(), 2, 0, kWhite);
  BitBlt(dc_, 0, 0, 3, 1, square.dc(), 0, 0, SRCCOPY);
  // 12, 34, 56 in hex is 0C, 22, 38. An exact match needs the realized entry, as this is not a
  // static colour.
  EXPECT_EQ(shown(0, 0), 0x0C2238u);
  EXPECT_EQ(shown(2, 0), 0xFFFFFFu);
  EXPECT_TRUE(UpdateColors(dc_));
}

// No palette is realized here, so exact white has to come from the display's initial colours.
TEST_F(PaletteWindowTest, TheDisplayStartsWithTheStaticColours) {
  HBRUSH brush = CreateSolidBrush(kWhite);
  const RECT r = {0, 0, 1, 1};
  FillRect(dc_, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(shown(0, 0), 0xFFFFFFu);
}

}  // namespace
}  // namespace gdi_test
