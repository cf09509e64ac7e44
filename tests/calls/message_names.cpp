/*
 * message_names.cpp: the message and constant names of the call tables.
 */
#include "tests/calls/message_names.h"

#include <iterator>

namespace calltrace {
namespace {

// Translates between numbers and names for call logs and tables. Two constant arrays of name and
// value pairs, one for messages and one for other constants, are scanned from the front, so the
// first matching entry wins. Message numbers become names by a search on value, while table names
// become numbers by a search on name through both arrays.
struct Named {
  const char* name;
  long long value;
};

// The # operator takes the argument unexpanded while the second use expands to its number, so
// MESSAGE(WM_TIMER) yields {"WM_TIMER", 275} and the two cannot drift apart.
#define MESSAGE(name) \
  { #name, name }
constexpr Named kMessages[] = {
    MESSAGE(WM_NULL),           MESSAGE(WM_CREATE),         MESSAGE(WM_DESTROY),
    MESSAGE(WM_MOVE),           MESSAGE(WM_SIZE),           MESSAGE(WM_ACTIVATE),
    MESSAGE(WM_SETFOCUS),       MESSAGE(WM_KILLFOCUS),      MESSAGE(WM_ENABLE),
    MESSAGE(WM_SETTEXT),        MESSAGE(WM_GETTEXT),        MESSAGE(WM_GETTEXTLENGTH),
    MESSAGE(WM_PAINT),          MESSAGE(WM_CLOSE),          MESSAGE(WM_QUIT),
    MESSAGE(WM_ERASEBKGND),     MESSAGE(WM_SHOWWINDOW),     MESSAGE(WM_ACTIVATEAPP),
    MESSAGE(WM_SETCURSOR),      MESSAGE(WM_MOUSEACTIVATE),  MESSAGE(WM_DRAWITEM),
    MESSAGE(WM_SETFONT),        MESSAGE(WM_GETFONT),        MESSAGE(WM_POWER),
    MESSAGE(WM_HELP),           MESSAGE(WM_CONTEXTMENU),    MESSAGE(WM_NCCREATE),
    MESSAGE(WM_NCDESTROY),      MESSAGE(WM_GETDLGCODE),     MESSAGE(WM_KEYDOWN),
    MESSAGE(WM_KEYUP),          MESSAGE(WM_CHAR),           MESSAGE(WM_SYSKEYDOWN),
    MESSAGE(WM_SYSKEYUP),       MESSAGE(WM_SYSCHAR),        MESSAGE(WM_INITDIALOG),
    MESSAGE(WM_COMMAND),        MESSAGE(WM_SYSCOMMAND),     MESSAGE(WM_TIMER),
    MESSAGE(WM_CTLCOLORBTN),    MESSAGE(WM_CTLCOLORDLG),    MESSAGE(WM_CTLCOLORSTATIC),
    MESSAGE(WM_MOUSEMOVE),      MESSAGE(WM_LBUTTONDOWN),    MESSAGE(WM_LBUTTONUP),
    MESSAGE(WM_LBUTTONDBLCLK),  MESSAGE(WM_RBUTTONDOWN),    MESSAGE(WM_RBUTTONUP),
    MESSAGE(WM_MBUTTONDOWN),    MESSAGE(WM_MBUTTONUP),      MESSAGE(WM_MOUSEWHEEL),
    MESSAGE(WM_CAPTURECHANGED), MESSAGE(WM_POWERBROADCAST), MESSAGE(WM_QUERYNEWPALETTE),
    MESSAGE(WM_PALETTECHANGED), MESSAGE(WM_USER),           MESSAGE(WM_APP),
    MESSAGE(WM_DISPLAYCHANGE),
};
#undef MESSAGE

// Constants other than messages that the tables name.
const Named kConstants[] = {
    {"FALSE", FALSE},
    {"TRUE", TRUE},
    {"BITSPIXEL", BITSPIXEL},
    {"BLACK_BRUSH", BLACK_BRUSH},
    {"WHITE_BRUSH", WHITE_BRUSH},
    {"PS_SOLID", PS_SOLID},
    {"DIB_RGB_COLORS", DIB_RGB_COLORS},
    {"RT_BITMAP", 2},
    {"MB_OK", MB_OK},
    {"SRCCOPY", static_cast<long long>(SRCCOPY)},
    {"SRCAND", static_cast<long long>(SRCAND)},
    {"SRCPAINT", static_cast<long long>(SRCPAINT)},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"GDI_ERROR", static_cast<long long>(GDI_ERROR)},
    {"CLR_INVALID", static_cast<long long>(CLR_INVALID)},
    {"MDT_EFFECTIVE_DPI", MDT_EFFECTIVE_DPI},
    {"S_OK", S_OK},
};

}  // namespace

// Only an exact value is named: WM_USER gives "WM_USER", but WM_USER + 1 is in no entry and gives
// "1025".
std::string MessageName(UINT message) {
  for (const Named& m : kMessages)
    if (m.value == message) return m.name;
  return std::to_string(message);
}

// The match is exact and case-sensitive, with messages tried before constants. The comma operator
// stores the number and then returns true; on false *value is untouched, so callers must not read
// it.
bool ConstantValue(const std::string& name, long long* value) {
  for (const Named& m : kMessages)
    if (name == m.name) return *value = m.value, true;
  for (const Named& c : kConstants)
    if (name == c.name) return *value = c.value, true;
  return false;
}

}  // namespace calltrace
