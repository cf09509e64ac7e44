/*
 * shapes_test.cpp: FillRect, Rectangle and Polygon, pixel by pixel.
 */
#include <cmath>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr COLORREF kPen = RGB(200, 0, 0), kFill = RGB(0, 0, 200);

// Selects a pen and a brush into a DC for one test and puts the old ones back.
class Tools {
 public:
  // Takes over the pen and brush, which the destructor deletes, so callers can pass freshly
  // created objects inline. The DC must outlive this object, hence the inner blocks in the tests
  // below.
  Tools(HDC dc, HPEN pen, HBRUSH brush) : dc_(dc), pen_(pen), brush_(brush) {
    oldPen_ = SelectObject(dc, pen);
    oldBrush_ = SelectObject(dc, brush);
  }
  ~Tools() {
    // The old objects go back first, because a pen or brush must not be deleted while it is still
    // selected into a DC.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

// Half-open like GDI's own rectangles: {1, 1, 4, 3} holds x 1 to 3 and y 1 to 2. An inverted
// rectangle holds nothing.
bool Inside(int x, int y, RECT r) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST_F(GdiTest, FillRectLeavesTheRightAndBottomEdgesOut) {
  Surface s(ColourBitmap(6, 5));
  s.fill(kSentinel);
  HBRUSH brush = CreateSolidBrush(kFill);
  const RECT r = {1, 1, 4, 3};
  EXPECT_NE(FillRect(s.dc(), &r, brush), 0);
  const RECT inverted = {5, 4, 4, 3};  // right before left: nothing
  FillRect(s.dc(), &inverted, brush);
  DeleteObject(brush);
  // Compares against r alone after both fills, so a pixel painted by the inverted rectangle would
  // fail here too.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(s.at(x, y), Inside(x, y, r) ? kFill : kSentinel) << x << "," << y;
}

TEST_F(GdiTest, RectangleDrawsItsPenInsideTheBox) {
  Surface s(ColourBitmap(7, 6));
  s.fill(kSentinel);
  {
    Tools tools(s.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kFill));
    EXPECT_TRUE(Rectangle(s.dc(), 1, 1, 5, 4));
  }
  // The box covers x 1 to 4 and y 1 to 3. Its one-pixel border belongs to the pen, which leaves
  // just (2, 2) and (3, 2) for the brush.
  const RECT box = {1, 1, 5, 4}, inner = {2, 2, 4, 3};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      // The inner rectangle is tested first because its pixels lie inside the box as well.
      const COLORREF want = Inside(x, y, inner) ? kFill : Inside(x, y, box) ? kPen : kSentinel;
      EXPECT_EQ(s.at(x, y), want) << x << "," << y;
    }
}

TEST_F(GdiTest, RectangleWithoutAPenIsOnePixelSmaller) {
  Surface s(ColourBitmap(6, 6));
  s.fill(kSentinel);
  {
    Tools tools(s.dc(), CreatePen(PS_NULL, 0, 0), CreateSolidBrush(kFill));
    Rectangle(s.dc(), 1, 1, 5, 4);
  }
  // Without a pen the right column and bottom row of the box are dropped: 3x2 pixels are filled
  // where the version with a pen covers 4x3.
  const RECT filled = {1, 1, 4, 3};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s.at(x, y), Inside(x, y, filled) ? kFill : kSentinel);
}

TEST_F(GdiTest, BlackRectangleClearsTheWholeSquare) {
  Surface s(ColourBitmap(9, 9));
  s.fill(kSentinel);
  // Stock objects are not deleted, so this test selects the brush directly instead of using Tools,
  // which would delete it.
  SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(s.dc(), 0, 0, 9, 9);  // the default pen is black too
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(s.at(x, y), kBlack);
  SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
}

TEST_F(GdiTest, PolygonFillsItsInsideAndOutlinesItWithThePen) {
  Surface s(ColourBitmap(11, 11));
  s.fill(kSentinel);
  const POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};  // closes itself
  {
    Tools tools(s.dc(), CreatePen(PS_SOLID, 1, kPen), CreateSolidBrush(kFill));
    EXPECT_TRUE(Polygon(s.dc(), square, 4));
  }
  // The pen draws through the corner coordinates themselves, so column 8 and row 8 are painted and
  // the exclusive bound is 9. The brush shows only within x and y 3 to 7.
  const RECT outline = {2, 2, 9, 9}, inside = {3, 3, 8, 8};
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) {
      const COLORREF want = Inside(x, y, inside) ? kFill : Inside(x, y, outline) ? kPen : kSentinel;
      EXPECT_EQ(s.at(x, y), want) << x << "," << y;
    }
}

// Fills with no pen, so that only the fill rule decides.
void FillNoPen(HDC dc, const POINT* points, int count, COLORREF colour) {
  Tools tools(dc, CreatePen(PS_NULL, 0, 0), CreateSolidBrush(colour));
  Polygon(dc, points, count);
}

struct SharedEdgeCase {
  const char* what;
  POINT a[3], b[3];  // two triangles; a[1]-a[2] is b's edge b[0]-b[2]
};

// The corners all lie within the 20x16 bitmap, so clipping plays no part in the result.
const SharedEdgeCase kSharedEdges[] = {
    {"steep diagonal", {{0, 0}, {10, 0}, {3, 14}}, {{10, 0}, {14, 14}, {3, 14}}},
    {"shallow diagonal", {{0, 0}, {19, 3}, {0, 9}}, {{19, 3}, {19, 12}, {0, 9}}},
    {"vertical", {{0, 0}, {7, 0}, {7, 12}}, {{7, 0}, {15, 6}, {7, 12}}},
    {"odd slope", {{1, 1}, {13, 2}, {4, 13}}, {{13, 2}, {17, 15}, {4, 13}}},
};

class SharedEdge : public GdiTest, public ::testing::WithParamInterface<SharedEdgeCase> {};

// Along each row the two fills meet: between the first and the last painted
// pixel there is no sentinel, and the two colours do not interleave.
TEST_P(SharedEdge, TwoPolygonsLeaveNoGap) {
  const SharedEdgeCase& c = GetParam();
  constexpr COLORREF kLeft = RGB(10, 200, 10), kRight = RGB(10, 10, 200);
  Surface s(ColourBitmap(20, 16));
  s.fill(kSentinel);
  FillNoPen(s.dc(), c.a, 3, kLeft);
  FillNoPen(s.dc(), c.b, 3, kRight);
  for (int y = 0; y < 16; ++y) {
    // Here last is the latest painted pixel, so changes counts colour switches across any gap;
    // gaps are caught by the loop below. In row 7 of the steep diagonal the shared edge is at x =
    // 6.5: the first triangle paints 2 to 6 and the second 7 to 11, which is one change.
    int first = -1, last = -1, changes = 0;
    for (int x = 0; x < 20; ++x) {
      if (s.at(x, y) == kSentinel) continue;
      if (first >= 0 && s.at(x, y) != s.at(last, y)) ++changes;
      if (first < 0) first = x;
      last = x;
    }
    // A row with no painted pixel keeps first at -1, and the guard stops the loop from reading
    // there.
    for (int x = first; first >= 0 && x <= last; ++x)
      EXPECT_NE(s.at(x, y), kSentinel) << x << "," << y;
    EXPECT_LE(changes, 1) << "row " << y;
  }
}

GDI_CASE_NAMES(SharedEdgeCase, what)
INSTANTIATE_TEST_SUITE_P(Slopes, SharedEdge, ::testing::ValuesIn(kSharedEdges), SharedEdgeCaseName);

TEST_F(GdiTest, AlternateLeavesAStarsCentreOpenAndWindingFillsIt) {
  // The corners are joined in this order, so the lines cross each other. Row 10 meets them at x =
  // 4, about 6.8, about 13.2 and 16. Pixel 10 lies between the second and third crossing: an even
  // count, which ALTERNATE leaves open, but a winding number of -2, which WINDING fills.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  Surface s(ColourBitmap(21, 21));
  s.fill(kSentinel);
  FillNoPen(s.dc(), star, 5, kFill);
  EXPECT_EQ(s.at(10, 10), kSentinel);
  EXPECT_EQ(s.at(10, 3), kFill);  // a point of the star
  // The returned previous mode also shows that a new DC starts with ALTERNATE. The second fill
  // goes over the first without clearing.
  EXPECT_EQ(SetPolyFillMode(s.dc(), WINDING), ALTERNATE);
  FillNoPen(s.dc(), star, 5, kFill);
  EXPECT_EQ(s.at(10, 10), kFill);
}

// A clock hand, turned to an awkward angle, with a pen of its brush's
// colour: every row of it is one unbroken run that includes its corners.
TEST_F(GdiTest, HandWithPenOfItsColourIsOneSolidShape) {
  const double turn = 37 * 3.14159265358979 / 180;
  // The last point repeats the first, so the edge that Polygon adds to close the shape has no
  // length and must do no harm.
  const POINT bar[] = {{-3, -10}, {3, -10}, {3, 50}, {-3, 50}, {-3, -10}};
  POINT hand[5];
  for (int i = 0; i < 5; ++i) {
    const double x = bar[i].x, y = bar[i].y;
    // Turns the point, negates the bar's y so that it points up the screen, and moves the pivot to
    // (60, 60). Adding the extra 0.5 before floor rounds to the nearest pixel.
    hand[i] = {LONG(std::floor(x * std::cos(turn) + y * std::sin(turn) + 60.5)),
               LONG(std::floor(x * std::sin(turn) - y * std::cos(turn) + 60.5))};
  }
  constexpr COLORREF kHand = RGB(64, 64, 96);
  Surface s(ColourBitmap(120, 120));
  s.fill(kSentinel);
  {
    Tools tools(s.dc(), CreatePen(PS_SOLID, 1, kHand), CreateSolidBrush(kHand));
    Polygon(s.dc(), hand, 5);
  }
  // A fill alone leaves out right and bottom edges, so it is the pen that makes the corners part
  // of the shape.
  for (const POINT& p : hand) EXPECT_EQ(s.at(p.x, p.y), kHand);
  int rows = 0;
  for (int y = 0; y < 120; ++y) {
    int runs = 0;
    for (int x = 0; x < 120; ++x)
      if (s.at(x, y) == kHand && (x == 0 || s.at(x - 1, y) != kHand)) ++runs;
    EXPECT_LE(runs, 1) << "row " << y;
    rows += runs;
  }
  // Keeps an empty or broken drawing from passing, since rows without any pixels satisfy the check
  // above. The corners span rows 18 to 70, which is 53 rows.
  EXPECT_GT(rows, 40);
}

TEST_F(GdiTest, PolygonClipsToTheBitmap) {
  Surface s(ColourBitmap(4, 4));
  s.fill(kSentinel);
  // Surrounds the bitmap on all four sides with every corner outside it, so the fill must clip in
  // both directions and still reach each of the 16 pixels.
  const POINT big[] = {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
  FillNoPen(s.dc(), big, 4, kFill);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.at(x, y), kFill);
}

}  // namespace
}  // namespace gdi_test
