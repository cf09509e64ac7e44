/*
 * fuzz_text.cpp: the text decoders.  NextCodePoint must step over each
 * UTF-8 sequence within the bytes it was given and yield a scalar value;
 * CharNextA must agree with it on where a well-formed sequence ends; the
 * width and the drawing of any text (with and without the '&' prefix rule)
 * must stay inside their buffers; UTF-16 of any kind must become valid UTF-8.
 */
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog_template.h"
#include "platform/win32.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

HDC gDc = nullptr;
HBITMAP gBitmap = nullptr;

void CheckDecoder(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* before = p;
    const char32_t cp = platform::NextCodePoint(&p, end);
    if (p <= before || p > end) fuzz::Fail("NextCodePoint stepped outside its bytes");
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      fuzz::Fail("NextCodePoint gave no scalar value");
    // Where the decoder read a whole sequence, CharNextA steps over the same bytes.
    if (cp != 0xFFFD && cp != 0 && text.find('\0') == std::string::npos && CharNextA(before) != p)
      fuzz::Fail("CharNextA and NextCodePoint disagree");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless::Install();
  gDc = CreateCompatibleDC(nullptr);
  gBitmap = CreateCompatibleBitmap(GetDC(nullptr), 64, 16);
  SelectObject(gDc, gBitmap);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckDecoder(text);
  const std::string line = text.substr(0, 200);
  platform::Font* font = platform::DcFont(gDc);
  const bool prefix = size && (data[0] & 1);
  if (platform::TextWidth(font, line.data(), int(line.size()), prefix) < 0)
    fuzz::Fail("negative width");
  const RECT clip = {0, 0, 64, 16};
  platform::DrawTextLine(gDc, font, line.data(), int(line.size()), -8, 12, clip, prefix);
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  CheckDecoder(platform::Utf16ToUtf8(units));
  return 0;
}
