/*
 * polygon_model_test.cpp: Polygon against a plain model of its pixels.
 *
 * The model is the straightforward scanline fill: for every row, every
 * edge's crossing in floating point, sorted, and the pixels from the ceiling
 * of one crossing to the ceiling of the next filled by the fill mode; then
 * the pen's outline, pixel by pixel.  Thousands of random polygons (convex
 * and not, with and without pens, both fill modes, reaching past every edge
 * of the bitmap, some with far-out corners) and clock-hand shapes at every
 * angle are drawn both ways, and every pixel must agree, on 32-bit and on
 * 8-bit displays.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/common/surface_fixture.h"

namespace gdi_test {
namespace {

constexpr COLORREF kPen = RGB(200, 10, 0), kBrush = RGB(0, 20, 190);
constexpr int kWidth = 61, kHeight = 47;

struct Shape {
  std::vector<POINT> points;
  int mode = ALTERNATE;
  bool pen = true, brush = true;
};

// The model's picture: kSentinel, kBrush or kPen per pixel.
class Model {
 public:
  Model() : pixels_(size_t(kWidth) * kHeight, kSentinel) {}
  COLORREF at(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }

  void draw(const Shape& shape) {
    if (shape.brush) fill(shape.points, shape.mode);
    if (shape.pen) outline(shape.points);
  }

 private:
  void set(int x, int y, COLORREF c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[size_t(y) * kWidth + size_t(x)] = c;
  }

  void fill(const std::vector<POINT>& p, int mode) {
    const int n = int(p.size());
    for (int y = 0; y < kHeight; ++y) {
      struct Crossing {
        double x;
        int direction;
      };
      std::vector<Crossing> xs;
      for (int i = 0; i < n; ++i) {
        POINT a = p[size_t(i)], b = p[size_t((i + 1) % n)];
        if (a.y == b.y) continue;
        int direction = 1;
        if (a.y > b.y) std::swap(a, b), direction = -1;
        if (y < a.y || y >= b.y) continue;
        xs.push_back({a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y), direction});
      }
      std::sort(xs.begin(), xs.end(),
                [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].direction;
        const bool inside = mode == ALTERNATE ? i % 2 == 0 : winding != 0;
        if (!inside) continue;
        const double from = std::max(std::ceil(xs[i].x), -1.0);
        const double to = std::min(std::ceil(xs[i + 1].x), double(kWidth));
        for (int x = int(from); x < int(to); ++x) set(x, y, kBrush);
      }
    }
  }

  void outline(const std::vector<POINT>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) line(p[i], p[(i + 1) % n]);
    if (n == 1) set(p[0].x, p[0].y, kPen);
  }

  void line(POINT a, POINT b) {  // from a up to, not including, b
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    while (a.x != b.x || a.y != b.y) {
      set(a.x, a.y, kPen);
      const int twice = 2 * error;
      if (twice >= dy) error += dy, a.x += sx;
      if (twice <= dx) error += dx, a.y += sy;
    }
  }

  std::vector<COLORREF> pixels_;
};

// The colour a pixel of the display's format takes when set to c.
COLORREF Shown(COLORREF c) {
  Surface one(ColourBitmap(1, 1));
  return SetPixel(one.dc(), 0, 0, c);
}

// Draws the shape with the real Polygon and compares every pixel.
void ExpectSameAsModel(const Shape& shape, const char* what, int index) {
  Surface s(ColourBitmap(kWidth, kHeight));
  s.fill(kSentinel);
  HPEN pen = shape.pen ? CreatePen(PS_SOLID, 1, kPen) : CreatePen(PS_NULL, 0, 0);
  HBRUSH brush =
      shape.brush ? CreateSolidBrush(kBrush) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(s.dc(), pen), oldBrush = SelectObject(s.dc(), brush);
  SetPolyFillMode(s.dc(), shape.mode);
  Polygon(s.dc(), shape.points.data(), int(shape.points.size()));
  SelectObject(s.dc(), oldPen);
  SelectObject(s.dc(), oldBrush);
  DeleteObject(pen);
  if (shape.brush) DeleteObject(brush);

  Model model;
  model.draw(shape);
  // The colour each of the model's three takes on this display.
  const COLORREF sentinel = Shown(kSentinel), penShown = Shown(kPen), fill = Shown(kBrush);
  int wrong = 0;
  for (int y = 0; y < kHeight && wrong < 3; ++y)
    for (int x = 0; x < kWidth && wrong < 3; ++x) {
      const COLORREF m = model.at(x, y);
      const COLORREF expected = m == kPen ? penShown : m == kBrush ? fill : sentinel;
      if (s.at(x, y) != expected) {
        ++wrong;
        ADD_FAILURE() << what << " " << index << ": pixel " << x << "," << y << " is " << std::hex
                      << s.at(x, y) << ", the model has " << expected;
      }
    }
}

// Corners mostly near the bitmap, some past its edges, now and then far out,
// or farther than the fill's integer crossings reach.
POINT RandomPoint(std::mt19937& random) {
  std::uniform_int_distribution<int> near(-15, kWidth + 15), kind(0, 19);
  std::uniform_int_distribution<int> far(-100000, 100000), huge(-(1 << 28), 1 << 28);
  switch (kind(random)) {
    case 0: return {far(random), near(random)};
    case 1: return {near(random), far(random)};
    case 2: return {huge(random), near(random)};  // past where integer crossings are exact
    default: return {near(random), std::uniform_int_distribution<int>(-12, kHeight + 12)(random)};
  }
}

void DrawRandomPolygons() {
  std::mt19937 random(20261224);
  for (int i = 0; i < 3000; ++i) {
    Shape shape;
    const int count = std::uniform_int_distribution<int>(2, 9)(random);
    for (int k = 0; k < count; ++k) shape.points.push_back(RandomPoint(random));
    shape.mode = random() % 2 ? ALTERNATE : WINDING;
    // An outline walks every pixel of its lines, inside the bitmap or not:
    // far corners are filled only.
    const bool far = std::any_of(shape.points.begin(), shape.points.end(), [](POINT p) {
      return std::abs(p.x) > 1000 || std::abs(p.y) > 1000;
    });
    shape.pen = !far && random() % 4 != 0;
    shape.brush = random() % 4 != 0;
    ExpectSameAsModel(shape, "random polygon", i);
  }
}

TEST_F(GdiTest, RandomPolygonsMatchTheModel) { DrawRandomPolygons(); }

// Indices rather than words: the fill goes through the general row writer.
TEST_F(PaletteDisplayTest, RandomPolygonsMatchTheModel) { DrawRandomPolygons(); }

// The saver's hands: thin bars and spindles, turned about a centre that
// sometimes lies near the bitmap's edge, so that some hands are clipped.
TEST_F(GdiTest, HandShapesAtEveryAngleMatchTheModel) {
  const std::vector<std::vector<POINT>> hands = {
      {{-3, -10}, {3, -10}, {3, 50}, {-3, 50}, {-3, -10}},
      {{-1, -10}, {1, -10}, {1, 85}, {-1, 85}, {-1, -10}},
      {{0, -5}, {3, 0}, {3, 25}, {0, 50}, {-3, 25}, {-3, 0}, {0, -5}},
      {{0, -5}, {1, 0}, {1, 42}, {0, 85}, {-1, 42}, {-1, 0}, {0, -5}}};
  const POINT centres[] = {{30, 23}, {3, 40}, {58, 2}};
  int index = 0;
  for (const auto& hand : hands)
    for (const POINT centre : centres)
      for (int degrees = 0; degrees < 360; degrees += 3, ++index) {
        const double theta = degrees * 0.017453293005625408;
        Shape shape;
        for (const POINT p : hand)
          shape.points.push_back(
              {LONG(std::floor(p.x * std::cos(theta) + p.y * std::sin(theta) + centre.x + 0.5)),
               LONG(std::floor(p.x * std::sin(theta) - p.y * std::cos(theta) + centre.y + 0.5))});
        ExpectSameAsModel(shape, "hand", index);
      }
}

}  // namespace
}  // namespace gdi_test
