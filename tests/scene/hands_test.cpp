/*
 * hands_test.cpp: hand angles from the time and the rotated templates,
 * checked point for point against worked cases.
 */
#include "scene/hands.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene/scene_state.h"

namespace {

// Checks the two steps that place a clock hand: HandAngles turns a time into whole degrees, and
// RotateHand turns a template's points by such an angle about the square's centre. The centre
// depends on whether balls are enabled, which the Rotate helper reads from the global sceneState,
// so a case must set that flag before calling it. Buffers are filled with -999 beforehand, so a
// point that was not written can be told from a result.
struct AngleCase {
  WORD hour, minute, second;
  int hourAngle, minuteAngle, secondAngle;
  const char* why;
};

// The hour angle is (hour % 12) * 30 + minute / 2 in whole numbers: 15:59 gives 90 + 29 = 119.
// Minutes and seconds count 6 degrees each.
TEST(HandAngles, FollowTheTime) {
  const AngleCase cases[] = {
      {0, 0, 0, 0, 0, 0, "midnight: all hands up"},
      {12, 0, 0, 0, 0, 0, "noon: the hour wraps at 360"},
      {15, 59, 0, 119, 354, 0, "the hour hand gains a degree every two minutes"},
      {23, 59, 59, 359, 354, 354, "the last degree before midnight"},
      {13, 0, 0, 30, 0, 0, "one o'clock in the afternoon"},
      {13, 1, 0, 30, 6, 0, "an odd minute does not move the hour hand"},
      {13, 2, 0, 31, 12, 0, "the second minute does"},
      {0, 0, 30, 0, 0, 180, "seconds do not move the minute hand"},
  };
  for (const AngleCase& c : cases) {
    const HandAngleSet a = HandAngles(c.hour, c.minute, c.second);
    EXPECT_EQ(a.hour, c.hourAngle) << c.why;
    EXPECT_EQ(a.minute, c.minuteAngle) << c.why;
    EXPECT_EQ(a.second, c.secondAngle) << c.why;
  }
}

struct RotateCase {
  const HandTemplate* hand;
  BYTE ballsEnabled;
  int angle;
  std::vector<POINT> expected;
  const char* why;
};

// The buffer holds seven points, the length of the hexagonal outlines with their closing point;
// shorter hands are cut to their own count, so hand.count must not exceed seven.
std::vector<POINT> Rotate(const HandTemplate& hand, int angle) {
  std::vector<POINT> out(7, POINT{-999, -999});
  RotateHand(out.data(), hand, hand.count, angle, SquareCentreFor(sceneState.ballsEnabled));
  out.resize(hand.count);
  return out;
}

class RotateHandTest : public ::testing::Test {
 protected:
  // The flag is global and outlives a test, so it is put back even when an assertion ends the test
  // early.
  void TearDown() override { sceneState.ballsEnabled = 1; }
};

// With the centre near 163, the quad's first point lies 3 left and 10 below it, at (160, 173). A
// clockwise quarter turn puts it 10 left and 3 above, at (153, 160).
TEST_F(RotateHandTest, TurnsTemplatesAboutTheSquaresCentre) {
  // A table laid out by hand, a case to a line or two.
  // clang-format off
  const RotateCase cases[] = {
      {&QuadHourHand, 1, 0, {{160, 173}, {166, 173}, {166, 113}, {160, 113}, {160, 173}},
       "00:00 and 12:00, 326 square: the tip points up"},
      {&QuadHourHand, 1, 90, {{153, 160}, {153, 166}, {213, 166}, {213, 160}, {153, 160}},
       "03:00, 326 square"},
      {&HexHourHand, 1, 90,
       {{158, 163}, {163, 166}, {188, 166}, {213, 163}, {188, 160}, {163, 160}, {158, 163}},
       "03:00, hexagonal, 326 square"},
      {&HexHourHand, 0, 0,
       {{113, 118}, {116, 113}, {116, 88}, {113, 63}, {110, 88}, {110, 113}, {113, 118}},
       "12:00 without balls: centre 113.5"},
      {&HexSecondHand, 0, 180,
       {{113, 108}, {112, 113}, {112, 155}, {113, 198}, {114, 155}, {114, 113}, {113, 108}},
       "second 30 without balls: the tip points down"},
  };
  // clang-format on
  for (const RotateCase& c : cases) {
    sceneState.ballsEnabled = c.ballsEnabled;
    const std::vector<POINT> got = Rotate(*c.hand, c.angle);
    // Stops here on a mismatch, since the loop indexes both lists by the length of got.
    ASSERT_EQ(got.size(), c.expected.size()) << c.why;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.expected[i].x) << c.why << ", point " << i;
      EXPECT_EQ(got[i].y, c.expected[i].y) << c.why << ", point " << i;
    }
  }
}

TEST_F(RotateHandTest, WritesNothingForACountOfZeroOrLess) {
  POINT out[7];
  for (POINT& p : out) p = {-999, -999};
  RotateHand(out, QuadHourHand, 0, 90, SquareCentreFor(true));
  RotateHand(out, QuadHourHand, -3, 90, SquareCentreFor(true));
  for (const POINT& p : out) EXPECT_EQ(p.x, -999);
}

// The count argument governs, not the template's own: five of seven points are written.
TEST_F(RotateHandTest, WritesOnlyTheCountAsked) {
  POINT out[7];
  for (POINT& p : out) p = {-999, -999};
  RotateHand(out, HexHourHand, 5, 0, SquareCentreFor(true));
  EXPECT_NE(out[4].x, -999);
  EXPECT_EQ(out[5].x, -999);
  EXPECT_EQ(out[6].x, -999);
}

}  // namespace
