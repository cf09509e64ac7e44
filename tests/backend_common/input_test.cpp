/*
 * input_test.cpp: the messages that key, button and wheel events make, and
 * the wait until a deadline, as both display backends use them.
 */
#include <gtest/gtest.h>

#include "platform/backend/common/pointer.h"

namespace {

using platform::InputMessage;

constexpr unsigned long kSymA = 0x61, kSymAltL = 0xffe9, kSymMetaR = 0xffe8;
constexpr unsigned kKeycodeA = 38, kKeycodeAlt = 64;
// In the lParam of a Win32 key message, bit 29 says that Alt was held and bit 30 that the key was
// already down before the message.
constexpr LPARAM kAltContext = 1 << 29, kWasDown = 1 << 30;

TEST(KeyboardState, AltMakesSystemKeysAndEachKeyRemembersItWasDown) {
  platform::KeyboardState keys;
  struct Step {
    const char* what;
    unsigned keycode;
    unsigned long keysym;
    bool press, altModifier;
    UINT message;
    bool altContext, wasDown;
  } steps[] = {
      {"a plain press", kKeycodeA, kSymA, true, false, WM_KEYDOWN, false, false},
      {"held, it repeats", kKeycodeA, kSymA, true, false, WM_KEYDOWN, false, true},
      {"the release", kKeycodeA, kSymA, false, false, WM_KEYUP, false, true},
      {"Alt itself, before its modifier is on", kKeycodeAlt, kSymAltL, true, false, WM_SYSKEYDOWN,
       true, false},
      {"a key with Alt held", kKeycodeA, kSymA, true, true, WM_SYSKEYDOWN, true, false},
      {"its release with Alt held", kKeycodeA, kSymA, false, true, WM_SYSKEYUP, true, true},
      {"Meta counts as Alt", kKeycodeAlt, kSymMetaR, false, false, WM_SYSKEYUP, true, true},
  };
  // One KeyboardState runs through all the steps, so their order matters: the second press has the
  // was-down bit only because the first left the key down. The Alt press expects the context bit
  // although altModifier is false, so the keysym alone must be enough. The last step releases
  // keycode 64 under another keysym than it was pressed with and still expects was-down, so the
  // memory goes by keycode.
  for (const Step& s : steps) {
    InputMessage m = keys.translate(s.keycode, s.keysym, s.press, s.altModifier);
    EXPECT_EQ(s.message, m.message) << s.what;
    EXPECT_EQ(s.altContext, (m.lParam & kAltContext) != 0) << s.what;
    EXPECT_EQ(s.wasDown, (m.lParam & kWasDown) != 0) << s.what;
  }
  // The steps above left this key up, so it is pressed again first. Without releaseAll the next
  // press would count as a repeat and carry bit 30.
  keys.translate(kKeycodeA, kSymA, true, false);
  keys.releaseAll();
  EXPECT_EQ(0, keys.translate(kKeycodeA, kSymA, true, false).lParam & kWasDown)
      << "after the keyboard left, no key was down";
}

TEST(PointerMessages, ButtonsCarryTheStateAfterTheEvent) {
  struct Case {
    int button;
    bool press;
    WPARAM before;
    UINT message;
    WPARAM after;
  } cases[] = {
      {0, true, 0, WM_LBUTTONDOWN, MK_LBUTTON},
      {0, false, MK_LBUTTON | MK_SHIFT, WM_LBUTTONUP, MK_SHIFT},
      {1, true, MK_RBUTTON, WM_MBUTTONDOWN, MK_MBUTTON | MK_RBUTTON},
      {2, false, MK_RBUTTON | MK_MBUTTON, WM_RBUTTONUP, MK_MBUTTON},
  };
  // The state passed in is the one before the event, and wParam must hold the one after it: a
  // press adds its button and a release takes it away, leaving the other flags alone. Releasing
  // the left button from MK_LBUTTON | MK_SHIFT leaves MK_SHIFT. Buttons count 0 left, 1 middle, 2
  // right.
  for (const Case& c : cases) {
    InputMessage m = platform::ButtonMessage(c.button, c.press, c.before, POINT{7, 9});
    EXPECT_EQ(c.message, m.message) << c.button;
    EXPECT_EQ(c.after, m.wParam) << c.button;
    EXPECT_EQ(MAKELPARAM(7, 9), m.lParam);
  }
}

TEST(PointerMessages, TheWheelTurnsOneNotchEitherWay) {
  InputMessage away = platform::WheelMessage(true, MK_CONTROL, POINT{300, 40});
  InputMessage towards = platform::WheelMessage(false, 0, POINT{0, 0});
  EXPECT_EQ(static_cast<UINT>(WM_MOUSEWHEEL), away.message);
  // The high word is unsigned, so a turn of -120 is stored as 65416; the cast to short brings the
  // sign back. The low word carries the key flags.
  EXPECT_EQ(120, static_cast<short>(HIWORD(away.wParam)));
  EXPECT_EQ(MK_CONTROL, LOWORD(away.wParam));
  EXPECT_EQ(MAKELPARAM(300, 40), away.lParam);
  EXPECT_EQ(-120, static_cast<short>(HIWORD(towards.wParam)));
}

TEST(TimeoutUntil, CountsToTheDeadlineAcrossTheTickWrap) {
  struct Case {
    bool hasDeadline;
    DWORD deadline, now;
    bool waits;
    int timeout;
  } cases[] = {
      {false, 0, 1000, true, -1},
      {true, 1040, 1000, true, 40},
      {true, 1000, 1000, false, -1},  // no wait once it has come     {true, 990, 1000, false, -1},
      {true, 30, 0xFFFFFFF6u, true, 40},  // the tick count wrapped
  };
  // In the wrapped case the deadline is the smaller number, yet 30 - 0xFFFFFFF6 in unsigned 32-bit
  // arithmetic is 40, the true distance. Comparing the two values directly would take the deadline
  // for passed.
  for (const Case& c : cases) {
    // 123 is no expected result, so the check fails if the function leaves timeout unwritten. As
    // -1 stands both for no deadline and for one that has come, the return value is what tells
    // them apart.
    int timeout = 123;
    EXPECT_EQ(c.waits, platform::TimeoutUntil(c.hasDeadline, c.deadline, c.now, &timeout))
        << c.deadline << " at " << c.now;
    EXPECT_EQ(c.timeout, timeout);
  }
}

}  // namespace
