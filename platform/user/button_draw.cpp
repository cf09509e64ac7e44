/*
 * button_draw.cpp: how each kind of button looks.  Owner-drawn buttons are
 * drawn by their parent through WM_DRAWITEM; radio buttons, check boxes and
 * group boxes take their colours from WM_CTLCOLORSTATIC and draw their marks
 * anti-aliased in the text colour; push buttons draw a raised edge.
 */
#include <cmath>

#include "platform/gdi/text.h"
#include "platform/user/button.h"
#include "platform/user/dialog.h"

namespace platform {

namespace {

// Marks are 13 pixels square, so the text beside one starts at x = 17. Each pixel of a mark is
// tested at 4 by 4 = 16 points.
constexpr int kMarkSize = 13;
constexpr int kMarkGap = 4;
constexpr int kSubsamples = 4;

// Blends each 8-bit channel on its own: coverage 0 gives back, 255 gives fore, and the 127 rounds
// to nearest. A channel of 192 mixed with 0 at coverage 160 gives (192 * 95 + 127) / 255 = 72.
COLORREF Mix(COLORREF back, COLORREF fore, int coverage /* 0..255 */) {
  auto channel = [&](int shift) {
    int b = (back >> shift) & 0xFF, f = (fore >> shift) & 0xFF;
    return static_cast<COLORREF>((b * (255 - coverage) + f * coverage + 127) / 255) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// Paints the pixels of a box by how much of each the shape covers, sampled
// on a grid; inside takes coordinates relative to the box's top-left.
template <typename Inside>
void PaintShape(HDC dc, int left, int top, int size, COLORREF back, COLORREF fore, Inside inside) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      // The 0.5 puts samples at the centres of the subcells, 0.125, 0.375, 0.625 and 0.875 across
      // the pixel, so the grid is symmetric.
      for (int sy = 0; sy < kSubsamples; ++sy)
        for (int sx = 0; sx < kSubsamples; ++sx)
          hits += inside(x + (sx + 0.5) / kSubsamples, y + (sy + 0.5) / kSubsamples) ? 1 : 0;
      // Pixels the shape misses are left as they are, so the background must be filled beforehand.
      // With 8 of 16 hits the coverage is 127, about half.
      if (hits)
        SetPixelV(dc, left + x, top + y, Mix(back, fore, hits * 255 / (kSubsamples * kSubsamples)));
    }
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  // t is where the point projects onto the segment, 0 at a and 1 at b; clamping it measures points
  // beyond an end from that end, which rounds the stroke. The two ends must differ, or the divisor
  // is zero.
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void DrawRadioMark(HDC dc, int top, bool checked, COLORREF back, COLORREF fore) {
  const double centre = kMarkSize / 2.0, outer = kMarkSize / 2.0, inner = outer - 1.25;
  // The ring lies between radii 5.25 and 6.5 and the dot has radius 3. Unchecked, the radius is
  // -1, which no distance can be within, so no dot appears.
  const double dot = checked ? outer - 3.5 : -1;
  PaintShape(dc, 0, top, kMarkSize, back, fore, [&](double x, double y) {
    double r = std::hypot(x - centre, y - centre);
    return (r <= outer && r >= inner) || r <= dot;
  });
}

void DrawCheckMark(HDC dc, int top, bool checked, COLORREF back, COLORREF fore) {
  const double edge = kMarkSize;
  PaintShape(dc, 0, top, kMarkSize, back, fore, [&](double x, double y) {
    bool frame = x < 1 || y < 1 || x > edge - 1 || y > edge - 1;
    // Two strokes meeting at (5.5, 9.5) form the tick; a limit of 1.1 on either side makes each
    // about 2.2 pixels wide.
    bool tick = checked && (SegmentDistance(x, y, 3, 6.5, 5.5, 9.5) < 1.1 ||
                            SegmentDistance(x, y, 5.5, 9.5, 10, 3.5) < 1.1);
    return frame || tick;
  });
}

// A dotted rectangle, every second pixel, just outside the box.
void DrawFocusDots(HDC dc, RECT box, COLORREF colour) {
  // Right and bottom are exclusive, hence the - 1 on the far edges. Those edges repeat the
  // positions of the dots opposite them instead of working out their own parity.
  for (int x = box.left; x < box.right; ++x)
    if ((x + box.top) % 2 == 0) {
      SetPixelV(dc, x, box.top, colour);
      SetPixelV(dc, x, box.bottom - 1, colour);
    }
  for (int y = box.top; y < box.bottom; ++y)
    if ((box.left + y) % 2 == 0) {
      SetPixelV(dc, box.left, y, colour);
      SetPixelV(dc, box.right - 1, y, colour);
    }
}

void FillSurface(ButtonState& button, HBRUSH brush) {
  RECT all = {0, 0, button.surface.width, button.surface.height};
  FillRect(button.surface.dc, &all, brush);
}

void DrawMarkedButton(ButtonState& button) {
  HDC dc = button.surface.dc;
  // This must come before the colours are read, because the parent may set them on the DC while
  // answering.
  FillSurface(button, AskStaticColours(button.window, dc));
  COLORREF back = DcBkColor(dc), fore = DcTextColor(dc);
  int top = (button.surface.height - kMarkSize) / 2;
  bool checked = button.check == BST_CHECKED;
  if (ButtonKind(button) == BS_AUTORADIOBUTTON || ButtonKind(button) == BS_RADIOBUTTON)
    DrawRadioMark(dc, top, checked, back, fore);
  else
    DrawCheckMark(dc, top, checked, back, fore);
  Font* font = DcFont(dc);
  int textLeft = kMarkSize + kMarkGap;
  int width = TextWidth(font, button.text.c_str(), -1);
  int textTop = (button.surface.height - FontHeight(font)) / 2;
  // The clip starts at the text's left edge, so glyphs cannot run over the mark, and long text is
  // cut at the surface's right edge.
  RECT clip = {textLeft, 0, button.surface.width, button.surface.height};
  DrawTextLine(dc, font, button.text.c_str(), -1, textLeft, textTop + FontAscent(font), clip);
  if (button.focused) {
    // Leaves 2 pixels at the sides of the text and 1 above and below. The right edge is pulled in
    // for long text so that its dots stay on the surface.
    RECT box = {textLeft - 2, textTop - 1, textLeft + width + 2, textTop + FontHeight(font) + 1};
    if (box.right > button.surface.width) box.right = button.surface.width;
    DrawFocusDots(dc, box, fore);
  }
}

void DrawGroupBox(ButtonState& button) {
  HDC dc = button.surface.dc;
  FillSurface(button, AskStaticColours(button.window, dc));
  // Coverage 160 of 255 makes the frame about 63% text colour, softer than the title.
  COLORREF line = Mix(DcBkColor(dc), DcTextColor(dc), 160);
  Font* font = DcFont(dc);
  int width = button.surface.width, height = button.surface.height;
  int textWidth = TextWidth(font, button.text.c_str(), -1);
  // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so the whole mask is compared; testing
  // for a nonzero result would also centre titles with just one of them.
  int textLeft = (button.style & BS_CENTER) == BS_CENTER ? (width - textWidth) / 2 : 8;
  // The top line runs through the middle of the title: a font 16 pixels high puts it at y = 8.
  int lineY = FontHeight(font) / 2;
  for (int x = 0; x < width; ++x) {
    // Leaves a gap for the title with 2 pixels to spare on each side; an empty title gets an
    // unbroken line.
    if (x < textLeft - 2 || x >= textLeft + textWidth + 2 || button.text.empty())
      SetPixelV(dc, x, lineY, line);
    SetPixelV(dc, x, height - 1, line);
  }
  for (int y = lineY; y < height; ++y) {
    SetPixelV(dc, 0, y, line);
    SetPixelV(dc, width - 1, y, line);
  }
  RECT clip = {0, 0, width, height};
  DrawTextLine(dc, font, button.text.c_str(), -1, textLeft, FontAscent(font), clip);
}

void DrawPushButton(ButtonState& button) {
  HDC dc = button.surface.dc;
  HWND parent = GetParent(button.window);
  auto brush =
      reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(button.window)));
  // A parent that returns a brush may also have set the text colours on the DC. With no brush,
  // black on light grey is used.
  if (!brush) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
    brush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  }
  FillSurface(button, brush);
  RECT all = {0, 0, button.surface.width, button.surface.height};
  // Transparent mode keeps the letters from painting boxes over the parent's brush. The old mode
  // is put back because the surface's DC is used again for later draws.
  int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, button.text.c_str(), -1, &all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  SetBkMode(dc, mode);
  // Drawn after the fill and the text, so neither covers the edge; the focus dots sit 3 pixels
  // further in.
  DrawEdge(dc, &all, button.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  if (button.focused) DrawFocusDots(dc, RECT{3, 3, all.right - 3, all.bottom - 3}, DcTextColor(dc));
}

void DrawOwnerDrawn(ButtonState& button, UINT itemAction) {
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(button.id);
  item.itemAction = itemAction;
  item.itemState = (button.pressed ? ODS_SELECTED : 0) | (button.focused ? ODS_FOCUS : 0);
  item.hwndItem = button.window;
  item.hDC = button.surface.dc;
  item.rcItem = RECT{0, 0, button.surface.width, button.surface.height};
  // The item is on the stack, which works because SendMessageA returns only after the parent has
  // handled it. The parent draws into the surface, not the window.
  SendMessageA(GetParent(button.window), WM_DRAWITEM, static_cast<WPARAM>(button.id),
               reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void DrawButton(ButtonState& button, UINT itemAction) {
  // Without a surface there is nothing to draw on, and once the dialog has ended its procedure
  // must not be asked for colours or WM_DRAWITEM.
  if (!button.surface.dc || DialogHasEnded(GetParent(button.window))) return;
  // Selected before each draw, since the drawing functions read the font back from the DC and an
  // owner-drawing parent receives that same DC.
  SetDcFont(button.surface.dc, button.font);
  switch (ButtonKind(button)) {
    case BS_OWNERDRAW: DrawOwnerDrawn(button, itemAction); break;
    case BS_GROUPBOX: DrawGroupBox(button); break;
    case BS_AUTORADIOBUTTON:
    case BS_RADIOBUTTON:
    case BS_AUTOCHECKBOX:
    case BS_CHECKBOX: DrawMarkedButton(button); break;
    // Default push buttons land here too and look like ordinary ones.
    default: DrawPushButton(button); break;
  }
  // The window is updated once, from the finished surface, so partly drawn states do not show.
  PresentSurface(button.window, button.surface);
}

}  // namespace platform
