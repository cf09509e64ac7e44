/*
 * text.h: text output for the dialog manager and DrawTextA.  Text is UTF-8;
 * each DC may carry a font of ours (the controls' WM_SETFONT font), and
 * without one it draws with the 8-point dialog font.
 */
#pragma once

#include "platform/gdi/font.h"
#include "platform/win32.h"

namespace platform {

void SetDcFont(HDC dc, Font* font);
Font* DcFont(HDC dc);  // the DC's font, or the default dialog font

// Width in pixels of length bytes of UTF-8 (length -1: up to the zero).
// With prefix, a single '&' is dropped and "&&" counts as one '&'.
int TextWidth(Font* font, const char* text, int length, bool prefix = false);
// Draws one line of text with its pen at (x, baseline y), in the DC's text
// colour, over the DC's background colour when the mode is OPAQUE, clipped to
// clip (and the DC's own clipping).
void DrawTextLine(HDC dc, Font* font, const char* text, int length, int x, int y, const RECT& clip,
                  bool prefix = false);

// The DC's text attributes, as the last SetTextColor / SetBkColor / SetBkMode left them.
COLORREF DcTextColor(HDC dc);
COLORREF DcBkColor(HDC dc);
int DcBkMode(HDC dc);

// Decodes one UTF-8 sequence at *p (not past end), advancing *p; U+FFFD for bad bytes.
char32_t NextCodePoint(const char** p, const char* end);

}  // namespace platform
