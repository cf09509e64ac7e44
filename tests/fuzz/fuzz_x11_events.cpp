/*
 * fuzz_x11_events.cpp: the X11 backend's translation of the events it
 * reads, without a display.  The input describes a few windows of ours
 * (their kinds and parents) and foreign preview parents, then a run of
 * synthetic XEvent structs with arbitrary fields.  They go through the
 * backend's own dispatch, and what comes out must name only windows of ours
 * or watched ones, with message values the layer knows and each vanished
 * window reported at most once.
 *
 * Events that need the server in their handling (MapNotify's grab, motion
 * compression, ClientMessage atoms, VisibilityNotify's raise) are left out.
 * The two Xlib calls the remaining handlers make are answered here: the
 * keysym of a key code comes from a table the input fills, and the input
 * focus is a window the input names.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/x11/x11_backend.h"
#include "tests/fuzz/fuzz_input.h"

namespace platform::x11 {

// What the target reaches inside the backend: its records and its dispatch.
class X11EventProbe {
 public:
  static void addWindow(X11Backend& backend, Window window, const WindowRecord& rec) {
    backend.windows_[window] = rec;
  }
  static void watchForeign(X11Backend& backend, Window window) {
    backend.watchedForeign_.insert(window);
  }
  static bool isOurs(X11Backend& backend, Window window) { return backend.isOurs(window); }
  static void reportVanished(X11Backend& backend, EventSink& sink) { backend.reportVanished(sink); }
  static void dispatch(X11Backend& backend, XEvent& event, EventSink& sink) {
    backend.dispatch(event, sink);
  }
};

}  // namespace platform::x11

namespace {

using platform::x11::X11EventProbe;

KeySym gKeysyms[256];
Window gFocus = 0;

using platform::x11::WindowKind;

// Every message dispatch may make, with the wParam forms each allows.
bool KnownMessage(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_ACTIVATEAPP: return true;
    default: return false;
  }
}

class CheckingSink final : public platform::EventSink {
 public:
  explicit CheckingSink(platform::x11::X11Backend& backend) : backend_(backend) {}
  void input(platform::NativeId window, UINT message, WPARAM wParam, LPARAM) override {
    if (!X11EventProbe::isOurs(backend_, Window(window))) fuzz::Fail("input for a window not ours");
    if (!KnownMessage(message)) fuzz::Fail("unknown input message");
    if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP) &&
        (wParam == 0 || wParam > 0xFF))
      fuzz::Fail("virtual key out of range");
  }
  void invalidate(platform::NativeId window, const RECT* rect) override {
    if (!X11EventProbe::isOurs(backend_, Window(window)))
      fuzz::Fail("invalidation of a window not ours");
    if (rect && (rect->right < rect->left || rect->bottom < rect->top))
      fuzz::Fail("inverted invalid rectangle");
  }
  void vanished(platform::NativeId window) override {
    if (!reported_.insert(window).second) fuzz::Fail("a window vanished twice");
  }
  void resumed() override {}
  void closeRequested(platform::NativeId) override {}

 private:
  platform::x11::X11Backend& backend_;
  std::set<platform::NativeId> reported_;
};

// Window ids come from small ranges so events hit the recorded windows: ours
// in one, the foreign preview parents (never ours) in another.
Window SmallWindow(uint8_t b) { return b & 0x80 ? 0x300000 + (b % 3) : 0x200000 + (b % 12); }
Window OurWindow(uint8_t b) { return 0x200000 + (b % 12); }
Window ForeignWindow(uint8_t b) { return 0x300000 + (b % 3); }

void AddWindows(platform::x11::X11Backend& backend, fuzz::Input& in) {
  const int count = in.byte() % 8;
  for (int i = 0; i < count; ++i) {
    const Window window = OurWindow(in.byte());
    platform::x11::WindowRecord rec;
    rec.kind = static_cast<WindowKind>(in.byte() % 6);
    rec.parent = SmallWindow(in.byte());
    rec.dead = in.byte() & 1;
    X11EventProbe::addWindow(backend, window, rec);
  }
  for (int i = in.byte() % 3; i > 0; --i)
    X11EventProbe::watchForeign(backend, ForeignWindow(in.byte()));
}

XEvent MakeEvent(fuzz::Input& in) {
  static const int kTypes[] = {KeyPress, KeyRelease,    ButtonPress,     ButtonRelease, Expose,
                               FocusOut, DestroyNotify, ConfigureNotify, UnmapNotify};
  XEvent event = {};
  event.type = kTypes[in.byte() % 9];
  const Window window = SmallWindow(in.byte());
  const uint32_t a = in.word(), b = in.word(), c = in.word();
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      event.xkey.window = window;
      event.xkey.keycode = a;
      event.xkey.state = b;
      break;
    case ButtonPress:
    case ButtonRelease:
      event.xbutton.window = window;
      event.xbutton.button = a % 16;
      event.xbutton.state = b;
      event.xbutton.x = int16_t(c);
      event.xbutton.y = int16_t(c >> 16);
      event.xbutton.x_root = int(a >> 8);
      event.xbutton.y_root = int(b >> 8);
      break;
    case Expose:
      event.xexpose.window = window;
      event.xexpose.x = int16_t(a);
      event.xexpose.y = int16_t(a >> 16);
      event.xexpose.width = uint16_t(b);
      event.xexpose.height = uint16_t(b >> 16);
      break;
    case FocusOut:
      event.xfocus.window = window;
      event.xfocus.mode = int(a % 4);
      event.xfocus.detail = int(b % 8);
      gFocus = SmallWindow(uint8_t(c));
      break;
    case DestroyNotify: event.xdestroywindow.window = window; break;
    case ConfigureNotify:
      event.xconfigure.window = window;
      event.xconfigure.width = int(a);
      event.xconfigure.height = int(b);
      break;
    default: event.xany.window = window; break;
  }
  if (event.xany.window == 0) event.xany.window = window;
  return event;
}

}  // namespace

// The two Xlib calls the handlers make, answered without a server.
extern "C" KeySym XLookupKeysym(XKeyEvent* key, int) { return gKeysyms[key->keycode & 0xFF]; }
extern "C" int XGetInputFocus(Display*, Window* focus, int* revert) {
  *focus = gFocus;
  *revert = 0;
  return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  for (int i = in.byte() % 8; i > 0; --i) {
    const uint8_t code = in.byte();
    gKeysyms[code] = in.word();
  }
  platform::x11::X11Backend backend;
  AddWindows(backend, in);
  CheckingSink sink(backend);
  for (int i = 0; i < 32 && !in.done(); ++i) {
    if (in.byte() % 8 == 0) {  // the error handler saw a BadWindow for this id
      backend.noteWindowError(SmallWindow(in.byte()), BadWindow, 0);
      X11EventProbe::reportVanished(backend, sink);
      continue;
    }
    XEvent event = MakeEvent(in);
    X11EventProbe::dispatch(backend, event, sink);
  }
  for (auto& k : gKeysyms) k = 0;
  return 0;
}
