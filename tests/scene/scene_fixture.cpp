/*
 * scene_fixture.cpp: the window and settings folder shared by the scene's
 * scenario tests.
 */
#include "tests/scene/scene_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_state.h"
#include "host/saver_host.h"
#include "scene/clock_scene.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"

namespace {

// Gives each scene test a private settings folder and a real window on the headless display. SetUp
// points XDG_CONFIG_HOME at a fresh folder; Open then installs a simulator, resets the global host
// and scene state and creates the window, and Close destroys it. A test may repeat Open and Close,
// while TearDown closes a window left open.
constexpr const char* kClassName = "SceneTestWindow";

}  // namespace

void SceneWindowTest::SetUp() {
  char pattern[] = "/tmp/brovelin-scene-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  configHome = pattern;
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
}

void SceneWindowTest::TearDown() {
  if (window && IsWindow(window)) Close();
  sceneOptions = SceneOptions();
  std::remove((configHome + "/Brovelin.ini").c_str());
  // rmdir removes only an empty folder, so the settings file has to go first.
  rmdir(configHome.c_str());
}

void SceneWindowTest::Open(const headless::Config& config, int settingsByte, int width,
                           int height) {
  sim = &headless::Install(config);
  ResetHostState();
  sceneState = SceneState();
  // A negative value writes nothing. The write comes before the window, whose creation sets the
  // scene up.
  if (settingsByte >= 0) {
    FILE* f = std::fopen((configHome + "/Brovelin.ini").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputc(settingsByte, f);
    std::fclose(f);
  }
  hostState.instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = ClockSceneProc;
  wc.hInstance = hostState.instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  ASSERT_NE(RegisterClassA(&wc), 0);
  window = CreateWindowExA(0, kClassName, "scene", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, hostState.instance, nullptr);
  ASSERT_NE(window, nullptr);
  hostState.saverWindow = window;
}

void SceneWindowTest::Close() {
  DestroyWindow(window);
  window = nullptr;
}

uint32_t SquarePixel(int x, int y) {
  const COLORREF c = GetPixel(sceneState.squareSurface.dc, x, y);
  // COLORREF keeps red in the low byte, so the channels are reordered: RGB(0, 160, 236) becomes
  // 0x0000A0EC.
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
