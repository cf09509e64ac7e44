/*
 * x11_monitors.cpp: the monitors of the X screen and their changes.  The
 * heads come from Xinerama, which a modern server answers from RandR; cloned
 * outputs report the same rectangle and count once.  The scale is the one the
 * desktop states for its toolkits, Xft.dpi in the root's RESOURCE_MANAGER.
 * RandR's screen change and a new RESOURCE_MANAGER read the list again; the
 * full-screen window follows the root's new size, and the layer is told.
 */
#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {

namespace {

constexpr double kDpiPerStep = 96.0;
constexpr int kMaxScale = 4;
constexpr long kMaxResourceLongs = 1 << 20;  // 4 MB of resources: far beyond any desktop's
constexpr char kDpiResource[] = "Xft.dpi";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A plain decimal number ("96", "192.5"), read without the locale's help;
// -1 for anything else.  Trailing blanks are allowed.
double ParseDpi(const char* text, const char* end) {
  double value = 0, unit = 1;
  bool digits = false, fraction = false;
  for (; text < end && !IsBlank(*text); ++text) {
    if (*text == '.' && !fraction) {
      fraction = true;
    } else if (*text >= '0' && *text <= '9') {
      digits = true;
      if (fraction) unit /= 10;
      value = fraction ? value + (*text - '0') * unit : value * 10 + (*text - '0');
    } else {
      return -1;
    }
  }
  while (text < end && IsBlank(*text)) ++text;
  return digits && text == end ? value : -1;
}

// The dpi that one line states, or -1 when the line is about something else
// or names Xft.dpi with a value that is no number, which is passed over.
double DpiOfLine(const char* line, const char* end) {
  while (line < end && IsBlank(*line)) ++line;
  const size_t nameLength = sizeof kDpiResource - 1;
  if (static_cast<size_t>(end - line) < nameLength || memcmp(line, kDpiResource, nameLength) != 0)
    return -1;
  line += nameLength;
  while (line < end && IsBlank(*line)) ++line;
  if (line == end || *line != ':') return -1;
  ++line;
  while (line < end && IsBlank(*line)) ++line;
  return ParseDpi(line, end);
}

}  // namespace

int ScaleForDpi(double dpi) {
  if (!(dpi > 0)) return 1;
  const double steps = dpi / kDpiPerStep;
  if (steps >= kMaxScale) return kMaxScale;
  int scale = static_cast<int>(std::floor(steps));
  if (steps - scale > 0.5) ++scale;  // a tie (1.5, 2.5) stays below
  return std::clamp(scale, 1, kMaxScale);
}

int ScaleFromResources(const char* text, size_t length) {
  if (!text) return 1;
  const char* end = text + length;
  double dpi = -1;
  for (const char* line = text; line < end;) {
    const char* lineEnd =
        static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (!lineEnd) lineEnd = end;
    const char* content = lineEnd;
    while (content > line && content[-1] == '\r') --content;
    const double stated = DpiOfLine(line, content);
    if (stated >= 0) dpi = stated;
    line = lineEnd + 1;
  }
  return ScaleForDpi(dpi);
}

int DistinctMonitors(const RECT* rects, int count, const RECT& root, int scale, NativeMonitor* out,
                     int capacity) {
  if (capacity < 1) return 0;
  int written = 0;
  for (int i = 0; i < count && written < capacity; ++i) {
    const RECT& rect = rects[i];
    if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
    bool seen = false;
    for (int j = 0; j < written && !seen; ++j) seen = SameRect(out[j].rect, rect);
    if (!seen) out[written++] = NativeMonitor{rect, scale};
  }
  if (written == 0) out[written++] = NativeMonitor{root, scale};
  return written;
}

// The monitors as last read, in root coordinates, clones once.
int X11Backend::monitors(NativeMonitor* out, int capacity) {
  display();
  if (!monitorsRead_) readMonitors();
  const int count = std::clamp(capacity, 0, monitorCount_);
  std::copy_n(monitors_, count, out);
  return count;
}

// Asks for RandR's screen changes where the server has RandR, and for the
// root's property changes, which is how a new RESOURCE_MANAGER shows.
void X11Backend::watchDisplayChanges() {
  int opcode = 0, errorBase = 0;
  // Asked plainly first: libXrandr, asked for RandR that a server (Xinerama
  // on Xorg) lacks, prints a warning and leaks its per-display record.
  if (XQueryExtension(display_, "RANDR", &opcode, &randrEventBase_, &errorBase) &&
      XRRQueryExtension(display_, &randrEventBase_, &errorBase))
    XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
  else
    randrEventBase_ = -1;
  XSelectInput(display_, RootWindow(display_, 0), PropertyChangeMask);
}

// Handles an event that reports a change of the display; false for others.
bool X11Backend::dispatchDisplayChange(XEvent& event, EventSink& sink) {
  const bool screenChange =
      randrEventBase_ >= 0 && event.type == randrEventBase_ + RRScreenChangeNotify;
  const bool rootProperty =
      event.type == PropertyNotify && event.xproperty.window == RootWindow(display_, 0);
  if (!screenChange && !rootProperty) return false;
  if (rootProperty && event.xproperty.atom != XA_RESOURCE_MANAGER) return true;
  if (screenChange) {
    XRRUpdateConfiguration(&event);  // Xlib's idea of the root's size
    fitFullScreenWindows();
  }
  if (readMonitors()) sink.displayChanged();
  return true;
}

// Reads the heads and the scale into the cache; true when they differ from
// what it held.
bool X11Backend::readMonitors() {
  std::vector<RECT> heads;
  int eventBase = 0, errorBase = 0;
  if (XineramaQueryExtension(display_, &eventBase, &errorBase) && XineramaIsActive(display_)) {
    int number = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display_, &number);
    for (int i = 0; screens && i < number; ++i)
      heads.push_back(RECT{screens[i].x_org, screens[i].y_org, screens[i].x_org + screens[i].width,
                           screens[i].y_org + screens[i].height});
    if (screens) XFree(screens);
  }
  const RECT root{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  NativeMonitor fresh[kMaxMonitors];
  const int count = DistinctMonitors(heads.data(), static_cast<int>(heads.size()), root,
                                     readScale(), fresh, kMaxMonitors);
  bool changed = !monitorsRead_ || count != monitorCount_;
  for (int i = 0; i < count && !changed; ++i)
    changed = !SameRect(fresh[i].rect, monitors_[i].rect) || fresh[i].scale != monitors_[i].scale;
  std::copy_n(fresh, count, monitors_);
  monitorCount_ = count;
  monitorsRead_ = true;
  return changed;
}

// The scale that Xft.dpi in the first screen's RESOURCE_MANAGER states, where
// xrdb keeps the resources of the whole display.
int X11Backend::readScale() {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int scale = 1;
  if (XGetWindowProperty(display_, RootWindow(display_, 0), XA_RESOURCE_MANAGER, 0,
                         kMaxResourceLongs, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 8)
    scale = ScaleFromResources(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return scale;
}

// Our full-screen windows cover the root again at its new size; xscreensaver
// sizes its own window, so a hack's is left alone.
void X11Backend::fitFullScreenWindows() {
  const int width = DisplayWidth(display_, screen_), height = DisplayHeight(display_, screen_);
  for (auto& [window, rec] : windows_) {
    if (rec.kind != WindowKind::FullScreen || rec.dead) continue;
    if (rec.width == width && rec.height == height) continue;
    XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    rec.width = width;  // so that the layer, told at once, already sees the new size
    rec.height = height;
  }
}

}  // namespace platform::x11
