/*
 * raster.cpp: coverage, letters and the BMP / ICO formats for the image
 * generator.  Everything is written little-endian by hand so that the files
 * carry exactly the header fields we choose.
 */
#include "raster.h"

#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools/common/little_endian.h"

namespace imagegen {

namespace {

constexpr const char* kLetterFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// With 16 samples per axis a pixel gets 256 tests, so coverage moves in steps of 1/256.
constexpr int kSamples = 16;  // per axis, for shape coverage

using little_endian::PutDword;
using little_endian::PutWord;
// Neither this nor Dword checks bounds, so callers compare the size of b with the last byte they
// need first.
uint32_t Word(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Dword(const Bytes& b, size_t at) { return Word(b, at) | (Word(b, at + 2) << 16); }

// Bytes per row, rounded up to whole 32-bit words: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32
// = 2 words, so 8 bytes.
int Stride(int width, int bitCount) { return ((bitCount * width + 31) / 32) * 4; }

// The height goes out positive, which in a DIB means bottom row first, the order PutRows writes.
// colorsUsed fills both the "used" and the "important" field; 0 there stands for a full palette of
// 1 << bitCount entries.
void PutInfoHeader(Bytes& out, int width, int height, int bitCount, uint32_t sizeImage,
                   int32_t resolution, uint32_t colorsUsed) {
  PutDword(out, 40);
  PutDword(out, static_cast<uint32_t>(width));
  PutDword(out, static_cast<uint32_t>(height));
  PutWord(out, 1);
  PutWord(out, bitCount);
  PutDword(out, 0);  // BI_RGB
  PutDword(out, sizeImage);
  PutDword(out, static_cast<uint32_t>(resolution));
  PutDword(out, static_cast<uint32_t>(resolution));
  PutDword(out, colorsUsed);
  PutDword(out, colorsUsed);
}

// DIB palette entries are blue, green, red and a zero byte; DecodeDib swaps them back.
void PutPalette(Bytes& out, const std::vector<Rgb>& palette) {
  for (const Rgb& c : palette) {
    out.push_back(c.b), out.push_back(c.g), out.push_back(c.r), out.push_back(0);
  }
}

// Rows bottom first, each padded with zeros to whole 32-bit words.
void PutRows(Bytes& out, const IndexImage& image, int bitCount) {
  int stride = Stride(image.width, bitCount);
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 2 gives bit 8 and
      // shift 4, the high half of row[1]; x = 3 gives bit 12 and shift 0, the low half. The OR
      // needs a zeroed row and indices below 1 << bitCount, since a larger one would spill into
      // its neighbour.
      int bit = x * bitCount;
      int shift = 8 - bitCount - bit % 8;
      row[bit / 8] |= static_cast<uint8_t>(image.at(x, y) << shift);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

// Loads the font on the first call and keeps it for the life of the process. Callers share one
// face, so its size and glyph slot hold whatever the last call left there.
FT_Face LetterFace() {
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  if (face) return face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, kLetterFont, 0, &face)) {
    std::fprintf(stderr, "imagegen: cannot load %s\n", kLetterFont);
    std::exit(1);
  }
  return face;
}

FT_Library LibraryOf(FT_Face face) { return face->glyph->library; }

}  // namespace

float EllipseCoverage(int x, int y, double cx, double cy, double rx, double ry) {
  int inside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      // Samples sit at the centres of a 16 by 16 grid, the first 1/32 of a pixel in from the edge;
      // a point exactly on the ellipse counts as inside.
      double px = x + (sx + 0.5) / kSamples - cx, py = y + (sy + 0.5) / kSamples - cy;
      inside += (px * px) / (rx * rx) + (py * py) / (ry * ry) <= 1.0;
    }
  }
  return static_cast<float>(inside) / (kSamples * kSamples);
}

Coverage LetterCoverage(char letter, int width, int height, double cx, int top, int capHeight) {
  FT_Face face = LetterFace();
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double capUnits = os2 && os2->sCapHeight > 0 ? os2->sCapHeight : face->units_per_EM * 0.729;
  // Scales the em so that the capitals, not the em itself, come out capHeight pixels tall. With
  // 1000 units per em and 800 cap units, capHeight 10 gives 12.5 pixels, passed on as 800 in
  // FreeType's 1/64 units. At 72 dpi a point equals a pixel.
  double pixelSize = capHeight * face->units_per_EM / capUnits;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72);
  // FT_LOAD_NO_BITMAP makes FreeType ignore embedded bitmaps, because the code below needs an
  // outline to move and render.
  if (FT_Load_Char(face, static_cast<unsigned char>(letter),
                   FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP)) {
    std::fprintf(stderr, "imagegen: no glyph for %c\n", letter);
    std::exit(1);
  }
  FT_Outline* outline = &face->glyph->outline;
  FT_BBox box;
  FT_Outline_Get_CBox(outline, &box);
  // Whole-pixel offsets keep the hinted stems on the pixel grid, which is
  // what makes 10-pixel letters crisp.  The bitmap's y axis points up from
  // its bottom row, so the baseline (image row top + capHeight) sits
  // height - (top + capHeight) above it.
  FT_Pos dx = ((std::lround(cx * 64) - (box.xMin + box.xMax) / 2 + 32) / 64) * 64;
  // Example: cx = 8 and a box from 64 to 512 give (512 - 288 + 32) / 64 = 4 pixels, so dx = 256.
  // For height 16, top 3 and capHeight 10, dy is 3 pixels, or 192.
  FT_Pos dy = static_cast<FT_Pos>(height - (top + capHeight)) * 64;
  FT_Outline_Translate(outline, dx, dy);
  std::vector<unsigned char> buffer(static_cast<size_t>(width) * height, 0);
  FT_Bitmap bitmap{};
  bitmap.rows = height;
  bitmap.width = width;
  // A positive pitch puts the top row first in the buffer, matching Coverage, so the values can be
  // copied index by index.
  bitmap.pitch = width;
  bitmap.buffer = buffer.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Get_Bitmap(LibraryOf(face), outline, &bitmap);
  Coverage out(width, height);
  for (size_t i = 0; i < buffer.size(); ++i) out.value[i] = buffer[i] / 255.0f;
  return out;
}

// The DIB is built first because the file header needs its length and the start of its pixels.
// With 16 colours the pixels begin at 14 + 40 + 64 = 118. The header takes its size from layout
// but the rows take theirs from pixels, so the two must agree.
Bytes BmpFile(const DibLayout& layout, const std::vector<Rgb>& palette, const IndexImage& pixels) {
  Bytes dib;
  PutInfoHeader(dib, layout.width, layout.height, layout.bitCount, layout.sizeImageField,
                layout.resolution, layout.colorsUsed);
  PutPalette(dib, palette);
  size_t pixelStart = dib.size();
  PutRows(dib, pixels, layout.bitCount);
  dib.insert(dib.end(), layout.trailingBytes, 0);
  Bytes file = {'B', 'M'};
  PutDword(file, static_cast<uint32_t>(14 + dib.size()));
  PutDword(file, 0);
  PutDword(file, static_cast<uint32_t>(14 + pixelStart));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// Image blocks are built before the directory, which has to state their lengths and offsets.
Bytes IcoFile(const std::vector<IconImage>& images, const std::vector<Rgb>& palette) {
  std::vector<Bytes> blocks;
  for (const IconImage& image : images) {
    int w = image.colour.width, h = image.colour.height;
    // For 32 by 32 pixels this is 16 * 32 = 512 colour bytes and 4 * 32 = 128 mask bytes.
    uint32_t xorSize = Stride(w, 4) * h, andSize = Stride(w, 1) * h;
    Bytes block;
    // The height covers colour and mask rows together, hence 2 * h. Zero colours used means a full
    // table at 4 bits, so palette must hold 16 entries or readers will look for the pixels in the
    // wrong place.
    PutInfoHeader(block, w, 2 * h, 4, xorSize + andSize, 0, 0);
    PutPalette(block, palette);
    PutRows(block, image.colour, 4);
    IndexImage mask(w, h);
    for (int i = 0; i < w * h; ++i) mask.index[i] = image.transparent[i] ? 1 : 0;
    PutRows(block, mask, 1);
    blocks.push_back(block);
  }
  Bytes file;
  PutWord(file, 0), PutWord(file, 1), PutWord(file, images.size());
  // Blocks follow the 6-byte header and the 16-byte entries; with two images the first starts at
  // 38.
  uint32_t offset = 6 + 16 * images.size();
  for (size_t i = 0; i < images.size(); ++i) {
    // A side of 256 becomes 0 in this one-byte field, which is how the format spells 256.
    file.push_back(images[i].colour.width & 0xFF);
    file.push_back(images[i].colour.height & 0xFF);
    file.push_back(16), file.push_back(0);
    PutWord(file, 1), PutWord(file, 4);
    PutDword(file, blocks[i].size()), PutDword(file, offset);
    offset += blocks[i].size();
  }
  for (const Bytes& b : blocks) file.insert(file.end(), b.begin(), b.end());
  return file;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing first lets a failed write show in the result; a failed open leaves the stream in
  // error too, so it also returns false.
  return static_cast<bool>(out.flush());
}

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any later png call ends
  // in the same cleanup as a failed setup.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<size_t>(y) * width * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at fclose, so its result decides success.
  return std::fclose(file) == 0;
}

namespace {

bool ReadAll(const std::string& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Decodes a bottom-up info-header DIB of 1, 4 or 8 bits; with andMask, the
// height field counts colour rows and mask rows, as icons store them.
bool DecodeDib(const Bytes& b, size_t at, bool andMask, Picture& out) {
  if (b.size() < at + 40) return false;
  int w = static_cast<int32_t>(Dword(b, at + 4));
  // A negative height, which marks a top-down DIB, fails the h <= 0 test below.
  int h = static_cast<int32_t>(Dword(b, at + 8)) / (andMask ? 2 : 1);
  int bits = Word(b, at + 14);
  uint32_t colours = Dword(b, at + 32);
  if (!colours) colours = 1u << bits;
  size_t table = at + Dword(b, at), pixels = table + 4 * colours;
  size_t stride = Stride(w, bits), maskStart = pixels + stride * h;
  if (w <= 0 || h <= 0 || bits > 8 || b.size() < maskStart + (andMask ? Stride(w, 1) * h : 0))
    return false;
  out.width = w, out.height = h;
  out.rgb.assign(static_cast<size_t>(w) * h, Rgb{0, 0, 0});
  out.transparent.assign(static_cast<size_t>(w) * h, false);
  for (int y = 0; y < h; ++y) {
    size_t row = pixels + stride * (h - 1 - y), maskRow = maskStart + Stride(w, 1) * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      int bit = x * bits;
      // Undoes the packing of PutRows: at 4 bits, x = 3 reads byte 1, shifts by 0 and keeps the
      // low four bits.
      int value = (b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
      size_t e = table + 4 * value;
      out.rgb[y * w + x] = Rgb{b[e + 2], b[e + 1], b[e]};
      if (andMask) out.transparent[y * w + x] = (b[maskRow + x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return true;
}

}  // namespace

bool ReadBmp(const std::string& path, Picture& out) {
  Bytes b;
  return ReadAll(path, b) && b.size() > 14 && DecodeDib(b, 14, false, out);
}

// Pictures are appended to out, and those decoded before a failure stay there. Sizes come from
// each image's own header, not from the directory entry.
bool ReadIco(const std::string& path, std::vector<Picture>& out) {
  Bytes b;
  if (!ReadAll(path, b) || b.size() < 6) return false;
  uint32_t count = Word(b, 4);
  for (uint32_t i = 0; i < count; ++i) {
    if (b.size() < 6 + 16 * (i + 1)) return false;
    Picture p;
    if (!DecodeDib(b, Dword(b, 6 + 16 * i + 12), true, p)) return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace imagegen
