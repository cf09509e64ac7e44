/*
 * resource_table_test.cpp: the table compiled into the executable.  Its
 * bitmaps are the committed files without their file header, the icon group
 * splits the .ico file, DIALOG 2003 decodes back to the configuration
 * dialog's template, and FindResourceA and its companions find them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "tests/common/test_files.h"

namespace {

using restest::Bytes;
using restest::Dword;
using restest::Word;

// Copies out the bytes of one resource by running the find, load, lock and size calls in turn. A
// resource that isn't found gives an empty vector, so a test that indexes into the result has to
// check its size first.
Bytes Block(LPCSTR type, int id) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
  if (!found) return {};
  auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  return Bytes(bytes, bytes + SizeofResource(nullptr, found));
}

TEST(ResourceTable, HoldsExactlyTheSaversResourcesInTheirLanguages) {
  std::set<std::tuple<int, int, int>> found;
  for (int i = 0; i < platform::kResourceCount; ++i) {
    const platform::ResourceEntry& e = platform::kResourceTable[i];
    found.insert({e.type, e.id, e.language});
  }
  // Each triple is type, id and language. By the Windows numbering, type 2 is a bitmap, 14 an icon
  // group, 3 a single icon image and 5 a dialog. Both sides are sets, so the order of the table's
  // rows doesn't matter.
  std::set<std::tuple<int, int, int>> expected = {
      {2, 169, 0x0405},  {2, 170, 0x0405}, {2, 172, 0x0405}, {2, 173, 0x0405},
      {14, 137, 0x0400}, {3, 1, 0x0400},   {3, 2, 0x0400},   {5, 2003, 0x0000}};
  EXPECT_EQ(found, expected);
}

TEST(ResourceTable, BitmapBlocksAreTheFilesWithoutTheirFileHeader) {
  const std::pair<int, const char*> bitmaps[] = {
      {169, "balls.bmp"}, {170, "logo_strip.bmp"}, {172, "face.bmp"}, {173, "face_mask.bmp"}};
  for (auto [id, name] : bitmaps) {
    Bytes file = restest::ReadBytes(restest::SourcePath(std::string("resources/") + name));
    // More than 14 bytes leaves something after the file header. The expected block is then never
    // empty, and a missing resource, which Block returns as an empty vector, can't pass as equal.
    ASSERT_GT(file.size(), 14u) << name;
    EXPECT_EQ(Block(RT_BITMAP, id), Bytes(file.begin() + 14, file.end())) << name;
  }
}

TEST(ResourceTable, IconGroupNamesTheIconImagesOfTheFile) {
  Bytes ico = restest::ReadBytes(restest::SourcePath("resources/brovelin.ico"));
  Bytes group = Block(RT_GROUP_ICON, 137);
  // A 6-byte header and one 14-byte entry for each of the two images, 34 bytes in all. The
  // indexing below relies on this size.
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  EXPECT_EQ(Word(&group[0]), 0u);
  EXPECT_EQ(Word(&group[2]), 1u);
  ASSERT_EQ(Word(&group[4]), 2u);
  const int sizes[] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    const uint8_t* entry = &group[6 + 14 * i];
    // The strides differ because a file entry ends in a 4-byte offset where a group entry has a
    // 2-byte icon id. The 12 bytes before that field are laid out alike, which is why they can be
    // compared as one run.
    const uint8_t* fileEntry = &ico[6 + 16 * i];
    EXPECT_EQ(entry[0], sizes[i]);
    EXPECT_EQ(entry[1], sizes[i]);
    EXPECT_EQ(entry[2], 16);         // colours
    EXPECT_EQ(Word(entry + 4), 1u);  // planes
    EXPECT_EQ(Word(entry + 6), 4u);  // bits per pixel
    EXPECT_EQ(0, std::memcmp(entry, fileEntry, 12));
    Bytes image = Block(RT_ICON, Word(entry + 12));
    ASSERT_EQ(image.size(), Dword(entry + 8));
    uint32_t offset = Dword(fileEntry + 12);
    EXPECT_EQ(image, Bytes(ico.begin() + offset, ico.begin() + offset + image.size()));
    // A 4-bit DIB twice the icon's height: the colours, then the mask.
    EXPECT_EQ(Dword(&image[0]), 40u);
    EXPECT_EQ(int32_t(Dword(&image[8])), 2 * sizes[i]);
    EXPECT_EQ(Word(&image[14]), 4u);
    // Header, 16 colours of 4 bytes, half a byte per pixel, then one mask bit per pixel with rows
    // padded to 4 bytes. That is 40 + 64 + 512 + 128 = 744 bytes for size 32 and 40 + 64 + 128 +
    // 64 = 296 for size 16.
    EXPECT_EQ(image.size(), 40u + 64 + sizes[i] * sizes[i] / 2 + 4 * sizes[i]);
  }
}

// The icon shows a navy clock with a white rim and hands on a transparent
// ground: each picked pixel's colour index, or -1 for transparent.
TEST(ResourceTable, IconImagesShowTheClock) {
  struct Probe {
    int size, x, y, index;
    const char* what;
  };
  const Probe probes[] = {
      {32, 0, 0, -1, "corner"},
      {32, 16, 30, 15, "rim at 6"},
      {32, 23, 20, 4, "navy face"},
      {32, 16, 6, 15, "white hand"},
      {32, 9, 20, 7, "light-grey hand toward 8"},
      {32, 19, 14, 8, "dark-grey hand toward 2"},
      {16, 0, 0, -1, "corner"},
      {16, 8, 14, 15, "rim at 6"},
      {16, 11, 10, 4, "navy face"},
      {16, 8, 3, 15, "white hand"},
      {16, 4, 10, 7, "light-grey hand toward 8"},
      {16, 10, 6, 8, "dark-grey hand toward 2"},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.size) + " " + p.what);
    Bytes image = Block(RT_ICON, p.size == 32 ? 1 : 2);
    ASSERT_FALSE(image.empty());
    int row = p.size - 1 - p.y;  // both parts are stored bottom row first
    size_t colours = 40 + 64, maskStart = colours + p.size * p.size / 2;
    // Two pixels share a byte, the left one in the high half. For size 32 at (9, 20) the row is
    // 11, so the byte is 104 + 11 * 16 + 4 = 284, and the odd x takes its low half.
    int index = (image[colours + row * (p.size / 2) + p.x / 2] >> (p.x % 2 ? 0 : 4)) & 15;
    // A set mask bit means transparent, and the leftmost pixel is the top bit. Mask rows take 4
    // bytes at either size, although 16 pixels fill only two of them.
    bool transparent = (image[maskStart + row * 4 + p.x / 8] >> (7 - p.x % 8)) & 1;
    EXPECT_EQ(transparent ? -1 : index, p.index);
    if (transparent) {
      // Windows combines the colour part with the screen by XOR where the mask bit is set, so only
      // black leaves the background unchanged.
      EXPECT_EQ(index, 0) << "transparent pixels carry black";
    }
  }
  Bytes image = Block(RT_ICON, 1);
  const uint8_t standard[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                   {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                   {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) {
    // Colour entries follow the 40-byte header and are stored blue, green, red, so e[2] is red.
    // Navy, entry 4, sits at byte 56 with 128 in e[0].
    const uint8_t* e = &image[40 + 4 * i];
    EXPECT_EQ(e[2], standard[i][0]) << i;
    EXPECT_EQ(e[1], standard[i][1]) << i;
    EXPECT_EQ(e[0], standard[i][2]) << i;
  }
}

/* ---- Lookup --------------------------------------------------------------------- */

TEST(ResourceLookup, FindsByIntegerIdInTheExecutableOnly) {
  HMODULE self = GetModuleHandleA(nullptr);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(172), RT_BITMAP), nullptr);
  // The null module and the executable's own handle must lead to the same entry, not merely to
  // equal contents.
  EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(172), RT_BITMAP),
            FindResourceA(nullptr, MAKEINTRESOURCEA(172), RT_BITMAP));
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(172), RT_ICON), nullptr);        // wrong type
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(100), RT_GROUP_ICON), nullptr);  // no icon 100
  EXPECT_EQ(FindResourceA(nullptr, "IDB_FACE", RT_BITMAP), nullptr);  // names are refused
  // A made-up non-null handle: the id and type exist, so only the module can make this lookup
  // fail.
  HMODULE other = reinterpret_cast<HMODULE>(uintptr_t{0x7000});
  EXPECT_EQ(FindResourceA(other, MAKEINTRESOURCEA(172), RT_BITMAP), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(ResourceLookup, LockedBlockIsThePackedDibAndStaysPut) {
  HRSRC face = FindResourceA(nullptr, MAKEINTRESOURCEA(172), RT_BITMAP);
  ASSERT_NE(face, nullptr);
  HGLOBAL block = LoadResource(nullptr, face);
  const void* bytes = LockResource(block);
  // A second load and lock must give the same address, not a fresh copy.
  EXPECT_EQ(LockResource(LoadResource(nullptr, face)), bytes);
  EXPECT_EQ(SizeofResource(nullptr, face), 52450u);
  // The block opens with the 40-byte info header's own size, so the bitmap file header is not part
  // of it.
  EXPECT_EQ(Dword(static_cast<const uint8_t*>(bytes)), 40u);
}

/* ---- DIALOG 2003 ------------------------------------------------------------------ */

// Reads the classic DLGTEMPLATE layout back.
class TemplateReader {
 public:
  explicit TemplateReader(Bytes bytes) : b_(std::move(bytes)) {}
  uint32_t Dw() {
    // at() checks the last of the four bytes before the pointer steps back to the first. A
    // template that ends early throws and fails the test instead of being read past its end.
    uint32_t v = Dword(&b_.at(pos_ + 3) - 3);
    pos_ += 4;
    return v;
  }
  uint16_t W() {
    uint16_t v = static_cast<uint16_t>(Word(&b_.at(pos_ + 1) - 1));
    pos_ += 2;
    return v;
  }
  // Positions and sizes in a template are signed 16-bit values.
  int16_t S() { return static_cast<int16_t>(W()); }
  // UTF-16 text, returned as UTF-8.
  std::string Text() {
    std::string out;
    for (uint32_t c = W(); c != 0; c = W()) {
      if (c >= 0xD800 && c < 0xDC00) c = 0x10000 + ((c - 0xD800) << 10) + (W() - 0xDC00);
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        // Two-byte UTF-8, which the accented Czech letters need: U+0160 becomes 0xC5 0xA0.
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)),
            out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  // Rounds the position up to a multiple of 4, counted from the start of the template: 61 becomes
  // 64, and 64 stays.
  void Align() { pos_ = (pos_ + 3) & ~size_t{3}; }
  size_t pos() const { return pos_; }
  size_t size() const { return b_.size(); }

 private:
  Bytes b_;
  size_t pos_ = 0;
};

struct ItemCase {
  int id;
  uint16_t classAtom;
  const char* text;  // null: the bitmap ordinal 170
  int x, y, cx, cy;
  uint32_t style;
};

// Listed in the template's own order, because the reader only moves forward and takes the items
// one after another. Atom 0x80 is the button class, which includes group boxes, and 0x82 is the
// static class.
const ItemCase kItems[] = {
    {2000, 0x80, "OK", 59, 100, 40, 14, 0x5003830B},
    {1001, 0x80, "Čtyřúhelníkové", 10, 15, 61, 11, 0x50038009},
    {1002, 0x80, "Šestiúhelníkové", 10, 30, 63, 11, 0x50008009},
    {-1, 0x80, "Tvar hodinových ručiček", 5, 5, 155, 40, 0x50008307},
    {-1, 0x82, nullptr, 74, 23, 81, 9, 0x5000000E},
    {-1, 0x80, "Různé", 6, 50, 155, 40, 0x50028307},
    {1000, 0x80, "Snížit prioritu šetřiče obrazovky", 10, 60, 137, 11, 0x50038003},
    {1003, 0x80, "Zakázat rotující kuličky", 10, 75, 136, 11, 0x50038003},
};

TEST(DialogTemplate, DecodesToTheConfigurationDialog) {
  TemplateReader t(Block(RT_DIALOG, 2003));
  ASSERT_GT(t.size(), 0u);
  // A visible popup with a caption. The low 0x40 is DS_SETFONT, which is why a point size and a
  // typeface follow the title below.
  EXPECT_EQ(t.Dw(), 0x90C00040u);
  EXPECT_EQ(t.Dw(), 0u);
  // Must agree with the length of kItems; a different count would leave the loop below reading out
  // of step.
  ASSERT_EQ(t.W(), 8u);
  EXPECT_EQ(t.S(), 6);
  EXPECT_EQ(t.S(), 18);
  EXPECT_EQ(t.S(), 165);
  EXPECT_EQ(t.S(), 122);
  EXPECT_EQ(t.W(), 0u);  // no menu
  EXPECT_EQ(t.W(), 0u);  // the standard dialog class
  EXPECT_EQ(t.Text(), "Šetřič obrazovky Brovelin");
  EXPECT_EQ(t.W(), 8u);
  EXPECT_EQ(t.Text(), "MS Sans Serif");
  for (const ItemCase& item : kItems) {
    SCOPED_TRACE(item.id);
    // Each item starts on a 4-byte boundary, but the texts before it vary in length, so the
    // padding has to be skipped first.
    t.Align();
    EXPECT_EQ(t.Dw(), item.style);
    EXPECT_EQ(t.Dw(), 0u);
    EXPECT_EQ(t.S(), item.x);
    EXPECT_EQ(t.S(), item.y);
    EXPECT_EQ(t.S(), item.cx);
    EXPECT_EQ(t.S(), item.cy);
    // The id is stored in 16 bits, so -1 appears as 0xFFFF.
    EXPECT_EQ(t.W(), static_cast<uint16_t>(item.id));
    // 0xFFFF in place of a string says that a number follows: here the class atom, and below, for
    // the item without text, the bitmap's resource id.
    EXPECT_EQ(t.W(), 0xFFFF);
    EXPECT_EQ(t.W(), item.classAtom);
    if (item.text) {
      EXPECT_EQ(t.Text(), item.text);
    } else {
      EXPECT_EQ(t.W(), 0xFFFF);
      EXPECT_EQ(t.W(), 170);
    }
    EXPECT_EQ(t.W(), 0u);  // no creation data
  }
  // Ending exactly at the end shows that no bytes are left over after the last item.
  EXPECT_EQ(t.pos(), t.size());
}

}  // namespace
