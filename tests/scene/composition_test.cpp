/*
 * composition_test.cpp: a composed square checked pixel by pixel: black
 * before the face, balls hidden under the face's markings and seen through its
 * black field, and each hand in its colour with the second hand on top.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/balls.h"
#include "scene/clock_frame.h"
#include "scene/hands.h"
#include "scene/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace {

constexpr int kSquare = 326;
constexpr int kFaceAt = 50;
constexpr int kFace = 226;

std::vector<uint32_t> ReadSquare() {
  std::vector<uint32_t> out(kSquare * kSquare);
  for (int y = 0; y < kSquare; ++y)
    for (int x = 0; x < kSquare; ++x) out[y * kSquare + x] = SquarePixel(x, y);
  return out;
}

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class CompositionTest : public SceneWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    Open(headless::Config());
  }
  // Fills the square with a sentinel so that the clear has to reach every pixel.
  void FillSentinel() {
    RECT all = {0, 0, kSquare, kSquare};
    HBRUSH sentinel = CreateSolidBrush(RGB(0xCC, 0xCC, 0xCC));
    FillRect(sceneState.squareSurface.dc, &all, sentinel);
    DeleteObject(sentinel);
  }
};

TEST_F(CompositionTest, SquareIsBlackOutsideTheBallsBeforeTheFace) {
  FillSentinel();
  InitialRingAngles(sceneState.ringAngles, 3);
  std::vector<bool> inSprite(kSquare * kSquare, false);
  for (int ring = 0; ring < 8; ++ring) {
    const float rho = RingRadiusFactor(sceneState.ringAngles[ring], sceneState.ringRadiusScale);
    for (int ball = 0; ball < 8; ++ball) {
      const POINT p = BallPosition(BallAngle(sceneState.ringAngles[ring], ball), rho);
      for (int y = p.y; y < p.y + 10; ++y)
        for (int x = p.x; x < p.x + 10; ++x) inSprite[y * kSquare + x] = true;
    }
  }
  ClearSquare();
  DrawBallLayer();
  const std::vector<uint32_t> square = ReadSquare();
  int lit = 0;
  for (int i = 0; i < kSquare * kSquare; ++i) {
    if (!inSprite[i]) {
      ASSERT_EQ(square[i], 0u) << "x " << i % kSquare << " y " << i / kSquare;
    } else if (square[i] != 0) {
      ++lit;
    }
  }
  EXPECT_GT(lit, 64 * 30) << "the balls themselves were drawn";
}

TEST_F(CompositionTest, FaceHidesBallsUnderItsMarkingsAndShowsThemThroughItsField) {
  // Balls everywhere on the face: every ring at several radii.
  ClearSquare();
  for (int ring = 0; ring < 8; ++ring)
    for (float rho = 0.05f; rho < 0.95f; rho += 0.07f)
      for (int ball = 0; ball < 8; ++ball) DrawBall(ball * 0.7853982f + ring * 0.09f, rho, ring);
  const std::vector<uint32_t> before = ReadSquare();
  DrawFaceLayer();
  const std::vector<uint32_t> after = ReadSquare();

  int hidden = 0, seenThrough = 0;
  for (int y = 0; y < kFace; ++y) {
    for (int x = 0; x < kFace; ++x) {
      const bool opaque = Rgb(GetPixel(sceneState.maskSurface.dc, x, y)) == 0;
      const uint32_t face = Rgb(GetPixel(sceneState.faceSurface.dc, x, y));
      const int i = (y + kFaceAt) * kSquare + x + kFaceAt;
      const uint32_t expected = opaque ? face : (before[i] | face);
      ASSERT_EQ(after[i], expected) << "face pixel " << x << ", " << y;
      if (before[i] != 0 && opaque && after[i] != before[i]) ++hidden;
      if (before[i] != 0 && !opaque && face == 0) ++seenThrough;
    }
  }
  EXPECT_GT(hidden, 0) << "some ball passed under a marking";
  EXPECT_GT(seenThrough, 0) << "some ball showed through the black field";
  // Outside the face block the balls stay as they were.
  for (int x = 0; x < kSquare; ++x) {
    EXPECT_EQ(after[10 * kSquare + x], before[10 * kSquare + x]);
    EXPECT_EQ(after[300 * kSquare + x], before[300 * kSquare + x]);
  }
}

TEST_F(CompositionTest, HandsTakeTheirColoursWithTheSecondHandOnTop) {
  sceneState.hexagonalHands = 0;
  ClearSquare();
  const SYSTEMTIME time = {2026, 12, 2, 22, 3, 0, 30, 0};  // hour right, minute up, second down
  DrawHands(time);
  const uint32_t hour = Rgb(kHourHandColour), minute = Rgb(kMinuteHandColour),
                 second = Rgb(kSecondHandColour);
  const struct {
    int x, y;
    uint32_t colour;
    const char* why;
  } cases[] = {
      {200, 163, hour, "the hour hand alone, pointing at 3"},
      {163, 100, minute, "the minute hand alone, pointing at 12"},
      {163, 230, second, "the second hand alone, pointing at 6"},
      {161, 165, minute, "minute over hour"},
      {163, 163, second, "all three at the centre: the second hand on top"},
      {163, 162, second, "second over minute and hour"},
      {216, 163, 0, "past the hour hand's tip"},
      {159, 100, 0, "beside the minute hand"},
  };
  for (const auto& c : cases) EXPECT_EQ(SquarePixel(c.x, c.y), c.colour) << c.why;

  // The frame put the black brush back, so the next clear is black again.
  ClearSquare();
  EXPECT_EQ(SquarePixel(163, 163), 0u);
  EXPECT_EQ(SquarePixel(200, 163), 0u);
}

TEST_F(CompositionTest, WithoutBallsTheFaceFillsTheWholeSquare) {
  Close();
  Open(headless::Config(), 0x41);
  ASSERT_EQ(sceneState.ballsEnabled, 0);
  const float rings = sceneState.ringAngles[3];
  const double scale = sceneState.ringRadiusScale;
  const SYSTEMTIME time = {2026, 12, 2, 22, 0, 0, 0, 0};
  ComposeSquare(time);
  EXPECT_EQ(sceneState.ringAngles[3], rings);
  EXPECT_EQ(sceneState.ringRadiusScale, scale);
  // The 12 o'clock hour dot at the face's own coordinates.
  EXPECT_EQ(SquarePixel(111, 29), Rgb(GetPixel(sceneState.faceSurface.dc, 111, 29)));
  EXPECT_NE(SquarePixel(111, 29), 0u);
}

}  // namespace
