/*
 * keys.h: keys as the display backends report them, turned into what Win32
 * gives a window.  X11 and xkbcommon share the X protocol's keysyms, and
 * both number keys as evdev codes plus 8, so one translation serves both.
 */
#pragma once

#include "platform/win32.h"

namespace platform {

// Windows virtual-key code for an unshifted keysym; kGenericVirtualKey for a
// key without a code of its own, so that every key still counts as a key.
constexpr UINT kGenericVirtualKey = 0xFF;
UINT VirtualKeyForKeysym(unsigned long keysym);
// The keystroke lParam: repeat count 1, scan code, Alt context, previous state.
LPARAM KeystrokeLParam(unsigned keycode, bool altDown, bool wasDown, bool release);

// A window message as a backend hands it to the layer.
struct InputMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Which keys are down, and the message each key event makes: WM_SYSKEY*
// while Alt is held or for Alt itself, WM_KEY* otherwise.
class KeyboardState {
 public:
  InputMessage translate(unsigned keycode, unsigned long keysym, bool press, bool altModifier);
  bool isDown(unsigned keycode) const { return down_[keycode & 0xFF]; }
  void releaseAll();  // the keyboard went elsewhere: no key is down for us
 private:
  bool down_[256] = {};
};

}  // namespace platform
