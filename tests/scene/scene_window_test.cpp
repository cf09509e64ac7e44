/*
 * scene_window_test.cpp: set-up, tear-down, the palette path, pacing and the
 * transfer, run through a real window on the headless display.
 */
#include <gtest/gtest.h>

#include "platform/internal.h"
#include "scene/clock_frame.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace {

headless::Config FullScreen() { return headless::Config(); }

// Every drawn frame with balls moves the radius scale by one step from 5.
int FramesDrawn() { return static_cast<int>((5.0 - sceneState.ringRadiusScale) / 0.000199 + 0.5); }

BITMAP BitmapInfo(HBITMAP bitmap) {
  BITMAP bm = {};
  GetObjectA(bitmap, sizeof bm, &bm);
  return bm;
}

TEST_F(SceneWindowTest, SquareMeasures326WithBallsAnd226Without) {
  const struct {
    int settings;
    LONG size;
  } cases[] = {{-1, 326}, {0x01, 326}, {0x40, 226}, {0xC1, 226}};
  for (const auto& c : cases) {
    Open(FullScreen(), c.settings);
    EXPECT_EQ(BitmapInfo(sceneState.squareSurface.bitmap).bmWidth, c.size) << c.settings;
    EXPECT_EQ(BitmapInfo(sceneState.squareSurface.bitmap).bmHeight, c.size) << c.settings;
    Close();
  }
}

TEST_F(SceneWindowTest, EightBitDisplayBuildsThePaletteFromTheFace) {
  headless::Config config;
  config.bitsPerPixel = 8;
  Open(config);
  EXPECT_EQ(sceneState.paletteMode, 1);
  ASSERT_NE(sceneState.palette, nullptr);
  PALETTEENTRY entries[220] = {};
  EXPECT_EQ(GetPaletteEntries(sceneState.palette, 0, 220, entries), 220u);
  EXPECT_EQ(entries[0].peRed + entries[0].peGreen + entries[0].peBlue, 0) << "black first";
  EXPECT_EQ(entries[1].peRed & entries[1].peGreen & entries[1].peBlue, 255) << "white second";
  // The face and its mask are DIB sections holding the resource pixels.
  EXPECT_NE(BitmapInfo(sceneState.faceSurface.bitmap).bmBits, nullptr);
  EXPECT_EQ(BitmapInfo(sceneState.faceSurface.bitmap).bmBitsPixel, 8);
  EXPECT_NE(BitmapInfo(sceneState.maskSurface.bitmap).bmBits, nullptr);
  EXPECT_EQ(BitmapInfo(sceneState.maskSurface.bitmap).bmBitsPixel, 1);
  // The ball sheet is loaded for the display, as on every other depth.
  ASSERT_NE(sceneState.ballSheetSurface.bitmap, nullptr);
  EXPECT_EQ(BitmapInfo(sceneState.ballSheetSurface.bitmap).bmBits, nullptr);
  EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 1);
}

// A section that comes back without pixel memory is given up, and the image
// is loaded for the display instead: the face and the mask keep their pixels,
// and the sections given up are not left behind.
TEST_F(SceneWindowTest, SectionsWithoutMemoryFallBackToLoadedBitmaps) {
  headless::Config config;
  config.bitsPerPixel = 8;
  config.sectionMemory = false;
  Open(config);
  EXPECT_NE(sceneState.palette, nullptr) << "the palette path is still taken";
  const struct {
    DrawingSurface& surface;
    WORD bitsPerPixel;
    COLORREF dot, field;  // the 12 o'clock dot's body at (111, 29), the corner
  } images[] = {
      {sceneState.faceSurface, 8, RGB(0, 160, 236), RGB(0, 0, 0)},
      {sceneState.maskSurface, 1, RGB(0, 0, 0), RGB(255, 255, 255)},
  };
  for (const auto& image : images) {
    const BITMAP bm = BitmapInfo(image.surface.bitmap);
    EXPECT_EQ(bm.bmWidth, 226) << image.bitsPerPixel;
    EXPECT_EQ(bm.bmHeight, 226) << image.bitsPerPixel;
    EXPECT_EQ(bm.bmBitsPixel, image.bitsPerPixel);
    EXPECT_EQ(bm.bmBits, nullptr) << "loaded for the display, not a section";
    EXPECT_EQ(GetPixel(image.surface.dc, 111, 29), image.dot) << image.bitsPerPixel;
    EXPECT_EQ(GetPixel(image.surface.dc, 0, 0), image.field) << image.bitsPerPixel;
  }
  DrawClockFrame(window, FrameKind::TimerTick);
  Close();
  EXPECT_EQ(platform::LiveGdiObjectCount(), 0);
}

// A device bitmap (from LoadBitmapA) has no pixel memory of its own to show;
// a DIB section has.
TEST_F(SceneWindowTest, OtherDepthsLoadBitmapsAndHaveNoPalette) {
  for (int bits : {4, 15, 16, 24, 32}) {
    headless::Config config;
    config.bitsPerPixel = bits;
    Open(config);
    EXPECT_EQ(sceneState.paletteMode, 0) << bits;
    EXPECT_EQ(sceneState.palette, nullptr) << bits;
    for (HBITMAP bitmap : {sceneState.faceSurface.bitmap, sceneState.maskSurface.bitmap,
                           sceneState.ballSheetSurface.bitmap}) {
      ASSERT_NE(bitmap, nullptr) << bits;
      EXPECT_EQ(BitmapInfo(bitmap).bmBits, nullptr) << bits << " bits: not a DIB section";
    }
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 0) << bits;
    Close();
  }
}

// The window about to become active realises its palette again and asks for
// a repaint that starts from a black background.
TEST_F(SceneWindowTest, QueryNewPaletteRepaintsFromAnErasedWindow) {
  headless::Config config;
  config.bitsPerPixel = 8;
  Open(config);
  const auto id = reinterpret_cast<headless::NativeId>(window);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  RECT all = {0, 0, 1024, 768};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  ValidateRect(window, nullptr);
  ASSERT_EQ(sim->pixel(id, 5, 5), 0x00FFFFFFu);
  EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 1);
  UpdateWindow(window);
  EXPECT_EQ(sim->pixel(id, 5, 5), 0u) << "the repaint erased the window first";
  EXPECT_EQ(sim->pixel(id, 1023, 767), 0u);
}

// The rings start from the tick count at creation; the other scenarios all
// open at tick 100000, whose low two bits are 0 like those of tick 0.
TEST_F(SceneWindowTest, RingsStartFromTheTickAtCreation) {
  const struct {
    DWORD tick;
    float ring3, ring7;
  } cases[] = {{100000, 0.0f, 0.0f},
               {100001, 2.3561945f, 5.4977875f},
               {100002, 0.75f, 1.75f},
               {100003, 1.5f, 3.5f}};
  for (const auto& c : cases) {
    headless::Config config;
    config.startTick = c.tick;
    Open(config, 0x40);  // no balls: the rings are still set, and then stay
    DrawClockFrame(window, FrameKind::TimerTick);
    EXPECT_EQ(sceneState.ringAngles[3], c.ring3) << c.tick;
    EXPECT_EQ(sceneState.ringAngles[7], c.ring7) << c.tick;
    Close();
  }
}

TEST_F(SceneWindowTest, GdiObjectsReturnToZeroAndStayConstantAcrossFrames) {
  for (int bits : {32, 8}) {
    headless::Config config;
    config.bitsPerPixel = bits;
    Open(config);
    const int afterSetUp = platform::LiveGdiObjectCount();
    for (int frame = 0; frame < 1000; ++frame) DrawClockFrame(window, FrameKind::TimerTick);
    EXPECT_EQ(platform::LiveGdiObjectCount(), afterSetUp) << bits << " bits";
    Close();
    EXPECT_EQ(platform::LiveGdiObjectCount(), 0) << bits << " bits";
  }
}

TEST_F(SceneWindowTest, FullScreenHidesTheCursorOnceAndShowsItAgain) {
  const struct {
    int width;
    int hiddenBy;
  } cases[] = {{1024, 1}, {320, 1}, {319, 0}, {152, 0}};
  for (const auto& c : cases) {
    headless::Install(FullScreen());
    const int before = platform::CursorDisplayCount();
    Open(FullScreen(), -1, c.width, 200);
    EXPECT_EQ(platform::CursorDisplayCount(), before - c.hiddenBy) << c.width;
    Close();
    EXPECT_EQ(platform::CursorDisplayCount(), before) << c.width;
  }
}

TEST_F(SceneWindowTest, TimerDrivesOneFramePerFortyMilliseconds) {
  headless::Config config;
  config.runLimitMs = 420;
  Open(config);
  EXPECT_EQ(sceneState.frameTimerId, 1u);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  // The first paint, then the ticks at 40, 80, ..., 400.
  EXPECT_EQ(FramesDrawn(), 11);
}

TEST_F(SceneWindowTest, APaintBetweenTicksDrawsAndAdvancesTheAnimation) {
  Open(FullScreen());
  ValidateRect(window, nullptr);  // no erase pending from the creation
  DrawClockFrame(window, FrameKind::TimerTick);
  const float ring0 = sceneState.ringAngles[0];
  const double xPhase = sceneState.driftPhases.xPhase;
  const int presents = sim->presentCount(reinterpret_cast<headless::NativeId>(window));
  sim->advance(5);
  InvalidateRect(window, nullptr, FALSE);
  DrawClockFrame(window, FrameKind::PaintRequest);
  EXPECT_EQ(sim->presentCount(reinterpret_cast<headless::NativeId>(window)), presents + 1);
  EXPECT_EQ(sceneState.ringAngles[0], ring0 + 0.03f);
  EXPECT_GT(sceneState.driftPhases.xPhase, xPhase);
}

TEST_F(SceneWindowTest, RepaintChainDrawsOnlyPastFortyMillisecondsAcrossTheWrap) {
  headless::Config config;
  config.win9x = true;
  config.startTick = 16;
  Open(config);
  EXPECT_EQ(sceneState.frameTimerId, 0u) << "the 9x family starts no timer";
  ValidateRect(window, nullptr);  // no erase pending from the creation
  const auto id = reinterpret_cast<headless::NativeId>(window);
  sceneState.lastFrameTick = 4294967280u;  // 2^32 - 16
  const int presents = sim->presentCount(id);
  const float ring0 = sceneState.ringAngles[0];
  DrawClockFrame(window, FrameKind::PaintRequest);  // 32 ms after: not due
  EXPECT_EQ(sim->presentCount(id), presents);
  EXPECT_EQ(sceneState.ringAngles[0], ring0);
  sim->advance(9);
  DrawClockFrame(window, FrameKind::PaintRequest);  // 41 ms after: due
  EXPECT_EQ(sim->presentCount(id), presents + 1);
  EXPECT_EQ(sceneState.lastFrameTick, 25u);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE))
      << "every paint asks for the next one";
}

TEST_F(SceneWindowTest, RepaintChainPacesFramesThroughTheMessageLoop) {
  headless::Config config;
  config.win9x = true;
  config.runLimitMs = 420;
  Open(config);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  // The first paint draws at once, then at most one frame per 41 ms of the
  // virtual clock: 11 at most in 420 ms.
  EXPECT_GE(FramesDrawn(), 9);
  EXPECT_LE(FramesDrawn(), 11);
}

TEST_F(SceneWindowTest, TransferFollowsTheClientWidth) {
  const struct {
    int width;
    LONG left;
    const char* why;
  } cases[] = {
      {320, 0, "full screen: the square at (-3, -85), clipped to the client"},
      {319, 39, "preview: 240 high, centred across"},
  };
  for (const auto& c : cases) {
    Open(FullScreen(), -1, c.width, 240);
    DrawClockFrame(window, FrameKind::TimerTick);
    EXPECT_EQ(sim->lastPresentRect(reinterpret_cast<headless::NativeId>(window)).left, c.left)
        << c.why;
    Close();
  }
}

TEST_F(SceneWindowTest, PreviewShowsTheSquareScaledIntoTheMiddle) {
  const struct {
    int width, height;
    RECT expected;
    const char* why;
  } cases[] = {
      {152, 112, {20, 0, 132, 112}, "Control Panel's preview"},
  };
  for (const auto& c : cases) {
    Open(FullScreen(), -1, c.width, c.height);
    const auto id = reinterpret_cast<headless::NativeId>(window);
    DrawClockFrame(window, FrameKind::TimerTick);
    const RECT r = sim->lastPresentRect(id);
    EXPECT_EQ(r.left, c.expected.left) << c.why;
    EXPECT_EQ(r.top, c.expected.top) << c.why;
    EXPECT_EQ(r.right, c.expected.right) << c.why;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
    EXPECT_EQ(sceneState.driftPhases.xPhase, 0.0) << "the drift stands still in the preview";
    Close();
  }
}

TEST_F(SceneWindowTest, FullScreenFrameLandsAtTheDriftPosition) {
  Open(FullScreen());
  sceneState.driftPhases = DriftPhases();
  DrawClockFrame(window, FrameKind::TimerTick);
  const RECT r = sim->lastPresentRect(reinterpret_cast<headless::NativeId>(window));
  EXPECT_EQ(r.left, 350);
  EXPECT_EQ(r.top, 441);
  EXPECT_EQ(r.right - r.left, 326);
  EXPECT_EQ(r.bottom - r.top, 326);
}

TEST_F(SceneWindowTest, EraseBackgroundPaintsTheClientBlack) {
  Open(FullScreen());
  const auto id = reinterpret_cast<headless::NativeId>(window);
  HDC dc = GetDC(window);
  RECT all = {0, 0, 1024, 768};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &all, white);
  ReleaseDC(window, dc);
  ASSERT_EQ(sim->pixel(id, 5, 5), 0x00FFFFFFu);
  SendMessageA(window, WM_ERASEBKGND, 0, 0);
  EXPECT_EQ(sim->pixel(id, 5, 5), 0u);
  EXPECT_EQ(sim->pixel(id, 1023, 767), 0u);
}

TEST_F(SceneWindowTest, PaletteChangedByThisWindowChangesNothing) {
  headless::Config config;
  config.bitsPerPixel = 8;
  Open(config);
  const int gdi = platform::LiveGdiObjectCount();
  SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0);
  SendMessageA(window, WM_PALETTECHANGED, 0x1234, 0);
  EXPECT_EQ(platform::LiveGdiObjectCount(), gdi);
  EXPECT_EQ(sim->beeps(), 0);
}

}  // namespace
