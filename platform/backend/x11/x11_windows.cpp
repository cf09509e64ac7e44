/*
 * x11_windows.cpp: the X11 backend's windows.  The full-screen saver window
 * (override-redirect, on top), xscreensaver's window adopted as it is, the
 * preview child inside a foreign window, dialogs and plain windows; the
 * window-tree search of a second start, raising, the pointer and the cursor.
 */
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {

namespace {

constexpr long kInputMask =
    KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kFrameMask = ExposureMask | StructureNotifyMask | FocusChangeMask;
constexpr unsigned kGrabPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// _MOTIF_WM_HINTS as the Motif window manager documents it.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr unsigned long kMotifFuncMove = 4;
constexpr unsigned long kMotifDecorBorder = 2, kMotifDecorTitle = 8;

}  // namespace

// The saver's full-screen window (or xscreensaver's), a preview child of a
// foreign window, or a window of our own; 0 when it cannot be had.
NativeId X11Backend::createWindow(const NativeWindowSpec& request) {
  display();
  Window window = 0;
  if (request.saverFullScreen)
    window = hackWindow_ || hackInvalid_ ? adoptHackWindow() : createFullScreen(request);
  else if (request.parent && !isOurs(static_cast<Window>(request.parent)))
    window = createPreview(request);
  else
    window = createOrdinary(request);
  XFlush(display_);
  return window;
}

// Unmanaged, over the whole screen, named so that a second start finds it.
Window X11Backend::createFullScreen(const NativeWindowSpec& request) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, screen_);
  attributes.event_mask = kInputMask | kFrameMask | VisibilityChangeMask;
  Window window =
      XCreateWindow(display_, root_, 0, 0, DisplayWidth(display_, screen_),
                    DisplayHeight(display_, screen_), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  record(window, WindowKind::FullScreen, root_);
  setIdentity(window, request);
  Atom state[2] = {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_FULLSCREEN")};
  XChangeProperty(display_, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(state), 2);
  if (request.visible) showWindow(window, true);
  return window;
}

// xscreensaver owns this window and its input: we only learn its size, what
// of it needs painting again, and its end.
Window X11Backend::adoptHackWindow() {
  XWindowAttributes attributes;
  if (hackInvalid_ || !XGetWindowAttributes(display_, hackWindow_, &attributes)) return 0;
  XSelectInput(display_, hackWindow_, StructureNotifyMask | ExposureMask);
  WindowRecord& rec = windows_[hackWindow_];
  rec = WindowRecord{};
  rec.kind = WindowKind::Hack;
  rec.depth = attributes.depth;
  rec.visual = attributes.visual;
  rec.width = attributes.width;
  rec.height = attributes.height;
  applyColormap(hackWindow_);
  return hackWindow_;
}

// A child filling the foreign window, with its visual, and input of its own.
Window X11Backend::createPreview(const NativeWindowSpec& request) {
  Window parent = static_cast<Window>(request.parent);
  XWindowAttributes parentAttributes;
  if (!XGetWindowAttributes(display_, parent, &parentAttributes) ||
      parentAttributes.c_class == InputOnly)
    return 0;
  watchedForeign_.insert(parent);
  XSelectInput(display_, parent, StructureNotifyMask);  // its destruction, never its input
  XSetWindowAttributes attributes{};
  attributes.event_mask = kInputMask | kFrameMask;
  unsigned long mask = CWEventMask;
  if (parentAttributes.visual == DefaultVisual(display_, screen_)) {
    attributes.background_pixel = BlackPixel(display_, screen_);
    mask |= CWBackPixel;
  }
  int width = request.width > 0 ? request.width : parentAttributes.width;
  int height = request.height > 0 ? request.height : parentAttributes.height;
  ErrorTrap trap(display_);
  Window window = XCreateWindow(display_, parent, request.x, request.y,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
  if (trap.finish() != 0) return 0;
  record(window, WindowKind::Preview, parent);
  setNames(window, request.className, request.title);
  if (request.visible) showWindow(window, true);
  return window;
}

// Dialogs, other top-level windows and children of our own windows.
Window X11Backend::createOrdinary(const NativeWindowSpec& request) {
  Window parent = request.parent ? static_cast<Window>(request.parent) : root_;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display_, screen_);
  attributes.event_mask = kInputMask | kFrameMask;
  Window window = XCreateWindow(display_, parent, request.x, request.y,
                                static_cast<unsigned>(request.width > 0 ? request.width : 1),
                                static_cast<unsigned>(request.height > 0 ? request.height : 1), 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attributes);
  WindowKind kind = parent != root_  ? WindowKind::Child
                    : request.dialog ? WindowKind::Dialog
                                     : WindowKind::TopLevel;
  record(window, kind, parent);
  if (kind != WindowKind::Child) {
    setIdentity(window, request);
    Atom protocols[1] = {atom("WM_DELETE_WINDOW")};
    XSetWMProtocols(display_, window, protocols, 1);
    if (request.owner) XSetTransientForHint(display_, window, static_cast<Window>(request.owner));
    if (kind == WindowKind::Dialog) setDialogHints(window, request);
  }
  if (request.visible) showWindow(window, true);
  return window;
}

void X11Backend::setNames(Window window, const char* className, const char* title) {
  XClassHint hint;
  hint.res_name = const_cast<char*>(className ? className : "");
  hint.res_class = const_cast<char*>(className ? className : "");
  XSetClassHint(display_, window, &hint);
  setTitle(window, title);
}

// A top-level window as the desktop knows it: names, the application's
// class where it has one, its process (with the machine, which gives the
// process id its meaning) and its icon.
void X11Backend::setIdentity(Window window, const NativeWindowSpec& request) {
  setNames(window, request.className, request.title);
  if (request.appName && request.appClass) {
    XClassHint hint{const_cast<char*>(request.appName), const_cast<char*>(request.appClass)};
    XSetClassHint(display_, window, &hint);
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    char* hostList[1] = {host};
    XTextProperty machine{};
    if (XStringListToTextProperty(hostList, 1, &machine)) {
      XSetWMClientMachine(display_, window, &machine);
      XFree(machine.value);
    }
  }
  long pid = static_cast<long>(getpid());
  XChangeProperty(display_, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  setIcon(window, request.icons, request.iconCount);
}

// _NET_WM_ICON: width, height and the ARGB pixels of each size in turn, each
// in a long, as Xlib passes 32-bit properties.
void X11Backend::setIcon(Window window, const NativeIcon* icons, int count) {
  std::vector<long> cardinals;
  for (int i = 0; i < count; ++i) {
    cardinals.push_back(icons[i].size);
    cardinals.push_back(icons[i].size);
    const uint32_t* pixel = icons[i].argb;
    cardinals.insert(cardinals.end(), pixel, pixel + icons[i].size * icons[i].size);
  }
  if (cardinals.empty()) return;
  XChangeProperty(display_, window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
}

// A fixed-size captioned frame, placed where asked, without a close box.
void X11Backend::setDialogHints(Window window, const NativeWindowSpec& request) {
  XSizeHints* size = XAllocSizeHints();
  size->flags = PPosition | USPosition | PMinSize | PMaxSize;
  size->x = request.x;
  size->y = request.y;
  size->min_width = size->max_width = request.width;
  size->min_height = size->max_height = request.height;
  XSetWMNormalHints(display_, window, size);
  XFree(size);
  MotifHints motif{kMotifFunctions | kMotifDecorations, kMotifFuncMove,
                   kMotifDecorBorder | kMotifDecorTitle, 0, 0};
  Atom motifAtom = atom("_MOTIF_WM_HINTS");
  XChangeProperty(display_, window, motifAtom, motifAtom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);
  Atom type = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(display_, window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Backend::record(Window window, WindowKind kind, Window parent) {
  WindowRecord& rec = windows_[window];
  rec = WindowRecord{};
  rec.kind = kind;
  rec.parent = parent;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes)) {
    rec.depth = attributes.depth;
    rec.visual = attributes.visual;
    rec.width = attributes.width;
    rec.height = attributes.height;
  }
  applyColormap(window);
}

WindowRecord* X11Backend::recordOf(NativeId window) {
  auto found = windows_.find(static_cast<Window>(window));
  return found == windows_.end() ? nullptr : &found->second;
}

bool X11Backend::isOurs(Window window) { return windows_.count(window) != 0; }

// Our outermost window above this one (keyboard input goes there).
Window X11Backend::topLevelOf(Window window) {
  for (int depth = 0; depth < 64; ++depth) {
    WindowRecord* rec = recordOf(window);
    if (!rec || rec->kind != WindowKind::Child || !isOurs(rec->parent)) return window;
    window = rec->parent;
  }
  return window;
}

// The server destroys a window's children with it; so do we in the record.
void X11Backend::forgetWithDescendants(Window window) {
  std::vector<Window> children;
  for (auto& [id, rec] : windows_)
    if (rec.parent == window && id != window) children.push_back(id);
  for (Window child : children) forgetWithDescendants(child);
  windows_.erase(window);
}

// Destroys a window of ours; xscreensaver's window is only let go.
void X11Backend::destroyWindow(NativeId id) {
  WindowRecord* rec = recordOf(id);
  if (!rec || !display_) return;
  Window window = static_cast<Window>(id);
  if (rec->kind == WindowKind::Hack)
    XSelectInput(display_, window, NoEventMask);
  else if (!rec->dead)
    XDestroyWindow(display_, window);
  if (rec->kind == WindowKind::Preview) {
    Window parent = rec->parent;
    bool stillUsed = false;
    for (auto& [other, otherRec] : windows_)
      stillUsed |=
          other != window && otherRec.kind == WindowKind::Preview && otherRec.parent == parent;
    if (!stillUsed && watchedForeign_.erase(parent)) XSelectInput(display_, parent, NoEventMask);
  }
  forgetWithDescendants(window);
  XFlush(display_);
}

// True for a live window of any client; a foreign id that fails is no window.
bool X11Backend::windowExists(NativeId id) {
  if (id == 0 || id > 0x1FFFFFFF) return false;
  if (WindowRecord* rec = recordOf(id)) return !rec->dead;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display(), static_cast<Window>(id), &attributes) != 0;
}

// The window's size as (0, 0, width, height): ours as the server last told
// us, a foreign one asked for.
bool X11Backend::clientRect(NativeId id, RECT* rect) {
  if (!windowExists(id)) return false;
  if (WindowRecord* rec = recordOf(id)) {
    *rect = RECT{0, 0, rec->width, rec->height};
    return true;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display(), static_cast<Window>(id), &attributes)) return false;
  *rect = RECT{0, 0, attributes.width, attributes.height};
  return true;
}

// The window's area in root coordinates.
bool X11Backend::windowRect(NativeId id, RECT* rect) {
  RECT client;
  if (!clientRect(id, &client)) return false;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display_, static_cast<Window>(id), root_, 0, 0, &x, &y, &child))
    return false;
  *rect = RECT{x, y, x + client.right, y + client.bottom};
  return true;
}

// Maps or unmaps; xscreensaver's window is never touched.
void X11Backend::showWindow(NativeId id, bool visible) {
  WindowRecord* rec = recordOf(id);
  if (!rec || rec->dead || rec->kind == WindowKind::Hack) return;
  Window window = static_cast<Window>(id);
  if (visible) {
    XMapRaised(display(), window);
  } else {
    XUnmapWindow(display(), window);
    rec->grabPending = false;
  }
  XFlush(display_);
}

// WM_NAME and _NET_WM_NAME; WM_NAME as Latin-1 text only when the title is ASCII.
void X11Backend::setTitle(NativeId id, const char* utf8) {
  WindowRecord* rec = recordOf(id);
  if (!rec || rec->dead || rec->kind == WindowKind::Hack) return;
  const char* text = utf8 ? utf8 : "";
  auto bytes = reinterpret_cast<const unsigned char*>(text);
  int length = static_cast<int>(strlen(text));
  bool ascii = true;
  for (int i = 0; i < length; ++i) ascii &= bytes[i] < 0x80;
  Window window = static_cast<Window>(id);
  Atom utf8Type = atom("UTF8_STRING");
  XChangeProperty(display_, window, XA_WM_NAME, ascii ? XA_STRING : utf8Type, 8, PropModeReplace,
                  bytes, length);
  XChangeProperty(display_, window, atom("_NET_WM_NAME"), utf8Type, 8, PropModeReplace, bytes,
                  length);
}

// Does this window carry the class (WM_CLASS) and the title (WM_NAME)?  A null
// name matches any.  isClient tells whether it is a client's own window.
bool X11Backend::matches(Window window, const char* className, const char* title, bool* isClient) {
  XClassHint hint{nullptr, nullptr};
  *isClient = XGetClassHint(display_, window, &hint) != 0;
  bool classMatches = !className || (hint.res_class && strcmp(hint.res_class, className) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!*isClient || !classMatches) return false;
  if (!title) return true;
  char* name = nullptr;
  bool titleMatches = XFetchName(display_, window, &name) && name && strcmp(name, title) == 0;
  if (name) XFree(name);
  return titleMatches;
}

// Depth-first from the top of the stacking order.  A client's window ends the
// descent: its children are its own, while frames of a window manager are not.
Window X11Backend::search(Window from, const char* className, const char* title) {
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, from, &rootReturn, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) {
    bool isClient = false;
    if (matches(children[i], className, title, &isClient))
      found = children[i];
    else if (!isClient)
      found = search(children[i], className, title);
  }
  if (children) XFree(children);
  return found;
}

// Any client's window of this class and title, found through reparenting frames.
NativeId X11Backend::findWindow(const char* className, const char* title) {
  display();
  return search(root_, className, title);
}

// A window manager manages what carries WM_STATE.
bool X11Backend::managedByWindowManager(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool managed =
      XGetWindowProperty(display_, window, atom("WM_STATE"), 0, 2, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      type != None;
  if (data) XFree(data);
  return managed;
}

// One window id held in a WINDOW property; 0 when there is none, or when the
// window it is asked of no longer exists.
Window X11Backend::windowProperty(Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  if (XGetWindowProperty(display_, window, atom(name), 0, 1, False, XA_WINDOW, &type, &format,
                         &items, &after, &data) == Success &&
      data && items == 1 && format == 32)
    value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return value;
}

// A window manager that follows the extended hints names a check window on
// the root, and the check window names itself.  A window manager that has
// gone leaves the root's property behind, naming a window that has gone too.
bool X11Backend::windowManagerRunning() {
  Window check = windowProperty(root_, "_NET_SUPPORTING_WM_CHECK");
  return check && windowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check;
}

// A window a user can be working in: it exists, it is viewable, and it is
// nobody's pop-up or hidden helper (override-redirect), such as the window
// where a window manager parks the focus when no client has it.
bool X11Backend::canBeForeground(Window window) {
  XWindowAttributes attributes;
  // The root holds the focus when no window does: then nothing is in front.
  return window && window != PointerRoot && window != root_ &&
         XGetWindowAttributes(display_, window, &attributes) &&
         attributes.map_state == IsViewable && !attributes.override_redirect;
}

// Raises the window; a managed one is activated through the window manager.
bool X11Backend::raiseWindow(NativeId id) {
  if (!windowExists(id)) return false;
  Window window = static_cast<Window>(id);
  if (managedByWindowManager(window)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        2;  // as a pager asks: the user wants this window, so no focus-stealing guard
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  }
  XRaiseWindow(display_, window);
  XFlush(display_);
  return true;
}

// The active window as a running window manager says, else the keyboard
// focus; only a window that can be foreground.  The window manager's property
// may still name a window that has gone, whose id the server may since have
// handed to a window of ours.
NativeId X11Backend::foregroundWindow() {
  display();
  Window active = windowManagerRunning() ? windowProperty(root_, "_NET_ACTIVE_WINDOW") : 0;
  if (canBeForeground(active)) return active;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return canBeForeground(focus) ? focus : 0;
}

// The pointer in root coordinates.
POINT X11Backend::cursorPos() {
  Window rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display(), root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
  return POINT{rootX, rootY};
}

Cursor X11Backend::blankCursor() {
  if (blankCursor_) return blankCursor_;
  char bits[1] = {0};
  Pixmap empty = XCreateBitmapFromData(display_, root_, bits, 1, 1);
  XColor black{};
  blankCursor_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display_, empty);
  return blankCursor_;
}

// Hides or shows the pointer over the window, and in our pointer grab.
void X11Backend::setCursorVisible(NativeId id, bool visible) {
  WindowRecord* rec = recordOf(id);
  if (!rec || rec->dead || rec->kind == WindowKind::Hack || !display_) return;
  rec->cursorHidden = !visible;
  Window window = static_cast<Window>(id);
  if (visible)
    XUndefineCursor(display_, window);
  else
    XDefineCursor(display_, window, blankCursor());
  if (rec->pointerGrabbed)
    XChangeActivePointerGrab(display_, kGrabPointerMask, visible ? None : blankCursor(),
                             CurrentTime);
  XFlush(display_);
}

void X11Backend::applyColormap(Window window) {
  WindowRecord* rec = recordOf(window);
  if (!paletteMap_ || !rec || rec->dead || rec->visual != DefaultVisual(display_, screen_)) return;
  XSetWindowColormap(display_, window, paletteMap_);
}

bool X11Backend::anyGrabPending() {
  for (auto& [window, rec] : windows_)
    if (rec.grabPending) return true;
  return false;
}

void X11Backend::retryGrabs() {
  for (auto& [window, rec] : windows_)
    if (rec.grabPending) tryGrab(window, rec);
}

// Takes whichever of the two grabs is not held yet.
void X11Backend::tryGrab(Window window, WindowRecord& rec) {
  if (!rec.keyboardGrabbed)
    rec.keyboardGrabbed = XGrabKeyboard(display_, window, False, GrabModeAsync, GrabModeAsync,
                                        CurrentTime) == GrabSuccess;
  if (!rec.pointerGrabbed)
    rec.pointerGrabbed =
        XGrabPointer(display_, window, False, kGrabPointerMask, GrabModeAsync, GrabModeAsync, None,
                     rec.cursorHidden ? blankCursor() : None, CurrentTime) == GrabSuccess;
  rec.grabPending = !(rec.keyboardGrabbed && rec.pointerGrabbed);
}

}  // namespace platform::x11
