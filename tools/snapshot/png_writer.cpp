/*
 * png_writer.cpp: the PNG encoding of a captured picture, through libpng.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

// Checks the picture's size, opens the output, then has libpng write header, rows and end in that
// order, unpacking one row at a time. The FILE belongs to a unique_ptr using this closer, so
// returning closes it, while the libpng structs are destroyed by hand on each path.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

std::vector<png_byte> RgbRow(const std::vector<uint32_t>& pixels, int width, int y) {
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    // The casts keep the low eight bits: 0x00112233 becomes 0x11, 0x22, 0x33.
    row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
    row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
    row[x * 3 + 2] = static_cast<png_byte>(p);
  }
  return row;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error) {
  // Signs are tested before the cast, which would make a negative width huge. Failing here leaves
  // an existing file untouched, as "wb" would truncate it.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
    *error = "nothing to write";
    return false;
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    *error = "cannot open " + path + " for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, since info is null whenever png is.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "libpng could not start";
    return false;
  }
  // Without custom handlers, libpng errors jump back here with a nonzero result, so this must
  // precede the writing calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "libpng failed while writing " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    std::vector<png_byte> row = RgbRow(pixels, width, y);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
