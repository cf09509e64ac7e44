/*
 * text.cpp: one line of UTF-8 text at a time, glyph masks blended through the
 * GDI's common clipping path, and DrawTextA on top of it.  Nothing here
 * allocates once a font has rendered the characters it is asked for.
 */
#include "platform/gdi/text.h"

#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace platform {

namespace {

constexpr UINT kNoClip = 0x0100;  // DT_NOCLIP
// A clip that lets the DC's own clipping decide.
constexpr RECT kEverywhere = {-0x40000000, -0x40000000, 0x40000000, 0x40000000};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A null text counts as empty, so LayOut's loop never starts and the width is 0. Any negative
// length means zero-terminated.
int Length(const char* text, int length) {
  if (!text) return 0;
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

// Calls glyphAt(glyph, penX) for every visible character, the pen advancing.
template <typename GlyphAt>
int LayOut(Font* font, const char* text, int length, bool prefix, GlyphAt glyphAt) {
  const char* p = text;
  const char* end = text + Length(text, length);
  int pen = 0;
  while (p < end) {
    // A lone '&' is skipped and the character after it is laid out on the next turn. For "&&" the
    // first is skipped and the second falls through to be drawn. A trailing '&' just ends the
    // loop.
    if (prefix && *p == '&') {
      ++p;
      if (p == end || *p != '&') continue;
    }
    // NextCodePoint consumes at least one byte even for bad input, so the loop always ends.
    const Glyph& glyph = GlyphOf(font, NextCodePoint(&p, end));
    glyphAt(glyph, pen);
    pen += glyph.advance;
  }
  return pen;
}

}  // namespace

// Only the pointer is stored, so the font must outlive its use by the DC. Null brings back the
// default that DcFont supplies.
void SetDcFont(HDC handle, Font* font) {
  if (gdi::Dc* dc = gdi::DcFrom(handle)) dc->font = font;
}

// An unknown handle also yields the default font, so callers that need a real DC must check the
// handle themselves.
Font* DcFont(HDC handle) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  return dc && dc->font ? dc->font : DefaultDialogFont();
}

COLORREF DcTextColor(HDC handle) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  return dc ? dc->textColor : RGB(0, 0, 0);
}

COLORREF DcBkColor(HDC handle) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  return dc ? dc->bkColor : RGB(255, 255, 255);
}

int DcBkMode(HDC handle) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  return dc ? dc->bkMode : OPAQUE;
}

// The first byte is read unchecked, so *cursor must be before end. Example: E2 82 AC starts with
// 0x2, becomes 0x82, then 0x20AC.
char32_t NextCodePoint(const char** cursor, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  const auto* stop = reinterpret_cast<const unsigned char*>(end);
  unsigned char lead = *p++;
  // The number of continuation bytes, or -1 for a byte that cannot lead: 80 to BF continue a
  // sequence, C0 and C1 could only start overlong forms, and F5 up would pass U+10FFFF.
  int extra = lead < 0x80    ? 0
              : lead >= 0xF5 ? -1
              : lead >= 0xF0 ? 3
              : lead >= 0xE0 ? 2
              : lead >= 0xC2 ? 1
                             : -1;
  char32_t value = extra == 3   ? lead & 0x07
                   : extra == 2 ? lead & 0x0F
                   : extra == 1 ? lead & 0x1F
                                : lead;
  if (extra < 0) {
    *cursor = reinterpret_cast<const char*>(p);
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    // The cursor stays on the offending byte, so it is decoded afresh: E2 41 gives U+FFFD, then
    // 'A'.
    if (p == stop || !IsContinuation(*p)) {
      *cursor = reinterpret_cast<const char*>(p);
      return 0xFFFD;
    }
    value = (value << 6) | (*p++ & 0x3F);
  }
  *cursor = reinterpret_cast<const char*>(p);
  // Two-byte forms need no check, as C0 and C1 were refused above. E0 80 AF decodes to 0x2F, below
  // 0x800, and so becomes one U+FFFD for all three bytes.
  bool overlong = (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000);
  bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return overlong || surrogate || value > 0x10FFFF ? 0xFFFD : value;
}

// Runs the same layout as drawing with a callback that does nothing, so measured and drawn widths
// agree.
int TextWidth(Font* font, const char* text, int length, bool prefix) {
  if (!font) return 0;
  return LayOut(font, text, length, prefix, [](const Glyph&, int) {});
}

void DrawTextLine(HDC handle, Font* font, const char* text, int length, int x, int y,
                  const RECT& clip, bool prefix) {
  gdi::Dc* dc = gdi::DcFrom(handle);
  if (!dc || !font) return;
  // The background must go down before the glyphs, which are blended over it. Empty text makes an
  // empty cell, and nothing is filled.
  if (dc->bkMode == OPAQUE) {
    RECT cell = {x, y - FontAscent(font), x + TextWidth(font, text, length, prefix),
                 y - FontAscent(font) + FontHeight(font)};
    RECT clipped;
    if (IntersectRect(&clipped, &cell, &clip)) gdi::FillSolid(*dc, clipped, dc->bkColor);
  }
  LayOut(font, text, length, prefix, [&](const Glyph& glyph, int pen) {
    // A glyph without a mask draws nothing, yet LayOut still advances the pen past it.
    if (glyph.coverage)
      gdi::BlendCoverage(*dc, x + pen + glyph.left, y - glyph.top, glyph.coverage, glyph.width,
                         glyph.height, glyph.width, dc->textColor, clip);
  });
}

}  // namespace platform

using namespace platform;

// One line of UTF-8 text placed in rect by the format; the height drawn, as documented.
int DrawTextA(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format) {
  if (!rect || !gdi::DcFrom(handle)) return 0;
  Font* font = DcFont(handle);
  if (!font) return 0;
  bool prefix = !(format & DT_NOPREFIX);
  int width = TextWidth(font, text, length, prefix);
  int height = FontHeight(font);
  // Measuring only: left and top stay as they are, and nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return height;
  }
  int x = rect->left, top = rect->top;
  // With left 10, right 110 and width 40, centred text starts at 10 + 60 / 2 = 40. Text wider than
  // rect starts left of it.
  if (format & DT_CENTER)
    x = rect->left + (rect->right - rect->left - width) / 2;
  else if (format & DT_RIGHT)
    x = rect->right - width;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - height;
  }
  RECT clip = *rect;
  if (format & kNoClip) clip = kEverywhere;
  DrawTextLine(handle, font, text, length, x, top + FontAscent(font), clip, prefix);
  // For vertically placed text the result runs from rect's top to the text's bottom: height 20
  // centred in 0 to 100 gives top 40 and returns 60.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top + height - rect->top
                                                                         : height;
}

// At 96 dpi a point is 4/3 pixel; the height's sign only says em or cell.
HFONT CreateFontA(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR faceName) {
  const int pixels = height < 0 ? -height : height;
  // Adding 2 before dividing by 4 rounds to the nearest point: 11 pixels give 35 / 4 = 8. Height 0
  // selects 8 points.
  const int points = pixels == 0 ? 8 : std::max(1, (pixels * 3 + 2) / 4);
  return FontHandle(OpenFont(faceName && *faceName ? faceName : "Sans", points));
}

// Top-left alignment: the baseline sits the font's ascent below y.
BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
  // A negative length is refused here, whereas DrawTextA takes it as zero-terminated.
  if (!gdi::DcFrom(handle) || length < 0) return FALSE;
  Font* font = DcFont(handle);
  if (!font) return FALSE;
  // Prefix handling stays off, so each '&' is drawn as it stands.
  DrawTextLine(handle, font, text, length, x, y + FontAscent(font), kEverywhere);
  return TRUE;
}

// The width of the characters and the font's line height.
BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size) {
  if (!gdi::DcFrom(handle) || !size || length < 0) return FALSE;
  Font* font = DcFont(handle);
  if (!font) return FALSE;
  *size = SIZE{TextWidth(font, text, length), FontHeight(font)};
  return TRUE;
}
