/*
 * wayland_input.cpp: the seat's keyboard and pointer as the messages the X11
 * backend makes.  Keys go to the Keyboard (wayland_keyboard.cpp), which
 * turns them into virtual keys for the window with the focus; buttons and the wheel become
 * mouse messages for the child window under the pointer.  Wayland tells a
 * client no global pointer position, so the cursor position is measured
 * from the first position a surface of ours learns: movement from there is
 * what ends a saver.  The cursor is hidden over a window that asks it.
 */
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/common/pointer.h"
#include "platform/backend/wayland/wayland_backend.h"

namespace platform::wayland {

namespace {

constexpr int kCursorSize = 24;

WaylandBackend& BackendOf(void* data) { return *static_cast<WaylandBackend*>(data); }

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  BackendOf(data).keymap(format, fd, size);
}
void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
  BackendOf(data).keyboardEnter(surface, keys);
}
void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  BackendOf(data).keyboardLeave();
}
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  BackendOf(data).key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  BackendOf(data).modifiers(depressed, latched, locked, group);
}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  BackendOf(data).pointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  BackendOf(data).pointerLeave();
}
void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  BackendOf(data).pointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  BackendOf(data).pointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void OnPointerAxis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  BackendOf(data).pointerAxis(axis, wl_fixed_to_double(value));
}
void OnPointerFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {
    OnPointerEnter, OnPointerLeave, OnPointerMotion, OnPointerButton, OnPointerAxis,
    OnPointerFrame, OnAxisSource,   OnAxisStop,      OnAxisDiscrete,  OnAxisValue120};

}  // namespace

void WaylandBackend::seatCapabilities(uint32_t capabilities) {
  bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (hasKeyboard && !keyboard_) {
    // Asked for at once: a keyboard that arrives typing tells only those
    // who have bound it what it types.
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    wl_display_flush(display_);
  } else if (!hasKeyboard && keyboard_) {
    keys_.leave();  // in case the compositor said no leave before
    wl_keyboard_release(keyboard_);
    keyboard_ = nullptr;
  }
  if (hasPointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!hasPointer && pointer_) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    pointerSurface_ = nullptr;
  }
}

// A keymap the compositor shares with us (a virtual keyboard brings its own).
void WaylandBackend::keymap(uint32_t format, int fd, uint32_t size) {
  void* text = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                   ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                   : MAP_FAILED;
  close(fd);
  if (text == MAP_FAILED) return;
  keys_.keymap(static_cast<const char*>(text), size);
  munmap(text, size);
}

void WaylandBackend::keyboardEnter(wl_surface* surface, wl_array* keys) {
  Surface* ours = surfaceOf(surface);
  keys_.enter(ours ? ours->window->id : 0, static_cast<const uint32_t*>(keys->data),
              keys->size / sizeof(uint32_t));
}

void WaylandBackend::keyboardLeave() { keys_.leave(); }

void WaylandBackend::key(uint32_t keycode, bool press) { keys_.key(keycode, press); }

void WaylandBackend::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                               uint32_t group) {
  keys_.modifiers(depressed, latched, locked, group);
}

void WaylandBackend::keyMessage(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) {
  queue(Pending::Input, window, message, wParam, lParam);
}

Surface* WaylandBackend::surfaceOf(wl_surface* surface) {
  if (!surface) return nullptr;
  for (auto& [id, window] : windows_)
    for (auto& ours : window->surfaces)
      if (ours->surface == surface) return ours.get();
  return nullptr;
}

// The first position learned is where later movement is measured from.
void WaylandBackend::pointerEnter(uint32_t serial, wl_surface* surface, double x, double y) {
  pointerSurface_ = surfaceOf(surface);
  pointerSerial_ = serial;
  pointerWindow_ = pointerSurface_ ? pointerSurface_->window->id : 0;
  learnPointer(x, y);
  applyCursor();
}

// The position in the surface, and on the screen from the first one learned.
void WaylandBackend::learnPointer(double x, double y) {
  pointerX_ = static_cast<int>(std::floor(x));
  pointerY_ = static_cast<int>(std::floor(y));
  if (!pointerSurface_) return;
  RECT screen = screenRect();
  int globalX = pointerX_ + pointerSurface_->originX + screen.left;
  int globalY = pointerY_ + pointerSurface_->originY + screen.top;
  if (!pointerKnown_) {
    firstX_ = globalX;
    firstY_ = globalY;
    pointerKnown_ = true;
  }
  cursor_ = POINT{globalX - firstX_, globalY - firstY_};
}

void WaylandBackend::pointerLeave() {
  pointerSurface_ = nullptr;
  pointerWindow_ = 0;
}

void WaylandBackend::pointerMotion(double x, double y) {
  learnPointer(x, y);
  WindowRecord* top = recordOf(pointerWindow_);
  if (!top || !pointerSurface_) return;
  int localX = 0, localY = 0;
  NativeId target = windowAt(*top, pointerX_ + pointerSurface_->originX,
                             pointerY_ + pointerSurface_->originY, &localX, &localY);
  queue(Pending::Input, target, WM_MOUSEMOVE, buttonState(), MAKELPARAM(localX, localY));
}

void WaylandBackend::pointerButton(uint32_t button, bool press) {
  static constexpr uint32_t kButtons[kPointerButtons] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
  auto index = std::find(std::begin(kButtons), std::end(kButtons), button) - std::begin(kButtons);
  WindowRecord* top = recordOf(pointerWindow_);
  if (index >= kPointerButtons || !top || !pointerSurface_) return;
  int localX = 0, localY = 0;
  NativeId target = windowAt(*top, pointerX_ + pointerSurface_->originX,
                             pointerY_ + pointerSurface_->originY, &localX, &localY);
  InputMessage m =
      ButtonMessage(static_cast<int>(index), press, buttonState(), POINT{localX, localY});
  buttons_ = press ? buttons_ | ButtonFlag(static_cast<int>(index))
                   : buttons_ & ~ButtonFlag(static_cast<int>(index));
  queue(Pending::Input, target, m.message, m.wParam, m.lParam);
}

// The wheel goes to the top-level window with the position on the screen.
void WaylandBackend::pointerAxis(uint32_t axis, double value) {
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || value == 0 || !pointerWindow_) return;
  InputMessage m = WheelMessage(value < 0, buttonState(), cursorPos());
  queue(Pending::Input, pointerWindow_, m.message, m.wParam, m.lParam);
}

WPARAM WaylandBackend::buttonState() const {
  WPARAM flags = buttons_;
  if (keys_.shiftDown()) flags |= MK_SHIFT;
  if (keys_.controlDown()) flags |= MK_CONTROL;
  return flags;
}

// The topmost visible child under (x, y) of the top-level window, found as
// X11 finds the window an event belongs to, and the point in its client area.
NativeId WaylandBackend::windowAt(WindowRecord& topLevel, int x, int y, int* localX, int* localY) {
  POINT local;
  NativeId at = children_.windowAt(topLevel.id, POINT{x, y}, &local);
  *localX = local.x;
  *localY = local.y;
  return at;
}

// Measured from the first position learned, in the compositor's space.
POINT WaylandBackend::cursorPos() { return cursor_; }

void WaylandBackend::setCursorVisible(NativeId id, bool visible) {
  WindowRecord* window = recordOf(id);
  if (!window) return;
  window->cursorHidden = !visible;
  if (pointerWindow_ == id) applyCursor();
}

// No cursor over a window that hides it; the theme's arrow over the others.
void WaylandBackend::applyCursor() {
  WindowRecord* window = recordOf(pointerWindow_);
  if (!pointer_ || !window) return;
  if (window->cursorHidden) {
    wl_pointer_set_cursor(pointer_, pointerSerial_, nullptr, 0, 0);
    return;
  }
  if (!cursorTheme_) cursorTheme_ = wl_cursor_theme_load(nullptr, kCursorSize, shm_);
  wl_cursor* arrow = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr") : nullptr;
  if (!arrow || arrow->image_count == 0) return;
  wl_cursor_image* image = arrow->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(cursorSurface_);
  wl_pointer_set_cursor(pointer_, pointerSerial_, cursorSurface_,
                        static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
}

}  // namespace platform::wayland
