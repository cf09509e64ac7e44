/*
 * objects_test.cpp: stock objects, selection and deletion, DC defaults and
 * the count of live objects.
 */
#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

// Most defaults are read through return values: SelectObject and the Set calls hand back what they
// replace, so the first such call on a fresh DC reveals its default. A second call would return
// this test's own value instead.
TEST_F(GdiTest, NewMemoryDcHoldsTheDocumentedDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(kBlack);
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SetTextColor(dc, kWhite), kBlack);
  EXPECT_EQ(SetBkColor(dc, kBlack), kWhite);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  // Selects the default palette over itself, which reads the current one and leaves the DC as it
  // was.
  EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
            GetStockObject(DEFAULT_PALETTE));

  // The bitmap it holds is 1x1 and monochrome, so a bitmap compatible with
  // it is monochrome too.
  HBITMAP colour = CreateCompatibleBitmap(ScreenDc(), 2, 2);
  // The initial bitmap's handle comes only from selecting another in its place; it is kept to be
  // measured and then put back.
  HGDIOBJ initial = SelectObject(dc, colour);
  BITMAP info;
  ASSERT_EQ(GetObjectA(initial, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  SelectObject(dc, initial);
  // The order matters: a bitmap made compatible with a memory DC follows the bitmap selected
  // there. With the colour one still selected this would be 32 bits deep, not 1.
  HBITMAP fromMemoryDc = CreateCompatibleBitmap(dc, 4, 4);
  GetObjectA(fromMemoryDc, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);

  // Brush and pen must leave the DC first, since DeleteObject refuses selected objects and the
  // loop below expects every delete to succeed.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  for (HGDIOBJ o : {HGDIOBJ(brush), HGDIOBJ(pen), HGDIOBJ(colour), HGDIOBJ(fromMemoryDc)})
    EXPECT_TRUE(DeleteObject(o));
  EXPECT_TRUE(DeleteDC(dc));
}

// The same bitmap and brush are tried twice, refused while the DC holds them and accepted once
// replaced, so selection alone decides the outcome.
TEST_F(GdiTest, DeleteObjectRefusesStockAndSelectedObjects) {
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_FALSE(DeleteObject(GetStockObject(NULL_PEN)));
  EXPECT_FALSE(DeleteObject(GetStockObject(DEFAULT_PALETTE)));

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(ScreenDc(), 3, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ initialBitmap = SelectObject(dc, bitmap);
  HGDIOBJ initialBrush = SelectObject(dc, brush);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(dc)) << "a DC goes with DeleteDC";

  // Getting the same handles back shows that the refused deletes left both objects selected.
  EXPECT_EQ(SelectObject(dc, initialBitmap), bitmap);
  EXPECT_EQ(SelectObject(dc, initialBrush), brush);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush)) << "a second delete finds nothing";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(GdiTest, ABitmapLivesInOneDcAtATime) {
  HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(ScreenDc(), 2, 2);
  HGDIOBJ initial = SelectObject(first, bitmap);
  EXPECT_NE(initial, nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_EQ(SelectObject(platform::WindowDc(nullptr), bitmap), nullptr) << "not into a display DC";
  DeleteDC(first);  // lets the bitmap go, undeleted
  // The same call returned null above while the first DC held the bitmap, so success here shows
  // that DeleteDC released it.
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);
  EXPECT_TRUE(DeleteObject(bitmap));
}

// Counts are compared with a base taken at the start, so objects that already exist do not matter.
TEST_F(GdiTest, LiveObjectCountFollowsCreationAndDeletion) {
  const int base = platform::LiveGdiObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const PALETTEENTRY entry = {1, 2, 3, 0};
  LOGPALETTE logical = {0x300, 1, {entry}};
  HPALETTE palette = CreatePalette(&logical);
  // The five are the DC, bitmap, brush, pen and palette; the DC's own initial bitmap adds nothing.
  EXPECT_EQ(platform::LiveGdiObjectCount(), base + 5);
  GetStockObject(GRAY_BRUSH);
  EXPECT_EQ(platform::LiveGdiObjectCount(), base + 5) << "stock objects are not counted";
  for (HGDIOBJ o : {HGDIOBJ(bitmap), HGDIOBJ(brush), HGDIOBJ(pen), HGDIOBJ(palette)})
    DeleteObject(o);
  DeleteDC(dc);
  EXPECT_EQ(platform::LiveGdiObjectCount(), base);

  // The handle is dropped on purpose, so one object is still live when the reset has to bring the
  // count to zero.
  CreateSolidBrush(0);
  platform::ResetGdiState();
  EXPECT_EQ(platform::LiveGdiObjectCount(), 0);
}

TEST_F(GdiTest, ObjectTypesAndBadHandles) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(GetObjectType(memory), DWORD(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(platform::WindowDc(nullptr)), DWORD(OBJ_DC));
  EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), DWORD(OBJ_PAL));
  // A non-null address that GDI never handed out, so a null check alone would not reject it.
  int notAnObject = 0;
  EXPECT_EQ(GetObjectType(&notAnObject), 0u);
  EXPECT_EQ(SelectObject(memory, &notAnObject), nullptr);
  EXPECT_FALSE(DeleteObject(&notAnObject));
  EXPECT_EQ(SetBkColor(reinterpret_cast<HDC>(&notAnObject), 0), CLR_INVALID);
  EXPECT_EQ(CreatePen(3, 1, 0), nullptr) << "only solid and null pens";
  DeleteObject(brush);
  DeleteDC(memory);
}

TEST_F(GdiTest, ZeroSizedBitmapsAreOneMonochromePixel) {
  BITMAP info;
  // One zero dimension is enough: 0x5 and 3x0 both become one pixel wide, and the second loses the
  // 32 bits it asked for. A negative size fails instead.
  HBITMAP a = CreateCompatibleBitmap(ScreenDc(), 0, 5);
  HBITMAP b = CreateBitmap(3, 0, 1, 32, nullptr);
  for (HBITMAP bitmap : {a, b}) {
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(CreateCompatibleBitmap(ScreenDc(), -1, 5), nullptr);
}

TEST_F(GdiTest, DeviceCapsOfATrueColourDisplay) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The memory DC must answer like the screen, although the bitmap it holds is 1x1 and monochrome.
  for (HDC d : {dc, ScreenDc()}) {
    EXPECT_EQ(GetDeviceCaps(d, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(d, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(d, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(d, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(d, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(d, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(d, NUMCOLORS), -1);
  }
  RECT screen;
  EXPECT_EQ(GetClipBox(ScreenDc(), &screen), SIMPLEREGION);
  EXPECT_EQ(screen.right, 1024);
  EXPECT_EQ(screen.bottom, 768);
  DeleteDC(dc);
}

// The display's own depth is reported; its bitmaps still hold 0x00RRGGBB.
TEST_F(HighColourDisplayTest, ReportsItsDepthAndKeepsTrueColourBitmaps) {
  EXPECT_EQ(GetDeviceCaps(ScreenDc(), BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(ScreenDc(), RASTERCAPS) & RC_PALETTE, 0);
  HBITMAP bitmap = CreateCompatibleBitmap(ScreenDc(), 2, 2);
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  DeleteObject(bitmap);
}

// The exact count relies on SetUp installing a new headless display, so beeps from other tests do
// not show.
TEST_F(GdiTest, MessageBeepRingsTheDisplay) {
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(headless::Current().beeps(), 1);
}

}  // namespace
}  // namespace gdi_test
