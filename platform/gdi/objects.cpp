/*
 * objects.cpp: the table of live GDI objects, the stock objects, brushes and
 * pens, and selecting and deleting.
 *
 * A handle is the object's address; it is accepted only while the object is
 * in the table, so a stale or foreign handle fails instead of being followed.
 */
#include <cstdint>
#include <unordered_set>

#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/internal.h"

namespace platform::gdi {

void ForgetAllWindowDcs();  // dc.cpp
void ForgetScratch();       // canvas.cpp

namespace {

// Never destroyed, so that objects alive at exit stay reachable.
std::unordered_set<Object*>& Live() {
  static auto* live = new std::unordered_set<Object*>;
  return *live;
}

struct StockObjects {
  Brush brushes[6];  // WHITE_BRUSH .. NULL_BRUSH
  Pen pens[3];       // WHITE_PEN .. NULL_PEN
  Palette palette;
  Bitmap bitmap;

  StockObjects() {
    const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                               RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int i = 0; i < 5; ++i) brushes[i].color = greys[i];
    brushes[NULL_BRUSH].hollow = true;
    pens[0].color = RGB(255, 255, 255);
    pens[1].color = RGB(0, 0, 0);
    pens[2].null = true;
    ShapeDeviceBitmap(bitmap, 1, 1, 1);
    DefaultPaletteEntries();
    for (Object* o : all()) o->stock = true, Live().insert(o);
  }

  std::vector<Object*> all() {
    std::vector<Object*> list = {&palette, &bitmap};
    for (Brush& b : brushes) list.push_back(&b);
    for (Pen& p : pens) list.push_back(&p);
    return list;
  }

  // The default palette holds the twenty static colours.
  void DefaultPaletteEntries() {
    const uint32_t* rgb = StaticPaletteRgb();
    for (int i = 0; i < 256; ++i) {
      if (i >= 10 && i < 246) continue;
      palette.entries.push_back({BYTE(rgb[i] >> 16), BYTE(rgb[i] >> 8), BYTE(rgb[i]), 0});
    }
  }
};

StockObjects& Stock() {
  static StockObjects stock;
  return stock;
}

bool SelectableInto(const Dc& dc, const Object& object) {
  if (object.kind == ObjectKind::Bitmap) {
    if (!dc.memory) return false;
    // One bitmap lives in one DC at a time; the stock 1x1 one is shared.
    return object.stock || object.selections == 0 || dc.bitmap == &object;
  }
  return object.kind == ObjectKind::Brush || object.kind == ObjectKind::Pen;
}

template <class T>
Object* Swap(T*& slot, Object* object) {
  T* previous = slot;
  Select(slot, static_cast<T*>(object));
  return previous;
}

// Selects a bitmap, brush or pen into its slot; the one it replaces.
Object* SwapIn(Dc& dc, Object* object) {
  switch (object->kind) {
    case ObjectKind::Bitmap: return Swap(dc.bitmap, object);
    case ObjectKind::Brush: return Swap(dc.brush, object);
    default: return Swap(dc.pen, object);
  }
}

// A palette may go while selected: the DCs holding it fall back to the
// default palette, so that releasing a window's palette never leaks it.
void DropPaletteEverywhere(Palette* palette) {
  for (Object* o : Live()) {
    if (o->kind != ObjectKind::Dc) continue;
    Dc* dc = static_cast<Dc*>(o);
    if (dc->palette == palette) Select(dc->palette, DefaultPalette());
  }
}

void Destroy(Object* object) {
  Unregister(object);
  delete object;
}

}  // namespace

namespace {

// The handles found last: a frame names the same few DCs, bitmaps, pens and
// brushes over and over.  Only live objects are kept here, and an object
// leaves when it leaves the table.
class RecentObjects {
 public:
  Object* find(const void* handle) const {
    Object* kept = slots_[slotOf(handle)];
    return kept == handle ? kept : nullptr;
  }
  void keep(Object* object) { slots_[slotOf(object)] = object; }
  void forget(const Object* object) {
    if (slots_[slotOf(object)] == object) slots_[slotOf(object)] = nullptr;
  }

 private:
  static size_t slotOf(const void* handle) { return reinterpret_cast<uintptr_t>(handle) >> 4 & 15; }
  Object* slots_[16] = {};
};

RecentObjects recent;

}  // namespace

void Register(Object* object) {
  Stock();
  Live().insert(object);
}

void Unregister(Object* object) {
  recent.forget(object);
  Live().erase(object);
}

Object* Find(const void* handle) {
  if (Object* kept = recent.find(handle)) return kept;
  Stock();
  auto found = Live().find(static_cast<Object*>(const_cast<void*>(handle)));
  if (found == Live().end()) return nullptr;
  recent.keep(*found);
  return *found;
}

Bitmap* DefaultBitmap() { return &Stock().bitmap; }
Palette* DefaultPalette() { return &Stock().palette; }
Brush* StockBrush(int which) { return &Stock().brushes[which]; }
Pen* StockPen(int which) { return &Stock().pens[which - WHITE_PEN]; }

void DeselectAll(Dc& dc) {
  Select(dc.bitmap, static_cast<Bitmap*>(nullptr));
  Select(dc.brush, static_cast<Brush*>(nullptr));
  Select(dc.pen, static_cast<Pen*>(nullptr));
  Select(dc.palette, static_cast<Palette*>(nullptr));
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Stock objects exist for the whole process and are never deleted.
HGDIOBJ GetStockObject(int which) {
  if (which >= WHITE_BRUSH && which <= NULL_BRUSH) return StockBrush(which);
  if (which >= WHITE_PEN && which <= NULL_PEN) return StockPen(which);
  if (which == DEFAULT_PALETTE) return DefaultPalette();
  return nullptr;  // fonts are the text side's (HFONT names a Font there)
}

// A solid brush of one colour.
HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new Brush;
  brush->color = color & 0xFFFFFF;
  Register(brush);
  return reinterpret_cast<HBRUSH>(brush);
}

// PS_SOLID pens of any width draw 1 pixel wide; PS_NULL draws nothing.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  if (width < 0) return nullptr;
  auto* pen = new Pen;
  pen->color = color & 0xFFFFFF;
  pen->null = style == PS_NULL;
  Register(pen);
  return reinterpret_cast<HPEN>(pen);
}

// The object of the same kind that was selected before, or null on failure.
// A font handle names one of the text side's shared fonts.
HGDIOBJ SelectObject(HDC dcHandle, HGDIOBJ handle) {
  Dc* dc = DcFrom(dcHandle);
  if (platform::Font* font = platform::FontFromHandle(static_cast<HFONT>(handle))) {
    if (!dc) return nullptr;
    HGDIOBJ previous = platform::FontHandle(platform::DcFont(dcHandle));
    dc->font = font;
    return previous;
  }
  Object* object = Find(handle);
  if (!dc || !object || !SelectableInto(*dc, *object)) return nullptr;
  return SwapIn(*dc, object);
}

// Fails for stock objects, DCs and objects still selected (palettes excepted).
BOOL DeleteObject(HGDIOBJ handle) {
  if (platform::FontFromHandle(static_cast<HFONT>(handle))) return TRUE;  // shared, never freed
  Object* object = Find(handle);
  if (!object || object->stock || object->kind == ObjectKind::Dc) return FALSE;
  if (object->kind == ObjectKind::Palette) DropPaletteEverywhere(static_cast<Palette*>(object));
  if (object->selections > 0) return FALSE;
  if (object->kind == ObjectKind::Bitmap) ForgetRecordingOf(*static_cast<Bitmap*>(object));
  Destroy(object);
  return TRUE;
}

// BITMAP for bitmaps, the entry count (a WORD) for palettes; bytes written.
int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  Object* object = Find(handle);
  if (!object) return 0;
  if (object->kind == ObjectKind::Palette) {
    if (!buffer) return sizeof(WORD);
    if (size < int(sizeof(WORD))) return 0;
    *static_cast<WORD*>(buffer) = WORD(static_cast<Palette*>(object)->entries.size());
    return sizeof(WORD);
  }
  if (object->kind != ObjectKind::Bitmap) return 0;
  if (!buffer) return sizeof(BITMAP);
  if (size < int(sizeof(BITMAP))) return 0;
  auto* bitmap = static_cast<Bitmap*>(object);
  BITMAP info = {0,
                 bitmap->width,
                 bitmap->height,
                 bitmap->strideBytes,
                 1,
                 WORD(bitmap->bitsPerPixel),
                 bitmap->dibSection && !bitmap->storage.empty() ? bitmap->storage.data() : nullptr};
  *static_cast<BITMAP*>(buffer) = info;
  return sizeof(BITMAP);
}

// OBJ_* of a live object, 0 for anything else.
DWORD GetObjectType(HGDIOBJ handle) {
  Object* object = Find(handle);
  if (!object) return 0;
  switch (object->kind) {
    case ObjectKind::Dc: return static_cast<Dc*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Palette: return OBJ_PAL;
  }
  return 0;
}

namespace platform {

// Every object made and not deleted, stock objects and the screen DC aside.
int LiveGdiObjectCount() {
  int count = 0;
  for (Object* o : Live()) count += o->stock ? 0 : 1;
  return count;
}

// Frees every object and DC, and gives the display its default palette.
void ResetGdiState() {
  ForgetAllRecordings();
  ForgetAllWindowDcs();
  ForgetScratch();
  std::vector<Object*> doomed;
  for (Object* o : Live()) {
    if (o->kind == ObjectKind::Dc) DeselectAll(*static_cast<Dc*>(o));
    if (!o->stock) doomed.push_back(o);
  }
  for (Object* o : doomed) Destroy(o);
  for (Object* o : Stock().all()) o->selections = 0;
  ResetSystemPalette();
}

}  // namespace platform
