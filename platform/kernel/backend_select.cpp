/*
 * backend_select.cpp: which backend the layer talks to.
 *
 * Tests and tools install the headless simulator before anything else.  The
 * product installs nothing, so the first call makes the product backend:
 * Wayland in a Wayland session, X11 otherwise.  A preview and xscreensaver's
 * window are X windows, so those always go to X11, which without a display
 * says so in one line and ends.  When no backend can be had, a "no display"
 * backend stands in: it creates no window, so every mode that needs one ends
 * at once with its documented failure.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/internal.h"

namespace platform {
namespace {

// No display: the real clock, the real local time, and no windows at all.
class NoDisplayBackend final : public Backend {
 public:
  DWORD tickCount() override { return SystemTickCount(); }
  void localTime(SYSTEMTIME* out) override { SystemLocalTime(out); }
  void sleep(DWORD ms) override { SystemSleep(ms); }
  bool isWin9xFamily() override { return false; }
  void beep() override {}
  RECT screenRect() override { return RECT{0, 0, 0, 0}; }
  int bitsPerPixel() override { return 32; }
  bool setSystemPalette(const PALETTEENTRY*, int) override { return false; }
  NativeId createWindow(const NativeWindowSpec&) override {
    if (!warned_) std::fprintf(stderr, "brovelin: cannot open display\n");
    warned_ = true;
    return 0;
  }
  void destroyWindow(NativeId) override {}
  bool windowExists(NativeId) override { return false; }
  bool clientRect(NativeId, RECT*) override { return false; }
  bool windowRect(NativeId, RECT*) override { return false; }
  void showWindow(NativeId, bool) override {}
  void setTitle(NativeId, const char*) override {}
  NativeId findWindow(const char*, const char*) override { return 0; }
  bool raiseWindow(NativeId) override { return false; }
  NativeId foregroundWindow() override { return 0; }
  // Nothing can ever arrive; only a timer's deadline ends the wait.
  void waitEvents(bool hasDeadline, DWORD deadline, EventSink&) override {
    if (!hasDeadline) {
      SystemSleep(1000);
      return;
    }
    int32_t left = static_cast<int32_t>(deadline - tickCount());
    if (left > 0) SystemSleep(static_cast<DWORD>(left));
  }
  void pollEvents(EventSink&) override {}
  void present(NativeId, int, int, const PixelSpan&) override {}
  void flush() override {}
  POINT cursorPos() override { return POINT{0, 0}; }
  void setCursorVisible(NativeId, bool) override {}
  void shutdown() override {}

 private:
  bool warned_ = false;
};

bool Set(const char* value) { return value && *value; }

// Does the command line's first argument ask for a preview ("/p N", "-l N")?
bool CommandLineAsksPreview() {
  const char* p = GetCommandLineA();
  if (*p == '"') {  // argv[0], which we quoted ourselves
    p = strchr(p + 1, '"');
    if (!p) return false;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  while (*p == '/' || *p == '-') ++p;
  return *p == 'p' || *p == 'P' || *p == 'l' || *p == 'L';
}

// The backend the environment asks for; an unknown BROVELIN_BACKEND is said
// once and otherwise ignored.
Backend* MakeProductBackend() {
  BackendEnvironment environment;
  environment.forced = getenv("BROVELIN_BACKEND");
  environment.waylandDisplay = getenv("WAYLAND_DISPLAY");
  environment.hackWindow = getenv("XSCREENSAVER_WINDOW");
  environment.previewSwitch = CommandLineAsksPreview();
  if (Set(environment.forced) && strcmp(environment.forced, "x11") != 0 && strcmp(environment.forced, "wayland") != 0)
    std::fprintf(stderr, "brovelin: BROVELIN_BACKEND \"%s\" is neither x11 nor wayland\n", environment.forced);
  return ChooseBackend(environment) == BackendKind::Wayland ? CreateWaylandBackend() : CreateX11Backend();
}

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

// A forced choice wins; X windows (a preview's parent, xscreensaver's
// window) need X11; a Wayland session gets Wayland; anything else X11.
BackendKind ChooseBackend(const BackendEnvironment& environment) {
  if (Set(environment.forced) && strcmp(environment.forced, "x11") == 0) return BackendKind::X11;
  if (Set(environment.forced) && strcmp(environment.forced, "wayland") == 0) return BackendKind::Wayland;
  if (environment.previewSwitch || Set(environment.hackWindow)) return BackendKind::X11;
  return Set(environment.waylandDisplay) ? BackendKind::Wayland : BackendKind::X11;
}

// The installed backend; the first call without one makes the product's
// backend, or the no-display stand-in when that cannot be had.
Backend& CurrentBackend() {
  std::unique_ptr<Backend>& backend = Installed();
  if (!backend) backend.reset(MakeProductBackend());
  if (!backend) backend = std::make_unique<NoDisplayBackend>();
  return *backend;
}

// Replaces the backend in use; the old one is deleted.
void InstallBackend(Backend* backend) { Installed().reset(backend); }

// The backend in use, or null: never makes one.
Backend* InstalledBackend() { return Installed().get(); }

}  // namespace platform
