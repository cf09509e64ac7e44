/*
 * deferred.cpp: drawing on a bitmap kept as a recording until it is read.
 *
 * Every frame clears the square, ORs in the balls, lays the masked face over
 * them and fills the hands: drawn at once, each layer rewrites most of the
 * square, mostly with cold caches.  Recorded instead, the layers are drawn
 * when the square is read, band by band of rows, every layer of a band
 * before the next band, so the band stays in the cache and each pixel goes
 * to memory once.  A transfer to a window draws the recording into the
 * window scratch itself and leaves the square's own memory alone.
 *
 * One recording exists at a time, in room made once: a recording that would
 * outgrow it, or drawing that cannot be recorded, draws what was recorded
 * into the bitmap and goes on at once.  Blits recorded read their sources
 * later, so a source is watched: before it is written or deleted, the
 * recording is drawn.
 */
#include <algorithm>

#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// A frame holds 70 operations: a clear, 64 balls, the mask, the face and
// three hands of up to 7 points.
constexpr int kMaxOperations = 256;
constexpr int kMaxPoints = 1024;
constexpr int kMaxSources = 8;
// Rows drawn together: the square's band of 32 rows, 42K bytes, stays in the
// first-level cache while every layer passes over it.
constexpr int kBandRows = 32;

struct Operation {
  RECT area;  // in the target, clipped to it
  bool blit;
  // A blit: the source pixel of (x, y) is (x + dx, y + dy).
  const Bitmap* source;
  int dx, dy;
  Rop rop;
  bool indexed;  // through table, else the source's own values
  uint32_t table[2];
  int keep;
  // A polygon: its points in the recording's room.
  int firstPoint, pointCount;
  PolygonPaint paint;
};

struct Recording {
  Bitmap* target = nullptr;  // null: nothing is recorded
  uint32_t base = 0;         // the value the whole target was cleared to
  int operationCount = 0, pointCount = 0, sourceCount = 0;
  Operation operations[kMaxOperations];
  POINT points[kMaxPoints];
  const Bitmap* sources[kMaxSources];
};

Recording recording;

bool ReadsSource(const Bitmap& bitmap) {
  for (int i = 0; i < recording.sourceCount; ++i)
    if (recording.sources[i] == &bitmap) return true;
  return false;
}

// A source that nothing but the raster writes, in a format the rows combine
// straight: 32-bit device pixels as they are, monochrome through a table.
bool Recordable(const Bitmap& source, bool indexed) {
  if (source.dibSection || source.external) return false;
  return indexed ? source.bitsPerPixel == 1 : source.bitsPerPixel == 32;
}

bool WatchSource(const Bitmap& source) {
  if (ReadsSource(source)) return true;
  if (recording.sourceCount == kMaxSources) return false;
  recording.sources[recording.sourceCount++] = &source;
  return true;
}

void Apply(const Operation& op, const RECT& area, Bitmap& into, int originX, int originY) {
  if (op.blit) {
    const RowBlock block = {area.left - originX,    area.top - originY, area.right - area.left,
                            area.bottom - area.top, area.left + op.dx,  area.top + op.dy};
    CombineRows(into, block, *op.source, op.indexed ? op.table : nullptr, op.keep, op.rop);
    return;
  }
  Canvas canvas(into, area, -originX, -originY);
  PaintPolygon(canvas, recording.points + op.firstPoint, op.pointCount, op.paint);
}

// The operations from here on are polygons: drawn over the whole area after
// the bands, since walking a polygon's edges again for every band costs more
// than the cache saves on its few pixels.
int TrailingPolygons() {
  int first = recording.operationCount;
  while (first > 0 && !recording.operations[first - 1].blit) --first;
  return first;
}

void ApplyWithin(int first, int end, const RECT& part, Bitmap& into, const RECT& from) {
  for (int i = first; i < end; ++i) {
    RECT area = recording.operations[i].area;
    if (area.bottom <= part.top || area.top >= part.bottom) continue;  // most, quickly
    if (Intersect(area, part)) Apply(recording.operations[i], area, into, from.left, from.top);
  }
}

// Draws the rectangle from of the target into into, from's corner at into's
// origin: band by band, the base and then every blit that meets it.
void Draw(const RECT& from, Bitmap& into) {
  const int width = from.right - from.left;
  const int polygons = TrailingPolygons();
  for (LONG top = from.top; top < from.bottom; top += kBandRows) {
    const RECT band = {from.left, top, from.right, std::min<LONG>(top + kBandRows, from.bottom)};
    for (LONG y = band.top; y < band.bottom; ++y)
      FillRow(into, 0, int(y - from.top), width, recording.base);
    ApplyWithin(0, polygons, band, into, from);
  }
  ApplyWithin(polygons, recording.operationCount, from, into, from);
}

// The target gets its picture and the recording ends.
void DrawIntoTarget() {
  Bitmap& target = *recording.target;
  Draw(RECT{0, 0, target.width, target.height}, target);
  recording.target = nullptr;
}

bool RoomFor(int points) {
  return recording.operationCount < kMaxOperations && recording.pointCount + points <= kMaxPoints;
}

}  // namespace

bool StartRecording(Bitmap& target, uint32_t value) {
  if (target.bitsPerPixel != 32 || target.dibSection || target.external) return false;
  if (recording.target && recording.target != &target) DrawIntoTarget();
  recording.target = &target;  // what was recorded before lies under the clear
  recording.base = value & 0xFFFFFFu;
  recording.operationCount = recording.pointCount = recording.sourceCount = 0;
  return true;
}

bool IsRecorded(const Bitmap& bitmap) { return recording.target == &bitmap; }

bool RecordBlit(Bitmap& target, const RowBlock& block, const Bitmap& source, const uint32_t* table,
                int keep, Rop rop) {
  if (!IsRecorded(target) || !RoomFor(0) || !Recordable(source, table != nullptr) ||
      !WatchSource(source))
    return false;
  Operation& op = recording.operations[recording.operationCount++];
  op = Operation{};
  op.area = RECT{block.x, block.y, block.x + block.width, block.y + block.height};
  op.blit = true;
  op.source = &source;
  op.dx = block.sourceX - block.x;
  op.dy = block.sourceY - block.y;
  op.rop = rop;
  op.indexed = table != nullptr;
  if (table) op.table[0] = table[0], op.table[1] = table[1];
  op.keep = keep;
  return true;
}

bool RecordPolygon(Bitmap& target, const RECT& area, const POINT* points, int count,
                   const PolygonPaint& paint) {
  if (!IsRecorded(target) || !RoomFor(count)) return false;
  Operation& op = recording.operations[recording.operationCount++];
  op = Operation{};
  op.area = area;
  op.blit = false;
  op.firstPoint = recording.pointCount;
  op.pointCount = count;
  op.paint = paint;
  std::copy(points, points + count, recording.points + recording.pointCount);
  recording.pointCount += count;
  return true;
}

bool DrawRecordedInto(const Bitmap& source, const RECT& from, Bitmap& into) {
  if (!IsRecorded(source)) return false;
  Draw(from, into);
  return true;
}

void SettleBeforeRead(const Bitmap& bitmap) {
  if (IsRecorded(bitmap)) DrawIntoTarget();
}

void SettleBeforeWrite(const Bitmap& bitmap) {
  if (recording.target && (IsRecorded(bitmap) || ReadsSource(bitmap))) DrawIntoTarget();
}

void ForgetRecordingOf(const Bitmap& bitmap) {
  if (IsRecorded(bitmap)) {
    recording.target = nullptr;
  } else if (recording.target && ReadsSource(bitmap)) {
    DrawIntoTarget();
  }
}

void ForgetAllRecordings() { recording.target = nullptr; }

}  // namespace platform::gdi
