/*
 * scene_fixture.h: a headless display with one window whose procedure is the
 * clock scene's, as the saver window would hand it every message, and a
 * settings folder of the test's own.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/win32.h"

class SceneWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs the simulator, writes the settings byte (none: no file) and
  // creates the window, which sets the scene up.
  void Open(const headless::Config& config, int settingsByte = -1, int width = 1024,
            int height = 768);
  void Close();  // destroys the window, which tears the scene down

  headless::Simulator* sim = nullptr;
  HWND window = nullptr;
  std::string configHome;
};

// The pixel at (x, y) of the square's memory DC, as 0x00RRGGBB.
uint32_t SquarePixel(int x, int y);
