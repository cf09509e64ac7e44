/*
 * raster.h: the software raster under our GDI.
 *
 * Pixel values are "native": an index for bitmaps of up to 8 bits, a word
 * 0x00RRGGBB for 24 and 32 bits.  Rows are read into and written from arrays
 * of native values, so that one loop per bitmap format serves every blit,
 * fill and shape.  ClipRect is the one clip: every operation that writes
 * pixels opens a Canvas over its bounds, which clips them to it and writes
 * only inside.  Two paths clip their rectangle to the same ClipRect first
 * and then write without a DC: a solid fill on a window DC that the display
 * does itself (FillOnDisplay), and drawing kept in a recording (deferred.cpp),
 * which is drawn later through a Canvas over the bitmap alone.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/backend/color_match.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// Four words at a time: at -O2 g++ would go word by word.  Memory copies
// bridge the vector type and the rows, which have no alignment to rely on.
using Words4 = uint32_t __attribute__((vector_size(16)));

/* ---- Objects (objects.cpp) ---------------------------------------------- */

void Register(Object* object);     // a new object joins the live table
void Unregister(Object* object);   // it leaves the table (the caller frees it)
Object* Find(const void* handle);  // live or stock object, or null
template <class T>
T* FindAs(const void* handle, ObjectKind kind) {
  Object* object = Find(handle);
  return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
Bitmap* DefaultBitmap();  // the 1x1 monochrome bitmap a new memory DC holds
Palette* DefaultPalette();
Brush* StockBrush(int which);
Pen* StockPen(int which);
// Puts object into a DC's slot, keeping the selection counts right.
template <class T>
void Select(T*& slot, T* object) {
  if (slot) --slot->selections;
  slot = object;
  if (slot) ++slot->selections;
}
void DeselectAll(Dc& dc);

/* ---- Colours and the system palette (palette.cpp) ----------------------- */

inline uint32_t RgbOf(COLORREF color) {  // 0x00BBGGRR -> 0x00RRGGBB
  return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}
inline COLORREF ColorRefOf(uint32_t rgb) { return RgbOf(rgb); }  // the swap is its own inverse

const uint32_t* SystemPaletteRgb();  // 256 entries, 0x00RRGGBB
// The display's palette before any realisation: the twenty static colours at
// 0..9 and 246..255 (black first, white last), black in between.
const uint32_t* StaticPaletteRgb();
// Takes entries as the system palette, which the display now holds.
void LoadSystemPalette(const PALETTEENTRY* entries);
// Gives a display that has not seen it yet our system palette (first the
// static colours), so that presented indices show the colours we meant.
void SyncDisplayPalette();
void ResetSystemPalette();

int DisplayBits();  // 8 or 32
// A device-compatible colour bitmap's depth on this display.
inline int DeviceColorBits() { return DisplayBits() == 8 ? 8 : 32; }

uint32_t NativeOf(const Bitmap& bitmap, COLORREF color);  // nearest value
uint32_t RgbOfNative(const Bitmap& bitmap, uint32_t native);
// The colour of an index of an indexed bitmap (its table, the system palette
// or black and white).
uint32_t IndexRgb(const Bitmap& bitmap, uint32_t index);

/* ---- The row loops (rows.cpp) ------------------------------------------ */

enum class Rop { Copy, And, Or, Xor };

// The raster operations, with what they do to black: a black source makes
// the pixel black (copy, AND) or leaves it as it is (OR, XOR); a black pixel
// stays black under AND whatever the source.  The zero maps rest on these.
// They take words and vectors of words alike; into() changes d in place,
// which passes no vector by value (a 32-byte one would be passed another
// way with AVX than without).
struct CopyOp {
  static constexpr bool kBlackGivesBlack = true;
  static constexpr bool kKeepsZero = false;
  template <class T>
  T operator()(T d, T v) const {
    into(d, v);
    return d;
  }
  template <class T>
  static void into(T& d, const T& v) {
    d = v;
  }
};
struct AndOp {
  static constexpr bool kBlackGivesBlack = true;
  static constexpr bool kKeepsZero = true;
  template <class T>
  T operator()(T d, T v) const {
    into(d, v);
    return d;
  }
  template <class T>
  static void into(T& d, const T& v) {
    d &= v;
  }
};
struct OrOp {
  static constexpr bool kBlackGivesBlack = false;
  static constexpr bool kKeepsZero = false;
  template <class T>
  T operator()(T d, T v) const {
    into(d, v);
    return d;
  }
  template <class T>
  static void into(T& d, const T& v) {
    d |= v;
  }
};
struct XorOp {
  static constexpr bool kBlackGivesBlack = false;
  static constexpr bool kKeepsZero = false;
  template <class T>
  T operator()(T d, T v) const {
    into(d, v);
    return d;
  }
  template <class T>
  static void into(T& d, const T& v) {
    d ^= v;
  }
};

// Calls body with the operation's function object.
template <class Body>
[[gnu::always_inline]] inline void WithRop(Rop rop, Body&& body) {
  switch (rop) {
    case Rop::Copy: body(CopyOp{}); break;
    case Rop::And: body(AndOp{}); break;
    case Rop::Or: body(OrOp{}); break;
    case Rop::Xor: body(XorOp{}); break;
  }
}
// The row loops are specialised by format and operation (word loops for 32
// bits, byte loops and memset for 8, a byte at a time for monochrome).
void ReadRow(const Bitmap& bitmap, int x, int y, int count, uint32_t* out);
// A monochrome bitmap's row with its 0 bits as zero and its 1 bits as one.
void ReadMonoRow(const Bitmap& bitmap, int x, int y, int count, uint32_t zero, uint32_t one,
                 uint32_t* out);
void WriteRow(Bitmap& bitmap, int x, int y, int count, const uint32_t* values, Rop rop);
// The first of count table values that leaves a pixel of target as it is
// under rop (all ones for AND, zero for OR and XOR), or -1.  Only 32-bit
// device bitmaps pass such pixels over: a DIB section's top bytes are
// cleared by every write.
int IndexLeavingAsIs(const Bitmap& target, const uint32_t* table, int count, Rop rop);
// Rows of a source combined straight into the target, without converting
// them first: a source of the target's own 8 or 32-bit format whose values
// mean the same (table null), or a 1 or 8-bit source onto 32 bits through
// table, passing over the pixels of index keep.  False for other formats.
// The source must not be the target.
struct RowBlock {
  int x, y, width, height;  // in the target
  int sourceX, sourceY;
};
// Consecutive rows of a bitmap, top-down or bottom-up alike.
class RowWalk {
 public:
  RowWalk(const Bitmap& b, int y)
      : row_(const_cast<Bitmap&>(b).rowForWrite(y)),
        step_(b.bottomUp ? -ptrdiff_t(b.strideBytes) : ptrdiff_t(b.strideBytes)) {}
  uint8_t* bytes() const { return row_; }
  uint32_t* words() const { return reinterpret_cast<uint32_t*>(row_); }
  void next() { row_ += step_; }
  ptrdiff_t step() const { return step_; }

 private:
  uint8_t* row_;
  ptrdiff_t step_;
};

bool CombineRows(Bitmap& target, const RowBlock& block, const Bitmap& source, const uint32_t* table,
                 int keep, Rop rop);
void FillRow(Bitmap& bitmap, int x, int y, int count, uint32_t value);
uint32_t ReadPixel(const Bitmap& bitmap, int x, int y);
void WritePixel(Bitmap& bitmap, int x, int y, uint32_t value);

/* ---- Pixel storage (bitmaps.cpp) --------------------------------------- */

// Device-compatible storage: rows padded to 16 bits, zero-filled.
void ShapeDeviceBitmap(Bitmap& bitmap, int width, int height, int bitsPerPixel);

/* ---- The clipping path (canvas.cpp) ------------------------------------- */

// a becomes a & b; false when empty.  Inline: a recording's bands clip
// every operation they draw.
inline bool Intersect(RECT& a, const RECT& b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a.left < a.right && a.top < a.bottom;
}

// One drawing operation's pixels.  It clips bounds to the DC; on a memory DC
// it writes the selected bitmap, on a window DC a scratch buffer that starts
// black and is presented when the Canvas ends.
class Canvas {
 public:
  Canvas(Dc& dc, const RECT& bounds);
  // Over target itself: area (in drawing coordinates) is inside it once
  // moved by (dx, dy).  Drawing a recording goes this way.
  Canvas(Bitmap& target, const RECT& area, int dx, int dy);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool empty() const { return target_ == nullptr; }
  const RECT& area() const { return area_; }  // DC coordinates, inside the clip
  Bitmap& target() { return *target_; }
  int toX(int x) const { return x + dx_; }  // DC to target coordinates
  int toY(int y) const { return y + dy_; }

  void fillSpan(int y, int left, int right, uint32_t value);  // clipped to area()
  void plot(int x, int y, uint32_t value);                    // clipped to area()

 private:
  Dc* dc_;  // null: over a bitmap, not a DC
  RECT area_{};
  Bitmap* target_ = nullptr;
  int dx_ = 0, dy_ = 0;
};

// The pieces of a drawing operation on a window DC: tiles of at most
// 256 x 256 pixels, so that the scratch buffer needs no more for them
// whatever the size of the window, and each piece is one put to the display,
// never cut further.  The saver's frames go to the window as one blit of the
// square (kLargestPut); pieces are for erasing and the dialog, where a wide
// erase then costs a few dozen puts, not hundreds of thin ones.
constexpr int kPieceSide = 256;

// Runs draw(canvas) over bounds: once on a memory DC, piece by piece on a
// window DC.  Every drawing operation, down to a single pixel, enters the
// raster through here.
template <class Draw>
void DrawClipped(Dc& dc, const RECT& bounds, Draw&& draw) {
  RECT area = bounds;
  if (!Intersect(area, ClipRect(dc))) return;
  const LONG side =
      dc.memory ? std::max(area.right - area.left, area.bottom - area.top) : kPieceSide;
  for (LONG top = area.top; top < area.bottom; top += side)
    for (LONG left = area.left; left < area.right; left += side) {
      Canvas canvas(dc, RECT{left, top, std::min<LONG>(left + side, area.right),
                             std::min<LONG>(top + side, area.bottom)});
      if (!canvas.empty()) draw(canvas);
    }
}

// A solid fill of rect on a window DC, done by the display; false on a
// memory DC, or where the display cannot, so that the caller draws it.
bool FillOnDisplay(Dc& dc, const RECT& rect, COLORREF color);

// A bitmap goes to a window in one put up to this side, which bounds the
// window scratch: the frame's square, enlarged or not, is one put.
constexpr int kLargestPut = 2048;

// The window scratch as a bitmap of width x height in the display's format,
// once the display has read its last piece; black: its rows are cleared.
Bitmap& PrepareScratch(int width, int height, bool black);
// Puts the scratch at (x, y) of the window DC.
void PresentScratch(const Dc& dc, int x, int y);
// Shows area of a window DC from a display-format bitmap's pixels at the
// same place moved by (offsetX, offsetY); area is clipped to both already.
void TransferToWindow(Dc& window, const RECT& area, const Bitmap& source, int offsetX, int offsetY);

/* ---- Deferred drawing (deferred.cpp) ----------------------------------- */

// A 32-bit device bitmap cleared whole defers what is drawn on it next
// (blits from device bitmaps, polygons) in a recording made once, until
// something reads it.  A transfer to a window then draws the recording
// straight into the window scratch, row band by row band, so that each
// pixel is written about once and the bitmap itself not at all; any other
// read, and any other drawing on it or on a bitmap it reads, first draws the
// recording into the bitmap.

// Starts a recording over the whole of target, which is now value
// everywhere; false where target cannot defer (its drawing goes on at once).
bool StartRecording(Bitmap& target, uint32_t value);
bool IsRecorded(const Bitmap& bitmap);
// Records a blit onto the recorded target: the block of source (a 32-bit
// device bitmap of the target's values, table null, or a monochrome one
// through table's two values) combined by rop.  False when it cannot be
// recorded (the caller draws it at once).
bool RecordBlit(Bitmap& target, const RowBlock& block, const Bitmap& source, const uint32_t* table,
                Rop rop);
// What a polygon paints: its fill and outline values, each where present.
struct PolygonPaint {
  bool fill = false, outline = false;
  uint32_t fillValue = 0, penValue = 0;
  int mode = ALTERNATE;
};
bool RecordPolygon(Bitmap& target, const RECT& area, const POINT* points, int count,
                   const PolygonPaint& paint);
// Draws the recording of source over the rectangle from of it into into's
// origin; false when source has none (then into is untouched).
bool DrawRecordedInto(const Bitmap& source, const RECT& from, Bitmap& into);
// into holds that drawing still, from the last DrawRecordedInto.
bool HoldsRecorded(const Bitmap& source, const RECT& from, const Bitmap& into);
// into is written otherwise: it no longer holds what was drawn into it.
void ForgetDrawnInto(const Bitmap& into);
// Before bitmap is read: a recording of it is drawn into it.
void SettleBeforeRead(const Bitmap& bitmap);
// Before bitmap is written other than by recording: a recording of it, or
// one that reads it, is drawn into its own bitmap.
void SettleBeforeWrite(const Bitmap& bitmap);
// A bitmap that goes: its own recording is dropped, one that reads it drawn.
void ForgetRecordingOf(const Bitmap& bitmap);
void ForgetAllRecordings();

// The polygon painter of shapes.cpp, for recordings.
void PaintPolygon(Canvas& canvas, const POINT* points, int count, const PolygonPaint& paint);

}  // namespace platform::gdi
