/*
 * frame_rate.cpp: the frame-rate display.  The text is drawn with the
 * platform's own font into a small surface of its own whenever the figure
 * changes (once a second), and that surface is put at the bottom left of the
 * window after every frame, so that the drifting square never hides it.
 */
#include "scene/frame_rate.h"

#include <charconv>
#include <cstring>

#include "scene/scene_state.h"

namespace {

constexpr DWORD kWindowMs = 1000;
constexpr int kTextPixels = 12;  // the em at scale 1
constexpr int kMargin = 3;
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr const char* kFace = "DejaVu Sans Mono";
// Every character the figure can use, and the widest figure.
constexpr const char* kAllCharacters = "FPS: 0123456789.";
constexpr const char* kWidestText = "FPS: 8888.8";

struct FrameRateDisplay {
  DrawingSurface surface;
  HFONT font = nullptr;
  HGDIOBJ initialFont = nullptr;
  SIZE size = {};
  bool counting = false;
  DWORD windowStart = 0;
  int frames = 0;
  char text[kFrameRateTextSize] = {};
};

FrameRateDisplay display;

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

void DrawFigure() {
  const RECT all = {0, 0, display.size.cx, display.size.cy};
  FillRect(display.surface.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  TextOutA(display.surface.dc, kMargin, 0, display.text, Length(display.text));
}

// The font in a DC of its own, sized for the widest figure.  Measuring every
// character renders its glyph now, so that no frame does.
void MakeTextDc(HDC windowDc, int scale) {
  display.font =
      CreateFontA(-kTextPixels * scale, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFace);
  display.surface.dc = CreateCompatibleDC(windowDc);
  display.initialFont = SelectObject(display.surface.dc, display.font);
  SIZE all = {};
  GetTextExtentPoint32A(display.surface.dc, kAllCharacters, Length(kAllCharacters), &all);
  GetTextExtentPoint32A(display.surface.dc, kWidestText, Length(kWidestText), &display.size);
  display.size.cx += 2 * kMargin;
}

}  // namespace

int FrameRateTenths(int frames, DWORD elapsedMs) {
  if (elapsedMs == 0) return 0;
  // Tenths per second are frames * 10 * 1000 per millisecond, rounded.
  const unsigned long long perMs = static_cast<unsigned long long>(frames) * 10000;
  return static_cast<int>((perMs + elapsedMs / 2) / elapsedMs);
}

int FormatFrameRate(int tenths, char* out) {
  char* end = out + kFrameRateTextSize - 1;
  std::memcpy(out, "FPS: ", 5);
  char* p = std::to_chars(out + 5, end, tenths / 10).ptr;
  if (p + 2 <= end) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + tenths % 10);
  }
  *p = '\0';
  return static_cast<int>(p - out);
}

void SetUpFrameRate(HDC windowDc, int scale) {
  MakeTextDc(windowDc, scale);
  display.surface.bitmap = CreateCompatibleBitmap(windowDc, display.size.cx, display.size.cy);
  display.surface.initialBitmap = SelectObject(display.surface.dc, display.surface.bitmap);
  SetTextColor(display.surface.dc, kTextColour);
  SetBkColor(display.surface.dc, RGB(0, 0, 0));
  SetBkMode(display.surface.dc, OPAQUE);
  display.counting = false;
  display.text[0] = '\0';
  DrawFigure();
}

// The first frame opens the first second; each frame after it counts, and
// the frame that ends a second shows the figure and opens the next.
void ShowFrameRate(HDC windowDc, DWORD now, LONG clientHeight) {
  if (!display.surface.dc) return;
  if (!display.counting) {
    display.counting = true;
    display.windowStart = now;
    display.frames = 0;
  } else {
    ++display.frames;
  }
  const DWORD elapsed = now - display.windowStart;
  if (elapsed >= kWindowMs) {
    FormatFrameRate(FrameRateTenths(display.frames, elapsed), display.text);
    DrawFigure();
    display.windowStart = now;
    display.frames = 0;
  }
  BitBlt(windowDc, 0, clientHeight - display.size.cy, display.size.cx, display.size.cy,
         display.surface.dc, 0, 0, SRCCOPY);
}

void TearDownFrameRate() {
  if (display.surface.dc) {
    SelectObject(display.surface.dc, display.surface.initialBitmap);
    SelectObject(display.surface.dc, display.initialFont);
    DeleteDC(display.surface.dc);
  }
  if (display.surface.bitmap) DeleteObject(display.surface.bitmap);
  if (display.font) DeleteObject(display.font);
  display = FrameRateDisplay{};
}

const char* FrameRateText() { return display.text; }
