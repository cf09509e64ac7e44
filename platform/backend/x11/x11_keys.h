/*
 * x11_keys.h: the X11 backend's key translation, declared without Xlib so
 * that the Wayland backend can use it too: xkbcommon's keysyms are X11's
 * keysyms, and both systems number keys as evdev codes plus 8.
 */
#pragma once

#include "platform/win32.h"

namespace platform::x11 {

// Windows virtual-key code for an unshifted keysym (KeySym is unsigned long).
UINT VirtualKeyForKeysym(unsigned long keysym);
// The keystroke lParam: repeat count 1, scan code, Alt context, previous state.
LPARAM KeystrokeLParam(unsigned keycode, bool altDown, bool wasDown, bool release);

}  // namespace platform::x11
