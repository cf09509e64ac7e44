/*
 * controls.cpp: what every control shares: the off-screen surface it draws
 * into (made once when the control is made, never per paint), the blit to its
 * window DC, the colours its parent hands out, and the class registration.
 */
#include "platform/user/controls.h"

namespace platform {

LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A memory DC with a compatible bitmap of the window's client size.
bool CreateSurface(HWND window, ControlSurface* surface) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  HDC windowDc = GetDC(window);
  surface->dc = CreateCompatibleDC(windowDc);
  surface->bitmap = surface->dc ? CreateCompatibleBitmap(windowDc, width, height) : nullptr;
  ReleaseDC(window, windowDc);
  if (!surface->bitmap) {
    if (surface->dc) DeleteDC(surface->dc);
    *surface = ControlSurface();
    return false;
  }
  surface->initialBitmap = SelectObject(surface->dc, surface->bitmap);
  surface->width = width;
  surface->height = height;
  return true;
}

// Frees the DC and its bitmap; a surface never made is left alone.
void DestroySurface(ControlSurface* surface) {
  if (!surface->dc) return;
  SelectObject(surface->dc, surface->initialBitmap);
  DeleteObject(surface->bitmap);
  DeleteDC(surface->dc);
  *surface = ControlSurface();
}

// Copies the whole surface to the window, which shows it at once.
void PresentSurface(HWND window, const ControlSurface& surface) {
  if (!surface.dc) return;
  HDC windowDc = GetDC(window);
  BitBlt(windowDc, 0, 0, surface.width, surface.height, surface.dc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
}

// The parent's WM_CTLCOLORSTATIC answer, or black on light grey.
HBRUSH AskStaticColours(HWND control, HDC dc) {
  HWND parent = GetParent(control);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
      parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (brush) return brush;
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

// Both classes go in on every dialog; a second registration fails harmlessly.
void RegisterControlClasses() {
  WNDCLASSA button = {};
  button.lpfnWndProc = ButtonWindowProc;
  button.lpszClassName = "Button";
  button.cbWndExtra = kControlExtraBytes;
  RegisterClassA(&button);
  WNDCLASSA label = {};
  label.lpfnWndProc = StaticWindowProc;
  label.lpszClassName = "Static";
  label.cbWndExtra = kControlExtraBytes;
  RegisterClassA(&label);
}

}  // namespace platform
