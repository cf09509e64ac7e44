/*
 * backend_select.cpp: which backend the layer talks to.
 *
 * Tests and tools install the headless simulator before anything else.  The
 * product installs nothing, so the first call makes the X11 backend.  When no
 * display can be had, a "no display" backend stands in: it creates no window,
 * so every mode that needs one ends at once with its documented failure.
 */
#include <cstdio>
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

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

// The installed backend; the first call without one makes the X11 backend,
// or the no-display stand-in when that cannot be had.
Backend& CurrentBackend() {
  std::unique_ptr<Backend>& backend = Installed();
  if (!backend) backend.reset(CreateX11Backend());
  if (!backend) backend = std::make_unique<NoDisplayBackend>();
  return *backend;
}

// Replaces the backend in use; the old one is deleted.
void InstallBackend(Backend* backend) { Installed().reset(backend); }

// The backend in use, or null: never makes one.
Backend* InstalledBackend() { return Installed().get(); }

}  // namespace platform
