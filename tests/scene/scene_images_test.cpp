/*
 * scene_images_test.cpp: the decisions set-up takes from the display depth and
 * the client width.
 */
#include "scene/scene_images.h"

#include <gtest/gtest.h>

namespace {

TEST(UsesPalettePath, OnlyForExactlyEightBitsPerPixel) {
  const struct {
    int bits;
    bool palette;
  } cases[] = {{1, false},  {4, false},  {8, true},  {15, false},
               {16, false}, {24, false}, {32, false}};
  for (const auto& c : cases) EXPECT_EQ(UsesPalettePath(c.bits), c.palette) << c.bits;
}

TEST(IsFullScreenClient, StartsAt320) {
  EXPECT_TRUE(IsFullScreenClient(320));
  EXPECT_FALSE(IsFullScreenClient(319));
  EXPECT_FALSE(IsFullScreenClient(152));
  EXPECT_TRUE(IsFullScreenClient(1024));
}

}  // namespace
