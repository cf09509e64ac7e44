/*
 * dialog_template_test.cpp: the binary template reader, on templates built
 * here byte by byte and on the compiled template 2003 itself.
 */
#include "platform/user/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::DialogTemplate;
using platform::ParseDialogTemplate;

// Builds dialog templates as little-endian bytes and checks what ParseDialogTemplate makes of
// them. TwoItemTemplate chains the Bytes calls into a valid 128-byte template, which the tests
// parse whole, cut short, or with header bytes overwritten. The last two tests fetch template 2003
// through the resource functions and compare the parsed fields with fixed tables. The UTF-16 to
// UTF-8 conversion is checked on its own.
class Bytes {
 public:
  Bytes& word(uint16_t v) {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  // The low word goes first, so 0x90C00040 is stored as 40 00 C0 90.
  Bytes& dword(uint32_t v) { return word(v & 0xFFFF).word(v >> 16); }
  // Writes the UTF-16 units and a terminating zero word: u"OK" takes 6 bytes.
  Bytes& text(const std::u16string& s) {
    for (char16_t c : s) word(c);
    return word(0);
  }
  // Item headers start on a multiple of 4 counted from the start of the template. The header below
  // ends at byte 66, so two zero bytes put the first item at 68.
  Bytes& align() {
    while (data.size() % 4) data.push_back(0);
    return *this;
  }
  std::vector<uint8_t> data;
};

// A dialog with a text button and a bitmap static, laid out as the resource
// compiler writes it.
Bytes TwoItemTemplate() {
  Bytes b;
  // Style, extended style, item count, then x, y, width and height: 18 bytes in all.
  b.dword(0x90C00040).dword(0).word(2).word(6).word(18).word(165).word(122);
  // The two zero words mean no menu and the default dialog class. The point size and face name
  // belong here because the style has DS_SETFONT (0x40); without that bit a reader would not
  // expect them.
  b.word(0).word(0).text(u"Šetřič").word(8).text(u"MS Sans Serif");
  b.align().dword(0x5003830B).dword(0).word(59).word(100).word(40).word(14).word(2000);
  // 0xFFFF announces that an ordinal follows instead of a string: here the button class 0x0080, in
  // the next item the static class 0x0082 and the bitmap 170. The closing zero word says there is
  // no creation data.
  b.word(0xFFFF).word(0x0080).text(u"OK").word(0);
  b.align().dword(0x5000000E).dword(0).word(74).word(23).word(81).word(9).word(0xFFFF);
  b.word(0xFFFF).word(0x0082).word(0xFFFF).word(170).word(0);
  return b;
}

TEST(DialogTemplate, ReadsHeaderAndItems) {
  Bytes b = TwoItemTemplate();
  DialogTemplate t;
  ASSERT_TRUE(ParseDialogTemplate(b.data.data(), b.data.size(), &t));
  EXPECT_EQ(t.style, 0x90C00040u);
  EXPECT_EQ(t.x, 6);
  EXPECT_EQ(t.y, 18);
  EXPECT_EQ(t.cx, 165);
  EXPECT_EQ(t.cy, 122);
  EXPECT_EQ(t.title, u"Šetřič");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, u"MS Sans Serif");
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].id, 2000);
  EXPECT_EQ(t.items[0].classAtom, 0x0080);
  EXPECT_EQ(t.items[0].title, u"OK");
  EXPECT_FALSE(t.items[0].titleIsOrdinal);
  EXPECT_EQ(t.items[1].id, -1);  // 0xFFFF is the id of every label
  EXPECT_EQ(t.items[1].classAtom, 0x0082);
  EXPECT_TRUE(t.items[1].titleIsOrdinal);
  EXPECT_EQ(t.items[1].titleOrdinal, 170);
  EXPECT_EQ(t.items[1].cx, 81);
}

TEST(DialogTemplate, RejectsEveryTruncation) {
  Bytes b = TwoItemTemplate();
  DialogTemplate t;
  // Sizes 0 to 127 must fail, so even a template that lacks only its last zero word is refused.
  for (size_t size = 0; size < b.data.size(); ++size)
    EXPECT_FALSE(ParseDialogTemplate(b.data.data(), size, &t)) << "size " << size;
}

TEST(DialogTemplate, RejectsLayoutsItDoesNotRead) {
  struct Case {
    const char* what;
    size_t offset;
    uint16_t value;
  } cases[] = {
      {"the extended DLGTEMPLATEEX signature", 0, 0x0001},
      {"a menu ordinal", 18, 0xFFFF},
  };
  for (const Case& c : cases) {
    Bytes b = TwoItemTemplate();
    if (c.offset == 0) {
      // The extended signature spans two words, 1 and 0xFFFF, so four bytes are overwritten here.
      // The menu case changes one word, at offset 18 just after the fixed header.
      b.data[0] = 1, b.data[1] = 0, b.data[2] = 0xFF, b.data[3] = 0xFF;
    } else {
      b.data[c.offset] = static_cast<uint8_t>(c.value);
      b.data[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
    }
    DialogTemplate t;
    EXPECT_FALSE(ParseDialogTemplate(b.data.data(), b.data.size(), &t)) << c.what;
  }
}

TEST(DialogTemplate, Utf16ToUtf8KeepsCzechAndReplacesLoneSurrogates) {
  EXPECT_EQ(platform::Utf16ToUtf8(u"Čtyřúhelníkové"), "Čtyřúhelníkové");
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter a would become part of \xBD.
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"a"),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(platform::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(DialogTemplate, CompiledTemplate2003HasTheEightControls) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(2003), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  const void* data = LockResource(LoadResource(nullptr, resource));
  DialogTemplate t;
  ASSERT_TRUE(ParseDialogTemplate(data, SizeofResource(nullptr, resource), &t));
  EXPECT_EQ(t.title, u"Šetřič obrazovky Brovelin");
  EXPECT_EQ(t.faceName, u"MS Sans Serif");
  const int ids[] = {2000, 1001, 1002, -1, -1, -1, 1000, 1003};
  // Stops the test on a wrong count, since the loop below indexes eight items.
  ASSERT_EQ(t.items.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(t.items[i].id, ids[i]) << "control " << i + 1;
  EXPECT_EQ(t.items[1].title, u"Čtyřúhelníkové");
  EXPECT_EQ(t.items[4].titleOrdinal, 170);
}

// Every field of the compiled template: a wrong style bit here changes the tab
// order, the groups the arrow keys walk, or which control draws itself.
TEST(DialogTemplate, CompiledTemplate2003MatchesTheLayout) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(2003), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  const void* data = LockResource(LoadResource(nullptr, resource));
  DialogTemplate t;
  ASSERT_TRUE(ParseDialogTemplate(data, SizeofResource(nullptr, resource), &t));
  EXPECT_EQ(t.style, 0x90C00040u);  // popup, visible, caption, font; no system menu
  EXPECT_EQ(t.exStyle, 0u);
  EXPECT_EQ(t.x, 6);
  EXPECT_EQ(t.y, 18);
  EXPECT_EQ(t.cx, 165);
  EXPECT_EQ(t.cy, 122);
  EXPECT_EQ(t.pointSize, 8);
  struct Item {
    int id;
    WORD classAtom;
    const char16_t* title;  // null: the bitmap 170
    int x, y, cx, cy;
    // 1001 has WS_GROUP and WS_TABSTOP (0x00030000) and 1002 has neither, so Tab enters the pair
    // at the first and the arrow keys reach the second. The final B in the style of 2000 is
    // BS_OWNERDRAW.
    DWORD style;
  } items[] = {
      {2000, 0x0080, u"OK", 59, 100, 40, 14, 0x5003830B},
      {1001, 0x0080, u"Čtyřúhelníkové", 10, 15, 61, 11, 0x50038009},
      {1002, 0x0080, u"Šestiúhelníkové", 10, 30, 63, 11, 0x50008009},
      {-1, 0x0080, u"Tvar hodinových ručiček", 5, 5, 155, 40, 0x50008307},
      {-1, 0x0082, nullptr, 74, 23, 81, 9, 0x5000000E},
      {-1, 0x0080, u"Různé", 6, 50, 155, 40, 0x50028307},
      {1000, 0x0080, u"Snížit prioritu šetřiče obrazovky", 10, 60, 137, 11, 0x50038003},
      {1003, 0x0080, u"Zakázat rotující kuličky", 10, 75, 136, 11, 0x50038003},
  };
  ASSERT_EQ(t.items.size(), std::size(items));
  for (size_t i = 0; i < std::size(items); ++i) {
    const Item& want = items[i];
    const platform::DialogItemTemplate& got = t.items[i];
    SCOPED_TRACE("control " + std::to_string(i + 1));
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.classAtom, want.classAtom);
    // A null title in the table demands an ordinal and a non-null one demands text, so the branch
    // below reads the field that applies.
    EXPECT_EQ(got.titleIsOrdinal, want.title == nullptr);
    if (want.title) {
      EXPECT_EQ(got.title, want.title);
    } else {
      EXPECT_EQ(got.titleOrdinal, 170);
    }
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, 0u);
  }
}

}  // namespace
