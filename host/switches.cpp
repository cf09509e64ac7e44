/*
 * switches.cpp: finding the argument text behind the saver's own path, and
 * decoding the short switch that names the mode.
 */
#include "host/saver_host.h"

namespace {

bool IsBlank(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

bool IsSwitchPrefix(char c) { return c == ' ' || c == '-' || c == '/'; }

LPCSTR SkipSpaces(LPCSTR p) {
  while (*p == ' ') ++p;
  return p;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

SwitchChoice Choice(SaverMode mode, DWORD number, OwnerRule owner) {
  return SwitchChoice{true, mode, number, owner};
}

// Configure's optional owner comes only after a colon; "/c 123" has none.
SwitchChoice ConfigureSwitch(LPCSTR afterLetter) {
  const DWORD number = (*afterLetter == ':') ? ParseWindowHandle(afterLetter + 1) : 0;
  return Choice(SaverMode::Configure, number, OwnerRule::NumberOrForeground);
}

}  // namespace

LPCSTR SkipSaverPath(LPCSTR p) {
  if (*p == '"') {
    // Step over whole characters so that a double-byte character whose second
    // byte looks like a quote does not end the path.
    do p = CharNextA(p);
    while (*p != '"' && *p != '\0');
    if (*p == '"') ++p;
    return p;
  }
  while (static_cast<unsigned char>(*p) > 0x20) p = CharNextA(p);
  return p;
}

LPCSTR SkipBlanks(LPCSTR p) {
  while (IsBlank(*p)) p = CharNextA(p);
  return p;
}

DWORD ParseWindowHandle(LPCSTR p) {
  DWORD value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<DWORD>(*p - '0');
  return value;
}

SwitchChoice DecodeSwitch(LPCSTR p, bool isWin9xFamily) {
  while (IsSwitchPrefix(*p)) ++p;
  // Bytes are signed here, so 0x80..0xFF match no letter and are refused.
  const signed char deciding = static_cast<signed char>(*p);
  switch (LowerAscii(deciding)) {
    case '\0':
      return Choice(SaverMode::Configure, 0, OwnerRule::None);
    case 's':
      return Choice(SaverMode::Run, 0, OwnerRule::None);
    case 'p':
    case 'l':
      return Choice(SaverMode::Preview, ParseWindowHandle(SkipSpaces(p + 1)),
                    OwnerRule::NumberOnly);
    case 'c':
      return ConfigureSwitch(p + 1);
    case 'a':
      if (!isWin9xFamily) return SwitchChoice{};
      return Choice(SaverMode::ChangePassword, ParseWindowHandle(SkipSpaces(p + 1)),
                    OwnerRule::NumberOrForeground);
    default:
      return SwitchChoice{};
  }
}
