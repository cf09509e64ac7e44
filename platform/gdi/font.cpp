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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct Font {
  std::string family;    // as requested
  std::string faceName;  // as loaded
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
  std::vector<std::string> missing;  // families that would not load, each reported once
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

// The bounding box of a run of outline points, in 26.6 pixels.
struct Box {
  FT_Pos left, bottom, right, top;
};

Box BoxOf(const FT_Vector* points, size_t count) {
  Box box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (size_t i = 1; i < count; ++i) {
    box.left = std::min(box.left, points[i].x);
    box.right = std::max(box.right, points[i].x);
    box.bottom = std::min(box.bottom, points[i].y);
    box.top = std::max(box.top, points[i].y);
  }
  return box;
}

FT_Pos RoundToPixel(FT_Pos value) { return (value + 32) & ~static_cast<FT_Pos>(63); }

// The glyph indices a composite glyph is built from; empty for a simple glyph.
std::vector<FT_UInt> ComponentsOf(FT_Face face, FT_UInt index) {
  std::vector<FT_UInt> components;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
    return components;
  for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
    FT_Int component = 0;
    FT_UInt flags = 0;
    FT_Int arg1 = 0, arg2 = 0;
    FT_Matrix transform;
    if (FT_Get_SubGlyph_Info(face->glyph, i, &component, &flags, &arg1, &arg2, &transform) != 0)
      return {};
    components.push_back(static_cast<FT_UInt>(component));
  }
  return components;
}

using Points = std::vector<FT_Vector>;

// Each component of a composite glyph hinted on its own; empty for a simple
// glyph or when a component will not load.
std::vector<Points> ComponentOutlines(FT_Face face, FT_UInt index) {
  std::vector<Points> outlines;
  for (FT_UInt component : ComponentsOf(face, index)) {
    if (FT_Load_Glyph(face, component, FT_LOAD_DEFAULT) != 0) return {};
    const FT_Outline& outline = face->glyph->outline;
    outlines.emplace_back(outline.points, outline.points + outline.n_points);
  }
  return outlines;
}

// Moves each component's own hinted shape, by whole pixels, to the centre of
// where the composite's hinting put it.  The composite's points are its
// components' points one after the other; anything else is left alone.
void SnapComponents(FT_GlyphSlot slot, const std::vector<Points>& components) {
  if (components.empty() || slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  size_t total = 0;
  for (const Points& points : components) total += points.size();
  if (total != static_cast<size_t>(slot->outline.n_points)) return;
  FT_Vector* placed = slot->outline.points;
  for (const Points& points : components) {
    if (points.empty()) continue;
    Box own = BoxOf(points.data(), points.size());
    Box there = BoxOf(placed, points.size());
    FT_Pos dx = RoundToPixel((there.left + there.right - own.left - own.right) / 2);
    FT_Pos dy = RoundToPixel((there.bottom + there.top - own.bottom - own.top) / 2);
    for (const FT_Vector& point : points) *placed++ = {point.x + dx, point.y + dy};
  }
}

// Loads the hinted outline of a glyph into the face's slot.
//
// An accented letter is a composite: the letter and the accent are hinted on
// their own, then the composite's instructions move the accent into place.
// At 8 points those instructions may leave the accent half a pixel off the
// grid or squeeze it (DejaVu narrows the háček over "r" to two pixels), and
// the accent comes out a grey blob.  So every component keeps the shape its
// own hinting gave it, placed on whole pixels; simple glyphs stay as hinted.
bool LoadHintedOutline(FT_Face face, FT_UInt index) {
  std::vector<Points> components = ComponentOutlines(face, index);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  SnapComponents(face->glyph, components);
  return true;
}

Glyph RenderGlyph(Font* font, char32_t codePoint) {
  Glyph glyph;
  FT_UInt index = FT_Get_Char_Index(font->face, codePoint);
  if (!LoadHintedOutline(font->face, index)) return glyph;
  if (FT_Render_Glyph(font->face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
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

// Loads and sizes the face on first request; later requests share it.  A
// family that will not load is not asked for again (every repaint would ask
// and say so), and its one line on stderr is written once.
Font* OpenFont(const char* family, int pointSize) {
  FontCache& cache = Cache();
  for (auto& font : cache.fonts)
    if (font->family == family && font->pointSize == pointSize) return font.get();
  if (std::find(cache.missing.begin(), cache.missing.end(), family) != cache.missing.end())
    return nullptr;
  FT_Face face = LoadFace(family, pointSize);
  if (!face) {
    cache.missing.emplace_back(family);
    std::fprintf(stderr, "brovelin: cannot load a font for \"%s\"\n", family);
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->family = family;
  font->faceName = face->family_name ? face->family_name : "";
  font->pointSize = pointSize;
  font->face = face;
  font->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  font->height =
      static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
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
