/*
 * dialog_scenario_test.cpp: the configuration dialog run for real through
 * DialogBoxParamA and the modal loop on the headless backend, driven by
 * scripted keys and clicks, with the settings file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "platform/backend/headless/headless.h"
#include "platform/win32.h"
#include "tests/config/dialog_run_fixture.h"

namespace {

constexpr int kOk = 2000, kLowPriority = 1000, kQuadrilateral = 1001, kHexagonal = 1002,
              kNoBalls = 1003;

class DialogScenario : public DialogRun {
 protected:
  void WriteSettings(const std::vector<uint8_t>& bytes) {
    std::ofstream out(SettingsPath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::optional<std::vector<uint8_t>> ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Scripts one key stroke 100 ms after the previous one.
  void Key(int key) {
    sim_->keyDown(tick_, key);
    tick_ += 100;
  }
  void ShiftTab() {
    sim_->press(tick_, VK_SHIFT);
    sim_->keyDown(tick_ + 10, VK_TAB);
    sim_->keyUp(tick_ + 50, VK_SHIFT);
    tick_ += 100;
  }
  // Clicks the middle of a control, found when the script reaches this point.
  void ClickControl(int id) {
    headless::Simulator* sim = sim_;
    DWORD when = tick_;
    sim_->at(when, [sim, id, when] {
      RECT r;
      GetWindowRect(GetDlgItem(Dialog(), id), &r);
      sim->click(when + 10, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    tick_ += 100;
  }
  static int FocusId() { return GetDlgCtrlID(GetFocus()); }
};

struct RoundTrip {
  const char* what;
  std::optional<std::vector<uint8_t>> stored;  // the file, if there is one
  bool hexagonal, lowPriority, noBalls;        // what the dialog shows
  std::vector<int> keys;                       // before the Space on OK
  uint8_t written;
};

TEST_F(DialogScenario, SettingsRoundTrips) {
  // A table laid out by hand, a case to a line or two.
  // clang-format off
  const RoundTrip cases[] = {
      {"no file gives the default", std::nullopt, true, false, false, {}, 0x01},
      {"an empty file gives the default", std::vector<uint8_t>{}, true, false, false, {}, 0x01},
      {"every option set", std::vector<uint8_t>{0xC1}, true, true, true, {}, 0xC1},
      {"bits 1 to 5 alone are quadrilateral", std::vector<uint8_t>{0x3E}, false, false, false, {},
       0x00},
      {"bit 0 with bit 1 shows hexagonal and drops bit 1", std::vector<uint8_t>{0x03}, true, false,
       false, {}, 0x01},
      {"only the first byte counts, and the save leaves one", std::vector<uint8_t>{0x41, 0, 0},
       true, false, true, {}, 0x41},
      {"quadrilateral hands without balls", std::nullopt, true, false, false,
       {VK_TAB, VK_UP, VK_TAB, VK_TAB, VK_SPACE, VK_TAB}, 0x40},
  };
  // clang-format on
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.stored) WriteSettings(*c.stored);
    Then([&c] {
      EXPECT_EQ(FocusId(), kOk);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kHexagonal), c.hexagonal ? 1u : 0u);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kQuadrilateral), c.hexagonal ? 0u : 1u);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kLowPriority), c.lowPriority ? 1u : 0u);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kNoBalls), c.noBalls ? 1u : 0u);
    });
    for (int key : c.keys) Key(key);
    Then([] { EXPECT_EQ(FocusId(), kOk); });
    Key(VK_SPACE);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{c.written});
  }
}

std::vector<int> commandIds;

// ConfigDialogProc, with the id of every WM_COMMAND kept.
INT_PTR CommandRecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commandIds.push_back(LOWORD(wParam));
  return ConfigDialogProc(dialog, message, wParam, lParam);
}

// Enter asks for IDOK, Esc and a close request for IDCANCEL; the dialog
// handles none of them, so it stays open and writes nothing.
TEST_F(DialogScenario, EnterEscAndCloseLeaveTheDialogOpen) {
  commandIds.clear();
  WriteSettings({0x81});
  HWND dialog = nullptr;
  Then([&dialog] { dialog = Dialog(); });
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  Then([&dialog] { PostMessageA(dialog, WM_CLOSE, 0, 0); });
  Then([&dialog] {
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(FocusId(), kOk);
  });
  EXPECT_NE(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIG), nullptr,
                            CommandRecordingProc, 0),
            1);  // the simulator stops the run; OK was never pressed
  EXPECT_EQ(commandIds, (std::vector<int>{IDOK, IDCANCEL, IDCANCEL}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{0x81});
}

// A settings file that cannot be read shows the default; one that cannot be
// written either makes OK say so: one line on stderr naming the file and the
// reason, and a message box over the dialog, which holds the keyboard until
// it is closed; the dialog then ends with 2 instead of 1.
TEST_F(DialogScenario, SaveThatFailsSaysSoAndEndsWithTwo) {
  std::filesystem::create_directory(SettingsPath());  // no byte to read, and no file to write
  Then([] {
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), kHexagonal), 1u);
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), kLowPriority), 0u);
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), kNoBalls), 0u);
  });
  HWND dialog = nullptr;
  Then([&dialog] { dialog = Dialog(); });
  Key(VK_SPACE);
  bool boxShown = false;
  const std::string path = SettingsPath();
  Then([&] {
    HWND box = Dialog();  // the focus is on the box's OK button
    ASSERT_NE(box, dialog);
    boxShown = true;
    EXPECT_EQ(GetParent(box), dialog) << "the box is owned by the dialog";
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog waits for the box";
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    char text[512] = {};
    GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
    EXPECT_EQ(std::string(text), "Nastavení se nepodařilo uložit.\n" + path);
    GetWindowTextA(box, text, sizeof text);
    EXPECT_EQ(std::string(text), "Šetřič obrazovky Brovelin");
    RECT b, d;
    GetWindowRect(box, &b);
    GetWindowRect(dialog, &d);
    // Centred over the dialog, to within a dialog unit or two of the layout.
    EXPECT_NEAR((b.left + b.right) / 2, (d.left + d.right) / 2, 3);
    EXPECT_NEAR((b.top + b.bottom) / 2, (d.top + d.bottom) / 2, 3);
  });
  Key(VK_RETURN);
  testing::internal::CaptureStderr();
  const INT_PTR result = Run();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(errors, "brovelin: cannot save the settings to " + path + ": Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
}

TEST_F(DialogScenario, ClickOnOkClosesWithResultOne) {
  ClickControl(kOk);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{0x01});
}

TEST_F(DialogScenario, ClicksToggleTheChoices) {
  ClickControl(kQuadrilateral);
  ClickControl(kNoBalls);
  ClickControl(kLowPriority);
  ClickControl(kLowPriority);
  Then([] {
    EXPECT_EQ(FocusId(), kLowPriority);  // a click takes the focus
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), kHexagonal), 0u);
  });
  ClickControl(kOk);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{0x40});
}

TEST_F(DialogScenario, TabVisitsTheTabStopsInTemplateOrder) {
  WriteSettings({0x00});  // quadrilateral: Tab enters the group at 1001
  const int forward[] = {kQuadrilateral, kLowPriority, kNoBalls, kOk, kQuadrilateral};
  for (int id : forward) {
    Key(VK_TAB);
    Then([id] { EXPECT_EQ(FocusId(), id); });
  }
  const int backward[] = {kOk, kNoBalls, kLowPriority, kQuadrilateral, kOk};
  for (int id : backward) {
    ShiftTab();
    Then([id] { EXPECT_EQ(FocusId(), id); });
  }
  Key(VK_SPACE);
  EXPECT_EQ(Run(), 1);
}

TEST_F(DialogScenario, TabEntersTheRadioGroupAtItsCheckedButton) {
  Key(VK_TAB);
  Then([] { EXPECT_EQ(FocusId(), kHexagonal); });
  ShiftTab();  // from 1002, which is no tab stop, back out of the group
  Then([] { EXPECT_EQ(FocusId(), kOk); });
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_TAB);
  Then([] { EXPECT_EQ(FocusId(), kOk); });
  Key(VK_SPACE);
  EXPECT_EQ(Run(), 1);
}

// Arrows move within the group, skip the group box and the logo, wrap, and
// click the radio button they reach; the check boxes and OK are groups of one.
TEST_F(DialogScenario, ArrowsStayInTheirGroup) {
  struct Step {
    int key, focus;
    bool hexagonal;
  } radioSteps[] = {
      {VK_UP, kQuadrilateral, false},   {VK_UP, kHexagonal, true},
      {VK_DOWN, kQuadrilateral, false}, {VK_RIGHT, kHexagonal, true},
      {VK_LEFT, kQuadrilateral, false},
  };
  Key(VK_TAB);
  for (const Step& s : radioSteps) {
    Key(s.key);
    Then([s] {
      EXPECT_EQ(FocusId(), s.focus);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kHexagonal), s.hexagonal ? 1u : 0u);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kQuadrilateral), s.hexagonal ? 0u : 1u);
    });
  }
  Key(VK_TAB);
  Key(VK_DOWN);  // each check box is a group of its own
  Then([] {
    EXPECT_EQ(FocusId(), kLowPriority);
    EXPECT_EQ(IsDlgButtonChecked(Dialog(), kLowPriority), 0u);
  });
  Key(VK_TAB);
  Key(VK_UP);
  Then([] { EXPECT_EQ(FocusId(), kNoBalls); });
  Key(VK_TAB);
  Then([] { EXPECT_EQ(FocusId(), kOk); });
  Key(VK_UP);  // OK is a group of its own
  Then([] { EXPECT_EQ(FocusId(), kOk); });
  Key(VK_SPACE);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{0x00});
}

// A radio button that cannot take the focus is still clicked by BM_CLICK; the
// walk over its group that clears the others visits each control once (the
// group box and the logo can take the focus, so the walk used to circle them
// for ever) and ends.
TEST_F(DialogScenario, ClickOnARadioButtonThatCannotTakeTheFocusClearsItsGroupOnce) {
  const struct {
    const char* what;
    void (*unfocusable)(HWND button);
  } cases[] = {
      {"disabled", [](HWND button) { EnableWindow(button, FALSE); }},
      {"hidden", [](HWND button) { ShowWindow(button, SW_HIDE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Then([&c] {
      HWND quadrilateral = GetDlgItem(Dialog(), kQuadrilateral);
      c.unfocusable(quadrilateral);
      SendMessageA(quadrilateral, BM_CLICK, 0, 0);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kQuadrilateral), 1u);
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), kHexagonal), 0u);
    });
    Key(VK_SPACE);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadSettings(), std::vector<uint8_t>{0x00});
  }
}

TEST_F(DialogScenario, MissingTemplateFails) {
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2004), nullptr,
                            ConfigDialogProc, 0),
            -1);
}

}  // namespace
