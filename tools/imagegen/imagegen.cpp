/*
 * imagegen.cpp: brovelin_imagegen draws the saver's images afresh and writes
 * them into the resources folder: the clock face and its mask, the ball
 * sprites, the dialog's logo strip and the module icon (as .ico for the
 * module, as PNG at 16, 32 and 48 pixels for the desktop).  The build does not
 * run it; its output is committed.  With a second argument it also writes a
 * contact sheet (PNG) of what it wrote.
 *
 *   brovelin_imagegen <resources-dir> [<contact-sheet.png>]
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "raster.h"

namespace imagegen {
namespace {

constexpr Rgb kDotBlue{0, 160, 236};
constexpr Rgb kDiscBlue{160, 215, 241};
constexpr Rgb kBallCore{166, 240, 255};
constexpr int kFaceSize = 226;
constexpr int kShades = 109;         // per blue in the face's table: 2 + 2 * 109 = 220 entries
constexpr float kRingFloor = 0.14f;  // the faintest shade of a dot's outline pixels
constexpr const char* kLogo = "BROVELIN";

Rgb Scaled(Rgb c, double t) {
  auto channel = [t](uint8_t v) { return static_cast<uint8_t>(std::lround(v * t)); };
  return Rgb{channel(c.r), channel(c.g), channel(c.b)};
}

/* ---- The face and its mask ------------------------------------------------ */

// Black, white, then each blue from its darkest shade up to the full colour.
std::vector<Rgb> FacePalette() {
  std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 255}};
  for (Rgb blue : {kDotBlue, kDiscBlue})
    for (int k = 1; k <= kShades; ++k)
      palette.push_back(Scaled(blue, static_cast<double>(k) / kShades));
  return palette;
}
int FaceIndex(bool disc, float t) {
  int k = static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * kShades));
  return k == 0 ? 0 : 1 + (disc ? kShades : 0) + k;
}

// A dot fills its box as an ellipse; every pixel whose centre lies within
// 1.2 radii keeps at least a faint shade, so a 10 by 10 dot loses exactly its
// four corner pixels and its outline stays closed.
void DrawDot(Coverage& c, int left, int top, int width, int height) {
  double cx = left + width / 2.0, cy = top + height / 2.0, rx = width / 2.0, ry = height / 2.0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny >= 1.44) continue;
      c.at(x, y) = std::max(EllipseCoverage(x, y, cx, cy, rx, ry), kRingFloor);
    }
  }
}

struct LogoLayout {
  double discRadius;
  double centreY;
  int letterTop, capHeight;
  std::vector<double> centres;  // one per letter of BROVELIN
};

// The band's discs are laid first and the letters cut afterwards, so that
// an overlapping neighbour never covers part of a letter.  Returns the discs
// alone; c receives them with their letters.
Coverage DrawLogo(Coverage& c, const LogoLayout& logo) {
  int top = static_cast<int>(logo.centreY - logo.discRadius);
  int bottom = static_cast<int>(std::ceil(logo.centreY + logo.discRadius));
  for (double cx : logo.centres) {
    int left = static_cast<int>(cx - logo.discRadius),
        right = static_cast<int>(std::ceil(cx + logo.discRadius));
    for (int y = std::max(top, 0); y < std::min(bottom, c.height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, c.width); ++x) {
        float a = EllipseCoverage(x, y, cx, logo.centreY, logo.discRadius, logo.discRadius);
        c.at(x, y) = c.at(x, y) * (1 - a) + a;
      }
  }
  Coverage discs = c;
  for (size_t i = 0; i < logo.centres.size(); ++i) {
    Coverage letter = LetterCoverage(kLogo[i], c.width, c.height, logo.centres[i], logo.letterTop,
                                     logo.capHeight);
    for (size_t p = 0; p < c.value.size(); ++p) c.value[p] *= 1 - letter.value[p];
  }
  return discs;
}

struct DotBox {
  int left, top, width, height;
};
constexpr DotBox kHourDots[] = {
    {107, 25, 10, 10},   // 12 o'clock
    {149, 36, 10, 10},   // 1
    {179, 67, 10, 10},   // 2
    {190, 108, 10, 10},  // 3
    {148, 180, 10, 10},  // 5
    {108, 191, 10, 10},  // 6
    {66, 181, 10, 10},   // 7
    {23, 108, 10, 10},   // 9
    {35, 65, 10, 10},    // 10
    {65, 36, 10, 10},    // 11
};
constexpr DotBox kCentreDot = {106, 106, 13, 14};

// Discs 20 across on row 154 (the seam between rows 153 and 154), in the
// groups BR, OVE, LI and N; letters 10 pixels high.
const LogoLayout kFaceLogo = {10.0, 154.0, 149, 10, {42, 61, 88, 106, 124, 149, 160, 184}};
// The dialog's strip: discs 15 across filling its 15 rows, letters 7 high.
const LogoLayout kStripLogo = {7.5, 7.5, 4, 7, {7.5, 22.5, 41.5, 55.5, 69.5, 87.5, 96.5, 114}};

struct Face {
  IndexImage face{kFaceSize, kFaceSize};
  IndexImage mask{kFaceSize, kFaceSize};
};

// Opaque (mask 0) are the bodies of the dots and discs: pixels of at least
// kBodyLevel whose four neighbours all lie within some dot or disc, which
// leaves the outer ring of shading transparent, and the letter strokes too.
constexpr float kBodyLevel = 0.6f;

IndexImage FaceMask(const Coverage& shading, const Coverage& shapes) {
  IndexImage mask(shading.width, shading.height);
  auto inShape = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < shapes.width && y < shapes.height &&
           shapes.at(x, y) * kShades >= 0.5f;
  };
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      bool body = shading.at(x, y) >= kBodyLevel && inShape(x - 1, y) && inShape(x + 1, y) &&
                  inShape(x, y - 1) && inShape(x, y + 1);
      mask.at(x, y) = body ? 0 : 1;
    }
  return mask;
}

Face DrawFace() {
  Coverage dots(kFaceSize, kFaceSize), band(kFaceSize, kFaceSize);
  for (const DotBox& d : kHourDots) DrawDot(dots, d.left, d.top, d.width, d.height);
  DrawDot(dots, kCentreDot.left, kCentreDot.top, kCentreDot.width, kCentreDot.height);
  Coverage discs = DrawLogo(band, kFaceLogo);
  Face out;
  Coverage shading(kFaceSize, kFaceSize), shapes(kFaceSize, kFaceSize);
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      bool disc = discs.at(x, y) > 0;
      shading.at(x, y) = disc ? band.at(x, y) : dots.at(x, y);
      shapes.at(x, y) = disc ? discs.at(x, y) : dots.at(x, y);
      out.face.at(x, y) = static_cast<uint8_t>(FaceIndex(disc, shading.at(x, y)));
    }
  out.mask = FaceMask(shading, shapes);
  return out;
}

/* ---- The ball sprites ------------------------------------------------------ */

constexpr int kBallPixels[8] = {76, 75, 74, 73, 72, 68, 66, 62};

// Index k of the ball sheet's table is the glow at strength k / 254: the
// core is near-white cyan, the fringe a deep blue that fades to black.
Rgb Glow(double t) {
  return Rgb{static_cast<uint8_t>(std::lround(kBallCore.r * std::pow(t, 1.9))),
             static_cast<uint8_t>(std::lround(kBallCore.g * std::pow(t, 1.1))),
             static_cast<uint8_t>(std::lround(kBallCore.b * std::pow(t, 0.8)))};
}
std::vector<Rgb> BallPalette() {
  std::vector<Rgb> palette = {{0, 0, 0}};
  for (int k = 1; k <= 254; ++k) palette.push_back(Glow(k / 254.0));
  palette.push_back({255, 255, 255});
  return palette;
}

// Cell c holds the kBallPixels[c] pixels nearest its centre; the centre sits
// a hair off the middle so that no two pixels tie and the count is exact.
void DrawBall(IndexImage& sheet, int cell) {
  struct Spot {
    double distance;
    int x, y;
  };
  std::vector<Spot> spots;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) spots.push_back({std::hypot(x - 4.49, y - 4.47), x, y});
  std::sort(spots.begin(), spots.end(),
            [](const Spot& a, const Spot& b) { return a.distance < b.distance; });
  int count = kBallPixels[cell];
  double radius = spots[count - 1].distance + 0.6;
  double peak = 1.0 - 0.03 * cell;
  for (int i = 0; i < count; ++i) {
    double u = spots[i].distance / radius;
    double t = peak * std::pow(1 - std::pow(u, 2.6), 1.1);
    int k = std::clamp(static_cast<int>(std::lround(t * 254)), 1, 254);
    sheet.at(10 * cell + spots[i].x, spots[i].y) = static_cast<uint8_t>(k);
    sheet.at(10 * cell + spots[i].x, 10 + spots[i].y) = 255;
  }
}

IndexImage DrawBalls() {
  IndexImage sheet(80, 20);
  for (int cell = 0; cell < 8; ++cell) DrawBall(sheet, cell);
  return sheet;
}

/* ---- The logo strip ---------------------------------------------------------- */

std::vector<Rgb> StripPalette() {
  std::vector<Rgb> palette = {{0, 0, 0}};
  for (int k = 1; k <= 255; ++k) palette.push_back(Scaled(kDiscBlue, k / 255.0));
  return palette;
}

IndexImage DrawStrip() {
  Coverage band(122, 15);
  DrawLogo(band, kStripLogo);
  IndexImage strip(122, 15);
  for (size_t i = 0; i < band.value.size(); ++i)
    strip.index[i] = static_cast<uint8_t>(std::lround(std::clamp(band.value[i], 0.0f, 1.0f) * 255));
  return strip;
}

/* ---- The icon ------------------------------------------------------------------ */

// The 16 colours every 4-bit icon uses, in their customary order.
std::vector<Rgb> StandardPalette() {
  return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
          {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
          {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}
constexpr uint8_t kNavy = 4, kLightGrey = 7, kDarkGrey = 8, kWhite = 15;

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay;
  double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

struct Hand {
  double angleDegrees, length, halfWidth;
  uint8_t colour;
};

// A round clock: navy disc, white rim, and three hands drawn from the
// centre, the grey ones first so that the white hand stays on top.
IconImage DrawIcon(int size) {
  IconImage icon{IndexImage(size, size), std::vector<bool>(size * size, true)};
  double c = size / 2.0, r = size / 2.0 - 0.5;
  double rim = size >= 32 ? 2.0 : 1.2;
  bool big = size >= 32;
  // The white hand stops short of the rim so that it reads as a hand.
  std::vector<Hand> hands = {{240, r * 0.72, big ? 0.9 : 0.5, kLightGrey},
                             {60, r * 0.45, big ? 1.1 : 0.6, kDarkGrey},
                             {0, r - rim - (big ? 2.5 : 1.2), big ? 1.1 : 0.6, kWhite}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double px = x + 0.5, py = y + 0.5, d = std::hypot(px - c, py - c);
      if (d > r) continue;
      uint8_t colour = d > r - rim ? kWhite : kNavy;
      for (const Hand& h : hands) {
        double a = h.angleDegrees * M_PI / 180;
        double ex = c + h.length * std::sin(a), ey = c - h.length * std::cos(a);
        if (d <= r - rim && SegmentDistance(px, py, c, c, ex, ey) <= h.halfWidth + 0.05)
          colour = h.colour;
      }
      icon.colour.at(x, y) = colour;
      icon.transparent[y * size + x] = false;
    }
  return icon;
}

/* ---- Files ------------------------------------------------------------------------ */

constexpr DibLayout kBallsLayout = {80, 20, 8, 1600, 2850, 256, 0};
constexpr DibLayout kStripLayout = {122, 15, 8, 1860, 2850, 256, 0};
constexpr DibLayout kFaceLayout = {226, 226, 8, 0, 2834, 220, 2};
constexpr DibLayout kMaskLayout = {226, 226, 1, 7232, 2850, 2, 0};

int CountBlack(const IndexImage& mask) {
  return static_cast<int>(std::count(mask.index.begin(), mask.index.end(), 0));
}

// The icon as the desktop wants it: RGBA, transparent outside the disc.
bool WriteIconPng(const std::string& path, const IconImage& icon) {
  const std::vector<Rgb> palette = StandardPalette();
  const int size = icon.colour.width;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgb c = palette[icon.colour.at(x, y)];
      const bool clear = icon.transparent[static_cast<size_t>(y) * size + x];
      rgba.insert(rgba.end(), {clear ? uint8_t(0) : c.r, clear ? uint8_t(0) : c.g,
                               clear ? uint8_t(0) : c.b, clear ? uint8_t(0) : uint8_t(255)});
    }
  return WritePng(path, size, size, 4, rgba.data());
}

bool WriteIconPngs(const std::string& dir) {
  for (int size : {16, 32, 48})
    if (!WriteIconPng(dir + "/brovelin-" + std::to_string(size) + ".png", DrawIcon(size)))
      return false;
  return true;
}

bool WriteAll(const std::string& dir) {
  Face face = DrawFace();
  std::vector<Rgb> maskPalette = {{0, 0, 0}, {255, 255, 255}};
  bool ok =
      WriteFile(dir + "/face.bmp", BmpFile(kFaceLayout, FacePalette(), face.face)) &&
      WriteFile(dir + "/face_mask.bmp", BmpFile(kMaskLayout, maskPalette, face.mask)) &&
      WriteFile(dir + "/balls.bmp", BmpFile(kBallsLayout, BallPalette(), DrawBalls())) &&
      WriteFile(dir + "/logo_strip.bmp", BmpFile(kStripLayout, StripPalette(), DrawStrip())) &&
      WriteFile(dir + "/brovelin.ico", IcoFile({DrawIcon(32), DrawIcon(16)}, StandardPalette())) &&
      WriteIconPngs(dir);
  if (ok)
    std::printf("imagegen: wrote %s (mask: %d opaque pixels)\n", dir.c_str(),
                CountBlack(face.mask));
  return ok;
}

}  // namespace
}  // namespace imagegen

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: brovelin_imagegen <resources-dir> [<contact-sheet.png>]\n");
    return 2;
  }
  if (!imagegen::WriteAll(argv[1])) {
    std::fprintf(stderr, "imagegen: cannot write into %s\n", argv[1]);
    return 1;
  }
  if (argc == 3 && !imagegen::WriteContactSheet(argv[1], argv[2])) {
    std::fprintf(stderr, "imagegen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
