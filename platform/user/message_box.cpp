/*
 * message_box.cpp: MessageBoxA as a small real dialog, made by the dialog
 * manager from a template built here: the text (one line per '\n'), an
 * error mark for MB_ICONERROR and an OK button, centred over the owner, with
 * the default dialog font.  The saver shows one only when a save fails.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/text.h"
#include "platform/user/dialog.h"

namespace platform {

namespace {

constexpr int kTextId = 0xFFFF;  // the ids Win32's own message box gives them
constexpr int kIconId = 0x0014;
constexpr int kMargin = 12;  // pixels around and between the parts
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 23;
constexpr DWORD kBoxStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION;
constexpr WORD kButtonAtom = 0x0080, kStaticAtom = 0x0082;
constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);  // the default static background

// The icon bitmap travels to WM_INITDIALOG; whoever ends up holding it frees it.
struct IconHandoff {
  HBITMAP bitmap = nullptr;
  bool given = false;
};

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    char32_t c = NextCodePoint(&p, end);
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// The text's size in pixels: its widest line, and its lines one below another.
SIZE TextSize(Font* font, const std::string& text) {
  SIZE size = {0, 0};
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    size.cx = std::max<LONG>(size.cx,
                             TextWidth(font, text.c_str() + start, static_cast<int>(end - start)));
    size.cy += FontHeight(font);
    start = end + 1;
  }
  return size;
}

// Pixels to dialog units: sizes rounded up so that nothing comes out
// smaller, positions to the nearest unit.
struct UnitScale {
  SIZE base;
  int x(int pixels) const { return (pixels * 4 + base.cx - 1) / base.cx; }
  int y(int pixels) const { return (pixels * 8 + base.cy - 1) / base.cy; }
  int nearX(int pixels) const { return Nearest(pixels * 4, base.cx); }
  int nearY(int pixels) const { return Nearest(pixels * 8, base.cy); }
  static int Nearest(int value, int by) {
    return value >= 0 ? (value + by / 2) / by : -((-value + by / 2) / by);
  }
};

DialogItemTemplate Item(const UnitScale& units, WORD atom, int id, DWORD style, RECT pixels) {
  DialogItemTemplate item;
  item.classAtom = atom;
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = units.x(pixels.left);
  item.y = units.y(pixels.top);
  item.cx = units.x(pixels.right - pixels.left);
  item.cy = units.y(pixels.bottom - pixels.top);
  return item;
}

// Where the box goes, from the owner's corner: centred over the owner (or
// the screen), and kept on the screen.
POINT CentreOver(HWND owner, SIZE box) {
  const RECT screen = CurrentBackend().screenRect();
  RECT area = screen;
  if (!owner || !GetWindowRect(owner, &area)) area = screen;
  const POINT origin = owner ? POINT{area.left, area.top} : POINT{0, 0};
  auto place = [](LONG from, LONG to, LONG size, LONG low, LONG high) {
    LONG at = from + (to - from - size) / 2;
    return std::max(low, std::min(at, high - size));
  };
  return POINT{place(area.left, area.right, box.cx, screen.left, screen.right) - origin.x,
               place(area.top, area.bottom, box.cy, screen.top, screen.bottom) - origin.y};
}

DialogTemplate BoxTemplate(HWND owner, const std::string& text, const char* caption,
                           bool withIcon) {
  Font* font = DefaultDialogFont();
  const UnitScale units{DialogBaseUnits(font)};
  const SIZE textSize = TextSize(font, text);
  const int textLeft = kMargin + (withIcon ? kIconSize + kMargin : 0);
  const int bodyHeight = std::max<int>(textSize.cy, withIcon ? kIconSize : 0);
  const int width = std::max<int>(textLeft + textSize.cx + kMargin, kButtonWidth + 2 * kMargin);
  const int buttonTop = kMargin + bodyHeight + kMargin;
  const SIZE box = {width, buttonTop + kButtonHeight + kMargin};
  const POINT at = CentreOver(owner, box);

  DialogTemplate tmpl;
  tmpl.style = kBoxStyle;
  tmpl.title = Utf8ToUtf16(caption ? caption : "");
  tmpl.x = units.nearX(at.x);
  tmpl.y = units.nearY(at.y);
  tmpl.cx = units.x(box.cx);
  tmpl.cy = units.y(box.cy);
  const int left = (width - kButtonWidth) / 2;
  tmpl.items.push_back(Item(units, kButtonAtom, IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                            RECT{left, buttonTop, left + kButtonWidth, buttonTop + kButtonHeight}));
  tmpl.items.back().title = u"OK";
  const int textTop = kMargin + (bodyHeight - textSize.cy) / 2;
  tmpl.items.push_back(
      Item(units, kStaticAtom, kTextId, 0,
           RECT{textLeft, textTop, textLeft + textSize.cx + 1, textTop + textSize.cy}));
  tmpl.items.back().title = Utf8ToUtf16(text);
  if (withIcon)
    tmpl.items.push_back(Item(units, kStaticAtom, kIconId, SS_BITMAP,
                              RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}));
  return tmpl;
}

// A red disc bearing a white cross, on the box's own grey.
bool InErrorDisc(double x, double y) {
  return std::hypot(x - kIconSize / 2.0, y - kIconSize / 2.0) <= kIconSize / 2.0 - 1;
}
bool InCross(double x, double y) {
  const double dx = x - kIconSize / 2.0, dy = y - kIconSize / 2.0;
  const double arm = kIconSize / 4.0;
  return std::fabs(dx) <= arm && std::fabs(dy) <= arm &&
         (std::fabs(dx - dy) <= 2.5 || std::fabs(dx + dy) <= 2.5);
}

HBITMAP ErrorMark() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = dc ? CreateCompatibleBitmap(screen, kIconSize, kIconSize) : nullptr;
  ReleaseDC(nullptr, screen);
  if (!bitmap) {
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ initial = SelectObject(dc, bitmap);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      const COLORREF colour = !InErrorDisc(cx, cy) ? kFace
                              : InCross(cx, cy)    ? RGB(255, 255, 255)
                                                   : RGB(0xD0, 0x10, 0x10);
      SetPixelV(dc, x, y, colour);
    }
  SelectObject(dc, initial);
  DeleteDC(dc);
  return bitmap;
}

// OK, Enter and Esc all close an MB_OK box with IDOK, as documented.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* icon = reinterpret_cast<IconHandoff*>(lParam);
      if (icon->bitmap && GetDlgItem(box, kIconId)) {
        SendDlgItemMessageA(box, kIconId, STM_SETIMAGE, 0 /* IMAGE_BITMAP */,
                            reinterpret_cast<LPARAM>(icon->bitmap));
        icon->given = true;
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
      EndDialog(box, IDOK);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

}  // namespace platform

using namespace platform;

// A modal dialog of the text, an error mark for MB_ICONERROR and OK; IDOK, or 0.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const bool withIcon = (type & MB_ICONERROR) != 0;
  if (owner && !IsWindow(owner)) owner = nullptr;
  const DialogTemplate tmpl = BoxTemplate(owner, text ? text : "", caption, withIcon);
  IconHandoff icon;
  if (withIcon) icon.bitmap = ErrorMark();
  const INT_PTR result = RunDialog(GetModuleHandleA(nullptr), tmpl, owner, MessageBoxProc,
                                   reinterpret_cast<LPARAM>(&icon));
  if (icon.bitmap && !icon.given) DeleteObject(icon.bitmap);
  return result == IDOK ? IDOK : 0;
}
