/*
 * keys_test: the keystroke lParam that both display backends give a key
 * message: the scan code from the key's evdev code, Alt, and whether the
 * key was down before.  The keysyms' table is checked against X11's own
 * names in tests/backend_x11, and through real keymaps in tests/backend_wayland.
 */
#include "platform/backend/common/keys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::KeystrokeLParam;

TEST(BackendKeys, KeystrokeLParamCarriesScanCodeAndTransition) {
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
    EXPECT_EQ(static_cast<uint32_t>(KeystrokeLParam(c.keycode, c.alt, c.wasDown, c.release)),
              c.lParam)
        << c.keycode << " " << c.alt << c.wasDown << c.release;
}

}  // namespace
