/*
 * window_attrs.cpp: what a window is and has: its geometry, parent, title,
 * style and longs, visibility and enabled state, and the focus and capture
 * that point at it.
 */
#include <algorithm>
#include <cstring>

#include "platform/user/user_state.h"

using namespace platform;
using namespace platform::user;

namespace {

platform::NativeId Native(HWND window) { return reinterpret_cast<platform::NativeId>(window); }

platform::Backend& TheBackend() { return platform::CurrentBackend(); }

// The extra bytes at index, when a whole LONG_PTR fits in the class's cbWndExtra.
unsigned char* ExtraSlot(Window& w, int index) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) return nullptr;
  return w.extra.data() + index;
}

}  // namespace

// Ours, or another client's window that still exists.
BOOL IsWindow(HWND window) {
  if (!window) return FALSE;
  if (Find(window)) return TRUE;
  return TheBackend().windowExists(Native(window)) ? TRUE : FALSE;
}

// A child's parent, or a popup's owner; null otherwise and for foreign windows.
HWND GetParent(HWND window) {
  Window* w = Find(window);
  if (!w) return nullptr;
  if (IsChildStyle(*w)) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// (0, 0, width, height) of the client area.
BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (Window* w = Find(window)) {
    *rect = RECT{0, 0, w->width, w->height};
    return TRUE;
  }
  return window && TheBackend().clientRect(Native(window), rect) ? TRUE : FALSE;
}

// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect || !window) return FALSE;
  return TheBackend().windowRect(Native(window), rect) ? TRUE : FALSE;
}

// Any client's top-level window of this class and title (null matches any).
HWND FindWindowA(LPCSTR className, LPCSTR title) {
  return reinterpret_cast<HWND>(TheBackend().findWindow(className, title));
}

// Raises the window (ours or foreign) and makes it the foreground window.
BOOL SetForegroundWindow(HWND window) {
  if (!window) return FALSE;
  return TheBackend().raiseWindow(Native(window)) ? TRUE : FALSE;
}

// The system's foreground window, or null.
HWND GetForegroundWindow() { return reinterpret_cast<HWND>(TheBackend().foregroundWindow()); }

// Shows (any command but SW_HIDE) or hides; the result is the previous visibility.
BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show == wasVisible) return wasVisible;
  DeliverMessage(window, WM_SHOWWINDOW, show, 0);
  if (!(w = Find(window))) return wasVisible;
  if (show) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  TheBackend().showWindow(Native(window), show);
  if (show) InvalidateWhole(*w, true);
  return wasVisible;
}

// Sends WM_SETTEXT; TRUE when the window took the text.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Find(window)) return FALSE;
  return DeliverMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// Copies at most size - 1 bytes of the title and a zero; the bytes copied.
int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!Find(window)) return 0;
  return static_cast<int>(DeliverMessage(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWLP_USERDATA, and from 0 the class's
// cbWndExtra bytes (DWLP_MSGRESULT and on, for a dialog); 0 for anything else.
LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  Window* w = Find(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  LONG_PTR value = 0;
  if (const unsigned char* slot = ExtraSlot(*w, index)) std::memcpy(&value, slot, sizeof value);
  return value;
}

// Stores one of the values GetWindowLongPtrA reads; returns the previous value.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w) return 0;
  LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    default:
      if (unsigned char* slot = ExtraSlot(*w, index)) std::memcpy(slot, &value, sizeof value);
      break;
  }
  return previous;
}

// WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new; returns the old one.
HWND SetFocus(HWND window) {
  State& s = TheState();
  if (window && !Find(window)) return nullptr;
  HWND old = s.focus;
  if (window == old) return old;
  s.focus = window;
  if (old) DeliverMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && s.focus == window)
    DeliverMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// The window that receives keyboard input, or null.
HWND GetFocus() { return TheState().focus; }

// Mouse input goes to this window until released; returns the previous capture.
HWND SetCapture(HWND window) {
  State& s = TheState();
  if (!Find(window)) return nullptr;
  HWND old = s.capture;
  s.capture = window;
  if (old && old != window)
    DeliverMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

// Ends the capture; the window that had it gets WM_CAPTURECHANGED.
BOOL ReleaseCapture() {
  State& s = TheState();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old) DeliverMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// The window that has the mouse capture, or null.
HWND GetCapture() { return TheState().capture; }

// Sends WM_ENABLE on a change; nonzero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (IsDescendant(TheState().focus, window)) SetFocus(nullptr);
    if (IsDescendant(TheState().capture, window)) ReleaseCapture();
  }
  DeliverMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// TRUE for a window of ours without WS_DISABLED.
BOOL IsWindowEnabled(HWND window) {
  Window* w = Find(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Visible when it and each ancestor of ours has WS_VISIBLE.
BOOL IsWindowVisible(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  for (; w; w = IsChildStyle(*w) ? Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

// Calls proc as a window procedure.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}
