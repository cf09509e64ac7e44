/*
 * text_test.cpp: fonts, glyphs and DrawTextA.  The Czech letters must come
 * out with their own glyphs (a háček above č, ř, š, ž), DrawTextA must centre
 * and honour the DC's colours and background mode, and the UTF-8 reader must
 * give a defined code point for every byte sequence.
 */
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/gdi/font.h"
#include "platform/internal.h"
#include "tests/common/surface_fixture.h"

namespace {

using platform::Font;
using platform::Glyph;

Font* DialogFont() {
  Font* font = platform::DefaultDialogFont();
  EXPECT_NE(font, nullptr);
  return font;
}

bool HasCoverage(const Glyph& g) {
  return g.coverage &&
         std::any_of(g.coverage, g.coverage + g.width * g.height, [](uint8_t c) { return c > 0; });
}

TEST(Font, MsSansSerifResolvesToDejaVuSans) {
  EXPECT_STREQ(platform::FontFaceName(DialogFont()), "DejaVu Sans");
  EXPECT_EQ(platform::OpenFont("MS Sans Serif", 8), DialogFont());  // cached, not reloaded
}

TEST(Font, BaseUnitsComeFromTheLetters) {
  Font* font = DialogFont();
  int total = 0;
  for (char c = 'A'; c <= 'Z'; ++c) total += platform::GlyphOf(font, c).advance;
  for (char c = 'a'; c <= 'z'; ++c) total += platform::GlyphOf(font, c).advance;
  SIZE base = platform::DialogBaseUnits(font);
  EXPECT_EQ(base.cx, (total / 26 + 1) / 2);
  EXPECT_EQ(base.cy, platform::FontHeight(font));
  EXPECT_GE(base.cy, 11);  // 8 points at 96 dpi is about 11 pixels of em
  EXPECT_LE(base.cy, 15);
}

TEST(Font, EveryCzechLetterHasItsOwnGlyph) {
  Font* font = DialogFont();
  const std::u32string letters = U"ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽž";
  for (char32_t letter : letters) {
    const Glyph& g = platform::GlyphOf(font, letter);
    EXPECT_TRUE(HasCoverage(g)) << "U+" << std::hex << static_cast<int>(letter);
    EXPECT_GT(g.advance, 0);
  }
}

// The háček sits above the letter: the accented glyph reaches higher than the
// plain one and has ink in the rows above the plain letter's top.
TEST(Font, HacekStandsAboveTheLetter) {
  Font* font = DialogFont();
  const std::pair<char32_t, char32_t> pairs[] = {{U'č', U'c'}, {U'ř', U'r'}, {U'š', U's'},
                                                 {U'ž', U'z'}, {U'Č', U'C'}, {U'Ř', U'R'},
                                                 {U'Š', U'S'}, {U'Ž', U'Z'}};
  for (auto [accented, plain] : pairs) {
    const Glyph& a = platform::GlyphOf(font, accented);
    const Glyph& p = platform::GlyphOf(font, plain);
    ASSERT_GT(a.top, p.top) << "U+" << std::hex << static_cast<int>(accented);
    int rowsAbove = a.top - p.top;
    int ink = 0;
    for (int y = 0; y < rowsAbove && y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) ink += a.coverage[y * a.width + x] > 0;
    EXPECT_GT(ink, 0) << "U+" << std::hex << static_cast<int>(accented);
  }
}

// The letters the dialog's Czech texts use, each with the letter it is built on.
constexpr std::pair<char32_t, char32_t> kAccented[] = {
    {U'á', U'a'}, {U'č', U'c'}, {U'é', U'e'}, {U'ě', U'e'}, {U'ň', U'n'}, {U'ř', U'r'},
    {U'š', U's'}, {U'ú', U'u'}, {U'ů', U'u'}, {U'ý', U'y'}, {U'ž', U'z'}, {U'Č', U'C'},
    {U'Ř', U'R'}, {U'Š', U'S'}, {U'Ú', U'U'}, {U'Ž', U'Z'}};

int Ink(const Glyph& g, int x, int y) { return g.coverage[y * g.width + x]; }

bool RowIsEmpty(const Glyph& g, int y) {
  for (int x = 0; x < g.width; ++x)
    if (Ink(g, x, y)) return false;
  return true;
}

std::string Name(char32_t letter) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(letter));
  return text;
}

// Below the accent an accented letter is its plain letter, pixel for pixel:
// placing the accent must neither move nor blur the letter's stems.
TEST(Font, AccentedLetterKeepsThePlainLetterBeneath) {
  Font* font = DialogFont();
  for (auto [accented, plain] : kAccented) {
    const Glyph& a = platform::GlyphOf(font, accented);
    const Glyph& p = platform::GlyphOf(font, plain);
    ASSERT_GE(a.top, p.top) << Name(accented);
    EXPECT_EQ(a.advance, p.advance) << Name(accented);
    int rowsAbove = a.top - p.top;
    int shift = p.left - a.left;
    ASSERT_GE(shift, 0) << Name(accented);
    ASSERT_LE(shift + p.width, a.width) << Name(accented);
    ASSERT_EQ(a.height, rowsAbove + p.height) << Name(accented);
    int differing = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        int inPlain = x >= shift && x < shift + p.width ? Ink(p, x - shift, y) : 0;
        differing += Ink(a, x, rowsAbove + y) != inPlain;
      }
    EXPECT_EQ(differing, 0) << Name(accented);
    if (rowsAbove > 0) {
      EXPECT_TRUE(RowIsEmpty(a, rowsAbove - 1)) << Name(accented);  // a gap above the letter
    }
  }
}

// A háček at 8 points is a V two rows high: two arms above, one crisp point
// below them.  The failures it guards against are a 2x2 grey blob over ř and
// a flat one-row bar over the capitals.
TEST(Font, HacekIsAVeeAboveTheLetter) {
  Font* font = DialogFont();
  const std::pair<char32_t, char32_t> withHacek[] = {
      {U'č', U'c'}, {U'ě', U'e'}, {U'ň', U'n'}, {U'ř', U'r'}, {U'š', U's'},
      {U'ž', U'z'}, {U'Č', U'C'}, {U'Ř', U'R'}, {U'Š', U'S'}, {U'Ž', U'Z'}};
  for (auto [accented, plain] : withHacek) {
    const Glyph& a = platform::GlyphOf(font, accented);
    int markRows = a.top - platform::GlyphOf(font, plain).top - 1;  // less the gap
    ASSERT_EQ(markRows, 2) << Name(accented);
    const uint8_t* arms = a.coverage;
    const uint8_t* point = a.coverage + a.width;
    auto bright = [](uint8_t c) { return c >= 0xC0; };
    int crisp = static_cast<int>(std::count_if(point, point + a.width, bright));
    EXPECT_EQ(crisp, 1) << Name(accented) << ": the V's point is one bright pixel";
    int tip = static_cast<int>(std::max_element(point, point + a.width) - point);
    ASSERT_GT(tip, 0) << Name(accented);
    ASSERT_LT(tip, a.width - 1) << Name(accented);
    EXPECT_GT(arms[tip - 1], 2 * arms[tip]) << Name(accented) << ": left arm";
    EXPECT_GT(arms[tip + 1], 2 * arms[tip]) << Name(accented) << ": right arm";
  }
}

TEST(Utf8, EveryByteSequenceGivesOneCodePoint) {
  struct Case {
    const char* bytes;
    char32_t expected;
    int consumed;
  } cases[] = {
      {"A", U'A', 1},
      {"\xC4\x8D", U'č', 2},                // two-byte letter
      {"\xE2\x82\xAC", 0x20AC, 3},          // euro sign
      {"\xF0\x9F\x98\x80", 0x1F600, 4},     // outside the BMP
      {"\x80", 0xFFFD, 1},                  // stray continuation byte
      {"\xC0\xAF", 0xFFFD, 1},              // overlong lead is never valid
      {"\xF8\x88\x80\x80\x80", 0xFFFD, 1},  // a five-byte lead, past Unicode
      {"\xFF\x80\x80", 0xFFFD, 1},          // no lead at all
      {"\xE0\x80\xAF", 0xFFFD, 3},          // overlong three-byte form
      {"\xED\xA0\x80", 0xFFFD, 3},          // a surrogate
      {"\xC4", 0xFFFD, 1},                  // cut off at the end
      {"\xC4"
       "A",
       0xFFFD, 1},  // continuation missing: A is kept
  };
  for (const Case& c : cases) {
    const char* p = c.bytes;
    const char* end = c.bytes + std::char_traits<char>::length(c.bytes);
    EXPECT_EQ(platform::NextCodePoint(&p, end), c.expected) << c.bytes;
    EXPECT_EQ(p - c.bytes, c.consumed) << c.bytes;
  }
}

class DrawTextTest : public SurfaceTest {};

// An opaque background shows exactly where DrawTextA put the text cell.
TEST_F(DrawTextTest, CentresTheLineInTheRectangle) {
  HDC dc = Surface(60, 23);
  SetBkColor(dc, RGB(0, 0, 255));
  SetTextColor(dc, RGB(255, 255, 255));
  RECT rect = {0, 0, 60, 23};
  Font* font = DialogFont();
  int width = platform::TextWidth(font, "OK", 2);
  int height = platform::FontHeight(font);
  int returned = DrawTextA(dc, "OK", 2, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT cell = BoundsOf([](COLORREF c) { return c == RGB(0, 0, 255); });
  EXPECT_EQ(cell.left, (60 - width) / 2);
  EXPECT_EQ(cell.right, (60 - width) / 2 + width);
  EXPECT_EQ(cell.top, (23 - height) / 2);
  EXPECT_EQ(cell.bottom, (23 - height) / 2 + height);
  EXPECT_EQ(returned, (23 - height) / 2 + height);
  // The ink is white and centred too (a glyph may overhang its advance by a pixel).
  RECT ink = BoundsOf([](COLORREF c) { return c != RGB(0, 0, 255) && c != kSentinel; });
  EXPECT_GT(ink.right, ink.left);
  EXPECT_GT(BoundsOf([](COLORREF c) { return c == RGB(255, 255, 255); }).right, 0);
  EXPECT_LE(std::abs((ink.left + ink.right) - 60), 2);
  EXPECT_GE(ink.top, cell.top);
  EXPECT_LE(ink.bottom, cell.bottom);
}

TEST_F(DrawTextTest, TransparentModeLeavesTheBackgroundAlone) {
  HDC dc = Surface(60, 23);
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, RGB(0, 0, 255));
  SetTextColor(dc, RGB(255, 0, 0));
  RECT rect = {0, 0, 60, 23};
  DrawTextA(dc, "OK", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  int red = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF c = At(x, y);
      EXPECT_NE(GetBValue(c), 0xFF) << "background painted at " << x << "," << y;
      red += c == RGB(255, 0, 0);
    }
  EXPECT_GT(red, 0);  // full-coverage pixels take the text colour exactly
}

TEST_F(DrawTextTest, ClipsToTheRectangle) {
  HDC dc = Surface(40, 20);
  RECT rect = {10, 5, 20, 15};
  DrawTextA(dc, "Šetřič obrazovky", -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT touched = BoundsOf([](COLORREF c) { return c != kSentinel; });
  EXPECT_GE(touched.left, 10);
  EXPECT_GE(touched.top, 5);
  EXPECT_LE(touched.right, 20);
  EXPECT_LE(touched.bottom, 15);
}

// č differs from c only by the háček, which shows as ink above c's top row.
TEST_F(DrawTextTest, CzechTextDrawsItsAccents) {
  HDC dc = Surface(40, 20);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  RECT left = {0, 0, 20, 20}, right = {20, 0, 40, 20};
  DrawTextA(dc, "c", -1, &left, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  DrawTextA(dc, "č", -1, &right, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  auto topInk = [&](int from, int to) {
    for (int y = 0; y < 20; ++y)
      for (int x = from; x < to; ++x)
        if (At(x, y) != RGB(0, 0, 0) && At(x, y) != kSentinel) return y;
    return 99;
  };
  EXPECT_LT(topInk(20, 40), topInk(0, 20));
}

}  // namespace

namespace {

using TextOutTest = SurfaceTest;

// CreateFontA's negative height is the em in pixels; the font is shared, so
// deleting it frees nothing and leaves no object behind.
TEST_F(TextOutTest, CreateFontGivesTheFaceAtTheEmAskedFor) {
  HDC dc = Surface(10, 10);
  const int before = platform::LiveGdiObjectCount();
  HFONT small =
      CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans Mono");
  HFONT large =
      CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans Mono");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_STREQ(platform::FontFaceName(platform::FontFromHandle(small)), "DejaVu Sans Mono");
  SIZE a = {}, b = {};
  HGDIOBJ previous = SelectObject(dc, small);
  EXPECT_EQ(previous, platform::FontHandle(platform::DefaultDialogFont()));
  EXPECT_TRUE(GetTextExtentPoint32A(dc, "0123456789", 10, &a));
  EXPECT_EQ(SelectObject(dc, large), small);
  EXPECT_TRUE(GetTextExtentPoint32A(dc, "0123456789", 10, &b));
  EXPECT_EQ(a.cx, 10 * platform::GlyphOf(platform::FontFromHandle(small), '0').advance)
      << "monospaced";
  EXPECT_GT(b.cx, a.cx * 3 / 2);
  EXPECT_GT(b.cy, a.cy * 3 / 2);
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(small));
  EXPECT_TRUE(DeleteObject(large));
  EXPECT_EQ(platform::LiveGdiObjectCount(), before);
}

// TextOutA puts the text cell's top-left corner at (x, y): ink only inside
// the extent, the background colour filling the cell in OPAQUE mode.
TEST_F(TextOutTest, DrawsTheCellFromItsTopLeftCorner) {
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans Mono");
  HDC dc = Surface(120, 40);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, "FPS: 25.0", 9, &extent);
  EXPECT_TRUE(TextOutA(dc, 7, 5, "FPS: 25.0", 9));
  const RECT cell = BoundsOf([](COLORREF c) { return c != kSentinel; });
  EXPECT_EQ(cell.left, 7);
  EXPECT_EQ(cell.top, 5);
  EXPECT_EQ(cell.right, 7 + extent.cx);
  EXPECT_EQ(cell.bottom, 5 + extent.cy);
  const RECT ink = BoundsOf([](COLORREF c) { return c != kSentinel && c != RGB(0, 0, 0); });
  EXPECT_GE(ink.left, cell.left);
  EXPECT_LE(ink.right, cell.right);
  EXPECT_GT(ink.bottom - ink.top, extent.cy / 2) << "capitals and digits reach most of the cell";
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
  EXPECT_FALSE(TextOutA(dc, 0, 0, "x", -1));
}

}  // namespace
