/*
 * scene_run.h: one short run of the saver on a fresh simulator, full screen
 * or as a preview, ended by a key or by the preview window going away; the
 * GDI objects it made must all be gone when it has ended.
 */
#pragma once

#include <cstdlib>
#include <string>

#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "scene/scene_state.h"
#include "tests/fuzz/fuzz_input.h"

namespace fuzz {

struct SceneRun {
  int bitsPerPixel = 32;
  bool preview = false;
  DWORD endAfterMs = 100;  // two frames
};

inline int RunScene(const SceneRun& run) {
  const ScopedFolder settings;  // set-up reads the settings file, which is not there
  setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
  ResetHostState();
  platform::UnregisterAllModules();
  sceneState = SceneState();
  headless::Config config;
  config.screenWidth = 320;  // the smallest full screen
  config.screenHeight = 240;
  config.bitsPerPixel = run.bitsPerPixel;
  config.runLimitMs = 5000;
  headless::Simulator& sim = headless::Install(config);
  const int objectsBefore = platform::LiveGdiObjectCount();
  std::string text = "/s";
  if (run.preview) {
    platform::NativeId parent =
        sim.createForeign("Preview", "Display Properties", RECT{10, 10, 162, 122});
    text = "/p " + std::to_string(parent);
    sim.destroyForeign(sim.now() + run.endAfterMs, parent);
  } else {
    sim.keyDown(sim.now() + run.endAfterMs, 'A');
  }
  const int code = SaverMain(GetModuleHandleA(nullptr), text.data());
  if (code != 0) Fail("the run did not end as a key or a closed preview ends it");
  if (platform::LiveGdiObjectCount() != objectsBefore) Fail("the run left GDI objects behind");
  return code;
}

}  // namespace fuzz
