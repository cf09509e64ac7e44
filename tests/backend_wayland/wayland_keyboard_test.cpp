/*
 * wayland_keyboard_test: the Wayland backend's keyboard without a
 * compositor.  Each case hands the Keyboard what wl_keyboard would say, in
 * the order a compositor says it, and reads back the messages: a keyboard
 * that arrives typing (a virtual keyboard's keymap, enter, key and leave in
 * one batch), focus that leaves and comes back, keymaps that change.
 */
#include "platform/backend/wayland/wayland_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::NativeId;
using platform::wayland::Keyboard;
using platform::wayland::KeyMessageSink;

// A pc keyboard with a US layout, numbered by evdev codes.
const std::string kPcKeymap =
    "xkb_keymap { xkb_keycodes { include \"evdev\" }; xkb_types { include \"complete\" };"
    " xkb_compat { include \"complete\" }; xkb_symbols { include \"pc+us\" }; };";
// A virtual keyboard's own keymap, as wtype makes one: its first codes are
// the keys it types, so evdev 1 is Tab here and Escape on the pc keyboard.
const std::string kVirtualKeymap =
    "xkb_keymap { xkb_keycodes \"v\" { minimum = 8; maximum = 11; <K1> = 9; <K2> = 10; <K3> = 11; "
    "};"
    " xkb_types \"v\" { include \"complete\" }; xkb_compatibility \"v\" { include \"complete\" };"
    " xkb_symbols \"v\" { key <K1> {[Tab]}; key <K2> {[space]}; key <K3> {[Up]}; }; };";

// evdev codes
constexpr uint32_t kVirtualTab = 1, kVirtualSpace = 2;
constexpr uint32_t kPcEscape = 1, kPcTab = 15, kPcSpace = 57, kPcLeftAlt = 56;
constexpr uint32_t kShiftMask = 1u << 0, kAltMask = 1u << 3;  // Shift and Mod1 in these keymaps

constexpr NativeId kDialog = 0x1000, kOther = 0x1001;

struct Message {
  NativeId window;
  UINT message;
  WPARAM key;
  bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << "{" << std::hex << m.window << ", " << m.message << ", " << m.key << "}";
}

class Recorder final : public KeyMessageSink {
 public:
  void keyMessage(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(Message{window, message, wParam});
    lParams.push_back(static_cast<uint32_t>(lParam));
  }
  std::vector<Message> messages;
  std::vector<uint32_t> lParams;
};

class WaylandKeyboard : public ::testing::Test {
 protected:
  // The seat's standing keyboard, there before any window: its keymap came
  // at start-up, in a batch of its own.
  void standingKeyboard() {
    ASSERT_TRUE(keyboard.keymap(kPcKeymap.c_str(), kPcKeymap.size() + 1));
    keyboard.endBatch();
  }
  // What a compositor says to a client when a keyboard arrives holding keys.
  void arriving(const std::string& keymap, NativeId window, std::vector<uint32_t> held,
                uint32_t modifiers = 0) {
    ASSERT_TRUE(keyboard.keymap(keymap.c_str(), keymap.size() + 1));
    keyboard.enter(window, held.data(), held.size());
    keyboard.modifiers(modifiers, 0, 0, 0);
  }

  Recorder sink;
  Keyboard keyboard{sink};
};

// The walk of the dialog's end-to-end test: each key a keyboard of its own.
TEST_F(WaylandKeyboard, AKeyboardThatArrivesTypingReachesTheFocus) {
  struct Case {
    const char* what;
    std::vector<uint32_t> held;
    std::vector<std::pair<uint32_t, bool>> events;  // key events after the enter: key, press
    std::vector<Message> expected;
  } cases[] = {
      {"press and release as events",
       {},
       {{kVirtualTab, true}, {kVirtualTab, false}},
       {{kDialog, WM_KEYDOWN, VK_TAB}, {kDialog, WM_KEYUP, VK_TAB}}},
      {"the press in the enter, the release as an event",
       {kVirtualTab},
       {{kVirtualTab, false}},
       {{kDialog, WM_KEYDOWN, VK_TAB}, {kDialog, WM_KEYUP, VK_TAB}}},
      {"the press in the enter, the leave before any release: the leave completes it",
       {kVirtualSpace},
       {},
       {{kDialog, WM_KEYDOWN, VK_SPACE}, {kDialog, WM_KEYUP, VK_SPACE}}},
  };
  for (const Case& c : cases) {
    Recorder record;
    Keyboard fresh{record};
    ASSERT_TRUE(fresh.keymap(kVirtualKeymap.c_str(), kVirtualKeymap.size()));
    fresh.enter(kDialog, c.held.data(), c.held.size());
    fresh.modifiers(0, 0, 0, 0);
    for (auto [key, press] : c.events) fresh.key(key, press);
    fresh.leave();
    EXPECT_EQ(record.messages, c.expected) << c.what;
    EXPECT_TRUE(fresh.wentAway()) << c.what;
    fresh.endBatch();
    EXPECT_FALSE(fresh.wentAway()) << c.what << ": reported once";
  }
}

// Keys that a focus coming back finds held were pressed for another client.
TEST_F(WaylandKeyboard, KeysHeldAsTheFocusComesBackAreNotPresses) {
  standingKeyboard();
  uint32_t held[] = {kPcTab};
  keyboard.enter(kDialog, held, 1);
  keyboard.modifiers(0, 0, 0, 0);
  keyboard.endBatch();
  EXPECT_TRUE(sink.messages.empty());
  keyboard.key(kPcTab, false);
  EXPECT_EQ(sink.messages, (std::vector<Message>{{kDialog, WM_KEYUP, VK_TAB}}));
}

// The keys that arrive with the keyboard are pressed once the modifiers
// after the enter are known, so Alt held with them makes system keys.
TEST_F(WaylandKeyboard, TypedKeysTakeTheModifiersThatFollowTheEnter) {
  arriving(kPcKeymap, kDialog, {kPcLeftAlt, kPcTab}, kAltMask);
  EXPECT_EQ(sink.messages, (std::vector<Message>{{kDialog, WM_SYSKEYDOWN, VK_MENU},
                                                 {kDialog, WM_SYSKEYDOWN, VK_TAB}}));
  EXPECT_EQ(sink.lParams[1], 0x200F0001u) << "scan code 0x0F, Alt context, first press";
}

// Keys after the leave are nobody's; a leave and an enter in one batch are
// no switch away; a leave with no focus of ours is nothing.
TEST_F(WaylandKeyboard, TheFocusDecidesWhoseTheKeysAre) {
  standingKeyboard();
  keyboard.enter(kDialog, nullptr, 0);
  keyboard.key(kPcEscape, true);
  keyboard.leave();
  keyboard.key(kPcSpace, true);
  keyboard.key(kPcSpace, false);
  EXPECT_TRUE(keyboard.wentAway());
  keyboard.enter(kOther, nullptr, 0);
  EXPECT_FALSE(keyboard.wentAway()) << "back in the same batch";
  keyboard.key(kPcTab, true);
  keyboard.endBatch();
  EXPECT_EQ(sink.messages, (std::vector<Message>{{kDialog, WM_KEYDOWN, VK_ESCAPE},
                                                 {kDialog, WM_KEYUP, VK_ESCAPE},
                                                 {kOther, WM_KEYDOWN, VK_TAB}}));
  EXPECT_EQ(keyboard.focus(), kOther);

  sink.messages.clear();
  uint32_t held[] = {kPcSpace};
  keyboard.leave();
  keyboard.endBatch();
  keyboard.enter(0, held, 1);  // a surface that is not ours
  keyboard.key(kPcSpace, false);
  keyboard.leave();
  EXPECT_FALSE(keyboard.wentAway()) << "the focus was not ours to lose";
  EXPECT_EQ(sink.messages, (std::vector<Message>{{kOther, WM_KEYUP, VK_TAB}}));
}

// A keyboard that brings its own keymap is read with it; what was held
// under the old one is released under the old one.
TEST_F(WaylandKeyboard, EachKeymapNamesItsOwnKeys) {
  standingKeyboard();
  keyboard.enter(kDialog, nullptr, 0);
  keyboard.key(kPcEscape, true);
  ASSERT_TRUE(keyboard.keymap(kVirtualKeymap.c_str(), kVirtualKeymap.size()));
  keyboard.key(kVirtualTab, true);
  EXPECT_EQ(sink.messages, (std::vector<Message>{{kDialog, WM_KEYDOWN, VK_ESCAPE},
                                                 {kDialog, WM_KEYUP, VK_ESCAPE},
                                                 {kDialog, WM_KEYDOWN, VK_TAB}}));
  const std::string garbage = "xkb_keymap { this is no keymap";
  EXPECT_FALSE(keyboard.keymap(garbage.c_str(), garbage.size()));
  keyboard.key(kVirtualSpace, true);
  EXPECT_EQ(sink.messages.back(), (Message{kDialog, WM_KEYDOWN, VK_SPACE})) << "the old one stays";
}

TEST_F(WaylandKeyboard, AWindowThatGoesTakesTheFocusAndItsKeys) {
  standingKeyboard();
  keyboard.enter(kDialog, nullptr, 0);
  keyboard.key(kPcSpace, true);
  keyboard.forget(kOther);
  EXPECT_EQ(keyboard.focus(), kDialog) << "another window's going changes nothing";
  keyboard.forget(kDialog);
  EXPECT_EQ(keyboard.focus(), 0u);
  keyboard.key(kPcSpace, false);
  keyboard.leave();
  EXPECT_EQ(sink.messages.size(), 1u) << "nothing more for a window that has gone";
}

TEST_F(WaylandKeyboard, ModifiersAreTheCompositorsWord) {
  standingKeyboard();
  EXPECT_FALSE(keyboard.shiftDown());
  keyboard.modifiers(kShiftMask, 0, 0, 0);
  EXPECT_TRUE(keyboard.shiftDown());
  EXPECT_FALSE(keyboard.controlDown());
  keyboard.modifiers(0, 0, 0, 0);
  EXPECT_FALSE(keyboard.shiftDown());
}

}  // namespace
