/*
 * x11_backend.cpp: the X11 backend's connection to the display and to the
 * system: opening the display on first use, the error handlers that keep a
 * vanished foreign window from ending the process, SIGTERM, the clock, the
 * screen and its palette, and the orderly end.
 */
#include "platform/backend/x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend/x11/x11_signals.h"
#include "platform/internal.h"

namespace platform::x11 {

namespace {

X11Backend* gBackend = nullptr;

// The error trap's state: only one trap is open at a time.
struct TrapState {
  bool active = false;
  unsigned long firstSerial = 0;
  int code = 0;
};
TrapState gTrap;

// Errors never end the process: a foreign window may vanish at any moment, and
// what failed is reported through the trap or as the window's destruction.
int OnXError(Display*, XErrorEvent* error) {
  if (gTrap.active && error->serial >= gTrap.firstSerial && gTrap.code == 0) gTrap.code = error->error_code;
  if (gBackend) gBackend->noteWindowError(error->resourceid, error->error_code, error->serial);
  return 0;
}

// The server has gone: nothing can be shown any more, so end quietly.  The
// shared-memory segment was marked for removal when it was attached.
int OnXIOError(Display*) { _exit(1); }

long MillisecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);  // earlier errors belong to someone else
  gTrap.active = true;
  gTrap.firstSerial = NextRequest(display_);
  gTrap.code = 0;
}

ErrorTrap::~ErrorTrap() {
  if (!finished_) finish();
}

int ErrorTrap::finish() {
  XSync(display_, False);
  finished_ = true;
  gTrap.active = false;
  return gTrap.code;
}

Window ParseWindowVariable(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = strtoull(text, &end, 0);
  while (end && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
  if (errno || !end || *end || value > 0x1FFFFFFFull) return 0;  // X ids have their top 3 bits clear
  return static_cast<Window>(value);
}

X11Backend::X11Backend() {
  gBackend = this;
  lastBootOffsetMs_ = boottimeOffsetMs();
}

X11Backend::~X11Backend() {
  shutdown();
  if (gBackend == this) gBackend = nullptr;
}

// Opens the display once; without one the process ends with a message.
Display* X11Backend::display() {
  if (!display_) openDisplay();
  return display_;
}

void X11Backend::openDisplay() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    fprintf(stderr, "brovelin: cannot open display \"%s\"\n", XDisplayName(nullptr));
    exit(1);
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display_, True, &supported);  // repeats come as presses alone
  int major = 0, minor = 0;
  Bool pixmaps = False;
  shmAvailable_ = XShmQueryVersion(display_, &major, &minor, &pixmaps);
  InstallTerminationHandler();
  readHackWindow();
}

// XSCREENSAVER_WINDOW makes us an xscreensaver hack drawing into that window.
void X11Backend::readHackWindow() {
  const char* text = getenv("XSCREENSAVER_WINDOW");
  if (!text) return;
  Window window = ParseWindowVariable(text);
  XWindowAttributes attributes;
  if (window && XGetWindowAttributes(display_, window, &attributes)) {
    hackWindow_ = window;
    return;
  }
  hackInvalid_ = true;
  fprintf(stderr, "brovelin: XSCREENSAVER_WINDOW \"%s\" names no window\n", text);
}

Atom X11Backend::atom(const char* name) {
  auto found = atoms_.find(name);
  if (found != atoms_.end()) return found->second;
  Atom value = XInternAtom(display(), name, False);
  atoms_[name] = value;
  return value;
}

// CLOCK_MONOTONIC in milliseconds, wrapping at 2^32 like GetTickCount.
DWORD X11Backend::tickCount() { return SystemTickCount(); }

// The local wall-clock time, to the millisecond.
void X11Backend::localTime(SYSTEMTIME* time) { SystemLocalTime(time); }

// Sleeps in real time; 0 only yields the processor.
void X11Backend::sleep(DWORD milliseconds) { SystemSleep(milliseconds); }

// The server's bell at its default volume.
void X11Backend::beep() {
  XBell(display(), 0);
  XFlush(display_);
}

// The X screen, or xscreensaver's window when we run as its hack.
RECT X11Backend::screenRect() {
  Display* dpy = display();
  XWindowAttributes attributes;
  if (hackWindow_ && XGetWindowAttributes(dpy, hackWindow_, &attributes))
    return RECT{0, 0, attributes.width, attributes.height};
  return RECT{0, 0, DisplayWidth(dpy, screen_), DisplayHeight(dpy, screen_)};
}

// 8 on an 8-bit colormapped visual, where pixels are palette indices.
int X11Backend::bitsPerPixel() {
  Visual* visual = DefaultVisual(display(), screen_);
  bool mapped = visual->c_class == PseudoColor || visual->c_class == GrayScale ||
                visual->c_class == StaticColor || visual->c_class == StaticGray;
  return mapped && DefaultDepth(display_, screen_) == 8 ? 8 : 32;
}

// Loads the entries into a private colormap that all our windows use, so
// that a pixel value is an index into the given palette.
bool X11Backend::setSystemPalette(const PALETTEENTRY* entries, int count) {
  Display* dpy = display();
  Visual* visual = DefaultVisual(dpy, screen_);
  if (bitsPerPixel() != 8 || visual->c_class != PseudoColor) return false;
  if (!paletteMap_) paletteMap_ = XCreateColormap(dpy, root_, visual, AllocAll);
  std::vector<XColor> colors;
  for (int i = 0; i < count && i < visual->map_entries; ++i) {
    XColor color{};
    color.pixel = static_cast<unsigned long>(i);
    color.red = static_cast<unsigned short>(entries[i].peRed * 257);
    color.green = static_cast<unsigned short>(entries[i].peGreen * 257);
    color.blue = static_cast<unsigned short>(entries[i].peBlue * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    colors.push_back(color);
  }
  XStoreColors(dpy, paletteMap_, colors.data(), static_cast<int>(colors.size()));
  for (auto& [window, rec] : windows_) applyColormap(window);
  XInstallColormap(dpy, paletteMap_);  // no window manager may be there to do it
  XFlush(dpy);
  return true;
}

// Gives back the grabs, the windows and the segment, and closes the display.
// After SIGTERM nothing is sent: the server may not answer, and it frees all
// of it with the connection anyway.
void X11Backend::shutdown() {
  if (shutDown_ || !display_ || TerminationRequested()) return;
  shutDown_ = true;
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  for (auto& [window, rec] : windows_)
    if (rec.kind == WindowKind::Hack) XSelectInput(display_, window, NoEventMask);
  releaseImage();
  for (auto& [address, segment] : segments_) {  // the mappings stay until the bitmaps go
    dropSegmentImage(segment);
    XShmDetach(display_, &segment.shm);
  }
  if (fillGc_) XFreeGC(display_, fillGc_);
  if (blankCursor_) XFreeCursor(display_, blankCursor_);
  if (paletteMap_) XFreeColormap(display_, paletteMap_);
  XCloseDisplay(display_);
  display_ = nullptr;
  windows_.clear();
}

void X11Backend::noteWindowError(XID resource, unsigned char errorCode, unsigned long) {
  if (errorCode != BadWindow && errorCode != BadDrawable) return;
  if (watchedForeign_.count(resource)) vanished_.push_back(resource);
}

long X11Backend::boottimeOffsetMs() { return MillisecondsOf(CLOCK_BOOTTIME) - MillisecondsOf(CLOCK_MONOTONIC); }

}  // namespace platform::x11

namespace platform {

// The product's backend; it touches the display only when first asked to.
Backend* CreateX11Backend() { return new x11::X11Backend(); }

}  // namespace platform
