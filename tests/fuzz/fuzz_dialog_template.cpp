/*
 * fuzz_dialog_template.cpp: the binary dialog template reader alone.  What
 * it accepts must be a whole reading: every text valid UTF-16 once turned
 * into UTF-8, every item with the class and title forms the layout allows.
 */
#include <string>

#include "platform/user/dialog_template.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Valid UTF-8 from scratch: Utf16ToUtf8 must never emit anything else.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    int n = c < 0x80             ? 1
            : (c & 0xE0) == 0xC0 ? 2
            : (c & 0xF0) == 0xE0 ? 3
            : (c & 0xF8) == 0xF0 ? 4
                                 : 0;
    if (n == 0 || i + n > s.size()) return false;
    if (n == 2 && c < 0xC2) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
      cp = cp << 6 | (s[i + k] & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += n;
  }
  return true;
}

void CheckText(const std::u16string& text) {
  if (!IsUtf8(platform::Utf16ToUtf8(text))) fuzz::Fail("Utf16ToUtf8 made invalid UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input in a block of its own size, so a read past it is caught.
  std::string block(reinterpret_cast<const char*>(data), size);
  platform::DialogTemplate parsed;
  if (!platform::ParseDialogTemplate(block.data(), size, &parsed)) return 0;
  CheckText(parsed.title);
  CheckText(parsed.faceName);
  for (const auto& item : parsed.items) {
    if (item.classAtom != 0 && !item.className.empty())
      fuzz::Fail("item class both named and atom");
    if (item.titleIsOrdinal && !item.title.empty()) fuzz::Fail("item title both text and ordinal");
    CheckText(item.className);
    CheckText(item.title);
  }
  // Any UTF-16 at all, taken straight from the input.
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  CheckText(units);
  return 0;
}
