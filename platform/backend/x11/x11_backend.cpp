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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend/color_match.h"
#include "platform/backend/common/termination.h"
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
  if (gTrap.active && error->serial >= gTrap.firstSerial && gTrap.code == 0)
    gTrap.code = error->error_code;
  if (gBackend) gBackend->noteWindowError(error->resourceid, error->error_code, error->serial);
  return 0;
}

// The server has gone: nothing can be shown any more, so end quietly.  The
// shared-memory segment was marked for removal when it was attached.
int OnXIOError(Display*) { _exit(1); }

// Pixel i for index i: what a colormap of our own holds.
void FillWithIndices(uint8_t (&pixelOf)[256]) {
  for (int i = 0; i < 256; ++i) pixelOf[i] = static_cast<uint8_t>(i);
}

uint32_t RgbOf(const PALETTEENTRY& entry) {
  return static_cast<uint32_t>(entry.peRed) << 16 | static_cast<uint32_t>(entry.peGreen) << 8 |
         entry.peBlue;
}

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
  // strtoull would take blanks, a sign and a negation that wraps; an id is digits.
  if (!text || *text < '0' || *text > '9') return 0;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = strtoull(text, &end, 0);
  while (end && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
  if (errno || !end || *end || value > 0x1FFFFFFFull)
    return 0;  // X ids have their top 3 bits clear
  return static_cast<Window>(value);
}

uint32_t GreyOf(const PALETTEENTRY& entry) {
  const uint32_t level =
      (299u * entry.peRed + 587u * entry.peGreen + 114u * entry.peBlue + 500u) / 1000u;
  return level * 0x010101u;
}

void MatchPaletteToCells(const PALETTEENTRY* entries, int count, const uint32_t* cells,
                         int cellCount, bool grey, uint8_t* pixelOf) {
  for (int i = 0; i < count; ++i) {
    const uint32_t wanted = grey ? GreyOf(entries[i]) : RgbOf(entries[i]);
    pixelOf[i] = static_cast<uint8_t>(NearestIndex(cells, cellCount, wanted));
  }
}

X11Backend::X11Backend() {
  gBackend = this;
  FillWithIndices(pixelOfIndex_);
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
  // Asked first, so that a server without it draws no message from Xlib.
  shmAvailable_ =
      XShmQueryExtension(display_) && XShmQueryVersion(display_, &major, &minor, &pixmaps);
  InstallTerminationHandler();
  watchDisplayChanges();
  readHackWindow();
}

// XSCREENSAVER_WINDOW makes us an xscreensaver hack drawing into that window;
// an empty value is no window, as if it were unset.
void X11Backend::readHackWindow() {
  const char* text = getenv("XSCREENSAVER_WINDOW");
  if (!text || !*text) return;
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

// Shows the entries as the display allows: in a colormap of our own where
// its cells can be written, through the nearest fixed cells elsewhere.
bool X11Backend::setSystemPalette(const PALETTEENTRY* entries, int count) {
  if (bitsPerPixel() != 8 || !entries) return false;
  Visual* visual = DefaultVisual(display_, screen_);
  count = std::clamp(count, 0, 256);
  if (visual->c_class == PseudoColor || visual->c_class == GrayScale) {
    storePalette(visual, entries, count);
  } else {
    matchPalette(visual, entries, count);
  }
  XFlush(display_);
  return true;
}

// A private colormap that all our windows use, cell i holding entry i (its
// grey on a GrayScale visual), so that a pixel value is the palette index.
void X11Backend::storePalette(Visual* visual, const PALETTEENTRY* entries, int count) {
  if (!paletteMap_) paletteMap_ = XCreateColormap(display_, root_, visual, AllocAll);
  const bool grey = visual->c_class == GrayScale;
  std::vector<XColor> colors;
  for (int i = 0; i < count && i < visual->map_entries; ++i) {
    const uint32_t rgb = grey ? GreyOf(entries[i]) : RgbOf(entries[i]);
    XColor color{};
    color.pixel = static_cast<unsigned long>(i);
    color.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 257);
    color.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    colors.push_back(color);
  }
  XStoreColors(display_, paletteMap_, colors.data(), static_cast<int>(colors.size()));
  for (auto& [window, rec] : windows_) applyColormap(window);
  XInstallColormap(display_, paletteMap_);  // no window manager may be there to do it
  FillWithIndices(pixelOfIndex_);
  pixelsAreIndices_ = true;
}

// The default colormap of a static visual is fixed: each palette index is
// shown by the cell nearest to its colour.
void X11Backend::matchPalette(Visual* visual, const PALETTEENTRY* entries, int count) {
  const int cellCount = std::clamp(visual->map_entries, 1, 256);
  std::vector<XColor> cells(static_cast<size_t>(cellCount));
  for (int i = 0; i < cellCount; ++i)
    cells[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
  XQueryColors(display_, DefaultColormap(display_, screen_), cells.data(), cellCount);
  std::vector<uint32_t> cellRgb;
  for (const XColor& cell : cells)
    cellRgb.push_back(static_cast<uint32_t>(cell.red >> 8) << 16 |
                      static_cast<uint32_t>(cell.green >> 8) << 8 |
                      static_cast<uint32_t>(cell.blue >> 8));
  std::fill_n(pixelOfIndex_, 256, uint8_t{0});
  MatchPaletteToCells(entries, count, cellRgb.data(), cellCount, visual->c_class == StaticGray,
                      pixelOfIndex_);
  pixelsAreIndices_ = false;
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

long X11Backend::boottimeOffsetMs() {
  return MillisecondsOf(CLOCK_BOOTTIME) - MillisecondsOf(CLOCK_MONOTONIC);
}

}  // namespace platform::x11

namespace platform {

// The product's backend; it touches the display only when first asked to.
Backend* CreateX11Backend() { return new x11::X11Backend(); }

}  // namespace platform
