/*
 * dialog_run_fixture.h: the configuration dialog run for real through
 * DialogBoxParamA on a fresh headless screen, with the settings file in a
 * temporary folder and steps scripted 100 ms apart.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "config/config_dialog.h"
#include "platform/backend/headless/headless.h"
#include "platform/win32.h"

class DialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brovelin-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    headless::Config config;
    config.runLimitMs = 5000;
    sim_ = &headless::Install(config);
    tick_ = sim_->now() + 100;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs step inside the modal loop, after what is scripted so far.
  void Then(std::function<void()> step) {
    sim_->at(tick_, std::move(step));
    tick_ += 100;
  }
  INT_PTR Run(HWND owner = nullptr) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIG), owner,
                           ConfigDialogProc, 0);
  }
  static HWND Dialog() { return GetParent(GetFocus()); }
  std::string SettingsPath() const { return folder_ + "/Brovelin.ini"; }

  std::string folder_;
  headless::Simulator* sim_ = nullptr;
  DWORD tick_ = 0;
};
