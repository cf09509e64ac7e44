/*
 * ppm_tool.cpp: reads the binary PPM pictures that grim writes, for the
 * Wayland end-to-end scripts.
 *   ppm_tool bbox FILE   prints "x0 y0 x1 y1 count" of the pixels that are not black
 *   ppm_tool black FILE  exits 0 when every pixel is black
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool Read(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) return false;
  in.get();  // the one blank after the header
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  return static_cast<size_t>(in.gcount()) == picture.rgb.size();
}

}  // namespace

int main(int argc, char** argv) {
  Picture picture;
  if (argc != 3 || !Read(argv[2], picture)) {
    std::cerr << "usage: ppm_tool bbox|black FILE.ppm\n";
    return 2;
  }
  int x0 = picture.width, y0 = picture.height, x1 = 0, y1 = 0;
  long count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      if (!p[0] && !p[1] && !p[2]) continue;
      ++count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
  if (strcmp(argv[1], "black") == 0) return count == 0 ? 0 : 1;
  if (count == 0) x0 = y0 = 0;
  std::printf("%d %d %d %d %ld\n", x0, y0, x1, y1, count);
  return 0;
}
