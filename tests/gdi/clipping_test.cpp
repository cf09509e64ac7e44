/*
 * clipping_test.cpp: blits clip to the destination and to the source, at
 * every edge of each.
 */
#include <algorithm>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr int kSize = 4;

// Gives each of the 16 pixels its own colour, (2, 1) being RGB(33, 17, 7), so a copy from the
// wrong place is caught as well as a missing one.
COLORREF SourceColour(int x, int y) { return RGB(16 * x + 1, 16 * y + 1, 7); }

struct ClipCase {
  const char* what;
  int x, y, width, height, srcX, srcY;
};

// Clipping one side must move the other by the same amount. With x = -2, width 3 and srcX = 0,
// only destination column 0 is left, and it takes source column 2, not 0.
const ClipCase kClipCases[] = {
    {"inside both", 1, 1, 2, 2, 1, 1},
    {"past the destination's right edge", 3, 0, 3, 2, 0, 0},
    {"past the destination's bottom edge", 0, 2, 2, 5, 0, 0},
    {"before the destination's left edge", -2, 1, 3, 2, 0, 0},
    {"before the destination's top edge", 1, -3, 2, 4, 0, 0},
    {"past the source's right edge", 0, 0, 4, 1, 2, 0},
    {"past the source's bottom edge", 0, 0, 1, 4, 0, 3},
    {"before the source's left edge", 0, 0, 3, 3, -2, 0},
    {"before the source's top edge", 0, 0, 3, 3, 0, -1},
    {"clipped on all sides at once", -1, -1, 6, 6, -1, -1},
    {"entirely outside the destination", 5, 5, 2, 2, 0, 0},
    {"entirely outside the source", 0, 0, 2, 2, 4, 0},
};

class BlitClipping : public GdiTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BlitClipping, TouchesOnlyPixelsThatExistOnBothSides) {
  const ClipCase& c = GetParam();
  Surface src(ColourBitmap(kSize, kSize));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) SetPixel(src.dc(), x, y, SourceColour(x, y));
  Surface dst(ColourBitmap(kSize, kSize));
  dst.fill(kSentinel);

  // The call succeeds even in the cases where clipping leaves nothing to draw.
  EXPECT_TRUE(BitBlt(dst.dc(), c.x, c.y, c.width, c.height, src.dc(), c.srcX, c.srcY, SRCCOPY));

  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Maps the destination pixel back to its source. A pixel must change only if it lies in the
      // blit rectangle and this source position exists; otherwise the sentinel must survive.
      const int sx = x - c.x + c.srcX, sy = y - c.y + c.srcY;
      const bool inBlit = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
      const bool inSource = sx >= 0 && sx < kSize && sy >= 0 && sy < kSize;
      const COLORREF want = inBlit && inSource ? SourceColour(sx, sy) : kSentinel;
      EXPECT_EQ(dst.at(x, y), want) << "pixel " << x << "," << y;
    }
}

GDI_CASE_NAMES(ClipCase, what)
INSTANTIATE_TEST_SUITE_P(Edges, BlitClipping, ::testing::ValuesIn(kClipCases), ClipCaseName);

struct ScrollCase {
  const char* what;
  int dx, dy;
};

// Both signs matter: moving down or right overwrites pixels still to be read if the copy runs
// forward, and moving up or left does so if it runs backward.
const ScrollCase kScrolls[] = {
    {"down", 0, 1},           {"up", 0, -1},           {"right", 1, 0}, {"left", -1, 0},
    {"down and right", 1, 1}, {"up and left", -1, -1},
};

class Scroll : public GdiTest, public ::testing::WithParamInterface<ScrollCase> {};

// A bitmap blitted onto itself moves as a whole, whichever way it overlaps.
TEST_P(Scroll, SelfBlitReadsEachPixelBeforeOverwritingIt) {
  const ScrollCase& c = GetParam();
  constexpr int kWide = 600;  // more than one chunk of a row
  Surface s(ColourBitmap(kWide, kSize));
  // x goes past 255, so it is split over two channels: 599 is stored as red 87 and green 2, which
  // keeps columns 256 apart distinguishable.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kWide; ++x) SetPixel(s.dc(), x, y, RGB(x & 0xFF, x >> 8, y));
  BitBlt(s.dc(), c.dx, c.dy, kWide, kSize, s.dc(), 0, 0, SRCCOPY);
  // Checks only pixels whose source lies in the bitmap: for dy = 1 rows 1 to 3, for dy = -1 rows 0
  // to 2. The strip uncovered by the move is left out.
  for (int y = std::max(c.dy, 0); y < kSize + std::min(c.dy, 0); ++y)
    for (int x = std::max(c.dx, 0); x < kWide + std::min(c.dx, 0); ++x) {
      const int sx = x - c.dx, sy = y - c.dy;
      ASSERT_EQ(s.at(x, y), RGB(sx & 0xFF, sx >> 8, sy)) << x << "," << y;
    }
}

GDI_CASE_NAMES(ScrollCase, what)
INSTANTIATE_TEST_SUITE_P(Directions, Scroll, ::testing::ValuesIn(kScrolls), ScrollCaseName);

// BitBlt reports success for an empty size and, unlike StretchBlt, does not take a negative one as
// mirroring.
TEST_F(GdiTest, EmptyAndNegativeBlitsDrawNothing) {
  Surface src(ColourBitmap(2, 2));
  src.fill(kBlack);
  Surface dst(ColourBitmap(2, 2));
  dst.fill(kSentinel);
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 0, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, -1, src.dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.at(x, y), kSentinel);
}

TEST_F(GdiTest, PixelsOutsideTheBitmapAreRefused) {
  Surface s(ColourBitmap(2, 2));
  // Valid coordinates run from 0 to 1, so 2 is the first refused on the far side and -1 on the
  // near side.
  EXPECT_EQ(SetPixel(s.dc(), 2, 0, kWhite), CLR_INVALID);
  EXPECT_EQ(SetPixel(s.dc(), 0, -1, kWhite), CLR_INVALID);
  EXPECT_FALSE(SetPixelV(s.dc(), -1, 0, kWhite));
  EXPECT_EQ(GetPixel(s.dc(), 0, 2), CLR_INVALID);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc(), &box), SIMPLEREGION);
  // The box's right and bottom are exclusive, so they equal the bitmap's size.
  EXPECT_EQ(box.right, 2);
  EXPECT_EQ(box.bottom, 2);
}

}  // namespace
}  // namespace gdi_test
