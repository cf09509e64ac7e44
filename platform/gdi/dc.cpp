/*
 * dc.cpp: device contexts and their attributes, and what the display can do.
 *
 * A window has one DC for its whole life (the saver's class is CS_OWNDC, and
 * we give every window that behaviour), so attributes and a selected palette
 * stay put between GetDC calls.  The screen DC stands for the whole display.
 */
#include <unordered_map>

#include "platform/gdi/raster.h"
#include "platform/internal.h"

namespace platform::gdi {
namespace {

// Never destroyed, so that DCs of windows alive at exit stay reachable.
std::unordered_map<HWND, Dc*>& WindowDcs() {
  static auto* dcs = new std::unordered_map<HWND, Dc*>;
  return *dcs;
}

Dc* screenDc = nullptr;

Dc* NewDc(bool memory, HWND window) {
  auto* dc = new Dc;
  dc->memory = memory;
  dc->window = window;
  Select(dc->brush, StockBrush(WHITE_BRUSH));
  Select(dc->pen, StockPen(BLACK_PEN));
  Select(dc->palette, DefaultPalette());
  if (memory) Select(dc->bitmap, DefaultBitmap());
  Register(dc);
  return dc;
}

void FreeDc(Dc* dc) {
  DeselectAll(*dc);
  Unregister(dc);
  delete dc;
}

RECT EmptyRect() { return RECT{0, 0, 0, 0}; }

}  // namespace

Dc* DcFrom(HDC handle) { return FindAs<Dc>(handle, ObjectKind::Dc); }

RECT ClipRect(const Dc& dc) {
  if (dc.memory) return RECT{0, 0, dc.bitmap->width, dc.bitmap->height};
  return dc.window ? dc.client : CurrentBackend().screenRect();
}

namespace {

// Asked once per GetDC or BeginPaint rather than per drawing, since on X11
// the question is a round trip to the server.
void RefreshClientRect(Dc& dc) {
  RECT client = EmptyRect();
  if (!CurrentBackend().clientRect(reinterpret_cast<NativeId>(dc.window), &client))
    client = EmptyRect();
  dc.client = client;
}

}  // namespace

void ForgetAllWindowDcs() {
  for (auto& entry : WindowDcs()) FreeDc(entry.second);
  WindowDcs().clear();
  if (screenDc) FreeDc(screenDc);
  screenDc = nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace platform {

// The window's one DC, made on first use (null: the screen DC).
HDC WindowDc(HWND window) {
  if (!window) {
    if (!screenDc) screenDc = NewDc(false, nullptr), screenDc->stock = true;
    return reinterpret_cast<HDC>(screenDc);
  }
  Dc*& dc = WindowDcs()[window];
  if (!dc) dc = NewDc(false, window);
  RefreshClientRect(*dc);
  return reinterpret_cast<HDC>(dc);
}

// A window DC's origin is its client area's corner; the screen DC's is the screen's.
bool DcScreenPlace(HDC handle, POINT* origin, RECT* visible) {
  Dc* dc = DcFrom(handle);
  if (!dc || dc->memory) return false;
  RECT at{0, 0, 0, 0};
  if (dc->window && !CurrentBackend().windowRect(reinterpret_cast<NativeId>(dc->window), &at))
    return false;
  *origin = POINT{at.left, at.top};
  *visible = ClipRect(*dc);
  return true;
}

// Frees a destroyed window's DC and what it held selected.
void ForgetWindowDc(HWND window) {
  auto found = WindowDcs().find(window);
  if (found == WindowDcs().end()) return;
  FreeDc(found->second);
  WindowDcs().erase(found);
}

}  // namespace platform

// A memory DC for the display, holding the stock 1x1 monochrome bitmap.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !DcFrom(dc)) return nullptr;
  return reinterpret_cast<HDC>(NewDc(true, nullptr));
}

// Frees a memory DC; what it held stays alive, no longer selected.
BOOL DeleteDC(HDC handle) {
  Dc* dc = DcFrom(handle);
  if (!dc || !dc->memory) return FALSE;
  FreeDc(dc);
  return TRUE;
}

namespace {

// Sets one of a DC's colours; the previous one, or CLR_INVALID for a bad DC.
COLORREF ReplaceColour(HDC handle, COLORREF Dc::*which, COLORREF color) {
  Dc* dc = DcFrom(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF previous = dc->*which;
  dc->*which = color & 0xFFFFFF;
  return previous;
}

}  // namespace

COLORREF SetBkColor(HDC handle, COLORREF color) {
  return ReplaceColour(handle, &Dc::bkColor, color);
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  return ReplaceColour(handle, &Dc::textColor, color);
}

// The previous mode, or 0 for a bad DC or mode.
int SetBkMode(HDC handle, int mode) {
  Dc* dc = DcFrom(handle);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

// The previous stretching mode, or 0 for a bad DC or mode.
int SetStretchBltMode(HDC handle, int mode) {
  Dc* dc = DcFrom(handle);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

// The current stretching mode, or 0 for a bad DC.
int GetStretchBltMode(HDC handle) {
  Dc* dc = DcFrom(handle);
  return dc ? dc->stretchMode : 0;
}

// The previous fill mode, or 0 for a bad DC or mode.
int SetPolyFillMode(HDC handle, int mode) {
  Dc* dc = DcFrom(handle);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  const int previous = dc->fillMode;
  dc->fillMode = mode;
  return previous;
}

// The display's capabilities; memory DCs answer for the display too.
int GetDeviceCaps(HDC handle, int index) {
  if (!DcFrom(handle)) return 0;
  const bool palette = DisplayBits() == 8;
  const RECT screen = platform::CurrentBackend().screenRect();
  switch (index) {
    case HORZRES: return screen.right - screen.left;
    case VERTRES: return screen.bottom - screen.top;
    case BITSPIXEL: return platform::CurrentBackend().bitsPerPixel();  // as the display says
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : -1;  // the static colours of a palette display
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | (palette ? RC_PALETTE : 0);
    case SIZEPALETTE: return palette ? 256 : 0;
    default: return 0;
  }
}

// The drawable rectangle: the bitmap, the client area or the screen.
int GetClipBox(HDC handle, LPRECT rect) {
  Dc* dc = DcFrom(handle);
  if (!dc || !rect) return 0;
  *rect = ClipRect(*dc);
  return rect->right > rect->left && rect->bottom > rect->top ? SIMPLEREGION : NULLREGION;
}

// Rings the display's bell.
BOOL MessageBeep(UINT) {
  platform::CurrentBackend().beep();
  return TRUE;
}
