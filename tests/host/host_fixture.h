/*
 * host_fixture.h: a fresh headless simulator and host state for one scenario,
 * with the stand-ins and scripted endings the host tests share.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"

constexpr DWORD kPreviewWidth = 152;
constexpr DWORD kPreviewHeight = 112;

// Resets the whole layer and the host around one run of SaverMain.
class HostScenario {
 public:
  explicit HostScenario(bool win9x = false, headless::Config config = headless::Config())
      : sim_(Install(win9x, config)), start_(sim_.now()) {}
  ~HostScenario() { Forget(); }

  headless::Simulator& sim() { return sim_; }
  HINSTANCE instance() { return GetModuleHandleA(nullptr); }
  // A tick relative to the start of the scenario.
  DWORD at(DWORD offset) const { return start_ + offset; }

  int run(const std::string& argumentText) {
    std::string text = argumentText;
    return SaverMain(instance(), text.data());
  }

  // Control Panel's preview window, top-level and foreign.
  platform::NativeId foreignPreviewWindow() {
    if (!preview_)
      preview_ = sim_.createForeign("ControlPanelPreview", "Display Properties",
                                    RECT{200, 150, 200 + kPreviewWidth, 150 + kPreviewHeight});
    return preview_;
  }

  // Ends whatever mode runs: the dialog with dialogResult, then a key for the
  // full screen, then the preview window goes away.
  void scriptEndOfEveryMode(int dialogResult) {
    sim_.at(at(300), [dialogResult] {
      if (HWND dialog = FindWindowA("#32770", nullptr)) EndDialog(dialog, dialogResult);
    });
    sim_.keyDown(at(400), 'A');
    if (preview_) sim_.destroyForeign(at(500), preview_);
  }

  HWND window() const { return hostState.saverWindow; }

 private:
  static headless::Simulator& Install(bool win9x, headless::Config config) {
    Forget();
    // The configuration dialog may save its settings file; keep it out of $HOME.
    setenv("XDG_CONFIG_HOME", ::testing::TempDir().c_str(), 1);
    config.win9x = win9x;
    return headless::Install(config);
  }
  static void Forget() {
    ResetHostState();
    sceneOptions = SceneOptions();
    platform::UnregisterAllModules();
    platform::ClearRegistry();
  }

  headless::Simulator& sim_;
  DWORD start_;
  platform::NativeId preview_ = 0;
};

inline HWND AsWindow(platform::NativeId id) { return reinterpret_cast<HWND>(id); }
