/*
 * switches.cpp: finding the argument text behind the saver's own path, and
 * decoding the short switch that names the mode.
 */
#include "host/saver_host.h"

namespace {

bool IsSwitchPrefix(char c) { return c == ' ' || c == '-' || c == '/'; }

LPCSTR SkipSpaces(LPCSTR p) {
  while (*p == ' ') ++p;
  return p;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

LPCSTR SkipDigits(LPCSTR p) {
  while (*p >= '0' && *p <= '9') ++p;
  return p;
}

// The text from numberAt read as a window number; end is where reading stopped.
SwitchChoice Choice(SaverMode mode, LPCSTR numberAt, OwnerRule owner) {
  return SwitchChoice{true, mode, ParseWindowHandle(numberAt), owner, SkipDigits(numberAt)};
}

SwitchChoice ChoiceWithoutNumber(SaverMode mode, LPCSTR end, OwnerRule owner) {
  return SwitchChoice{true, mode, 0, owner, end};
}

// Configure's optional owner comes only after a colon; "/c 123" has none.
SwitchChoice ConfigureSwitch(LPCSTR afterLetter) {
  if (*afterLetter == ':')
    return Choice(SaverMode::Configure, afterLetter + 1, OwnerRule::NumberOrForeground);
  return ChoiceWithoutNumber(SaverMode::Configure, afterLetter, OwnerRule::NumberOrForeground);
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
  while (IsBlankByte(*p)) p = CharNextA(p);
  return p;
}

DWORD ParseWindowHandle(LPCSTR p) {
  DWORD value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<DWORD>(*p - '0');
  return value;
}

std::string FirstWord(LPCSTR text) {
  LPCSTR end = text;
  while (*end != '\0' && !IsBlankByte(*end)) ++end;
  return std::string(text, end);
}

std::string SwitchAsTyped(LPCSTR text) {
  LPCSTR p = text;
  while (IsSwitchPrefix(*p)) ++p;
  return std::string(text, *p != '\0' ? p + 1 : p);
}

bool AsksForHelp(LPCSTR text) {
  const std::string word = FirstWord(text);
  const size_t from = word.find_first_not_of("-/");
  if (from == 0 || from == std::string::npos) return false;
  std::string name;
  for (char c : word.substr(from)) name += LowerAscii(c);
  return name == "h" || name == "help" || name == "?";
}

SwitchChoice DecodeSwitch(LPCSTR p, bool isWin9xFamily) {
  while (IsSwitchPrefix(*p)) ++p;
  // Bytes are signed here, so 0x80..0xFF match no letter and are refused.
  const signed char deciding = static_cast<signed char>(*p);
  switch (LowerAscii(deciding)) {
    case '\0': return ChoiceWithoutNumber(SaverMode::Configure, p, OwnerRule::None);
    case 's': return ChoiceWithoutNumber(SaverMode::Run, p + 1, OwnerRule::None);
    case 'p':
    case 'l': return Choice(SaverMode::Preview, SkipSpaces(p + 1), OwnerRule::NumberOnly);
    case 'c': return ConfigureSwitch(p + 1);
    case 'a':
      if (!isWin9xFamily) return SwitchChoice{};
      return Choice(SaverMode::ChangePassword, SkipSpaces(p + 1), OwnerRule::NumberOrForeground);
    default: return SwitchChoice{};
  }
}
