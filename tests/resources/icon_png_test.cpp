/*
 * icon_png_test.cpp: the committed desktop icons (resources/brovelin-N.png)
 * against the icon's description: N by N RGBA, transparent exactly outside
 * the disc, a white rim, a navy face, the white hand up to twelve, the dark
 * grey hand toward two and the light grey hand toward eight.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/common/test_files.h"

namespace {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

constexpr Rgba kNavy{0, 0, 128, 255}, kWhite{255, 255, 255, 255}, kLightGrey{192, 192, 192, 255},
    kDarkGrey{128, 128, 128, 255}, kClear{0, 0, 0, 0};

struct Png {
  int width = 0, height = 0;
  png_uint_32 fileFormat = 0;  // PNG_FORMAT_* of the file itself
  std::vector<Rgba> pixels;
  Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Through libpng's simplified reader, as 8-bit RGBA whatever the file holds.
Png ReadPng(const std::string& path) {
  const restest::Bytes bytes = restest::ReadBytes(path);
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  Png out;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  out.fileFormat = image.format;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    out.pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
  return out;
}

TEST(IconPngs, DrawTheClockAtEachSize) {
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const Png icon =
        ReadPng(restest::SourcePath("resources/brovelin-" + std::to_string(size) + ".png"));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.fileFormat, png_uint_32{PNG_FORMAT_RGBA}) << "8-bit RGBA";
    const double c = size / 2.0, r = size / 2.0 - 0.5, rim = size >= 32 ? 2.0 : 1.2;
    int light = 0, dark = 0, whiteAbove = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Rgba p = icon.at(x, y);
        const double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::hypot(dx, dy);
        if (d > r) {
          ASSERT_EQ(p, kClear) << x << "," << y;
          continue;
        }
        if (d > r - rim) {
          ASSERT_EQ(p, kWhite) << "rim at " << x << "," << y;
          continue;
        }
        ASSERT_TRUE(p == kNavy || p == kWhite || p == kLightGrey || p == kDarkGrey)
            << x << "," << y;
        // Each hand lies on its own side of the centre.
        if (p == kLightGrey) {
          ++light;
          EXPECT_TRUE(dx < 1 && dy > -1) << "the light hand points down left, at " << x << "," << y;
        }
        if (p == kDarkGrey) {
          ++dark;
          EXPECT_TRUE(dx > -1 && dy < 1) << "the dark hand points up right, at " << x << "," << y;
        }
        if (p == kWhite) {
          EXPECT_LT(std::abs(dx), 1.5) << "the white hand is upright, at " << x << "," << y;
          whiteAbove += dy < 0;
        }
      }
    EXPECT_GT(light, size / 4);
    EXPECT_GT(dark, size / 8);
    EXPECT_GT(whiteAbove, size / 4);
  }
}

}  // namespace
