/*
 * dialog_template.cpp: reads the binary dialog template.  Every read is
 * bounds-checked, so a damaged resource makes the dialog fail to open rather
 * than read past its block.
 */
#include "platform/user/dialog_template.h"

namespace platform {

namespace {

// A cursor over a block that it does not own, so the data must outlive it. A failed read leaves
// the cursor at the end, and any later word read then fails too.
class Reader {
 public:
  Reader(const void* data, size_t size) : bytes_(static_cast<const uint8_t*>(data)), size_(size) {}

  // Builds the value from single bytes, low byte first, so the data needs no alignment: 0x34 0x12
  // gives 0x1234.
  bool word(WORD* value) {
    if (offset_ + 2 > size_) return fail();
    *value = static_cast<WORD>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
    offset_ += 2;
    return true;
  }
  bool dword(DWORD* value) {
    WORD low = 0, high = 0;
    if (!word(&low) || !word(&high)) return false;
    *value = low | (static_cast<DWORD>(high) << 16);
    return true;
  }
  // Goes through int16_t to keep the sign: 0xFFFE becomes -2, not 65534.
  bool coordinate(int* value) {
    WORD raw = 0;
    if (!word(&raw)) return false;
    *value = static_cast<int16_t>(raw);
    return true;
  }
  // A zero-terminated UTF-16 string.
  bool string(std::u16string* text) {
    text->clear();
    for (WORD unit = 0; word(&unit);) {
      if (unit == 0) return true;
      text->push_back(static_cast<char16_t>(unit));
    }
    return false;
  }
  // A string, or 0xFFFF followed by an ordinal.
  bool stringOrOrdinal(std::u16string* text, bool* isOrdinal, WORD* ordinal) {
    // The first word decides the form: 0xFFFF announces an ordinal, 0 is an empty string that ends
    // here, and anything else is already the first character. Only the output of the form found is
    // written, so the other keeps the caller's value.
    WORD first = 0;
    if (!word(&first)) return false;
    *isOrdinal = first == 0xFFFF;
    if (*isOrdinal) return word(ordinal);
    text->clear();
    if (first == 0) return true;
    text->push_back(static_cast<char16_t>(first));
    std::u16string rest;
    if (!string(&rest)) return false;
    *text += rest;
    return true;
  }
  bool alignToDword() {
    // Rounds up relative to the start of the block: 18 becomes 20, and 20 stays. The result can
    // pass size_, in which case fail() pulls it back.
    offset_ = (offset_ + 3) & ~static_cast<size_t>(3);
    return offset_ <= size_ || fail();
  }

 private:
  bool fail() {
    offset_ = size_;
    return false;
  }
  const uint8_t* bytes_;
  size_t size_;
  size_t offset_ = 0;
};

bool ReadHeader(Reader& in, DialogTemplate* out, WORD* count) {
  if (!in.dword(&out->style) || !in.dword(&out->exStyle) || !in.word(count)) return false;
  if (!in.coordinate(&out->x) || !in.coordinate(&out->y) || !in.coordinate(&out->cx) ||
      !in.coordinate(&out->cy))
    return false;
  std::u16string menu, className;
  bool ordinal = false;
  WORD number = 0;
  // Menu and class have variable length, so both must be read to find where the title starts, even
  // though only empty ones are accepted.
  if (!in.stringOrOrdinal(&menu, &ordinal, &number) || ordinal || !menu.empty()) return false;
  if (!in.stringOrOrdinal(&className, &ordinal, &number) || ordinal || !className.empty())
    return false;
  if (!in.string(&out->title)) return false;
  // The font fields exist only with this style bit; reading them without it would eat into the
  // first item.
  if (out->style & DS_SETFONT) {
    WORD points = 0;
    if (!in.word(&points) || !in.string(&out->faceName)) return false;
    out->pointSize = points;
  }
  return true;
}

bool ReadItem(Reader& in, DialogItemTemplate* item) {
  // The strings and creation data before an item can end at any even offset. Aligning here, not
  // after an item, means that the last one needs no padding.
  if (!in.alignToDword() || !in.dword(&item->style) || !in.dword(&item->exStyle)) return false;
  if (!in.coordinate(&item->x) || !in.coordinate(&item->y) || !in.coordinate(&item->cx) ||
      !in.coordinate(&item->cy))
    return false;
  WORD id = 0;
  if (!in.word(&id)) return false;
  item->id = static_cast<int16_t>(id);
  bool classIsAtom = false;
  if (!in.stringOrOrdinal(&item->className, &classIsAtom, &item->classAtom)) return false;
  if (!in.stringOrOrdinal(&item->title, &item->titleIsOrdinal, &item->titleOrdinal)) return false;
  WORD extra = 0;
  // A count of bytes, not words: 6 takes three reads.
  if (!in.word(&extra)) return false;
  // Creation data is not used by any control of ours; step over it.
  for (WORD skipped = 0, unit = 0; skipped < extra; skipped += 2)
    if (!in.word(&unit)) return false;
  return true;
}

}  // namespace

// Reads the header and every item; any shortfall rejects the whole template.
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
  // The fixed part of the header: two DWORDs, the item count and four coordinates, 8 + 2 + 8
  // bytes.
  if (!data || size < 18) return false;
  // DLGTEMPLATEEX begins with the version 1 and the signature 0xFFFF.
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF) return false;
  Reader in(data, size);
  WORD count = 0;
  *out = DialogTemplate();
  if (!ReadHeader(in, out, &count)) return false;
  // The count is a WORD, which limits this to 65535 records. When an item fails, out stays partly
  // filled, so callers must ignore it on false.
  out->items.resize(count);
  for (auto& item : out->items)
    if (!ReadItem(in, &item)) return false;
  return true;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; ++i consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // The ranges select one to four bytes: 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
