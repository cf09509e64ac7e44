/*
 * x11_translation_test: the X11 backend's pure translations, which need no
 * display: keysyms to Windows virtual-key codes, the keystroke lParam, the
 * XSCREENSAVER_WINDOW value, and which focus changes count as a switch away.
 */
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/backend/x11/x11_backend.h"

namespace {

using platform::x11::FocusLeftForElsewhere;
using platform::x11::KeystrokeLParam;
using platform::x11::kGenericVirtualKey;
using platform::x11::ParseWindowVariable;
using platform::x11::VirtualKeyForKeysym;

TEST(X11Keys, KeysymsMapToVirtualKeys) {
  struct Case {
    KeySym keysym;
    UINT virtualKey;
  } cases[] = {
      {XK_a, 'A'},  {XK_z, 'Z'},                     // letters come unshifted from the event
      {XK_Q, 'Q'},                                    // an upper-case keysym too
      {XK_0, '0'},  {XK_9, '9'},  {XK_KP_5, '5'},
      {XK_Tab, VK_TAB},  {XK_ISO_Left_Tab, VK_TAB},  // Shift+Tab on many layouts
      {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE},  {XK_BackSpace, VK_BACK},
      {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN},
      {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU},
      {XK_F5, kGenericVirtualKey},        // no code of its own, still a key
      {XK_Caps_Lock, kGenericVirtualKey},
      {NoSymbol, kGenericVirtualKey},     // a key without any keysym
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
}

TEST(X11Keys, KeystrokeLParamCarriesScanCodeAndTransition) {
  struct Case {
    unsigned keycode;
    bool alt, wasDown, release;
    uint32_t lParam;
  } cases[] = {
      {38, false, false, false, 0x001E0001},  // 'a' (evdev 38 = scan code 0x1E), first press
      {38, false, true, false, 0x401E0001},   // auto-repeat: the key was already down
      {38, false, true, true, 0xC01E0001},    // release: previous state and transition set
      {38, true, false, false, 0x201E0001},   // with Alt held: the context bit
      {5, false, false, false, 0x00000001},   // a key code below 8 has no scan code
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(KeystrokeLParam(c.keycode, c.alt, c.wasDown, c.release)), c.lParam)
        << c.keycode << " " << c.alt << c.wasDown << c.release;
}

TEST(X11HackWindow, VariableIsHexOrDecimal) {
  struct Case {
    const char* text;
    Window window;
  } cases[] = {
      {"0x2a00007", 0x2a00007},  // as xscreensaver writes it
      {"44040199", 44040199},    // decimal
      {"0x2A00007\n", 0x2a00007},  // trailing blanks are tolerated
      {"", 0},
      {"window", 0},             // not a number
      {"0x2a00007z", 0},         // trailing junk
      {"-5", 0},                 // negative
      {"0x20000000", 0},         // beyond the 29 bits of an X id
      {"99999999999999999999999", 0},  // overflows
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWindowVariable(c.text), c.window) << '"' << c.text << '"';
  EXPECT_EQ(ParseWindowVariable(nullptr), 0u);
}

}  // namespace

TEST(X11Focus, OnlyAFocusThatWentElsewhereCountsAsASwitchAway) {
  struct Case {
    int mode, detail;
    bool elsewhere;
    const char* what;
  } cases[] = {
      {NotifyNormal, NotifyNonlinear, true, "another client took the focus"},
      {NotifyNormal, NotifyAncestor, true, "the focus went to the root"},
      {NotifyWhileGrabbed, NotifyNonlinear, true, "another client took it while our grab is held"},
      {NotifyWhileGrabbed, NotifyAncestor, true, "to the root while our grab is held"},
      {NotifyGrab, NotifyNonlinear, false, "a grab starts (ours, or another client's)"},
      {NotifyGrab, NotifyAncestor, false, "a grab starts on the root"},
      {NotifyUngrab, NotifyNonlinear, false, "a grab ends"},
      {NotifyNormal, NotifyInferior, false, "into a child of the window"},
      {NotifyNormal, NotifyPointer, false, "to the window under the pointer"},
      {NotifyWhileGrabbed, NotifyPointer, false, "to the pointer's window during a grab"},
  };
  for (const Case& c : cases) EXPECT_EQ(FocusLeftForElsewhere(c.mode, c.detail), c.elsewhere) << c.what;
}
