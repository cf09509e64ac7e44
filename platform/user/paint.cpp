/*
 * paint.cpp: invalid areas, WM_PAINT's BeginPaint and EndPaint, and the DCs
 * of windows.
 *
 * A window's invalid area is kept as its bounding box, which is what
 * PAINTSTRUCT.rcPaint reports anyway.  Every window's DC is the one GDI keeps
 * for it (platform::WindowDc), so GetDC and BeginPaint hand out the same DC,
 * as a CS_OWNDC class would.
 */
#include <algorithm>
#include <cstring>

#include "platform/user/user_state.h"

namespace platform::user {
namespace {

void AddInvalid(Window& w, const RECT& area, bool erase) {
  RECT client{0, 0, w.width, w.height};
  RECT clipped;
  if (!IntersectRect(&clipped, &area, &client)) return;
  if (w.invalid) {
    w.invalidRect.left = std::min(w.invalidRect.left, clipped.left);
    w.invalidRect.top = std::min(w.invalidRect.top, clipped.top);
    w.invalidRect.right = std::max(w.invalidRect.right, clipped.right);
    w.invalidRect.bottom = std::max(w.invalidRect.bottom, clipped.bottom);
  } else {
    w.invalidRect = clipped;
    w.invalid = true;
  }
  w.eraseRequested = w.eraseRequested || erase;
}

void Validate(Window& w) {
  w.invalid = false;
  w.eraseRequested = false;
  w.invalidRect = RECT{0, 0, 0, 0};
}

// Removes r from the invalid box where what is left is still a box.
void Subtract(Window& w, const RECT& r) {
  RECT& box = w.invalidRect;
  bool spansX = r.left <= box.left && r.right >= box.right;
  bool spansY = r.top <= box.top && r.bottom >= box.bottom;
  if (spansX && spansY) return Validate(w);
  if (spansX && r.top <= box.top && r.bottom > box.top)
    box.top = r.bottom;
  else if (spansX && r.bottom >= box.bottom && r.top < box.bottom)
    box.bottom = r.top;
  else if (spansY && r.left <= box.left && r.right > box.left)
    box.left = r.right;
  else if (spansY && r.right >= box.right && r.left < box.right)
    box.right = r.left;
}

}  // namespace

void InvalidateWhole(Window& w, bool erase) {
  AddInvalid(w, RECT{0, 0, w.width, w.height}, erase);
  for (HWND child : w.children) {
    if (Window* c = Find(child)) InvalidateWhole(*c, erase);
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Adds to the invalid area (null rect: the whole client area; null window:
// every window of ours); the erase request accumulates until BeginPaint.
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  if (!window) {
    for (auto& [handle, w] : TheState().windows) InvalidateRect(handle, nullptr, erase);
    return TRUE;
  }
  Window* w = Find(window);
  if (!w) return FALSE;
  AddInvalid(*w, rect ? *rect : RECT{0, 0, w->width, w->height}, erase != FALSE);
  return TRUE;
}

// Takes the rectangle (null: everything) out of the invalid area.
BOOL ValidateRect(HWND window, LPCRECT rect) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (!rect) {
    Validate(*w);
  } else if (w->invalid) {
    Subtract(*w, *rect);
  }
  return TRUE;
}

// Sends WM_PAINT at once when the window is visible and has an invalid area.
BOOL UpdateWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (w->invalid && IsWindowVisible(window)) platform::DeliverMessage(window, WM_PAINT, 0, 0);
  return TRUE;
}

// The window's DC; sends WM_ERASEBKGND first when an erase was asked, reports
// the invalid area's bounding box in rcPaint, and validates the window.
HDC BeginPaint(HWND window, LPPAINTSTRUCT ps) {
  Window* w = Find(window);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  HDC dc = platform::WindowDc(window);
  ps->hdc = dc;
  ps->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  bool erase = w->eraseRequested;
  Validate(*w);
  if (erase) {
    LRESULT erased =
        platform::DeliverMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ps->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

// Ends the paint that BeginPaint started.
BOOL EndPaint(HWND window, const PAINTSTRUCT* ps) { return Find(window) && ps ? TRUE : FALSE; }

// The window's own DC; null window: the screen's DC.
HDC GetDC(HWND window) {
  if (window && !Find(window)) return nullptr;
  return platform::WindowDc(window);
}

// 1 when a DC was given back; window DCs stay with their windows.
int ReleaseDC(HWND window, HDC dc) {
  (void)window;
  return dc ? 1 : 0;
}
