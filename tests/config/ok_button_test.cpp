/*
 * ok_button_test.cpp: ConfigDialogProc's drawing of the owner-drawn OK button,
 * called directly with WM_DRAWITEM on a sentinel-filled memory DC.
 */
#include <vector>

#include "config/config_dialog.h"
#include "platform/gdi/text.h"
#include "tests/common/surface_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class OkButtonTest : public SurfaceTest {
 protected:
  void Draw(HDC dc, UINT state) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 2000;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 60, 23};
    EXPECT_EQ(ConfigDialogProc(nullptr, WM_DRAWITEM, 2000, reinterpret_cast<LPARAM>(&item)), 0);
  }
  static bool OnFrame(int x, int y) {
    bool row = (y == 4 || y == 18) && x >= 4 && x <= 55;
    bool column = (x == 4 || x == 55) && y >= 4 && y <= 18;
    return row || column;
  }
};

TEST_F(OkButtonTest, FocusFrameDotsEverySecondPixelFourInside) {
  HDC dc = Surface(60, 23);
  Draw(dc, ODS_FOCUS);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 60; ++x) {
      ASSERT_NE(At(x, y), kSentinel) << "not drawn at " << x << "," << y;
      if (OnFrame(x, y)) {
        EXPECT_EQ(At(x, y), (x + y) % 2 ? kWhite : kBlack) << x << "," << y;
      }
    }
  EXPECT_EQ(At(5, 4), kWhite);
  EXPECT_EQ(At(4, 4), kBlack);
}

TEST_F(OkButtonTest, NoFrameWithoutFocus) {
  HDC dc = Surface(60, 23);
  Draw(dc, 0);
  for (int x = 4; x <= 55; ++x) EXPECT_EQ(At(x, 4), kBlack) << x;
  for (int y = 4; y <= 18; ++y) EXPECT_EQ(At(4, y), kBlack) << y;
}

TEST_F(OkButtonTest, BumpEdgeInEveryState) {
  for (UINT state : {0u, UINT(ODS_FOCUS), UINT(ODS_SELECTED), UINT(ODS_SELECTED | ODS_FOCUS)}) {
    HDC dc = Surface(60, 23);
    Draw(dc, state);
    EXPECT_EQ(At(0, 0), kWhite) << state;                // raised outer, light side
    EXPECT_EQ(At(59, 22), RGB(128, 128, 128)) << state;  // raised outer, dark side
    EXPECT_EQ(At(1, 1), RGB(128, 128, 128)) << state;    // sunken inner, dark side
    EXPECT_EQ(At(58, 21), kWhite) << state;              // sunken inner, light side
  }
}

// Held down, the caption is drawn again one pixel to the right with a
// transparent background: every pixel is at least as bright as the plain
// caption there and as the plain caption one pixel to its left, nothing else
// changes, and no row gains ink (the caption does not move down).
TEST_F(OkButtonTest, PressedCaptionIsThickenedToTheRight) {
  HDC plainDc = Surface(60, 23);
  Draw(plainDc, 0);
  std::vector<COLORREF> plain(60 * 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 60; ++x) plain[y * 60 + x] = At(x, y);
  HDC pressedDc = Surface(60, 23);
  Draw(pressedDc, ODS_SELECTED);
  auto grey = [](COLORREF c) { return static_cast<int>(GetRValue(c)); };
  int thickened = 0;
  for (int y = 2; y < 21; ++y) {
    bool plainRowInk = false, pressedRowInk = false;
    for (int x = 3; x < 57; ++x) {  // inside the two edge rings and their neighbours
      COLORREF here = plain[y * 60 + x], left = plain[y * 60 + x - 1], now = At(x, y);
      ASSERT_EQ(GetRValue(now), GetGValue(now)) << "caption is white on black";
      EXPECT_GE(grey(now), grey(here)) << x << "," << y;
      EXPECT_GE(grey(now) + 1, grey(left)) << x << "," << y;
      if (here == kBlack && left == kBlack) {
        EXPECT_EQ(now, kBlack) << x << "," << y;
      }
      thickened += now != here;
      plainRowInk |= here != kBlack;
      pressedRowInk |= now != kBlack;
    }
    EXPECT_EQ(plainRowInk, pressedRowInk) << "row " << y;
  }
  EXPECT_GT(thickened, 0);
}

}  // namespace

namespace {

class ColourMessages : public SurfaceTest {};

// Both colour messages set white text on black on the DC they are given and
// hand out the one black dialog brush, the same on every call.
TEST_F(ColourMessages, WhiteOnBlackWithTheOneDialogBrush) {
  HDC dc = Surface(4, 4);
  HBRUSH first = nullptr;
  for (UINT message : {UINT(WM_CTLCOLORDLG), UINT(WM_CTLCOLORSTATIC), UINT(WM_CTLCOLORDLG)}) {
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 255, 0));
    auto brush = reinterpret_cast<HBRUSH>(
        ConfigDialogProc(nullptr, message, reinterpret_cast<WPARAM>(dc), 0));
    ASSERT_EQ(GetObjectType(brush), DWORD{OBJ_BRUSH}) << message;
    if (!first) first = brush;
    EXPECT_EQ(brush, first) << message;
    EXPECT_EQ(platform::DcTextColor(dc), kWhite) << message;
    EXPECT_EQ(platform::DcBkColor(dc), kBlack) << message;
    RECT all = {0, 0, 4, 4};
    FillRect(dc, &all, brush);
    EXPECT_EQ(At(3, 3), kBlack) << message;
  }
}

}  // namespace
