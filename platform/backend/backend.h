/*
 * backend.h: the small interface between the platform layer (kernel/, user/,
 * gdi/) and the native system.  Each backend lives in a folder of its own
 * and implements it; the product picks one from a table (name, when it
 * serves, its maker) kept beside the executable's start-up, and the tests and
 * tools install the headless simulator instead.  The layer above never sees a
 * native type; a window is named by its NativeId, which is also its HWND.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win32.h"

namespace platform {

using NativeId = uintptr_t;  // 0 is never a window

// A square icon image: size x size pixels 0xAARRGGBB, rows from the top.
struct NativeIcon {
  int size = 0;
  const uint32_t* argb = nullptr;
};

// What the layer asks of a new native window.
struct NativeWindowSpec {
  NativeId parent = 0;  // 0: a top-level window; else a child of this (possibly foreign) window
  NativeId owner = 0;   // a dialog's owner (WM_TRANSIENT_FOR on X11), or 0
  int x = 0, y = 0, width = 0, height = 0;  // client area, relative to the parent's client area
  const char* className = "";               // WM_CLASS on X11
  const char* title = "";                   // UTF-8; WM_NAME and _NET_WM_NAME on X11
  // The name and class by which the desktop knows the application, for a
  // window that is the application's rather than its class's (a dialog box):
  // WM_CLASS on X11.  Null: className stands for both.
  const char* appName = nullptr;
  const char* appClass = nullptr;
  const NativeIcon* icons = nullptr;  // a top-level window's icon in its sizes (_NET_WM_ICON)
  int iconCount = 0;
  bool saverFullScreen = false;  // WS_EX_TOPMOST popup: covers the screen, on top, grabs input
  bool dialog = false;           // a captioned dialog frame without a close box
  bool visible = true;
};

// Pixels handed to present(): 32-bit words 0x00RRGGBB, or 8-bit indices into
// the realised system palette on an 8-bit display.
struct PixelSpan {
  const void* pixels = nullptr;
  int strideBytes = 0;
  int bytesPerPixel = 4;  // 4 or 1
  int width = 0, height = 0;
};

// The layer's side: the backend turns native events into these calls.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // An input message for one of our windows (keyboard goes to the top-level
  // window; the layer routes it on to the focus window).
  virtual void input(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // A part of a window needs painting (Expose); null rect means all of it.
  virtual void invalidate(NativeId window, const RECT* rect) = 0;
  // A window, ours or foreign, has gone: its windows of ours are destroyed.
  virtual void vanished(NativeId window) = 0;
  // The system resumed from suspend.
  virtual void resumed() = 0;
  // The window manager asks a top-level window of ours to close (WM_CLOSE).
  virtual void closeRequested(NativeId window) = 0;
  // The display's monitors changed (one added, removed or moved): the layer
  // tells its top-level windows with WM_DISPLAYCHANGE.
  virtual void displayChanged() {}
};

// One monitor as the display lays it out: its rectangle in screen
// coordinates (those of windowRect) and its integer scale, 1 at 96 dpi.
struct NativeMonitor {
  RECT rect{};
  int scale = 1;
};
constexpr int kMaxMonitors = 16;

class Backend {
 public:
  virtual ~Backend() = default;

  // Clock and system.
  virtual DWORD tickCount() = 0;  // milliseconds, wrapping at 2^32
  virtual void localTime(SYSTEMTIME* time) = 0;
  virtual void sleep(DWORD milliseconds) = 0;  // the headless clock just moves on
  virtual bool isWin9xFamily() = 0;            // only the simulator can say yes
  virtual void beep() = 0;

  // Screen.
  virtual RECT screenRect() = 0;
  virtual int bitsPerPixel() = 0;  // 8 on an 8-bit colormapped display; 32 otherwise
  // Loads the 256-entry system palette into the display (8-bit only); false on failure.
  virtual bool setSystemPalette(const PALETTEENTRY* entries, int count) = 0;

  // Windows.
  virtual NativeId createWindow(const NativeWindowSpec& request) = 0;  // 0 on failure
  virtual void destroyWindow(NativeId window) = 0;
  virtual bool windowExists(NativeId window) = 0;            // ours or another client's
  virtual bool clientRect(NativeId window, RECT* rect) = 0;  // (0, 0, w, h)
  virtual bool windowRect(NativeId window, RECT* rect) = 0;  // screen coordinates
  virtual void showWindow(NativeId window, bool visible) = 0;
  virtual void setTitle(NativeId window, const char* utf8) = 0;
  virtual NativeId findWindow(const char* className, const char* title) = 0;  // any client's
  virtual bool raiseWindow(NativeId window) = 0;
  virtual NativeId foregroundWindow() = 0;

  // Waits until a native event arrives or the tick count reaches deadline
  // (when hasDeadline), and reports what arrived to sink.  Never busy-waits.
  virtual void waitEvents(bool hasDeadline, DWORD deadline, EventSink& sink) = 0;
  // Reports already pending events without waiting.
  virtual void pollEvents(EventSink& sink) = 0;

  // Output.
  virtual void present(NativeId window, int x, int y, const PixelSpan& span) = 0;
  virtual void flush() = 0;

  // Pointer.
  virtual POINT cursorPos() = 0;
  virtual void setCursorVisible(NativeId window, bool visible) = 0;

  // Called once by ExitProcess before the process ends.
  virtual void shutdown() = 0;

  // Optional hooks with a harmless default.
  // Writes up to capacity monitors, identical rectangles (clones) once, and
  // returns how many it wrote; a display that knows none is one monitor, the
  // screen, at scale 1.
  virtual int monitors(NativeMonitor* out, int capacity) {
    if (capacity < 1) return 0;
    out[0] = NativeMonitor{screenRect(), 1};
    return 1;
  }
  // SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, on): recorded by the simulator.
  virtual void screenSaverRunning(UINT on) { (void)on; }
  // Zero-filled pixel memory for a bitmap that present() can put without a
  // copy (shared with the X server); null: the layer uses its own memory.
  virtual void* allocatePixels(size_t bytes) {
    (void)bytes;
    return nullptr;
  }
  // Gives back memory from allocatePixels once nothing reads it any more.
  virtual void freePixels(void* pixels) { (void)pixels; }
  // Whether a DIB section gets pixel memory.  Only the simulator, when told
  // to, says no: the section is then made without any, its bits null.
  virtual bool grantsSectionMemory() { return true; }
  // Returns once the display has read everything put from this memory, so
  // that it can be written again.
  virtual void waitPixelsRead(const void* pixels) { (void)pixels; }
  // Fills area (client coordinates, clipped to the client area already) of
  // the window with one pixel value in present()'s format, as the display
  // can do without being sent the pixels; false: the layer presents them.
  virtual bool fill(NativeId window, const RECT& area, uint32_t value, int bytesPerPixel) {
    (void)window, (void)area, (void)value, (void)bytesPerPixel;
    return false;
  }
  // PostMessageA to another client's window; false where that cannot be done.
  virtual bool postForeign(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)window, (void)message, (void)wParam, (void)lParam;
    return false;
  }
};

// The backend in use.  The first call without an installed one makes the
// product's backend with the maker that start-up named.
Backend& CurrentBackend();
// Names how the product's backend is made; the executable's start-up does
// this, tests and tools install the simulator instead.
using BackendMaker = Backend* (*)();
void SetProductBackendMaker(BackendMaker maker);
// The product's backend as the environment and command line ask, from
// ProductBackends().
Backend* MakeProductBackend();
// Installs a backend (the headless simulator); the layer takes ownership.
void InstallBackend(Backend* backend);
// The backend in use, or null when none has been made yet (nothing is created).
Backend* InstalledBackend();

// What the choice of the product's backend reads: the environment's
// variables ("NAME=value", null-ended, as environ) and the command line
// after the program's name.
struct BackendEnvironment {
  const char* const* variables = nullptr;
  const char* arguments = "";
  const char* variable(const char* name) const;  // its value, or null when unset or empty
};
// One row of the product's table of backends: the name BROVELIN_BACKEND
// gives it, whether it serves this session when none is named, its maker.
struct BackendRow {
  const char* name;
  bool (*applies)(const BackendEnvironment& environment);
  Backend* (*make)();
};
// The row BROVELIN_BACKEND names, else the first row that applies, else the
// last (the fallback).  A name no row has is said once on stderr and ignored.
const BackendRow& ChooseBackend(std::span<const BackendRow> rows,
                                const BackendEnvironment& environment);
// The product's table, in order of preference (beside the executable's
// start-up, the one target that links every product backend).
std::span<const BackendRow> ProductBackends();

}  // namespace platform
