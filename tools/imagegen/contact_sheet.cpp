/*
 * contact_sheet.cpp: one PNG showing the committed images as files hold
 * them, enlarged so that single pixels can be judged: the face and its mask,
 * the face at 1:1 laid over a ball-lit square the way a frame composes it,
 * the ball sheet, the logo strip and both icons (transparency as a chequer).
 */
#include <cstdio>
#include <string>
#include <vector>

#include "raster.h"

namespace imagegen {
namespace {

constexpr Rgb kBackdrop{48, 48, 56};
constexpr int kGap = 16;

struct Sheet {
  int width, height;
  std::vector<Rgb> rgb;
  Sheet(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h, kBackdrop) {}
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) rgb[static_cast<size_t>(y) * width + x] = c;
  }
};

// Draws the picture scaled by a whole factor; transparent pixels show a
// light chequer.
void Place(Sheet& sheet, const Picture& p, int left, int top, int scale) {
  for (int y = 0; y < p.height * scale; ++y)
    for (int x = 0; x < p.width * scale; ++x) {
      size_t i = static_cast<size_t>(y / scale) * p.width + x / scale;
      bool light = ((x / 4) + (y / 4)) % 2;
      Rgb c = p.transparent[i] ? (light ? Rgb{200, 200, 200} : Rgb{150, 150, 150}) : p.rgb[i];
      sheet.Set(left + x, top + y, c);
    }
}

Picture Crop(const Picture& p, int left, int top, int width, int height) {
  Picture out;
  out.width = width, out.height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      out.rgb.push_back(p.rgb[static_cast<size_t>(y) * p.width + x]);
      out.transparent.push_back(p.transparent[static_cast<size_t>(y) * p.width + x]);
    }
  return out;
}

// The frame's composition at 1:1: a square of balls, ANDed with the mask,
// ORed with the face.
Picture Composed(const Picture& face, const Picture& mask, const Picture& balls) {
  Picture out = face;
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x) {
      int cell = (x / 12 + y / 12) % 8;
      int bx = 10 * cell + x % 12, by = y % 12;
      Rgb under = (x % 12 < 10 && by < 10) ? balls.rgb[by * balls.width + bx] : Rgb{0, 0, 0};
      size_t i = static_cast<size_t>(y) * face.width + x;
      Rgb m = mask.rgb[i], f = face.rgb[i];
      out.rgb[i] = Rgb{static_cast<uint8_t>((under.r & m.r) | f.r),
                       static_cast<uint8_t>((under.g & m.g) | f.g),
                       static_cast<uint8_t>((under.b & m.b) | f.b)};
    }
  return out;
}

}  // namespace

bool WriteContactSheet(const std::string& dir, const std::string& pngPath) {
  Picture face, mask, balls, strip;
  std::vector<Picture> icons;
  if (!ReadBmp(dir + "/face.bmp", face) || !ReadBmp(dir + "/face_mask.bmp", mask) ||
      !ReadBmp(dir + "/balls.bmp", balls) || !ReadBmp(dir + "/logo_strip.bmp", strip) ||
      !ReadIco(dir + "/brovelin.ico", icons) || icons.size() != 2)
    return false;
  const int faceScale = 3, big = face.width * faceScale;
  const int bandScale = 6;
  Picture band = Crop(face, 28, 140, 170, 28);
  Sheet sheet(kGap * 4 + big * 2 + face.width, kGap * 6 + big + band.height * bandScale +
                                                   balls.height * 8 + strip.height * 5 + 8 * 32);
  Place(sheet, face, kGap, kGap, faceScale);
  Place(sheet, mask, 2 * kGap + big, kGap, faceScale);
  Place(sheet, face, 3 * kGap + 2 * big, kGap, 1);
  Place(sheet, Composed(face, mask, balls), 3 * kGap + 2 * big, 2 * kGap + face.height, 1);
  int y = 2 * kGap + big;
  Place(sheet, band, kGap, y, bandScale);
  Place(sheet, Crop(mask, 28, 140, 170, 28), 2 * kGap + band.width * bandScale, y, 3);
  y += kGap + band.height * bandScale;
  Place(sheet, balls, kGap, y, 8);
  Place(sheet, balls, 2 * kGap + balls.width * 8, y, 1);
  y += kGap + balls.height * 8;
  Place(sheet, strip, kGap, y, 5);
  Place(sheet, strip, 2 * kGap + strip.width * 5, y, 1);
  y += kGap + strip.height * 5;
  Place(sheet, icons[0], kGap, y, 8);
  Place(sheet, icons[1], 2 * kGap + 256, y, 8);
  Place(sheet, icons[0], 3 * kGap + 384, y, 1);
  Place(sheet, icons[1], 4 * kGap + 416, y, 1);
  return WritePng(pngPath, sheet.width, sheet.height, 3,
                  reinterpret_cast<const uint8_t*>(sheet.rgb.data()));
}

}  // namespace imagegen
