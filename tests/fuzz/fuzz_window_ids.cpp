/*
 * fuzz_window_ids.cpp: the window ids a caller hands us as text: the number
 * after /p, /l, /a and /c: (ParseWindowHandle) and XSCREENSAVER_WINDOW (the
 * X11 backend's ParseWindowVariable).  Both must read exactly the documented
 * forms and never read past the text.
 */
#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/saver_host.h"
#include "platform/backend/x11/x11_backend.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ParseWindowHandle: leading decimal digits, wrapping modulo 2^32.
void CheckHandle(const std::string& text) {
  uint32_t expected = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
    expected = expected * 10u + uint32_t(text[i] - '0');
  if (ParseWindowHandle(text.c_str()) != expected) fuzz::Fail("ParseWindowHandle");
}

// ParseWindowVariable: the whole text is one C number (0x.., 0.., decimal),
// trailing blanks allowed, with the X id's top three bits clear; else 0.
void CheckVariable(const std::string& text) {
  Window got = platform::x11::ParseWindowVariable(text.c_str());
  if (got > 0x1FFFFFFFu) fuzz::Fail("ParseWindowVariable beyond an X id");
  if (got == 0) return;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  if (*p == '-') fuzz::Fail("ParseWindowVariable took a negative number");
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (errno || value != got) fuzz::Fail("ParseWindowVariable value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  CheckHandle(text);
  CheckVariable(text);
  platform::x11::ParseWindowVariable(nullptr);
  return 0;
}
