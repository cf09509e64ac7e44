/*
 * wayland_keyboard.h: what a seat's keyboard says, turned into the key
 * messages the X11 backend makes.  It knows nothing of the connection: the
 * backend hands it the keymap's text and the keyboard's events as they
 * come, and it hands back messages for the top-level window with the focus,
 * in the order the events came.  Tests drive it with a keymap and a script
 * of events, without a compositor.
 *
 * A keyboard may arrive already typing: a virtual or on-screen keyboard, or
 * remote-desktop input, brings its keymap, its focus and the keys it holds
 * in one go.  Keys held in the enter that comes with the keymap were typed
 * for us, so they are key presses; keys held in a later enter were pressed
 * for someone else, and only their release is ours.  A leave releases what
 * is held, so that a key typed by a keyboard that leaves at once still
 * completes (a push button clicks on the release of Space).
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend/backend.h"
#include "platform/backend/common/keys.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

// Where the keyboard's messages go.
class KeyMessageSink {
 public:
  virtual ~KeyMessageSink() = default;
  virtual void keyMessage(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class Keyboard {
 public:
  explicit Keyboard(KeyMessageSink& sink) : sink_(sink) {}
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Events as wl_keyboard gives them: keys are evdev codes.
  bool keymap(const char* text, size_t length);  // false: unreadable, the old one stays
  void enter(NativeId window, const uint32_t* keys, size_t count);  // window 0: not ours
  void leave();
  void key(uint32_t key, bool press);
  void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

  // Whether the focus left us in the events read together and did not come
  // back; endBatch once they have all been handed in and reported.
  bool wentAway() const { return left_ && !focus_; }
  void endBatch();

  NativeId focus() const { return focus_; }
  void forget(NativeId window);  // the window has gone
  bool shiftDown() const;
  bool controlDown() const;
  void reset();  // no keymap, no focus, nothing held

 private:
  void send(uint32_t key, bool press);
  void pressTyped();
  void releaseHeld();  // to the focus
  bool modifierActive(const char* name) const;

  KeyMessageSink& sink_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  KeyboardState keys_;  // by X keycode: the evdev code plus 8
  static constexpr size_t kMaxTyped = 16;
  uint32_t typed_[kMaxTyped] = {};  // held in the arriving keyboard's enter, not yet pressed
  size_t typedCount_ = 0;
  NativeId focus_ = 0;
  bool keymapInBatch_ = false;  // the keyboard is arriving: its enter brings typed keys
  bool left_ = false;
};

}  // namespace platform::wayland
