/*
 * static.cpp: the "Static" window class.  A bitmap static (SS_BITMAP) shows
 * the bitmap it is given with STM_SETIMAGE at its top-left corner over the
 * background its parent hands out with WM_CTLCOLORSTATIC; the dialog manager
 * sizes it to the bitmap.  Other statics show their text, line by line.
 */
#include <string>

#include "platform/gdi/text.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace platform {

LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

struct StaticState {
  HWND window = nullptr;
  DWORD style = 0;
  std::string text;
  Font* font = nullptr;
  ControlSurface surface;
  HBITMAP image = nullptr;  // deleted with the control
  HDC imageDc = nullptr;    // holds image, made once at STM_SETIMAGE
  HGDIOBJ imageDcInitial = nullptr;
  int imageWidth = 0, imageHeight = 0;
};

StaticState* Find(HWND window) {
  return StateOf<StaticState>(window, StaticWindowProc, kControlStateSlot);
}

void ReleaseImage(StaticState& s) {
  if (s.imageDc) {
    SelectObject(s.imageDc, s.imageDcInitial);
    DeleteDC(s.imageDc);
  }
  if (s.image) DeleteObject(s.image);
  s.image = nullptr;
  s.imageDc = nullptr;
}

// A text static shows each line of its text ('\n' ends one) below the last.
void DrawLines(HDC dc, const std::string& text, RECT box, int lineHeight) {
  for (size_t start = 0; start <= text.size() && box.top < box.bottom;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    DrawTextA(dc, text.c_str() + start, static_cast<int>(end - start), &box,
              DT_SINGLELINE | DT_LEFT);
    box.top += lineHeight;
    start = end + 1;
  }
}

void Draw(StaticState& s) {
  if (!s.surface.dc || DialogHasEnded(GetParent(s.window))) return;
  HDC dc = s.surface.dc;
  SetDcFont(dc, s.font);
  RECT all = {0, 0, s.surface.width, s.surface.height};
  FillRect(dc, &all, AskStaticColours(s.window, dc));
  if ((s.style & SS_TYPEMASK) == SS_BITMAP) {
    if (s.imageDc) BitBlt(dc, 0, 0, s.imageWidth, s.imageHeight, s.imageDc, 0, 0, SRCCOPY);
  } else {
    DrawLines(dc, s.text, all, FontHeight(s.font));
  }
  PresentSurface(s.window, s.surface);
}

void SetImage(StaticState& s, HBITMAP image) {
  ReleaseImage(s);
  BITMAP info = {};
  if (!image || !GetObjectA(image, sizeof info, &info)) return;
  HDC windowDc = GetDC(s.window);
  s.imageDc = CreateCompatibleDC(windowDc);
  ReleaseDC(s.window, windowDc);
  if (!s.imageDc) return;
  s.image = image;
  s.imageDcInitial = SelectObject(s.imageDc, image);
  s.imageWidth = info.bmWidth;
  s.imageHeight = info.bmHeight;
  Draw(s);
}

LRESULT Handle(StaticState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(s.window, &ps);
      Draw(s);
      EndPaint(s.window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT: {
      Font* font = FontFromHandle(reinterpret_cast<HFONT>(wParam));
      s.font = font ? font : DefaultDialogFont();
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontHandle(s.font));
    case STM_SETIMAGE: {
      HBITMAP previous = s.image;
      s.image = nullptr;  // the caller gets the old one back and owns it again
      if (s.imageDc) {
        SelectObject(s.imageDc, s.imageDcInitial);
        DeleteDC(s.imageDc);
        s.imageDc = nullptr;
      }
      SetImage(s, reinterpret_cast<HBITMAP>(lParam));
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
  }
  return DefWindowProcA(s.window, message, wParam, lParam);
}

}  // namespace

// The "Static" class procedure; its state lives from WM_CREATE to WM_DESTROY.
LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* s = new StaticState;
    s->window = window;
    s->style = static_cast<DWORD>(create->style);
    s->text = create->lpszName ? create->lpszName : "";
    s->font = DefaultDialogFont();
    CreateSurface(window, &s->surface);
    SetStateOf(window, kControlStateSlot, s);
    return 0;
  }
  StaticState* s = Find(window);
  if (message == WM_DESTROY && s) {
    ReleaseImage(*s);
    DestroySurface(&s->surface);
    SetStateOf(window, kControlStateSlot, nullptr);
    delete s;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  return Handle(*s, message, wParam, lParam);
}

}  // namespace platform
