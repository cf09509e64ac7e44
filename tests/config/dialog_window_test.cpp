/*
 * dialog_window_test.cpp: the dialog as a window on the headless screen: its
 * caption, position and size in dialog units, the logo static sized to its
 * bitmap, what reaches the screen, and the OK button under mouse and Space.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/font.h"
#include "platform/internal.h"
#include "platform/win32.h"
#include "tests/config/dialog_run_fixture.h"

namespace {

constexpr int kOk = 2000;

class DialogWindow : public DialogRun {
 protected:
  static HWND Ok() { return GetDlgItem(Dialog(), kOk); }
  bool SettingsWritten() const { return std::filesystem::exists(SettingsPath()); }

  // A control's rectangle in its dialog's client coordinates.
  static RECT InDialog(HWND control) {
    RECT c, d;
    GetWindowRect(control, &c);
    GetWindowRect(GetParent(control), &d);
    return RECT{c.left - d.left, c.top - d.top, c.right - d.left, c.bottom - d.top};
  }
};

int Units(int value, int base, int per) { return (value * base + per / 2) / per; }

TEST_F(DialogWindow, PlacedInDialogUnitsFromTheOwnersClientArea) {
  HWND owner = reinterpret_cast<HWND>(sim_->createForeign("Owner", "Owner", {100, 50, 500, 400}));
  SIZE base = platform::DialogBaseUnits(platform::DefaultDialogFont());
  Then([base] {
    RECT r;
    GetWindowRect(Dialog(), &r);
    EXPECT_EQ(r.left, 100 + Units(6, base.cx, 4));
    EXPECT_EQ(r.top, 50 + Units(18, base.cy, 8));
    EXPECT_EQ(r.right - r.left, Units(165, base.cx, 4));
    EXPECT_EQ(r.bottom - r.top, Units(122, base.cy, 8));
    char title[64] = {};
    GetWindowTextA(Dialog(), title, sizeof title);
    EXPECT_STREQ(title, "Šetřič obrazovky Brovelin");
  });
  Then([] { EndDialog(Dialog(), 7); });
  EXPECT_EQ(Run(owner), 7);
}

TEST_F(DialogWindow, WithoutOwnerItIsPlacedFromTheScreen) {
  SIZE base = platform::DialogBaseUnits(platform::DefaultDialogFont());
  Then([base] {
    RECT r;
    GetWindowRect(Dialog(), &r);
    EXPECT_EQ(r.left, Units(6, base.cx, 4));
    EXPECT_EQ(r.top, Units(18, base.cy, 8));
  });
  Then([] { EndDialog(Dialog(), 1); });
  EXPECT_EQ(Run(), 1);
}

// Each control's position and size, converted each on its own: the two check
// boxes of 11 units are equally tall although they lie at different heights.
// An owner that is gone by the time the dialog opens (a stale foreground
// window, say) is no owner: the dialog is placed from the screen and owned by
// nobody, so it can never be disabled as its own owner.
TEST_F(DialogWindow, AnOwnerThatHasGoneIsNoOwner) {
  HWND owner = reinterpret_cast<HWND>(sim_->createForeign("Owner", "Owner", {100, 50, 500, 400}));
  platform::CurrentBackend().destroyWindow(reinterpret_cast<platform::NativeId>(owner));
  SIZE base = platform::DialogBaseUnits(platform::DefaultDialogFont());
  Then([base] {
    RECT r;
    GetWindowRect(Dialog(), &r);
    EXPECT_EQ(r.left, Units(6, base.cx, 4));
    EXPECT_EQ(r.top, Units(18, base.cy, 8));
    EXPECT_EQ(GetParent(Dialog()), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Dialog()));
  });
  Then([] { EndDialog(Dialog(), 1); });
  EXPECT_EQ(Run(owner), 1);
}

TEST_F(DialogWindow, ControlsArePlacedAndSizedInDialogUnits) {
  SIZE base = platform::DialogBaseUnits(platform::DefaultDialogFont());
  Then([base] {
    struct Expected {
      int id, x, y, cx, cy;
    } controls[] = {
        {2000, 59, 100, 40, 14}, {1001, 10, 15, 61, 11},  {1002, 10, 30, 63, 11},
        {1000, 10, 60, 137, 11}, {1003, 10, 75, 136, 11},
    };
    for (const Expected& c : controls) {
      RECT r = InDialog(GetDlgItem(Dialog(), c.id));
      EXPECT_EQ(r.left, Units(c.x, base.cx, 4)) << c.id;
      EXPECT_EQ(r.top, Units(c.y, base.cy, 8)) << c.id;
      EXPECT_EQ(r.right - r.left, Units(c.cx, base.cx, 4)) << c.id;
      EXPECT_EQ(r.bottom - r.top, Units(c.cy, base.cy, 8)) << c.id;
    }
    // MapDialogRect converts the four coordinates of its rectangle.
    RECT units = {10, 60, 147, 71};
    ASSERT_TRUE(MapDialogRect(Dialog(), &units));
    EXPECT_EQ(units.left, Units(10, base.cx, 4));
    EXPECT_EQ(units.top, Units(60, base.cy, 8));
    EXPECT_EQ(units.right, Units(147, base.cx, 4));
    EXPECT_EQ(units.bottom, Units(71, base.cy, 8));
  });
  Then([] { EndDialog(Dialog(), 1); });
  Run();
}

// The logo static takes its bitmap's 122 x 15 pixels, whatever the template says.
TEST_F(DialogWindow, LogoStaticIsTheSizeOfItsBitmap) {
  Then([] {
    HWND logo = nullptr;
    for (HWND c = GetNextDlgGroupItem(Dialog(), GetDlgItem(Dialog(), 1001), FALSE);
         c && c != GetDlgItem(Dialog(), 1001); c = GetNextDlgGroupItem(Dialog(), c, FALSE))
      if ((GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) logo = c;
    ASSERT_NE(logo, nullptr);
    RECT r;
    GetWindowRect(logo, &r);
    EXPECT_EQ(r.right - r.left, 122);
    EXPECT_EQ(r.bottom - r.top, 15);
  });
  Then([] { EndDialog(Dialog(), 1); });
  Run();
}

// What the screen shows: a black dialog, and the OK button as the procedure
// drew it in its own DC, focus dots included.
TEST_F(DialogWindow, OwnerDrawingReachesTheScreen) {
  headless::Simulator* sim = sim_;
  Then([sim] {
    auto dialog = reinterpret_cast<headless::NativeId>(Dialog());
    RECT ok = InDialog(Ok());
    EXPECT_EQ(sim->pixel(dialog, 1, 1), 0x000000u);
    EXPECT_EQ(sim->pixel(dialog, ok.left + 5, ok.top + 4), 0xFFFFFFu);
    EXPECT_EQ(sim->pixel(dialog, ok.left + 4, ok.top + 4), 0x000000u);
    EXPECT_EQ(sim->pixel(dialog, ok.left, ok.top), 0xFFFFFFu);  // the bump edge
    // The caption leaves the whole focus frame standing, its top and bottom
    // rows included.
    for (int x = 4; x <= ok.right - ok.left - 5; ++x)
      for (int y : {4, static_cast<int>(ok.bottom - ok.top) - 5})
        EXPECT_EQ(sim->pixel(dialog, ok.left + x, ok.top + y), (x + y) % 2 ? 0xFFFFFFu : 0u)
            << x << "," << y;
  });
  Then([] { EndDialog(Dialog(), 1); });
  Run();
}

// Space presses OK on key-down (drawn held down) and clicks it on key-up.
TEST_F(DialogWindow, SpacePressesOnKeyDownAndClicksOnKeyUp) {
  sim_->press(tick_, VK_SPACE);
  tick_ += 100;
  bool written = true;
  Then([this, &written] {
    EXPECT_TRUE(SendMessageA(Ok(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    written = SettingsWritten();
  });
  sim_->keyUp(tick_, VK_SPACE);
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(written);
  EXPECT_TRUE(SettingsWritten());
}

// A press captures the button; a release outside it clicks nothing.
TEST_F(DialogWindow, ReleaseOutsideTheButtonDoesNotClick) {
  Then([] { PostMessageA(Ok(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); });
  Then([] {
    EXPECT_EQ(GetCapture(), Ok());
    EXPECT_TRUE(SendMessageA(Ok(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    PostMessageA(Ok(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-3, -3));
  });
  Then([] {
    EXPECT_FALSE(SendMessageA(Ok(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    PostMessageA(Ok(), WM_LBUTTONUP, 0, MAKELPARAM(-3, -3));
  });
  Then([this] {
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(SettingsWritten());
    EndDialog(Dialog(), 5);
  });
  EXPECT_EQ(Run(), 5);
}

}  // namespace

namespace {

// Every surface, bitmap and DC of the controls, the logo and the dialog brush
// are gone once the dialog has closed through OK.
TEST_F(DialogWindow, ClosingReleasesEveryGdiObject) {
  int before = platform::LiveGdiObjectCount();
  int during = 0;
  Then([&during] { during = platform::LiveGdiObjectCount(); });
  sim_->keyDown(tick_, VK_SPACE);
  EXPECT_EQ(Run(), 1);
  EXPECT_GT(during, before);
  EXPECT_EQ(platform::LiveGdiObjectCount(), before);
}

}  // namespace

namespace {

// The template's UTF-16 texts reach the controls whole, as UTF-8.
TEST_F(DialogWindow, ControlsCarryTheirCzechTexts) {
  Then([] {
    const std::pair<int, const char*> texts[] = {
        {2000, "OK"},
        {1001, "Čtyřúhelníkové"},
        {1002, "Šestiúhelníkové"},
        {-1, "Tvar hodinových ručiček"},  // the first control with id -1
        {1000, "Snížit prioritu šetřiče obrazovky"},
        {1003, "Zakázat rotující kuličky"},
    };
    for (auto [id, text] : texts) {
      char buffer[80] = {};
      GetWindowTextA(GetDlgItem(Dialog(), id), buffer, sizeof buffer);
      EXPECT_STREQ(buffer, text) << id;
    }
  });
  Then([] { EndDialog(Dialog(), 1); });
  Run();
}

}  // namespace

namespace {

struct DrawRecord {
  UINT action, state;
};
std::vector<DrawRecord> drawRecords;

// ConfigDialogProc, with every WM_DRAWITEM checked and its action and state kept.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    RECT client;
    GetClientRect(item.hwndItem, &client);
    EXPECT_EQ(wParam, WPARAM{kOk});
    EXPECT_EQ(item.CtlType, UINT{ODT_BUTTON});
    EXPECT_EQ(item.CtlID, UINT{kOk});
    EXPECT_EQ(item.hwndItem, GetDlgItem(dialog, kOk));
    EXPECT_EQ(GetObjectType(item.hDC), DWORD{OBJ_MEMDC});
    EXPECT_EQ(item.rcItem.left, 0);
    EXPECT_EQ(item.rcItem.top, 0);
    EXPECT_EQ(item.rcItem.right, client.right);
    EXPECT_EQ(item.rcItem.bottom, client.bottom);
    drawRecords.push_back({item.itemAction, item.itemState});
  }
  return ConfigDialogProc(dialog, message, wParam, lParam);
}

// The OK button is drawn whole when painted, and again for each change of
// focus and of its held-down state, each time with the state it is in.
TEST_F(DialogWindow, OwnerDrawnButtonIsAskedToDrawOnEveryChange) {
  drawRecords.clear();
  size_t opened = 0;
  Then([&opened] { opened = drawRecords.size(); });
  sim_->keyDown(tick_, VK_TAB);
  tick_ += 100;
  sim_->press(tick_, VK_SHIFT);
  sim_->keyDown(tick_ + 10, VK_TAB);
  sim_->keyUp(tick_ + 50, VK_SHIFT);
  tick_ += 100;
  sim_->press(tick_, VK_SPACE);
  sim_->keyUp(tick_ + 50, VK_SPACE);
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIG), nullptr,
                            RecordingProc, 0),
            1);
  ASSERT_GE(opened, 2u);
  bool paintedWhole = false;
  for (size_t i = 0; i < opened; ++i)
    paintedWhole |= drawRecords[i].action == ODA_DRAWENTIRE && drawRecords[i].state == ODS_FOCUS;
  EXPECT_TRUE(paintedWhole) << "the first paint shows the focus";
  const DrawRecord expected[] = {
      {ODA_FOCUS, 0},                          // Tab takes the focus away
      {ODA_FOCUS, ODS_FOCUS},                  // Shift+Tab brings it back
      {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},  // Space goes down
      {ODA_SELECT, ODS_FOCUS},                 // Space comes up
  };
  ASSERT_EQ(drawRecords.size(), opened + 4);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawRecords[opened + i].action, expected[i].action) << i;
    EXPECT_EQ(drawRecords[opened + i].state, expected[i].state) << i;
  }
}

}  // namespace
