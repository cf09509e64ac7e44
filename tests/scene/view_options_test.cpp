/*
 * view_options_test.cpp: the frame-rate display (-fps) and the enlarged
 * full-screen square (-scale), their arithmetic as tables and their frames
 * through a real window on the headless display.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/internal.h"
#include "scene/clock_frame.h"
#include "scene/drift.h"
#include "scene/frame_rate.h"
#include "scene/scene_options.h"
#include "scene/scene_state.h"
#include "scene/square_zoom.h"
#include "tests/scene/scene_fixture.h"

namespace {

headless::NativeId Id(HWND window) { return reinterpret_cast<headless::NativeId>(window); }

TEST(FrameRate, TenthsOfFramesPerSecond) {
  const struct {
    int frames;
    DWORD elapsed;
    int tenths;
  } cases[] = {
      {25, 1000, 250},  // the 40 ms timer
      {25, 1040, 240},  // a second that ran long
      {26, 1040, 250},     {1, 1000, 10},
      {0, 1000, 0},        {3, 1999, 15},  // rounded to the nearest tenth
      {10, 0, 0},                          // no time: no figure to divide by
      {1000, 1000, 10000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameRateTenths(c.frames, c.elapsed), c.tenths) << c.frames << " in " << c.elapsed;
  }
}

TEST(FrameRate, Text) {
  const struct {
    int tenths;
    const char* text;
  } cases[] = {{250, "FPS: 25.0"},
               {0, "FPS: 0.0"},
               {9, "FPS: 0.9"},
               {1234, "FPS: 123.4"},
               {99999, "FPS: 9999.9"}};
  for (const auto& c : cases) {
    char text[kFrameRateTextSize];
    EXPECT_EQ(FormatFrameRate(c.tenths, text), static_cast<int>(std::string(c.text).size()));
    EXPECT_STREQ(text, c.text);
  }
}

TEST(SquareZoom, FittingScaleShrinksUntilTheSquareFits) {
  const struct {
    int requested;
    LONG width, height;
    int square, factor;
  } cases[] = {
      {2, 1024, 768, 326, 2},                            // 652 fits
      {3, 1024, 768, 326, 2},                            // 978 is taller than 768
      {4, 3840, 2160, 326, 4},                           // 1304 fits a 4K screen
      {4, 1920, 1080, 326, 3}, {4, 1920, 1080, 226, 4},  // without balls the square is smaller
      {2, 651, 652, 326, 1},                             // one pixel too narrow
      {2, 652, 652, 326, 2},                             // exactly fits
      {1, 320, 240, 326, 1},                             // never below 1, even when nothing fits
      {3, 320, 240, 326, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittingScale(c.requested, c.width, c.height, c.square), c.factor)
        << c.requested << " on " << c.width << "x" << c.height;
  }
}

// Full screen at 1024 by 768, scale 2: the square is stretched to 652 and
// lands where the drift path puts a 652 square, in one transfer; on a
// palette display as on any other.
TEST_F(SceneWindowTest, ScaleShowsTheSquareLargerOnTheDriftPath) {
  for (int bits : {32, 8}) {
    SCOPED_TRACE(bits);
    sceneOptions.squareScale = 2;
    headless::Config config;
    config.bitsPerPixel = bits;
    Open(config);
    ValidateRect(window, nullptr);
    sceneState.driftPhases = DriftPhases();
    const int presents = sim->presentCount(Id(window));
    DrawClockFrame(window, FrameKind::TimerTick);
    EXPECT_EQ(sim->presentCount(Id(window)), presents + 1);
    const RECT r = sim->lastPresentRect(Id(window));
    DriftPhases first;
    StepDriftPhases(first);
    const POINT at = DriftPosition(first, 1024, 768, 652);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    EXPECT_EQ(r.right - r.left, 652);
    EXPECT_EQ(r.bottom - r.top, 652);
    // Each pixel of the square became a 2 by 2 block.
    for (int y = 0; y < 326; y += 7)
      for (int x = 0; x < 326; x += 5) {
        const uint32_t square = SquarePixel(x, y);
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            ASSERT_EQ(sim->pixel(Id(window), at.x + 2 * x + dx, at.y + 2 * y + dy), square)
                << x << "," << y;
      }
    Close();
  }
}

// The preview keeps its own scaling; a full screen too small for the
// enlarged square shows it as large as fits.
TEST_F(SceneWindowTest, ScaleLeavesThePreviewAloneAndFitsTheScreen) {
  const struct {
    int width, height, scale;
    LONG shown;
  } cases[] = {{152, 112, 4, 112}, {1024, 768, 4, 652}, {640, 480, 2, 326}};
  for (const auto& c : cases) {
    sceneOptions.squareScale = c.scale;
    Open(headless::Config(), -1, c.width, c.height);
    DrawClockFrame(window, FrameKind::TimerTick);
    const RECT r = sim->lastPresentRect(Id(window));
    EXPECT_EQ(r.bottom - r.top, c.shown) << c.width << "x" << c.height;
    Close();
  }
}

// Two seconds of the 40 ms timer: the figure reads 25 frames a second, it
// sits at the bottom left in white, and the window's GDI objects stay as
// many as set-up made and are all gone at the end.
TEST_F(SceneWindowTest, FrameRateShowsTwentyFiveAtTheBottomLeft) {
  for (const auto& size : {std::pair{1024, 768}, std::pair{152, 112}}) {
    sceneOptions.showFrameRate = true;
    headless::Config config;
    config.runLimitMs = 2100;
    Open(config, -1, size.first, size.second);
    const int afterSetUp = platform::LiveGdiObjectCount();
    EXPECT_STREQ(FrameRateText(), "");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    EXPECT_STREQ(FrameRateText(), "FPS: 25.0");
    EXPECT_EQ(platform::LiveGdiObjectCount(), afterSetUp);
    int white = 0, lowest = 0;
    for (int y = size.second - 20; y < size.second; ++y)
      for (int x = 0; x < 80; ++x)
        if (sim->pixel(Id(window), x, y) == 0xFFFFFF) ++white, lowest = y;
    EXPECT_GT(white, 40) << size.first;
    EXPECT_GE(lowest, size.second - 8) << "the text sits at the bottom";
    Close();
    EXPECT_EQ(platform::LiveGdiObjectCount(), 0);
  }
}

// Without -fps nothing is drawn at the bottom left but what the square brings.
TEST_F(SceneWindowTest, NoFrameRateWithoutTheOption) {
  headless::Config config;
  config.runLimitMs = 1100;
  Open(config);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  for (int y = 748; y < 768; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(sim->pixel(Id(window), x, y), 0u) << x << "," << y;
}

}  // namespace
