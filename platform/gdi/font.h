/*
 * font.h: the fonts that the dialog manager and DrawTextA draw with.
 *
 * fontconfig picks a face for a requested family name, FreeType loads it once
 * at the requested point size (at 96 dpi), and every glyph is rendered once
 * into an 8-bit coverage mask that stays cached for the process.  A Font is
 * never freed: there are only a handful, and drawing may keep pointers to
 * their glyphs.
 */
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace platform {

// One rendered glyph: an 8-bit coverage mask placed relative to the pen on the
// baseline (left to the right of it, top above it).
struct Glyph {
  int left = 0, top = 0;
  int width = 0, height = 0;
  int advance = 0;                    // whole pixels
  const uint8_t* coverage = nullptr;  // width * height bytes, row by row
};

struct Font;

// The font for this family at this size; cached, so the same request gives
// the same Font.  Null only when no face at all can be loaded.
Font* OpenFont(const char* family, int pointSize);
// The font the controls use when nobody set one: 8 point "MS Sans Serif".
Font* DefaultDialogFont();

int FontAscent(const Font* font);  // baseline below the top of a line
int FontHeight(const Font* font);  // ascent plus descent: one line
// The glyph of a code point (the replacement glyph when the face lacks it).
const Glyph& GlyphOf(Font* font, char32_t codePoint);
// The family name of the face that was actually loaded (for diagnostics).
const char* FontFaceName(const Font* font);

// Dialog base units: baseX the average width of "A..Za..z", baseY the height.
SIZE DialogBaseUnits(Font* font);

// HFONT handles name Fonts directly; the dialog manager hands them out with
// WM_SETFONT and gets them back with WM_GETFONT.
HFONT FontHandle(Font* font);
Font* FontFromHandle(HFONT handle);  // null for a handle that names no Font

}  // namespace platform
