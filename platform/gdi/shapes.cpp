/*
 * shapes.cpp: rectangles, polygons, single pixels and coverage masks.
 *
 * Polygons are filled by scanlines: pixel (x, y) belongs to the shape when the
 * point (x, y) lies inside it, points on a left or top edge counting as
 * inside and on a right or bottom edge as outside, so two shapes that share
 * an edge leave no gap and do not overlap.  The outline is then drawn with
 * the pen on the same grid, so it always touches the fill.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

struct Crossing {
  int x;          // the first pixel column at or right of the edge
  int direction;  // +1 downwards edge, -1 upwards
};

RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

void FillArea(Canvas& canvas, const RECT& rect, uint32_t value) {
  for (int y = rect.top; y < rect.bottom; ++y) canvas.fillSpan(y, rect.left, rect.right, value);
}

// A polygon edge that is not horizontal, from its upper end a.  Row y meets
// it at x = ax + (y - ay) * run / rise; the first pixel at or right of that
// is ax + ceil((y - ay) * run / rise), stepped from row to row in integers
// as quotient + (remainder > 0) with 0 <= remainder < rise.
struct Edge {
  int top, bottom;  // the rows it crosses: top <= y < bottom
  int ax, ay, run;  // a, and b.x - a.x
  int rise;         // b.y - a.y, above zero
  int direction;    // +1 drawn downwards, -1 upwards
  int64_t quotient = 0, remainder = 0, stepQuotient = 0, stepRemainder = 0;

  void startAt(int y) {
    const int64_t along = int64_t(y - ay) * run;
    quotient = along / rise, remainder = along % rise;
    if (remainder < 0) remainder += rise, --quotient;  // floor, not truncation
    stepQuotient = run / rise, stepRemainder = run % rise;
    if (stepRemainder < 0) stepRemainder += rise, --stepQuotient;
  }
  int crossing() const { return int(ax + quotient + (remainder > 0 ? 1 : 0)); }
  void step() {
    quotient += stepQuotient, remainder += stepRemainder;
    if (remainder >= rise) remainder -= rise, ++quotient;
  }
  // The same column in floating point, for points too far out for the
  // integers above to hold (where the two would differ); held to what an
  // int can take, far outside any canvas either way.
  int crossingAt(int y) const {
    const double x = std::ceil(ax + double(y - ay) * run / rise);
    return int(std::clamp(x, -double(1 << 30), double(1 << 30)));
  }
};

// Up to this size on either axis, the integer crossings are the floating
// point ones (whose rounding error stays below 1 / rise) and no step
// overflows.
constexpr int kExactCoordinate = 1 << 24;

bool WithinExactRange(const POINT* points, int count) {
  auto within = [](LONG v) { return v >= -kExactCoordinate && v <= kExactCoordinate; };
  for (int i = 0; i < count; ++i)
    if (!within(points[i].x) || !within(points[i].y)) return false;
  return true;
}

// The edges of points, each with its ends in the same order either way round,
// so that a shared edge crosses every row at the same x for both shapes;
// sorted by their top rows.
void CollectEdges(const POINT* points, int count, std::vector<Edge>& edges) {
  edges.clear();
  for (int i = 0; i < count; ++i) {
    POINT a = points[i], b = points[i + 1 < count ? i + 1 : 0];
    if (a.y == b.y) continue;
    int direction = 1;
    if (a.y > b.y) std::swap(a, b), direction = -1;
    edges.push_back(Edge{a.y, b.y, a.x, a.y, b.x - a.x, b.y - a.y, direction});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });
}

// Crossings in order of x; a row holds a handful, so insertion is quickest.
void InsertCrossing(Crossing* xs, int& count, Crossing c) {
  int i = count++;
  for (; i > 0 && xs[i - 1].x > c.x; --i) xs[i] = xs[i - 1];
  xs[i] = c;
}

// Spans between crossings: two crossings of one column enclose no pixel, so
// the order among equal columns changes nothing.
template <class Span>
void FillRowCrossings(const Crossing* xs, int count, int mode, Span&& span) {
  int winding = 0;
  for (int i = 0; i + 1 < count; ++i) {
    winding += xs[i].direction;
    const bool inside = mode == ALTERNATE ? i % 2 == 0 : winding != 0;
    if (inside && xs[i].x < xs[i + 1].x) span(xs[i].x, xs[i + 1].x);
  }
}

// Scanlines over the rows the canvas holds, with only the edges that cross
// the row at hand; the edges come in by their top rows and go at their
// bottom rows.  span(y, left, right) fills one run, clipped.
template <class Span>
void ScanPolygon(const RECT& area, const POINT* points, int count, int mode, Span&& span) {
  static std::vector<Edge> edges;  // all three keep their room from frame to frame
  static std::vector<Edge*> activeRoom;
  static std::vector<Crossing> crossingRoom;
  CollectEdges(points, count, edges);
  if (activeRoom.size() < edges.size()) activeRoom.resize(edges.size());
  if (crossingRoom.size() < edges.size()) crossingRoom.resize(edges.size());
  Edge** active = activeRoom.data();
  Crossing* xs = crossingRoom.data();
  const bool exact = WithinExactRange(points, count);
  int activeCount = 0;
  size_t next = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (; next < edges.size() && edges[next].top <= y; ++next) {
      if (edges[next].bottom <= y) continue;
      edges[next].startAt(y);
      active[activeCount++] = &edges[next];
    }
    if (activeCount == 0 && next == edges.size()) break;
    int crossings = 0, kept = 0;
    for (int i = 0; i < activeCount; ++i) {
      Edge* e = active[i];
      if (e->bottom <= y) continue;
      InsertCrossing(xs, crossings,
                     Crossing{exact ? e->crossing() : e->crossingAt(y), e->direction});
      e->step();
      active[kept++] = e;
    }
    activeCount = kept;
    FillRowCrossings(xs, crossings, mode, [&](int left, int right) { span(y, left, right); });
  }
}

// A 32-bit target is written straight, its zero map marked as it goes;
// any other through the canvas.
bool WritesWords(Canvas& canvas) { return canvas.target().bitsPerPixel == 32; }

// The words of a 32-bit target by canvas coordinates, found without
// asking the bitmap each time.
class WordPlane {
 public:
  explicit WordPlane(Canvas& canvas)
      : canvas_(canvas),
        target_(canvas.target()),
        top_(target_.rowForWrite(0)),
        step_(target_.bottomUp ? -ptrdiff_t(target_.strideBytes) : ptrdiff_t(target_.strideBytes)) {
  }

  // Pixels [left, left + n) of row y, inside the canvas.
  void fill(int y, int left, int n, uint32_t word) {
    const int tx = canvas_.toX(left), ty = canvas_.toY(y);
    uint32_t* row = reinterpret_cast<uint32_t*>(top_ + ty * step_) + tx;
    for (int i = 0; i < n; ++i) row[i] = word;
    if (n <= 16) {  // 64 bytes: its first and last bytes name every block it meets
      target_.zeros.markByte(ty, 4 * tx);
      target_.zeros.markByte(ty, 4 * (tx + n) - 1);
    } else {
      target_.zeros.markBlocks(ty, target_.zeros.blocksOf(4 * tx, 4 * n));
    }
  }
  void plot(int x, int y, uint32_t word) {
    const int tx = canvas_.toX(x), ty = canvas_.toY(y);
    reinterpret_cast<uint32_t*>(top_ + ty * step_)[tx] = word;
    target_.zeros.markByte(ty, 4 * tx);
  }

 private:
  Canvas& canvas_;
  Bitmap& target_;
  uint8_t* top_;
  ptrdiff_t step_;
};

void FillPolygon(Canvas& canvas, const POINT* points, int count, int mode, uint32_t value) {
  const RECT& area = canvas.area();
  if (!WritesWords(canvas)) {
    return ScanPolygon(area, points, count, mode,
                       [&](int y, int left, int right) { canvas.fillSpan(y, left, right, value); });
  }
  WordPlane plane(canvas);
  const uint32_t word = value & 0xFFFFFFu;
  ScanPolygon(area, points, count, mode, [&](int y, int left, int right) {
    left = std::max(left, int(area.left));
    right = std::min(right, int(area.right));
    if (left < right) plane.fill(y, left, right - left, word);
  });
}

// A 1-pixel line from a up to, not including, b.
template <class Plot>
void WalkLine(POINT a, POINT b, Plot&& plot) {
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  while (a.x != b.x || a.y != b.y) {
    plot(a.x, a.y);
    const int twice = 2 * error;
    if (twice >= dy) error += dy, a.x += sx;
    if (twice <= dx) error += dx, a.y += sy;
  }
}

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Where both ends lie inside the canvas, every pixel of the line does.
void Line(Canvas& canvas, POINT a, POINT b, uint32_t value) {
  if (!WritesWords(canvas) || !Inside(canvas.area(), a) || !Inside(canvas.area(), b))
    return WalkLine(a, b, [&](int x, int y) { canvas.plot(x, y, value); });
  WordPlane plane(canvas);
  const uint32_t word = value & 0xFFFFFFu;
  WalkLine(a, b, [&](int x, int y) { plane.plot(x, y, word); });
}

void Outline(Canvas& canvas, const POINT* points, int count, uint32_t value) {
  for (int i = 0; i < count; ++i) Line(canvas, points[i], points[(i + 1) % count], value);
  if (count == 1) canvas.plot(points[0].x, points[0].y, value);
}

RECT BoundsOf(const POINT* points, int count) {
  RECT r = {points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x + 1);
    r.bottom = std::max(r.bottom, points[i].y + 1);
  }
  return r;
}

uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned u = under >> shift & 0xFF, o = over >> shift & 0xFF;
    out |= ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

void BlendPixel(Canvas& canvas, int x, int y, uint32_t rgb, uint32_t native, unsigned alpha) {
  Bitmap& target = canvas.target();
  const int tx = canvas.toX(x), ty = canvas.toY(y);
  if (alpha == 255 || (target.bitsPerPixel == 1 && alpha >= 128)) {
    WritePixel(target, tx, ty, native);
  } else if (target.bitsPerPixel != 1) {
    const uint32_t under = RgbOfNative(target, ReadPixel(target, tx, ty));
    WritePixel(target, tx, ty, NativeOf(target, ColorRefOf(Blend(under, rgb, alpha))));
  }
}

void BlendMask(Canvas& canvas, int x, int y, const uint8_t* coverage, int strideBytes,
               COLORREF color) {
  const uint32_t rgb = RgbOf(color), native = NativeOf(canvas.target(), color);
  const RECT& a = canvas.area();
  for (int yy = a.top; yy < a.bottom; ++yy) {
    const uint8_t* row = coverage + ptrdiff_t(yy - y) * strideBytes;
    for (int xx = a.left; xx < a.right; ++xx)
      if (row[xx - x]) BlendPixel(canvas, xx, yy, rgb, native, row[xx - x]);
  }
}

void DrawRectangle(Canvas& canvas, const Dc& dc, const RECT& box) {
  Bitmap& target = canvas.target();
  if (dc.pen->null) {
    if (!dc.brush->hollow)
      FillArea(canvas, RECT{box.left, box.top, box.right - 1, box.bottom - 1},
               NativeOf(target, dc.brush->color));
    return;
  }
  const uint32_t pen = NativeOf(target, dc.pen->color);
  if (!dc.brush->hollow) {
    const uint32_t brush = NativeOf(target, dc.brush->color);
    if (brush == pen) return FillArea(canvas, box, pen);  // the clear of every frame
    FillArea(canvas, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, brush);
  }
  FillArea(canvas, RECT{box.left, box.top, box.right, box.top + 1}, pen);
  FillArea(canvas, RECT{box.left, box.bottom - 1, box.right, box.bottom}, pen);
  FillArea(canvas, RECT{box.left, box.top, box.left + 1, box.bottom}, pen);
  FillArea(canvas, RECT{box.right - 1, box.top, box.right, box.bottom}, pen);
}

PolygonPaint PaintOf(const Dc& dc, const Bitmap& target) {
  PolygonPaint paint;
  paint.fill = !dc.brush->hollow;
  paint.outline = !dc.pen->null;
  paint.fillValue = NativeOf(target, dc.brush->color);
  paint.penValue = NativeOf(target, dc.pen->color);
  paint.mode = dc.fillMode;
  return paint;
}

// The frame's clear: a rectangle of one colour over all of a memory DC.
bool ClearsWhole(const Dc& dc, const RECT& box, uint32_t* value) {
  if (!dc.memory || dc.brush->hollow || dc.pen->null) return false;
  const Bitmap& b = *dc.bitmap;
  *value = NativeOf(b, dc.brush->color);
  return *value == NativeOf(b, dc.pen->color) && box.left <= 0 && box.top <= 0 &&
         box.right >= b.width && box.bottom >= b.height;
}

}  // namespace

void PaintPolygon(Canvas& canvas, const POINT* points, int count, const PolygonPaint& paint) {
  if (paint.fill) FillPolygon(canvas, points, count, paint.mode, paint.fillValue);
  if (paint.outline) Outline(canvas, points, count, paint.penValue);
}

void FillSolid(Dc& dc, const RECT& rect, COLORREF color) {
  if (FillOnDisplay(dc, rect, color)) return;
  DrawClipped(dc, rect, [&](Canvas& canvas) {
    FillArea(canvas, canvas.area(), NativeOf(canvas.target(), color));
  });
}

void BlendCoverage(Dc& dc, int x, int y, const uint8_t* coverage, int width, int height,
                   int strideBytes, COLORREF color, const RECT& clip) {
  RECT bounds = {x, y, x + width, y + height};
  if (!coverage || !Intersect(bounds, clip)) return;
  DrawClipped(dc, bounds,
              [&](Canvas& canvas) { BlendMask(canvas, x, y, coverage, strideBytes, color); });
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Fills rect with brush; the right and bottom edges stay outside.
int FillRect(HDC handle, LPCRECT rect, HBRUSH brushHandle) {
  Dc* dc = DcFrom(handle);
  Brush* brush = FindAs<Brush>(brushHandle, ObjectKind::Brush);
  if (!dc || !rect || !brush) return 0;
  if (!brush->hollow) FillSolid(*dc, *rect, brush->color);
  return 1;
}

// The pen's frame lies inside the box; right and bottom are excluded.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = DcFrom(handle);
  if (!dc) return FALSE;
  const RECT box = Normalized(left, top, right, bottom);
  uint32_t value = 0;
  if (ClearsWhole(*dc, box, &value) && StartRecording(*dc->bitmap, value)) return TRUE;
  DrawClipped(*dc, box, [&](Canvas& canvas) { DrawRectangle(canvas, *dc, box); });
  return TRUE;
}

// Closes itself, fills by the DC's fill mode, then outlines with the pen.
BOOL Polygon(HDC handle, const POINT* points, int count) {
  Dc* dc = DcFrom(handle);
  if (!dc || !points || count < 2) return FALSE;
  const RECT bounds = BoundsOf(points, count);
  if (dc->memory && IsRecorded(*dc->bitmap)) {
    RECT area = bounds;
    if (!Intersect(area, ClipRect(*dc))) return TRUE;
    if (RecordPolygon(*dc->bitmap, area, points, count, PaintOf(*dc, *dc->bitmap))) return TRUE;
  }
  DrawClipped(*dc, bounds, [&](Canvas& canvas) {
    PaintPolygon(canvas, points, count, PaintOf(*dc, canvas.target()));
  });
  return TRUE;
}

// A memory DC's pixel; on a window DC, a flush and CLR_INVALID (no pixels kept).
COLORREF GetPixel(HDC handle, int x, int y) {
  Dc* dc = DcFrom(handle);
  if (!dc) return CLR_INVALID;
  if (!dc->memory) {
    platform::CurrentBackend().flush();
    return CLR_INVALID;
  }
  const Bitmap& b = *dc->bitmap;
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return CLR_INVALID;
  SettleBeforeRead(b);
  return ColorRefOf(RgbOfNative(b, ReadPixel(b, x, y)));
}

// The nearest colour the DC could set, or CLR_INVALID outside it.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  Dc* dc = DcFrom(handle);
  if (!dc) return CLR_INVALID;
  COLORREF set = CLR_INVALID;
  DrawClipped(*dc, RECT{x, y, x + 1, y + 1}, [&](Canvas& canvas) {
    const uint32_t native = NativeOf(canvas.target(), color);
    canvas.plot(x, y, native);
    set = ColorRefOf(RgbOfNative(canvas.target(), native));
  });
  return set;
}

// SetPixel without the colour: TRUE when the pixel lies inside the DC.
BOOL SetPixelV(HDC handle, int x, int y, COLORREF color) {
  return SetPixel(handle, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}
