/*
 * font.cpp: fontconfig finds the face, FreeType renders its glyphs, and both
 * the faces and the rendered glyphs are cached for the life of the process, so
 * that drawing text allocates nothing once its characters have been seen.
 */
#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct Font {
  std::string family;     // as requested
  std::string faceName;   // as loaded
  int pointSize = 0;
  FT_Face face = nullptr;
  int ascent = 0, height = 0;
  std::unordered_map<char32_t, Glyph> glyphs;
  std::vector<std::unique_ptr<uint8_t[]>> masks;  // the glyphs' coverage
};

namespace {

constexpr int kDpi = 96;

struct FontCache {
  FT_Library library = nullptr;
  std::vector<std::unique_ptr<Font>> fonts;
  ~FontCache() {
    for (auto& font : fonts) FT_Done_Face(font->face);
    if (library) FT_Done_FreeType(library);
    if (fontconfigUsed) FcFini();  // so that leak checkers see fontconfig's cache go
  }
  bool fontconfigUsed = false;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// The file and face index that fontconfig prefers for a family name.
bool MatchFace(const char* family, std::string* file, int* index) {
  Cache().fontconfigUsed = true;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

FT_Face LoadFace(const char* family, int pointSize) {
  FontCache& cache = Cache();
  if (!cache.library) {
    if (FT_Init_FreeType(&cache.library) != 0) return nullptr;
    // The classic interpreter snaps stems to whole pixels horizontally too,
    // which keeps small white-on-black text crisp instead of smeared.
    FT_UInt classic = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(cache.library, "truetype", "interpreter-version", &classic);
  }
  std::string file;
  int index = 0;
  if (!MatchFace(family, &file, &index)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(cache.library, file.c_str(), index, &face) != 0) return nullptr;
  if (FT_Set_Char_Size(face, 0, pointSize * 64, kDpi, kDpi) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

Glyph RenderGlyph(Font* font, char32_t codePoint) {
  Glyph glyph;
  FT_UInt index = FT_Get_Char_Index(font->face, codePoint);
  if (FT_Load_Glyph(font->face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) return glyph;
  FT_GlyphSlot slot = font->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
    return glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  auto mask = std::make_unique<uint8_t[]>(static_cast<size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y)
    std::memcpy(&mask[static_cast<size_t>(y) * glyph.width], bitmap.buffer + y * bitmap.pitch,
                glyph.width);
  glyph.coverage = mask.get();
  font->masks.push_back(std::move(mask));
  return glyph;
}

}  // namespace

// Loads and sizes the face on first request; later requests share it.
Font* OpenFont(const char* family, int pointSize) {
  FontCache& cache = Cache();
  for (auto& font : cache.fonts)
    if (font->family == family && font->pointSize == pointSize) return font.get();
  FT_Face face = LoadFace(family, pointSize);
  if (!face) {
    std::fprintf(stderr, "brovelin: cannot load a font for \"%s\"\n", family);
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->family = family;
  font->faceName = face->family_name ? face->family_name : "";
  font->pointSize = pointSize;
  font->face = face;
  font->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  font->height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  cache.fonts.push_back(std::move(font));
  return cache.fonts.back().get();
}

// 8 point "MS Sans Serif", the face every dialog template of ours names.
Font* DefaultDialogFont() { return OpenFont("MS Sans Serif", 8); }

int FontAscent(const Font* font) { return font ? font->ascent : 0; }
int FontHeight(const Font* font) { return font ? font->height : 0; }
const char* FontFaceName(const Font* font) { return font ? font->faceName.c_str() : ""; }

// Renders on first use and answers from the cache afterwards.
const Glyph& GlyphOf(Font* font, char32_t codePoint) {
  auto found = font->glyphs.find(codePoint);
  if (found != font->glyphs.end()) return found->second;
  return font->glyphs.emplace(codePoint, RenderGlyph(font, codePoint)).first->second;
}

// The documented rounding: the total width of the 52 letters, halved up, over 52.
SIZE DialogBaseUnits(Font* font) {
  if (!font) return SIZE{4, 8};
  int total = 0;
  for (char c = 'A'; c <= 'Z'; ++c) total += GlyphOf(font, static_cast<char32_t>(c)).advance;
  for (char c = 'a'; c <= 'z'; ++c) total += GlyphOf(font, static_cast<char32_t>(c)).advance;
  return SIZE{(total / 26 + 1) / 2, font->height};
}

HFONT FontHandle(Font* font) { return reinterpret_cast<HFONT>(font); }

// Only handles of fonts this cache made are accepted.
Font* FontFromHandle(HFONT handle) {
  for (auto& font : Cache().fonts)
    if (reinterpret_cast<HFONT>(font.get()) == handle) return font.get();
  return nullptr;
}

}  // namespace platform
