/*
 * raster.h: the small drawing kit of the image generator: coverage maps,
 * supersampled discs and ellipses, FreeType letters, and the BMP and ICO
 * file writers and readers that the generator and the contact sheet share.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagegen {

using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t r, g, b;
};

// A map of values 0..1 over an image, top row first.
struct Coverage {
  int width = 0, height = 0;
  std::vector<float> value;
  Coverage(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h, 0.0f) {}
  float& at(int x, int y) { return value[static_cast<size_t>(y) * width + x]; }
  float at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
};

// An image of palette indices, top row first.
struct IndexImage {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
  IndexImage(int w, int h) : width(w), height(h), index(static_cast<size_t>(w) * h, 0) {}
  uint8_t& at(int x, int y) { return index[static_cast<size_t>(y) * width + x]; }
  uint8_t at(int x, int y) const { return index[static_cast<size_t>(y) * width + x]; }
};

// Area of pixel (x, y) inside the ellipse centred on (cx, cy) with semi-axes
// (rx, ry), all in continuous coordinates where pixel x spans [x, x + 1).
float EllipseCoverage(int x, int y, double cx, double cy, double rx, double ry);

// Glyph coverage of one hinted capital letter whose outline box is centred
// horizontally on cx (to the nearest pixel) and whose cap height spans rows
// [top, top + capHeight).
Coverage LetterCoverage(char letter, int width, int height, double cx, int top, int capHeight);

// The header fields of a packed DIB as the files must carry them.
struct DibLayout {
  int width, height, bitCount;
  uint32_t sizeImageField;
  int32_t resolution;
  uint32_t colorsUsed;
  int trailingBytes;  // zero bytes after the last row
};

// A BMP file: 14-byte file header, then the packed DIB.
Bytes BmpFile(const DibLayout& layout, const std::vector<Rgb>& palette, const IndexImage& pixels);

// One 4-bit icon image with its transparency mask (true = transparent).
struct IconImage {
  IndexImage colour;
  std::vector<bool> transparent;
};
Bytes IcoFile(const std::vector<IconImage>& images, const std::vector<Rgb>& palette);

// Reading back, for the contact sheet: an RGB picture of a BMP file, and of
// each image of an ICO file (transparent pixels flagged).
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> rgb;
  std::vector<bool> transparent;
};
bool ReadBmp(const std::string& path, Picture& out);
bool ReadIco(const std::string& path, std::vector<Picture>& out);

bool WriteFile(const std::string& path, const Bytes& bytes);
// An 8-bit PNG of rows of channels bytes per pixel: 3 (RGB) or 4 (RGBA).
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
bool WriteContactSheet(const std::string& resourceDir, const std::string& pngPath);

}  // namespace imagegen
