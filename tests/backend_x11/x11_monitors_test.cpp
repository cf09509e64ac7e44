/*
 * x11_monitors_test: what the X11 backend makes of the server's answers,
 * without a server: the scale an Xft.dpi resource stands for, the resource
 * text as RESOURCE_MANAGER holds it, and the heads Xinerama lists, with
 * clones counted once and the root where there are none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend/x11/x11_backend.h"

namespace {

using platform::NativeMonitor;
using platform::x11::DistinctMonitors;
using platform::x11::ScaleForDpi;
using platform::x11::ScaleFromResources;

TEST(X11Scale, DpiRoundsToTheNearestStepWithTiesDown) {
  struct Case {
    double dpi;
    int scale;
  } cases[] = {
      // clang-format off
      {96, 1},
      {120, 1},
      {143.9, 1},  // below the tie
      {144, 1},    // 1.5: a tie goes down
      {144.1, 2},
      {192, 2},
      {240, 2},    // 2.5: a tie again
      {240.5, 3},
      {288, 3},
      {384, 4},
      {480, 4},    // beyond 4 is 4
      {1e12, 4},   // and never overflows
      {48, 1},     // below 96 is still 1
      {0, 1},      // no dpi at all
      {-192, 1},
      {NAN, 1},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(X11Scale, ResourceTextStatesItThroughXftDpi) {
  struct Case {
    const char* text;
    int scale;
  } cases[] = {
      {"", 1},
      {"Xft.dpi:\t192\n", 2},  // as xrdb writes it
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
      {"Xft.dpi: 192", 2},              // the last line without its newline
      {"  Xft.dpi :  192.0  \r\n", 2},  // blanks, a fraction, CRLF
      {"Xft.dpi:\t96\n", 1},
      {"Xft.dpi:\t144\n", 1},  // a tie goes down
      {"Xft.dpi:\t145\n", 2},
      {"Xft.dpi:\t192\nXft.dpi:\t288\n", 3},    // the last entry wins
      {"Xft.dpi:\t288\nXft.dpi:\tlarge\n", 3},  // one that is no number is passed over
      {"Xft.dpi:\t-192\n", 1},
      {"Xft.dpi:\t192dpi\n", 1},
      {"Xft.dpi:\t1.9.2\n", 1},
      {"Xft.dpi:\t\n", 1},
      {"Xft.dpi\n", 1},                        // no value
      {"Xft.dpix:\t192\n", 1},                 // another resource
      {"xft.dpi:\t192\n", 1},                  // names are case-sensitive
      {"*dpi:\t192\n", 1},                     // the toolkits read Xft.dpi alone
      {"XTerm*faceName:\tXft.dpi: 192\n", 1},  // only at the start of a line
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleFromResources(c.text, std::string(c.text).size()), c.scale) << c.text;
  EXPECT_EQ(ScaleFromResources(nullptr, 0), 1);
}

// The property's bytes need not end in a NUL: only length of them is read.
TEST(X11Scale, ResourceTextIsReadToItsLengthOnly) {
  const char text[] = "Xft.dpi:\t192\n";
  EXPECT_EQ(ScaleFromResources(text, 10), 1);  // "Xft.dpi:\t1"
  EXPECT_EQ(ScaleFromResources(text, 12), 2);  // "Xft.dpi:\t192"
}

TEST(X11Monitors, HeadsBecomeMonitorsWithClonesOnceAndTheRootWithoutAny) {
  const RECT root{0, 0, 3200, 1080};
  const RECT left{0, 0, 1920, 1080}, right{1920, 0, 3200, 1024}, empty{100, 100, 100, 200};
  struct Case {
    const char* what;
    std::vector<RECT> heads;
    int capacity;
    std::vector<RECT> expected;
  } cases[] = {
      {"no Xinerama: the root", {}, 4, {root}},
      {"one head", {left}, 4, {left}},
      {"two side by side, in the server's order", {right, left}, 4, {right, left}},
      {"a clone counts once", {left, right, left}, 4, {left, right}},
      {"an empty head is none", {empty, left}, 4, {left}},
      {"only empty heads: the root", {empty}, 4, {root}},
      {"no more than asked for", {left, right}, 1, {left}},
      {"nothing asked for", {left}, 0, {}},
  };
  for (const Case& c : cases) {
    NativeMonitor out[4];
    for (NativeMonitor& m : out) m = NativeMonitor{RECT{-7, -7, -7, -7}, -7};  // a sentinel
    const int count = DistinctMonitors(c.heads.data(), static_cast<int>(c.heads.size()), root, 2,
                                       out, c.capacity);
    ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.what;
    for (int i = 0; i < count; ++i) {
      const RECT& got = out[i].rect;
      const RECT& want = c.expected[static_cast<size_t>(i)];
      EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                  got.bottom == want.bottom)
          << c.what << ": monitor " << i << " is " << got.left << "," << got.top << " " << got.right
          << "," << got.bottom;
      EXPECT_EQ(out[i].scale, 2) << c.what;
    }
    for (int i = count; i < 4; ++i) EXPECT_EQ(out[i].scale, -7) << c.what << ": wrote past";
  }
}

}  // namespace
