/*
 * wayland_keyboard.cpp: keys through xkbcommon to the same unshifted
 * keysyms X11 reports, and so to the same virtual keys, for the window that
 * has the keyboard's focus.  See wayland_keyboard.h for the order rules.
 */
#include "platform/backend/wayland/wayland_keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/backend/common/keys.h"

namespace platform::wayland {

namespace {

constexpr uint32_t kEvdevToXkb = 8;  // xkbcommon numbers keys as X11 does

}  // namespace

Keyboard::~Keyboard() { reset(); }

// Keys held under the old keymap are released under it: their messages
// name the keys they pressed.
bool Keyboard::keymap(const char* text, size_t length) {
  if (!context_) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context_) return false;
  if (length > 0 && text[length - 1] == '\0') --length;  // compositors share it with its end
  xkb_keymap* map = xkb_keymap_new_from_buffer(context_, text, length, XKB_KEYMAP_FORMAT_TEXT_V1,
                                               XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!map) return false;
  pressTyped();
  releaseHeld();
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = map;
  state_ = xkb_state_new(keymap_);
  keymapInBatch_ = true;
  return true;
}

// Keys held in the enter that arrives with the keyboard's keymap were typed
// as it came: they are presses for the window that now has the focus, made
// once the modifiers that follow the enter say whether Alt is down.
void Keyboard::enter(NativeId window, const uint32_t* keys, size_t count) {
  pressTyped();
  focus_ = window;
  typedCount_ = keymapInBatch_ && window ? std::min(count, kMaxTyped) : 0;
  std::copy(keys, keys + typedCount_, typed_);
}

void Keyboard::pressTyped() {
  size_t count = typedCount_;
  typedCount_ = 0;
  for (size_t i = 0; i < count; ++i) send(typed_[i], true);
}

// What is held is released to the window that had it before the focus goes.
void Keyboard::leave() {
  if (!focus_) return;
  pressTyped();
  releaseHeld();
  focus_ = 0;
  left_ = true;
}

void Keyboard::key(uint32_t key, bool press) {
  pressTyped();
  send(key, press);
}

// The unshifted keysym of the key, as X11 reports it, makes the virtual key.
void Keyboard::send(uint32_t key, bool press) {
  if (!focus_ || !keymap_ || !state_) return;
  xkb_keycode_t keycode = key + kEvdevToXkb;
  xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
  const xkb_keysym_t* syms = nullptr;
  int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode,
                                               layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
  xkb_keysym_t keysym = count > 0 ? syms[0] : XKB_KEY_NoSymbol;
  InputMessage m = keys_.translate(keycode, keysym, press, modifierActive(XKB_MOD_NAME_ALT));
  sink_.keyMessage(focus_, m.message, m.wParam, m.lParam);
}

void Keyboard::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
  pressTyped();
}

// A keymap's arrival, like a leave, belongs to the batch it came in alone.
void Keyboard::endBatch() {
  pressTyped();
  left_ = false;
  keymapInBatch_ = false;
}

void Keyboard::releaseHeld() {
  for (unsigned code = kEvdevToXkb; code < 256; ++code)
    if (keys_.isDown(code)) send(code - kEvdevToXkb, false);
  keys_.releaseAll();  // also without a focus to tell
}

// A window that goes takes the focus with it; its keys are nobody's.
void Keyboard::forget(NativeId window) {
  if (window != focus_) return;
  focus_ = 0;
  typedCount_ = 0;
  keys_.releaseAll();
}

bool Keyboard::modifierActive(const char* name) const {
  return state_ && xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

bool Keyboard::shiftDown() const { return modifierActive(XKB_MOD_NAME_SHIFT); }
bool Keyboard::controlDown() const { return modifierActive(XKB_MOD_NAME_CTRL); }

void Keyboard::reset() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
  state_ = nullptr;
  keymap_ = nullptr;
  context_ = nullptr;
  keys_.releaseAll();
  focus_ = 0;
  typedCount_ = 0;
  keymapInBatch_ = false;
  left_ = false;
}

}  // namespace platform::wayland
