/*
 * controls.h: the dialog controls (push and owner-drawn buttons, auto radio
 * buttons, auto check boxes, group boxes, bitmap statics) as window classes
 * "Button" and "Static", and what the dialog manager needs from them.
 */
#pragma once

#include "platform/gdi/font.h"
#include "platform/internal.h"
#include "platform/win32.h"

namespace platform {

// The dialog class and the control classes keep their state behind one
// pointer in the window's own extra storage (cbWndExtra), as Win32's own
// controls do: set at WM_CREATE, cleared when the window goes, and gone with
// it.  A window of any other class never yields a state, whatever its extra
// bytes hold.
constexpr int kControlStateSlot = 0;
constexpr int kControlExtraBytes = sizeof(void*);
template <typename State>
State* StateOf(HWND window, WNDPROC classProc, int slot) {
  if (!window || ClassProcOf(window) != classProc) return nullptr;
  return reinterpret_cast<State*>(GetWindowLongPtrA(window, slot));
}
inline void SetStateOf(HWND window, int slot, void* state) {
  SetWindowLongPtrA(window, slot, reinterpret_cast<LONG_PTR>(state));
}

// Registers "Button" and "Static" once per process (again after a reset).
void RegisterControlClasses();

// The off-screen surface a control or dialog draws into before each blit to
// its window DC: window DCs keep no pixels, so drawing goes here first.
struct ControlSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ initialBitmap = nullptr;
  int width = 0, height = 0;
};
bool CreateSurface(HWND window, ControlSurface* surface);  // the window's client size
void DestroySurface(ControlSurface* surface);
void PresentSurface(HWND window, const ControlSurface& surface);  // blit to the window DC

// The brush and colours a control's parent hands out for this DC
// (WM_CTLCOLORSTATIC); a light grey default when the parent answers nothing.
HBRUSH AskStaticColours(HWND control, HDC dc);

}  // namespace platform
