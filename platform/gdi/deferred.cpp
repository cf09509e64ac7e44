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
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/word_spans.h"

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
  bool indexed;  // monochrome through values, else the source's own words
  BitValues values;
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
uint64_t version = 0;  // changes whenever the recorded picture may change

// What a transfer drew last, so that the same picture transferred again
// (the clock on a second monitor) is drawn once.
struct LastDrawn {
  const Bitmap* into = nullptr;
  RECT from{};
  uint64_t version = 0;
} lastDrawn;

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

// The rows of into from the target's row y on, from's corner at into's origin.
RowWalk IntoRows(Bitmap& into, const RECT& from, LONG y) {
  return RowWalk(into, int(y - from.top));
}

// A blit's rows within area, area's pixels of the target at into's rows
// from from's corner on.
WIDEST_VECTORS void CombineBlit(const Operation& op, const RECT& area, Bitmap& into,
                                const RECT& from) {
  const int n = area.right - area.left, at = area.left + op.dx, x = area.left - from.left;
  RowWalk to = IntoRows(into, from, area.top), source(*op.source, area.top + op.dy);
  WithRop(
      op.rop, [&](auto rop) __attribute__((always_inline)) {
        if (op.indexed) {
          for (LONG y = area.top; y < area.bottom; ++y, to.next(), source.next())
            CombineMaskedSpan(to.words() + x, source.bytes(), at, nullptr, n, op.values, rop, rop);
        } else {
          for (LONG y = area.top; y < area.bottom; ++y, to.next(), source.next())
            CombineWordSpan(to.words() + x, source.words() + at, n, rop);
        }
      });
}

// A monochrome mask ANDed and then an image ORed over the same pixels, as a
// sprite or the face is laid: both go in one pass over the rows.  Other
// pairs go one by one (to the same pixels).
bool MasksFor(const Operation& mask, const Operation& image) {
  return mask.blit && mask.indexed && mask.rop == Rop::And && image.blit && !image.indexed &&
         image.rop == Rop::Or && mask.area.left == image.area.left &&
         mask.area.top == image.area.top && mask.area.right == image.area.right &&
         mask.area.bottom == image.area.bottom;
}

WIDEST_VECTORS void CombineMaskedImage(const Operation& mask, const Operation& image,
                                       const RECT& area, Bitmap& into, const RECT& from) {
  const int n = area.right - area.left, x = area.left - from.left;
  const int bitAt = area.left + mask.dx, wordAt = area.left + image.dx;
  RowWalk to = IntoRows(into, from, area.top), bits(*mask.source, area.top + mask.dy),
          words(*image.source, area.top + image.dy);
  for (LONG y = area.top; y < area.bottom; ++y, to.next(), bits.next(), words.next())
    CombineMaskedSpan(to.words() + x, bits.bytes(), bitAt, words.words() + wordAt, n, mask.values,
                      AndOp{}, OrOp{});
}

void Apply(const Operation& op, const RECT& area, Bitmap& into, const RECT& from) {
  if (op.blit) return CombineBlit(op, area, into, from);
  Canvas canvas(into, area, -from.left, -from.top);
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

// Operation i, or i and the image it masks (then true), over area.
bool ApplyOver(int i, int end, const RECT& area, Bitmap& into, const RECT& from) {
  const Operation& op = recording.operations[i];
  if (i + 1 < end && MasksFor(op, recording.operations[i + 1])) {
    CombineMaskedImage(op, recording.operations[i + 1], area, into, from);
    return true;
  }
  Apply(op, area, into, from);
  return false;
}

// Operations [first, end) over the part of them within part.
void ApplyWithin(int first, int end, const RECT& part, Bitmap& into, const RECT& from) {
  for (int i = first; i < end; ++i) {
    RECT area = recording.operations[i].area;
    if (Intersect(area, part) && ApplyOver(i, end, area, into, from)) ++i;
  }
}

// The operations before end that meet each band of from, in their order, so
// that a band looks at its own alone: band b's are listed[start[b]] up to
// listed[start[b + 1]].  The room is kept from frame to frame.
struct BandLists {
  std::vector<int> start, cursor, listed;
};

// The bands of from that area meets, first to last; false for none.
bool BandsOf(const RECT& area, const RECT& from, int* first, int* last) {
  const LONG top = std::max(area.top, from.top), bottom = std::min(area.bottom, from.bottom);
  if (top >= bottom || area.left >= from.right || area.right <= from.left) return false;
  *first = int((top - from.top) / kBandRows);
  *last = int((bottom - 1 - from.top) / kBandRows);
  return true;
}

void ListByBand(int end, const RECT& from, int bands, BandLists& lists) {
  lists.start.assign(size_t(bands) + 1, 0);
  int first = 0, last = 0;
  for (int i = 0; i < end; ++i)
    if (BandsOf(recording.operations[i].area, from, &first, &last))
      for (int b = first; b <= last; ++b) ++lists.start[size_t(b) + 1];
  for (int b = 0; b < bands; ++b) lists.start[size_t(b) + 1] += lists.start[size_t(b)];
  lists.cursor.assign(lists.start.begin(), lists.start.end());
  lists.listed.resize(size_t(lists.start[size_t(bands)]));
  for (int i = 0; i < end; ++i)
    if (BandsOf(recording.operations[i].area, from, &first, &last))
      for (int b = first; b <= last; ++b) lists.listed[size_t(lists.cursor[size_t(b)]++)] = i;
}

// Band b's operations over the part of them within band.
void ApplyListed(const BandLists& lists, int b, const RECT& band, Bitmap& into, const RECT& from) {
  const int end = lists.start[size_t(b) + 1];
  for (int k = lists.start[size_t(b)]; k < end; ++k) {
    const int i = lists.listed[size_t(k)];
    RECT area = recording.operations[i].area;
    if (!Intersect(area, band)) continue;
    const bool pair = k + 1 < end && lists.listed[size_t(k) + 1] == i + 1;
    if (ApplyOver(i, pair ? i + 2 : i + 1, area, into, from)) ++k;
  }
}

// The base over rows of width words: at once where they follow each other.
void FillBand(RowWalk rows, int width, int count) {
  if (rows.step() == ptrdiff_t(sizeof(uint32_t)) * width) {
    FillWordSpan(rows.words(), width * count, recording.base);
    return;
  }
  for (int row = 0; row < count; ++row, rows.next())
    FillWordSpan(rows.words(), width, recording.base);
}

// Draws the rectangle from of the target into into, from's corner at into's
// origin: band by band, the base and then every blit that meets it.  Every
// pixel is written, so the zero map of into marks the rows whole.
void Draw(const RECT& from, Bitmap& into) {
  static BandLists lists;
  const int width = from.right - from.left;
  const int polygons = TrailingPolygons();
  const int bands = int((from.bottom - from.top + kBandRows - 1) / kBandRows);
  ListByBand(polygons, from, bands, lists);
  for (int b = 0; b < bands; ++b) {
    const LONG top = from.top + LONG(b) * kBandRows;
    const RECT band = {from.left, top, from.right, std::min<LONG>(top + kBandRows, from.bottom)};
    FillBand(IntoRows(into, from, band.top), width, int(band.bottom - band.top));
    ApplyListed(lists, b, band, into, from);
  }
  into.zeros.markRows(0, int(from.bottom - from.top), 0, 4 * width);
  ApplyWithin(polygons, recording.operationCount, from, into, from);
}

// The target gets its picture and the recording ends.
void DrawIntoTarget() {
  Bitmap& target = *recording.target;
  Draw(RECT{0, 0, target.width, target.height}, target);
  recording.target = nullptr;
  ++version;
}

bool RoomFor(int points) {
  return recording.operationCount < kMaxOperations && recording.pointCount + points <= kMaxPoints;
}

}  // namespace

bool StartRecording(Bitmap& target, uint32_t value) {
  if (target.bitsPerPixel != 32 || target.dibSection || target.external) return false;
  if (recording.target && recording.target != &target) DrawIntoTarget();
  ++version;
  recording.target = &target;  // what was recorded before lies under the clear
  recording.base = value & 0xFFFFFFu;
  recording.operationCount = recording.pointCount = recording.sourceCount = 0;
  return true;
}

bool IsRecorded(const Bitmap& bitmap) { return recording.target == &bitmap; }

bool RecordBlit(Bitmap& target, const RowBlock& block, const Bitmap& source, const uint32_t* table,
                Rop rop) {
  if (!IsRecorded(target) || !RoomFor(0) || !Recordable(source, table != nullptr) ||
      !WatchSource(source))
    return false;
  ++version;
  Operation& op = recording.operations[recording.operationCount++];
  op = Operation{};
  op.area = RECT{block.x, block.y, block.x + block.width, block.y + block.height};
  op.blit = true;
  op.source = &source;
  op.dx = block.sourceX - block.x;
  op.dy = block.sourceY - block.y;
  op.rop = rop;
  op.indexed = table != nullptr;
  if (table) op.values = BitValues{table[0], table[0] ^ table[1]};
  return true;
}

bool RecordPolygon(Bitmap& target, const RECT& area, const POINT* points, int count,
                   const PolygonPaint& paint) {
  if (!IsRecorded(target) || !RoomFor(count)) return false;
  ++version;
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

bool HoldsRecorded(const Bitmap& source, const RECT& from, const Bitmap& into) {
  const RECT& last = lastDrawn.from;
  return IsRecorded(source) && lastDrawn.into == &into && lastDrawn.version == version &&
         last.left == from.left && last.top == from.top && last.right == from.right &&
         last.bottom == from.bottom;
}

bool DrawRecordedInto(const Bitmap& source, const RECT& from, Bitmap& into) {
  if (!IsRecorded(source)) return false;
  if (HoldsRecorded(source, from, into)) return true;
  Draw(from, into);
  lastDrawn = LastDrawn{&into, from, version};
  return true;
}

void ForgetDrawnInto(const Bitmap& into) {
  if (lastDrawn.into == &into) lastDrawn.into = nullptr;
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
    ++version;
  } else if (recording.target && ReadsSource(bitmap)) {
    DrawIntoTarget();
  }
}

void ForgetAllRecordings() {
  recording.target = nullptr;
  lastDrawn.into = nullptr;
  ++version;
}

}  // namespace platform::gdi
