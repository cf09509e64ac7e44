/*
 * x11_backend.h: the X11 backend's own declarations, shared by the files of
 * this folder and by the end-to-end tests.  It is the only header of the
 * project that includes Xlib.
 *
 * One X11Backend exists per process.  It opens the display on the first call
 * that needs one, keeps a record of every window it made (or, as an
 * XScreenSaver hack, was given), turns X events into EventSink calls and moves
 * presented pixels to the server through shared memory: a large bitmap's own
 * segment, or one image that other spans are copied into.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/common/keys.h"

namespace platform {
Backend* CreateX11Backend();  // defined in x11_backend.cpp, declared by the build for the table
}

namespace platform::x11 {

// Does a FocusOut of this mode and detail say that the focus left the window
// for somewhere else?  Not for the pair a grab's start or end produces, nor
// for a move into a child or to the pointer's window.  A move made while a
// grab is held (NotifyWhileGrabbed) counts.
bool FocusLeftForElsewhere(int mode, int detail);
// 0x00RRGGBB (or, from a 1-byte span, an index) as a pixel of this visual.
unsigned long PixelFor(uint32_t rgb, int bytesPerPixel, const Visual* visual, int depth);
// The value of XSCREENSAVER_WINDOW ("0x..." or decimal); 0 when it is not a number.
Window ParseWindowVariable(const char* text);
// The grey of an entry's brightness, 0x00GGGGGG: what a grey visual can show of it.
uint32_t GreyOf(const PALETTEENTRY& entry);
// The X pixel that shows each of count system-palette entries on a colormap
// that cannot be written: the cell (0x00RRGGBB each) nearest in colour, or
// nearest in brightness on a grey visual.
void MatchPaletteToCells(const PALETTEENTRY* entries, int count, const uint32_t* cells,
                         int cellCount, bool grey, uint8_t* pixelOf);
// The integer scale an Xft.dpi value stands for, as the toolkits read it: a
// step per 96 dpi, rounded to the nearest with ties down, within 1 to 4.
int ScaleForDpi(double dpi);
// The scale that resource text as in RESOURCE_MANAGER ("name:\tvalue" lines)
// states through Xft.dpi, its last valid entry winning; 1 without one.
int ScaleFromResources(const char* text, size_t length);
// The rectangles that are monitors (not empty), each distinct one once, up to
// capacity, all at scale; the root alone when none is.  Returns how many.
int DistinctMonitors(const RECT* rects, int count, const RECT& root, int scale, NativeMonitor* out,
                     int capacity);

// Catches the X errors of the requests sent between its making and finish(),
// which waits for the server's answer and returns the first error code, or 0.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  int finish();

 private:
  Display* display_;
  bool finished_ = false;
};

enum class WindowKind {
  FullScreen,  // our override-redirect window over the whole screen
  Hack,        // XSCREENSAVER_WINDOW: xscreensaver's window, never ours to change
  Preview,     // our child of a foreign window
  Dialog,      // a managed top-level dialog frame
  TopLevel,    // any other managed top-level window
  Child,       // a child of one of our windows
};

inline bool IsTopLevelKind(WindowKind kind) {
  return kind == WindowKind::FullScreen || kind == WindowKind::Dialog ||
         kind == WindowKind::TopLevel;
}

struct WindowRecord {
  WindowKind kind = WindowKind::Child;
  Window parent = 0;  // the X parent (root for top-level windows)
  int depth = 0;
  Visual* visual = nullptr;
  int width = 0, height = 0;  // kept from ConfigureNotify, so a GetDC asks the server nothing
  bool dead = false;          // the server destroyed it (with a foreign parent)
  bool cursorHidden = false;
  bool grabPending = false;  // full screen: mapped, but the grabs are not both held
  bool keyboardGrabbed = false;
  bool pointerGrabbed = false;
};

// One image for presentation: shared memory where the server allows it,
// otherwise an ordinary XImage.  It grows only when a larger span arrives.
struct PresentImage {
  XImage* image = nullptr;
  XShmSegmentInfo shm = {};
  bool shared = false;
  int depth = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  unsigned long putSerial = 0;  // request number of the last shared put
  bool putPending = false;      // the server may still be reading the segment
};

// Pixel memory of a bitmap, shared with the server: present() puts from it
// without a copy, through an image header over the whole segment.
struct PixelSegment {
  XShmSegmentInfo shm = {};
  size_t bytes = 0;
  XImage* image = nullptr;  // made for the format of the last put from it
  int depth = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  unsigned long putSerial = 0;
  bool putPending = false;
};

class X11EventProbe;  // the event fuzz target's way in, without a display

class X11Backend final : public Backend {
  friend class X11EventProbe;

 public:
  X11Backend();
  ~X11Backend() override;

  DWORD tickCount() override;
  void localTime(SYSTEMTIME* time) override;
  void sleep(DWORD milliseconds) override;
  bool isWin9xFamily() override { return false; }
  void beep() override;

  RECT screenRect() override;
  int bitsPerPixel() override;
  bool setSystemPalette(const PALETTEENTRY* entries, int count) override;

  NativeId createWindow(const NativeWindowSpec& request) override;
  void destroyWindow(NativeId window) override;
  bool windowExists(NativeId window) override;
  bool clientRect(NativeId window, RECT* rect) override;
  bool windowRect(NativeId window, RECT* rect) override;
  void showWindow(NativeId window, bool visible) override;
  void setTitle(NativeId window, const char* utf8) override;
  NativeId findWindow(const char* className, const char* title) override;
  bool raiseWindow(NativeId window) override;
  NativeId foregroundWindow() override;

  void waitEvents(bool hasDeadline, DWORD deadline, EventSink& sink) override;
  void pollEvents(EventSink& sink) override;

  void present(NativeId window, int x, int y, const PixelSpan& span) override;
  bool fill(NativeId window, const RECT& area, uint32_t value, int bytesPerPixel) override;
  void flush() override;

  POINT cursorPos() override;
  void setCursorVisible(NativeId window, bool visible) override;

  void shutdown() override;

  int monitors(NativeMonitor* out, int capacity) override;
  void* allocatePixels(size_t bytes) override;
  void freePixels(void* pixels) override;
  void waitPixelsRead(const void* pixels) override;

  // For the Xlib error handler: a BadWindow or BadDrawable on this id.
  void noteWindowError(XID resource, unsigned char errorCode, unsigned long serial);

 private:
  Display* display();  // opens it on first use; exits with a message when it cannot
  void openDisplay();
  void readHackWindow();
  Atom atom(const char* name);

  // Windows (x11_windows.cpp).
  Window createFullScreen(const NativeWindowSpec& request);
  Window adoptHackWindow();
  Window createPreview(const NativeWindowSpec& request);
  Window createOrdinary(const NativeWindowSpec& request);
  void setNames(Window window, const char* className, const char* title);
  void setIdentity(Window window, const NativeWindowSpec& request);
  void setIcon(Window window, const NativeIcon* icons, int count);
  void setDialogHints(Window window, const NativeWindowSpec& request);
  void record(Window window, WindowKind kind, Window parent);
  WindowRecord* recordOf(NativeId window);
  void forgetWithDescendants(Window window);
  bool isOurs(Window window);
  Window topLevelOf(Window window);
  bool matches(Window window, const char* className, const char* title, bool* isClient);
  Window search(Window from, const char* className, const char* title);
  bool managedByWindowManager(Window window);
  Window windowProperty(Window window, const char* name);
  bool windowManagerRunning();
  bool canBeForeground(Window window);
  Cursor blankCursor();
  void applyColormap(Window window);
  void storePalette(Visual* visual, const PALETTEENTRY* entries, int count);
  void matchPalette(Visual* visual, const PALETTEENTRY* entries, int count);

  // Events (x11_events.cpp).
  void dispatch(XEvent& event, EventSink& sink);
  void dispatchExpose(const XExposeEvent& expose, EventSink& sink);
  void dispatchKey(XKeyEvent& key, EventSink& sink);
  void dispatchButton(XButtonEvent& button, EventSink& sink);
  void dispatchFocusOut(XFocusChangeEvent& focus, EventSink& sink);
  void dispatchDestroy(Window window, EventSink& sink);
  void noteConfigure(const XConfigureEvent& configure);
  void dispatchPending(EventSink& sink);
  void dispatchQueued(EventSink& sink);
  void sendRequests();
  void reportVanished(EventSink& sink);
  void checkResume(EventSink& sink);
  void checkTermination();
  void retryGrabs();
  bool anyGrabPending();
  void tryGrab(Window window, WindowRecord& rec);
  long boottimeOffsetMs();

  // Monitors and their changes (x11_monitors.cpp).
  void watchDisplayChanges();
  bool dispatchDisplayChange(XEvent& event, EventSink& sink);
  bool readMonitors();
  int readScale();
  void fitFullScreenWindows();

  // Presentation (x11_present.cpp).
  void presentTile(Window window, const WindowRecord& rec, int x, int y, const PixelSpan& tile);
  bool ensureImage(Window window, const WindowRecord& rec, int width, int height);
  void releaseImage();
  bool makeSharedImage(int width, int height);
  bool makePlainImage(int width, int height);
  void waitForPendingPut();
  bool putUnconfirmed();
  void waitForRequest(unsigned long serial);
  void copySpan(const PixelSpan& span);
  PixelSegment* segmentHolding(const void* first, size_t bytes);
  bool presentFromSegment(Window window, const WindowRecord& rec, int x, int y,
                          const PixelSpan& span);
  bool segmentImageFor(PixelSegment& segment, Window window, const WindowRecord& rec,
                       const PixelSpan& span);
  void dropSegmentImage(PixelSegment& segment);

  Display* display_ = nullptr;
  bool shutDown_ = false;
  int screen_ = 0;
  Window root_ = 0;
  Window hackWindow_ = 0;     // from XSCREENSAVER_WINDOW
  bool hackInvalid_ = false;  // the variable is set but names no window
  std::map<Window, WindowRecord> windows_;
  std::set<Window> watchedForeign_;  // preview parents: their destruction ends our children
  std::vector<Window> vanished_;     // reported at the next wait
  std::map<std::string, Atom> atoms_;
  Cursor blankCursor_ = 0;
  Colormap paletteMap_ = 0;  // private colormap on an 8-bit display that can be written
  // The X pixel of each system-palette index; not the index itself only where
  // the colormap is fixed (StaticColor, StaticGray).
  uint8_t pixelOfIndex_[256] = {};
  bool pixelsAreIndices_ = true;
  bool shmAvailable_ = true;
  PresentImage present_;
  GC fillGc_ = nullptr;  // for fills (x11_fill.cpp), made for windows of this depth
  int fillGcDepth_ = 0;
  std::map<const char*, PixelSegment> segments_;  // by their first byte
  KeyboardState keys_;
  long lastBootOffsetMs_ = 0;
  int randrEventBase_ = -1;  // RandR's first event code, -1 where the server has none
  bool monitorsRead_ = false;
  int monitorCount_ = 0;
  NativeMonitor monitors_[kMaxMonitors];
  DWORD lastReadTick_ = 0;         // when the socket was last read for events
  unsigned long sentThrough_ = 0;  // the last request flushed by sendRequests
};

}  // namespace platform::x11
