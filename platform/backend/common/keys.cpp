/*
 * keys.cpp: the keysyms the saver and its dialog tell apart, and the
 * keystroke's lParam.  The keysym values are the X protocol's, which
 * xkbcommon uses too.
 */
#include "platform/backend/common/keys.h"

namespace platform {
namespace {

// Two independent functions that keep no state: one turns an X keysym into a Win32 virtual-key
// code, first by ranges and then by a switch, the other packs the details of a keystroke into the
// bits of an lParam. The constants below serve only the first; the second works from the key's
// number, not its keysym.
constexpr unsigned long kSym0 = 0x0030;
constexpr unsigned long kSym9 = 0x0039;
constexpr unsigned long kSymA = 0x0041;
constexpr unsigned long kSymAltL = 0xffe9;
constexpr unsigned long kSymAltR = 0xffea;
constexpr unsigned long kSymBackSpace = 0xff08;
constexpr unsigned long kSymControlL = 0xffe3;
constexpr unsigned long kSymControlR = 0xffe4;
constexpr unsigned long kSymDown = 0xff54;
constexpr unsigned long kSymEscape = 0xff1b;
constexpr unsigned long kSymLeftTab = 0xfe20;
constexpr unsigned long kSymKeypad0 = 0xffb0;
constexpr unsigned long kSymKeypad9 = 0xffb9;
constexpr unsigned long kSymKeypadEnter = 0xff8d;
constexpr unsigned long kSymLeft = 0xff51;
constexpr unsigned long kSymMetaL = 0xffe7;
constexpr unsigned long kSymMetaR = 0xffe8;
constexpr unsigned long kSymReturn = 0xff0d;
constexpr unsigned long kSymRight = 0xff53;
constexpr unsigned long kSymShiftL = 0xffe1;
constexpr unsigned long kSymShiftR = 0xffe2;
constexpr unsigned long kSymTab = 0xff09;
constexpr unsigned long kSymUp = 0xff52;
constexpr unsigned long kSymZ = 0x005a;
constexpr unsigned long kSymSmallA = 0x0061;
constexpr unsigned long kSymSpace = 0x0020;
constexpr unsigned long kSymSmallZ = 0x007a;

}  // namespace

UINT VirtualKeyForKeysym(unsigned long keysym) {
  // Virtual-key codes of letters are the capitals' ASCII codes, so both cases meet here: 0x0063
  // (c) gives 'A' + 2 = 0x43, the same as 0x0043 (C).
  if (keysym >= kSymSmallA && keysym <= kSymSmallZ)
    return static_cast<UINT>('A' + (keysym - kSymSmallA));
  if (keysym >= kSymA && keysym <= kSymZ) return static_cast<UINT>(keysym);
  if (keysym >= kSym0 && keysym <= kSym9) return static_cast<UINT>(keysym);
  // Keypad digits share the codes of the top row: 0xffb5 gives '5', not VK_NUMPAD5.
  if (keysym >= kSymKeypad0 && keysym <= kSymKeypad9)
    return static_cast<UINT>('0' + (keysym - kSymKeypad0));
  switch (keysym) {
    case kSymBackSpace: return VK_BACK;
    case kSymTab:
    case kSymLeftTab: return VK_TAB;  // Shift+Tab
    case kSymReturn:
    case kSymKeypadEnter: return VK_RETURN;
    case kSymEscape: return VK_ESCAPE;
    case kSymSpace: return VK_SPACE;
    case kSymLeft: return VK_LEFT;
    case kSymUp: return VK_UP;
    case kSymRight: return VK_RIGHT;
    case kSymDown: return VK_DOWN;
    case kSymShiftL:
    case kSymShiftR: return VK_SHIFT;
    case kSymControlL:
    case kSymControlR: return VK_CONTROL;
    // Left, right, Alt and Meta all become VK_MENU, Win32's code for Alt.
    case kSymAltL:
    case kSymAltR:
    case kSymMetaL:
    case kSymMetaR: return VK_MENU;
    default: return kGenericVirtualKey;
  }
}

LPARAM KeystrokeLParam(unsigned keycode, bool altDown, bool wasDown, bool release) {
  DWORD value = 1;                                  // repeat count
  DWORD scanCode = keycode >= 8 ? keycode - 8 : 0;  // evdev key codes are scan codes plus 8
  // The scan code fills bits 16 to 23; the mask keeps a larger one out of the flags above. Key
  // code 38 is scan code 30, so a first press gives 0x001E0001.
  value |= (scanCode & 0xFF) << 16;
  if (altDown) value |= 1u << 29;
  // A key being released was down by definition, so bit 30 is set then whatever wasDown says:
  // releasing key code 38 gives 0xC01E0001.
  if (wasDown || release) value |= 1u << 30;
  if (release) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

InputMessage KeyboardState::translate(unsigned keycode, unsigned long keysym, bool press,
                                      bool altModifier) {
  bool alt = altModifier || VirtualKeyForKeysym(keysym) == VK_MENU;
  unsigned code = keycode & 0xFF;
  bool wasDown = down_[code];
  down_[code] = press;
  UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  return InputMessage{message, VirtualKeyForKeysym(keysym),
                      KeystrokeLParam(code, alt, wasDown, !press)};
}

void KeyboardState::releaseAll() {
  for (bool& key : down_) key = false;
}

}  // namespace platform
