/*
 * fuzz_dialog.cpp: a dialog template from the input through the real
 * configuration dialog on the simulator: DialogBoxParamA creates it and its
 * controls, a script from the input presses keys and clicks about it, and
 * the run ends by EndDialog (or the simulator's run limit).  The dialog must
 * fit on the screen, and every window and GDI object it made must be gone
 * afterwards, but for the dialog's brush, which only OK releases.
 *
 * The input is the script, the separator, then the template.
 */
#include <cstdlib>
#include <vector>

#include "config/config_dialog.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "platform/user/dialog_template.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/resource_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

HWND Dialog() { return FindWindowA("#32770", nullptr); }

// A click at (x, y) per mille of the dialog's window, or outside it.
void ClickWithin(headless::Simulator& sim, uint8_t x, uint8_t y, int button) {
  RECT r = {};
  HWND dialog = Dialog();
  if (!dialog || !GetWindowRect(dialog, &r)) return;
  const int px = r.left + (r.right - r.left + 40) * x / 255 - 20;
  const int py = r.top + (r.bottom - r.top + 40) * y / 255 - 20;
  sim.click(sim.now() + 1, px, py, button);
}

// Whatever the template asks for, the dialog gets no more than a screen.
void CheckFitsTheScreen(const headless::Config& config) {
  RECT r = {};
  HWND dialog = Dialog();
  if (!dialog || !GetWindowRect(dialog, &r)) return;
  if (r.right - r.left > config.screenWidth || r.bottom - r.top > config.screenHeight)
    fuzz::Fail("the dialog is larger than the screen");
}

void Script(headless::Simulator& sim, const headless::Config& config, fuzz::Input& script) {
  static const int kKeys[] = {VK_TAB,  VK_LEFT,  VK_RIGHT,  VK_UP,
                              VK_DOWN, VK_SPACE, VK_RETURN, VK_ESCAPE};
  sim.at(sim.now() + 10, [config] { CheckFitsTheScreen(config); });
  DWORD tick = sim.now() + 50;
  for (int step = 0; step < 24 && !script.done(); ++step, tick += 50) {
    const uint8_t op = script.byte();
    const uint8_t a = script.byte(), b = script.byte();
    switch (op % 5) {
      case 0: sim.keyDown(tick, kKeys[a % 8]); break;
      case 1:
        sim.press(tick, VK_SHIFT);
        sim.keyDown(tick + 1, VK_TAB);
        sim.keyUp(tick + 30, VK_SHIFT);
        break;
      case 2: sim.at(tick, [&sim, a, b] { ClickWithin(sim, a, b, 1); }); break;
      case 3: sim.moveCursor(tick, a * 4, b * 3); break;
      case 4:
        sim.at(tick, [] {
          if (HWND d = Dialog()) PostMessageA(d, WM_CLOSE, 0, 0);
        });
        break;
    }
  }
  sim.at(tick + 100, [] {
    if (HWND d = Dialog()) EndDialog(d, IDCANCEL);
  });
}

// Fonts are cached for the process and rendered at the template's size, so a
// template asks for sizes a dialog could use; a 20,000-point font alone takes
// gigabytes of glyph masks.  (The template reader alone takes any size.)
bool ReasonableFont(const std::vector<uint8_t>& block) {
  platform::DialogTemplate parsed;
  if (!platform::ParseDialogTemplate(block.data(), block.size(), &parsed)) return true;
  return parsed.pointSize <= 72;
}

}  // namespace

// fontconfig keeps its configuration and caches for the process, in a form
// the leak checker cannot follow; a first dialog made here loads them before
// the inputs are checked for leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const uint8_t escape[] = {0, 7, 0};
  LLVMFuzzerTestOneInput(escape, sizeof escape);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto blocks = fuzz::SplitBlocks(data, size, 2);
  if (blocks.size() > 1 && !ReasonableFont(blocks[1])) return 0;
  const fuzz::ScopedFolder settings;  // OK saves the settings file there
  setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
  headless::Config config;
  config.runLimitMs = 4000;
  headless::Simulator& sim = headless::Install(config);
  const int objectsBefore = platform::LiveGdiObjectCount();
  fuzz::Input script(blocks[0].data(), blocks[0].size());
  Script(sim, config, script);
  if (blocks.size() > 1) fuzz::ReplaceResource(fuzz::kDialogType, IDD_CONFIG, blocks[1]);
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIG),
                                         nullptr, ConfigDialogProc, 0);
  fuzz::RestoreResources();
  if (Dialog()) fuzz::Fail("the dialog outlived its modal loop");
  const int kept = result == 1 ? 0 : 1;  // the brush stays when OK was not pressed
  if (platform::LiveGdiObjectCount() > objectsBefore + kept)
    fuzz::Fail("the dialog left GDI objects behind");
  return 0;
}
