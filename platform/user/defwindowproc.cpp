/*
 * defwindowproc.cpp: the default window procedure, for the messages whose
 * default processing the saver and the dialogs rely on.
 */
#include <algorithm>
#include <cstring>

#include "platform/user/user_state.h"

using namespace platform;
using namespace platform::user;

namespace {

// The parent of ours that a child hands a request on to, or null.
HWND OwnParentOf(HWND window) {
  Window* w = Find(window);
  return w && IsChildStyle(*w) && Find(w->parent) ? w->parent : nullptr;
}

LRESULT StoreTitle(HWND window, LPCSTR text) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->title = text ? text : "";
  platform::CurrentBackend().setTitle(reinterpret_cast<platform::NativeId>(window),
                                      w->title.c_str());
  return TRUE;
}

LRESULT CopyTitle(HWND window, WPARAM size, LPARAM buffer) {
  Window* w = Find(window);
  char* out = reinterpret_cast<char*>(buffer);
  if (!w || !out || size == 0) return 0;
  size_t n = std::min<size_t>(w->title.size(), size - 1);
  std::memcpy(out, w->title.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// Fills the client area with the class's background brush, if it has one.
LRESULT EraseBackground(HWND window, HDC dc) {
  Window* w = Find(window);
  if (!w || !w->windowClass || !w->windowClass->info.hbrBackground) return 0;
  if (!dc) dc = platform::WindowDc(window);
  RECT client{0, 0, w->width, w->height};
  FillRect(dc, &client, w->windowClass->info.hbrBackground);
  return 1;
}

LRESULT ValidateByPainting(HWND window) {
  PAINTSTRUCT ps;
  if (BeginPaint(window, &ps)) EndPaint(window, &ps);
  return 0;
}

// A child asks its parent first; the class cursor is used when it has one.
LRESULT DefaultSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = OwnParentOf(window)) {
    if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  Window* w = Find(window);
  if (w && LOWORD(lParam) == 1 && w->windowClass && w->windowClass->info.hCursor) {
    SetCursor(w->windowClass->info.hCursor);
  }
  return FALSE;
}

LRESULT ToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = OwnParentOf(window);
  return parent ? SendMessageA(parent, message, wParam, lParam) : 0;
}

}  // namespace

// The documented default processing of each message the layer knows; 0 otherwise.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SETTEXT: return StoreTitle(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return CopyTitle(window, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      Window* w = Find(window);
      return w ? static_cast<LRESULT>(w->title.size()) : 0;
    }
    case WM_ERASEBKGND: return EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return ValidateByPainting(window);
    case WM_SETCURSOR: return DefaultSetCursor(window, wParam, lParam);
    case WM_CONTEXTMENU:
    case WM_HELP: ToParent(window, message, wParam, lParam); return 0;
    case WM_POWERBROADCAST: return TRUE;
    default: return 0;
  }
}
