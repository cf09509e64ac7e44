/*
 * calls_fixture.h: one run of the saver on a fresh simulator with every
 * platform call recorded, and a settings folder of the test's own.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "scene/scene_state.h"
#include "tests/calls/call_match.h"

class SaverCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brovelin-calls-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    calltrace::ResetLog();
  }

  // A fresh layer, host and scene; the record starts empty.
  headless::Simulator& install(headless::Config config = headless::Config()) {
    sim_ = &headless::Install(config);
    ResetHostState();
    sceneState = SceneState();
    calltrace::ResetLog();
    return *sim_;
  }
  DWORD after(DWORD ms) const { return start() + ms; }
  DWORD start() const { return headless::Config().startTick; }
  int run(const std::string& arguments) {
    std::string text = arguments;
    return SaverMain(GetModuleHandleA(nullptr), text.data());
  }
  // Control Panel's preview window of 152 x 112 pixels, foreign and top-level.
  platform::NativeId previewParent() {
    return sim_->createForeign("ControlPanelPreview", "Display Properties",
                               RECT{200, 150, 352, 262});
  }
  std::string settingsFile() const { return folder_ + "/Brovelin.ini"; }

  headless::Simulator* sim_ = nullptr;
  std::string folder_;
};
