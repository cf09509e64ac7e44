/*
 * image_files_test.cpp: the committed bitmaps and icon against their
 * description: header fields and layout, colour tables, the positions and
 * colours of the face's dots and discs, the agreement of mask and face, and
 * the ball sprites' pixel counts.  Regenerating an image wrongly fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "scene/dib.h"
#include "tests/common/test_files.h"

namespace {

using restest::Bytes;
using restest::Dword;
using restest::Word;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  bool Black() const { return r == 0 && g == 0 && b == 0; }
};

constexpr Rgb kDotBlue{0, 160, 236};
constexpr Rgb kDiscBlue{160, 215, 241};

// A bitmap file read back through the packed-DIB reader, top row first.
class Bitmap {
 public:
  explicit Bitmap(const std::string& name)
      : file_(restest::ReadBytes(restest::SourcePath("resources/" + name))) {}
  const Bytes& file() const { return file_; }
  const uint8_t* dib() const { return file_.data() + 14; }
  int width() const { return DibWidth(dib()); }
  int height() const { return DibHeight(dib()); }
  int Index(int x, int y) const {
    const BYTE* row = DibBits(dib()) + DibRowStride(dib()) * (height() - 1 - y);
    int bits = DibBitCount(dib());
    return (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
  }
  Rgb Entry(int i) const {
    const BYTE* e = DibColorEntry(dib(), i);
    return Rgb{e[2], e[1], e[0]};
  }
  Rgb At(int x, int y) const { return Entry(Index(x, y)); }

 private:
  Bytes file_;
};

/* ---- Headers and layout ----------------------------------------------------- */

struct LayoutCase {
  const char* file;
  int width, height, bitCount;
  uint32_t sizeImageField;
  int32_t resolution;
  uint32_t colorsUsed;
  int stride, pixelStart, blockLength, imageSize;
};

const LayoutCase kLayouts[] = {
    {"balls.bmp", 80, 20, 8, 1600, 2850, 256, 80, 1064, 2664, 1600},
    {"logo_strip.bmp", 122, 15, 8, 1860, 2850, 256, 124, 1064, 2924, 1860},
    // The face's size-image field is 0 and its block ends 2 bytes past the last row.
    {"face.bmp", 226, 226, 8, 0, 2834, 220, 228, 920, 52450, 51528},
    {"face_mask.bmp", 226, 226, 1, 7232, 2850, 2, 32, 48, 7280, 7232},
};

TEST(ImageFiles, HeadersAndLayoutAreExact) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.file);
    Bitmap bmp(c.file);
    const Bytes& f = bmp.file();
    ASSERT_EQ(f.size(), size_t(14 + c.blockLength));
    const uint8_t* h = bmp.dib();
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Dword(&f[2]), f.size());
    EXPECT_EQ(Dword(&f[10]), uint32_t(14 + c.pixelStart));
    EXPECT_EQ(Dword(h), 40u);
    EXPECT_EQ(int32_t(Dword(h + 4)), c.width);
    EXPECT_EQ(int32_t(Dword(h + 8)), c.height);  // positive: bottom row first
    EXPECT_EQ(Word(h + 12), 1u);
    EXPECT_EQ(int(Word(h + 14)), c.bitCount);
    EXPECT_EQ(Dword(h + 16), 0u);  // BI_RGB
    EXPECT_EQ(Dword(h + 20), c.sizeImageField);
    EXPECT_EQ(int32_t(Dword(h + 24)), c.resolution);
    EXPECT_EQ(int32_t(Dword(h + 28)), c.resolution);
    EXPECT_EQ(Dword(h + 32), c.colorsUsed);
    EXPECT_EQ(Dword(h + 36), c.colorsUsed);
    EXPECT_EQ(DibRowStride(h), c.stride);
    EXPECT_EQ(DibBits(h) - h, c.pixelStart);
    EXPECT_EQ(DibImageSize(h), c.imageSize);
    EXPECT_EQ(DibColorCount(h), LONG(c.colorsUsed));
    for (uint32_t i = 0; i < c.colorsUsed; ++i)
      EXPECT_EQ(DibColorEntry(h, i)[3], 0) << "entry " << i;
  }
}

/* ---- The face ------------------------------------------------------------------ */

// Whether c is the colour blue scaled toward black (within rounding).
bool ShadeOf(Rgb c, Rgb blue) {
  double t = static_cast<double>(c.b) / blue.b;
  return t > 0 && t <= 1.0 && std::abs(blue.r * t - c.r) <= 1 && std::abs(blue.g * t - c.g) <= 1;
}

TEST(ImageFiles, FaceColourTableIsBlackWhiteAndTwoBlueRamps) {
  Bitmap face("face.bmp");
  EXPECT_EQ(face.Entry(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(face.Entry(1), (Rgb{255, 255, 255}));
  std::set<int> seen;
  bool fullDot = false, fullDisc = false;
  for (int i = 2; i < 220; ++i) {
    Rgb e = face.Entry(i);
    EXPECT_TRUE(ShadeOf(e, kDotBlue) || ShadeOf(e, kDiscBlue)) << "entry " << i;
    fullDot |= e == kDotBlue;
    fullDisc |= e == kDiscBlue;
  }
  EXPECT_TRUE(fullDot);
  EXPECT_TRUE(fullDisc);
}

struct Box {
  const char* name;
  int left, right, top, bottom;  // inclusive
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

const Box kHourDots[] = {
    {"12", 107, 116, 25, 34},  {"1", 149, 158, 36, 45},   {"2", 179, 188, 67, 76},
    {"3", 190, 199, 108, 117}, {"5", 148, 157, 180, 189}, {"6", 108, 117, 191, 200},
    {"7", 66, 75, 181, 190},   {"9", 23, 32, 108, 117},   {"10", 35, 44, 65, 74},
    {"11", 65, 74, 36, 45},
};
const Box kCentreDot = {"centre", 106, 118, 106, 119};
const Box kBand = {"band", 32, 193, 144, 163};

// The bounding box of the non-black pixels within `margin` of a box.
Box NonBlackBounds(const Bitmap& face, const Box& near, int margin) {
  Box out{near.name, 1000, -1, 1000, -1};
  for (int y = near.top - margin; y <= near.bottom + margin; ++y)
    for (int x = near.left - margin; x <= near.right + margin; ++x)
      if (!face.At(x, y).Black()) {
        out.left = std::min(out.left, x), out.right = std::max(out.right, x);
        out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
      }
  return out;
}

void ExpectBounds(const Bitmap& face, const Box& box) {
  Box found = NonBlackBounds(face, box, 4);
  EXPECT_EQ(found.left, box.left) << box.name;
  EXPECT_EQ(found.right, box.right) << box.name;
  EXPECT_EQ(found.top, box.top) << box.name;
  EXPECT_EQ(found.bottom, box.bottom) << box.name;
}

TEST(ImageFiles, HourDotsAreTenPixelDiscsWhereTheClockPutsThem) {
  Bitmap face("face.bmp");
  for (const Box& dot : kHourDots) {
    SCOPED_TRACE(dot.name);
    ExpectBounds(face, dot);
    int lit = 0;
    bool full = false;
    for (int y = dot.top; y <= dot.bottom; ++y)
      for (int x = dot.left; x <= dot.right; ++x) {
        Rgb c = face.At(x, y);
        lit += !c.Black();
        full |= c == kDotBlue;
        if (!c.Black()) {
          EXPECT_TRUE(ShadeOf(c, kDotBlue)) << x << "," << y;
        }
      }
    // The square without the four corner pixels of its first and last rows.
    EXPECT_EQ(lit, 96);
    EXPECT_TRUE(face.At(dot.left, dot.top).Black() && face.At(dot.right, dot.top).Black() &&
                face.At(dot.left, dot.bottom).Black() && face.At(dot.right, dot.bottom).Black());
    EXPECT_TRUE(full);
    double cx = (dot.left + dot.right) / 2.0, cy = (dot.top + dot.bottom) / 2.0;
    double distance = std::hypot(cx - 113, cy - 113);
    EXPECT_GE(distance, 81);
    EXPECT_LE(distance, 86);
  }
}

TEST(ImageFiles, CentreDotAndBandSitInTheirBoxes) {
  Bitmap face("face.bmp");
  ExpectBounds(face, kCentreDot);
  EXPECT_EQ(face.At(112, 113), kDotBlue);
  ExpectBounds(face, kBand);
}

// Nothing but the dots and the band is drawn on the black field.
TEST(ImageFiles, FaceFieldIsBlackOutsideTheDotsAndBand) {
  Bitmap face("face.bmp");
  for (int y = 0; y < 226; ++y)
    for (int x = 0; x < 226; ++x) {
      bool inside = kCentreDot.Contains(x, y) || kBand.Contains(x, y);
      for (const Box& dot : kHourDots) inside |= dot.Contains(x, y);
      if (!inside) {
        ASSERT_TRUE(face.At(x, y).Black()) << x << "," << y;
      }
    }
}

// The band's columns form four runs, the groups BR, OVE, LI and N.
std::vector<std::pair<int, int>> LitColumnRuns(const Bitmap& bmp, int top, int bottom) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < bmp.width(); ++x) {
    bool lit = false;
    for (int y = top; y <= bottom; ++y) lit |= !bmp.At(x, y).Black();
    if (!lit) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

// Each disc carries a letter cut in black: dark pixels near its centre and
// its own colour on its rim.  Dark is under a third of the disc's green.
void ExpectLetteredDiscs(const Bitmap& bmp, const std::vector<double>& centres, double centreY,
                         double radius) {
  for (double cx : centres) {
    SCOPED_TRACE(cx);
    int dark = 0;
    for (int y = 0; y < bmp.height(); ++y)
      for (int x = 0; x < bmp.width(); ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - centreY) < radius * 0.6 && bmp.At(x, y).g < 72)
          ++dark;
    EXPECT_GE(dark, 6);
    EXPECT_EQ(bmp.At(static_cast<int>(cx), static_cast<int>(centreY - radius + 1.5)), kDiscBlue);
  }
}

TEST(ImageFiles, FaceBandReadsAsFourGroupsOfLetteredDiscs) {
  Bitmap face("face.bmp");
  std::vector<std::pair<int, int>> expected = {{32, 70}, {78, 133}, {139, 169}, {174, 193}};
  EXPECT_EQ(LitColumnRuns(face, kBand.top, kBand.bottom), expected);
  for (int y = kBand.top; y <= kBand.bottom; ++y)
    for (int x = kBand.left; x <= kBand.right; ++x) {
      Rgb c = face.At(x, y);
      if (!c.Black()) {
        ASSERT_TRUE(ShadeOf(c, kDiscBlue)) << x << "," << y;
      }
    }
  ExpectLetteredDiscs(face, {42, 61, 88, 106, 124, 149, 160, 184}, 154, 10);
}

/* ---- The mask --------------------------------------------------------------------- */

// Black pixels of the face reachable from its border: the field, as opposed
// to the letter strokes inside the discs.
std::vector<bool> Field(const Bitmap& face) {
  std::vector<bool> field(226 * 226, false);
  std::vector<std::pair<int, int>> todo = {{0, 0}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= 226 || y >= 226 || field[y * 226 + x] || !face.At(x, y).Black())
      continue;
    field[y * 226 + x] = true;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return field;
}

TEST(ImageFiles, MaskIsOpaqueExactlyOnTheBodiesOfTheFace) {
  Bitmap face("face.bmp"), mask("face_mask.bmp");
  EXPECT_EQ(mask.Entry(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(mask.Entry(1), (Rgb{255, 255, 255}));
  std::vector<bool> field = Field(face);
  auto isField = [&](int x, int y) {
    return x < 0 || y < 0 || x >= 226 || y >= 226 || field[y * 226 + x];
  };
  int opaque = 0;
  for (int y = 0; y < 226; ++y)
    for (int x = 0; x < 226; ++x) {
      if (mask.Index(x, y) != 0) continue;
      ++opaque;
      Rgb c = face.At(x, y);
      // Opaque pixels carry a strong shade of the face, never the field, a
      // letter stroke or the outer ring next to the field.
      ASSERT_FALSE(c.Black()) << x << "," << y;
      ASSERT_GE(std::max(c.g, c.b), 120) << x << "," << y;
      ASSERT_FALSE(isField(x - 1, y) || isField(x + 1, y) || isField(x, y - 1) || isField(x, y + 1))
          << x << "," << y;
    }
  // Every body has its opaque core.
  std::vector<Box> bodies(std::begin(kHourDots), std::end(kHourDots));
  bodies.push_back(kCentreDot);
  for (const Box& b : bodies) {
    int core = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) core += mask.Index(x, y) == 0;
    EXPECT_GE(core, 44) << b.name;
  }
  // About 2,500 with our letters; far fewer or more means a broken mask.
  EXPECT_GT(opaque, 2200);
  EXPECT_LT(opaque, 3000);
}

// The full colour of every dot and disc is opaque; what stays transparent
// inside is shading and letters.
TEST(ImageFiles, MaskCoversEveryFullyColouredInteriorPixel) {
  Bitmap face("face.bmp"), mask("face_mask.bmp");
  std::vector<bool> field = Field(face);
  auto nearField = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (field[(y + dy) * 226 + x + dx]) return true;
    return false;
  };
  for (int y = 1; y < 225; ++y)
    for (int x = 1; x < 225; ++x) {
      Rgb c = face.At(x, y);
      if ((c == kDotBlue || c == kDiscBlue) && !nearField(x, y)) {
        ASSERT_EQ(mask.Index(x, y), 0) << x << "," << y;
      }
    }
}

/* ---- Balls and logo strip --------------------------------------------------------- */

TEST(ImageFiles, BallCellsHaveTheirPixelCountsAndSilhouettes) {
  Bitmap balls("balls.bmp");
  const int expected[8] = {76, 75, 74, 73, 72, 68, 66, 62};
  int previousPeak = 1 << 30;
  for (int cell = 0; cell < 8; ++cell) {
    SCOPED_TRACE(cell);
    int lit = 0, peak = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 10 * cell; x < 10 * cell + 10; ++x) {
        Rgb c = balls.At(x, y);
        lit += !c.Black();
        peak = std::max(peak, c.r + c.g + c.b);
        Rgb silhouette = balls.At(x, y + 10);
        EXPECT_EQ(silhouette, (c.Black() ? Rgb{0, 0, 0} : Rgb{255, 255, 255})) << x << "," << y;
        if (!c.Black()) {
          EXPECT_TRUE(c.b >= c.g && c.g >= c.r) << "cyan toward blue at " << x << "," << y;
        }
      }
    EXPECT_EQ(lit, expected[cell]);
    EXPECT_LE(peak, previousPeak);
    previousPeak = peak;
  }
  // The brightest core is near-white cyan.
  Rgb core{0, 0, 0};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (balls.At(x, y).g > core.g) core = balls.At(x, y);
  EXPECT_NEAR(core.r, 166, 12);
  EXPECT_NEAR(core.g, 240, 12);
  EXPECT_NEAR(core.b, 255, 12);
}

TEST(ImageFiles, LogoStripRepeatsTheBandSmaller) {
  Bitmap strip("logo_strip.bmp");
  std::vector<std::pair<int, int>> expected = {{0, 29}, {34, 76}, {80, 103}, {106, 121}};
  EXPECT_EQ(LitColumnRuns(strip, 0, 14), expected);
  ExpectLetteredDiscs(strip, {7.5, 22.5, 41.5, 55.5, 69.5, 87.5, 96.5, 114}, 7.5, 7.5);
}

}  // namespace
