/*
 * app_icon_test: the module's icon as the native windows carry it, decoded
 * from the embedded icon group: the group's 32 and 16 pixel images and one
 * of 48 made from the 32, each a dark-blue disc with a white rim, opaque
 * inside and transparent outside.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/internal.h"

namespace {

uint32_t At(const platform::NativeIcon& icon, int x, int y) {
  return icon
      .argb[static_cast<size_t>(y) * static_cast<size_t>(icon.size) + static_cast<size_t>(x)];
}

TEST(ApplicationIcon, HoldsTheGroupsSizesAndOneOf48) {
  int count = 0;
  const platform::NativeIcon* icons = platform::ApplicationIcons(&count);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) sizes.push_back(icons[i].size);
  EXPECT_EQ(sizes, (std::vector<int>{32, 16, 48}));
}

TEST(ApplicationIcon, EachSizeShowsTheDiscOnTransparency) {
  int count = 0;
  const platform::NativeIcon* icons = platform::ApplicationIcons(&count);
  for (int i = 0; i < count; ++i) {
    const platform::NativeIcon& icon = icons[i];
    const int s = icon.size;
    SCOPED_TRACE(s);
    // Corners lie outside the disc: fully transparent.
    for (auto [x, y] : {std::pair{0, 0}, {s - 1, 0}, {0, s - 1}, {s - 1, s - 1}})
      EXPECT_EQ(At(icon, x, y) >> 24, 0u) << x << "," << y;
    // Toward 4 o'clock, halfway out, no hand lies: the disc, opaque dark blue.
    EXPECT_EQ(At(icon, s * 3 / 4, s * 5 / 8), 0xFF000080u);
    // Along a row above the centre, which no hand crosses on the left, the
    // first opaque pixel is the white rim (in the made image, at least the
    // lighter for it).
    int x = 0;
    while (x < s / 2 && At(icon, x, s * 3 / 8) >> 24 == 0) ++x;
    uint32_t rim = At(icon, x, s * 3 / 8);
    EXPECT_GT(rim & 0xFF0000, 0x800000u) << "at " << x << ": " << std::hex << rim;
    if (s != 48) {
      EXPECT_EQ(rim, 0xFFFFFFFFu);
    }
  }
}

}  // namespace
