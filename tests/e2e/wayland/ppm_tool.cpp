/*
 * ppm_tool.cpp: reads the binary PPM pictures that grim writes, for the
 * Wayland end-to-end scripts.
 *   ppm_tool bbox FILE           prints "x0 y0 x1 y1 count" of the pixels that are not black
 *   ppm_tool blackbox FILE       the same for the pixels that are black
 *   ppm_tool compare FILE X Y EXPECTED.png
 *                                exits 0 when the part of FILE at (X, Y) is the
 *                                PNG picture pixel for pixel; else prints how
 *                                many pixels differ
 */
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0)
    return false;
  in.get();  // the one blank after the header
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  return static_cast<size_t>(in.gcount()) == picture.rgb.size();
}

bool ReadPng(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool IsBlack(const unsigned char* p) { return !p[0] && !p[1] && !p[2]; }

// The box around the pixels that are (or are not) black, and their count.
int PrintBox(const Picture& picture, bool black) {
  int x0 = picture.width, y0 = picture.height, x1 = 0, y1 = 0;
  long count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      if (IsBlack(picture.at(x, y)) != black) continue;
      ++count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
      y1 = std::max(y1, y + 1);
    }
  if (count == 0) x0 = y0 = 0;
  std::printf("%d %d %d %d %ld\n", x0, y0, x1, y1, count);
  return 0;
}

int Compare(const Picture& screen, int left, int top, const char* expectedPath) {
  Picture expected;
  if (!ReadPng(expectedPath, expected)) return 2;
  if (left < 0 || top < 0 || left + expected.width > screen.width ||
      top + expected.height > screen.height) {
    std::printf("the %dx%d picture does not fit at %d,%d\n", expected.width, expected.height, left,
                top);
    return 1;
  }
  long differing = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      differing += memcmp(screen.at(left + x, top + y), expected.at(x, y), 3) != 0;
  if (differing) std::printf("%ld pixels differ\n", differing);
  return differing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Picture picture;
  if (argc < 3 || !ReadPpm(argv[2], picture)) {
    std::cerr << "usage: ppm_tool bbox|blackbox FILE.ppm | compare FILE.ppm X Y EXPECTED.png\n";
    return 2;
  }
  std::string command = argv[1];
  if (command == "bbox") return PrintBox(picture, false);
  if (command == "blackbox") return PrintBox(picture, true);
  if (command == "compare" && argc == 6)
    return Compare(picture, atoi(argv[3]), atoi(argv[4]), argv[5]);
  std::cerr << "ppm_tool: unknown command " << command << "\n";
  return 2;
}
