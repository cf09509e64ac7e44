/*
 * wayland_backend.h: the Wayland backend's own declarations, shared by the
 * files of this folder.  This folder's headers are the only ones of the
 * project that include the Wayland client library, and only
 * wayland_keyboard.cpp sees xkbcommon.
 *
 * One WaylandBackend exists per process.  It connects on the first call that
 * needs the compositor, keeps a record of every window it made, and shows
 * top-level windows as surfaces: the full-screen saver as an overlay layer
 * surface on every output (an xdg toplevel set full screen where the
 * compositor has no layer shell), dialogs and other windows as xdg toplevels.
 * Child windows have no surface of their own: they are areas of their
 * top-level window's surface, clipped as X11 clips child windows.  Frames go
 * to the compositor from wl_shm buffers, with only what changed damaged; the
 * saver's are small subsurfaces over a black surface on each output
 * (wayland_saver.cpp), so that its memory does not grow with the outputs.
 */
#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/common/child_windows.h"
#include "platform/backend/wayland/wayland_decoration.h"
#include "platform/backend/wayland/wayland_keyboard.h"
#include "platform/backend/wayland/wayland_lock.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wl_cursor_theme;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_single_pixel_buffer_manager_v1;

namespace platform {
Backend*
CreateWaylandBackend();  // defined in wayland_backend.cpp, declared by the build for the table
}

namespace platform::wayland {

class WaylandBackend;

struct Output {
  WaylandBackend* backend = nullptr;
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;  // where it sits: wl_output itself may say (0, 0)
  uint32_t name = 0;                    // the registry's name for it
  int x = 0, y = 0;                     // in the compositor's space
  int modeWidth = 0, modeHeight = 0;
  int scale = 1;
  int logicalWidth = 0, logicalHeight = 0;  // from xdg-output; 0 until known
  bool described = false;                   // all of it is known: it can be shown on
};

// One wl_shm buffer in a memfd: the compositor may read it until it is
// released.  missing is what it lacks of the surface's newest content.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  size_t bytes = 0;
  int width = 0, height = 0;
  bool busy = false;
  RECT missing = {0, 0, 0, 0};
};

struct WindowRecord;

// Rectangles, right and bottom edges excluded.
inline bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
// Cuts a down to b; whether anything is left.
inline bool Clip(RECT& a, const RECT& b) {
  a = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
  return !Empty(a);
}
inline RECT Offset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// The output's area in the compositor's logical space.
inline RECT LogicalRect(const Output& output) {
  int width = output.logicalWidth > 0 ? output.logicalWidth : output.modeWidth / output.scale;
  int height = output.logicalHeight > 0 ? output.logicalHeight : output.modeHeight / output.scale;
  return RECT{output.x, output.y, output.x + width, output.y + height};
}

// A wl_surface with its role, its buffers and what waits to be committed.
struct Surface {
  WaylandBackend* backend = nullptr;
  WindowRecord* window = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  int originX = 0, originY = 0;  // where it sits in its window's client area
  int width = 0, height = 0;     // the buffers' size (0 until known)
  bool configured = false;
  bool closed = false;                              // the compositor took it away (its output went)
  std::vector<std::unique_ptr<ShmBuffer>> buffers;  // at most kMaxBuffers
  int latest = -1;                                  // the buffer holding the newest content
  int writing = -1;            // the buffer that presents go into until the commit
  RECT damage = {0, 0, 0, 0};  // written since the last commit
  bool dirty = false;

  // The full-screen saver's surface on one output: a black background
  // under small patches, each a subsurface showing what was presented there.
  uint32_t outputName = 0;  // the registry's name of its output; 0 for other surfaces
  int scale = 1;            // buffer pixels per surface unit
  wp_viewport* viewport = nullptr;
  bool backgroundShown = false;
  RECT parentDamage = {0, 0, 0, 0};  // window coordinates, for the next commit of the parent
  bool parentDirty = false;          // a patch moved, came or went
  std::vector<std::unique_ptr<Surface>> patches;
  // A patch's own.
  Surface* parent = nullptr;
  wl_subsurface* subsurface = nullptr;
  bool mapped = false;
  unsigned lastUse = 0;
};

enum class WindowKind { FullScreen, Dialog, TopLevel, Child };

struct WindowRecord {
  NativeId id = 0;
  WindowKind kind = WindowKind::Child;
  NativeId parent = 0;       // children only
  RECT area = {0, 0, 0, 0};  // a child's place in its parent's client area; else (0, 0, w, h)
  bool visible = false;
  bool cursorHidden = false;
  NativeId owner = 0;
  std::string className, title;                    // top-level windows: their app id and title
  std::vector<std::unique_ptr<Surface>> surfaces;  // top-level windows while shown
};

// What the compositor told us, kept until the layer's sink can hear it.
struct Pending {
  enum Kind { Input, Invalidate, Vanished, Close, DisplayChanged } kind = Input;
  NativeId window = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class WaylandBackend final : public Backend, private KeyMessageSink {
 public:
  WaylandBackend();
  ~WaylandBackend() override;

  DWORD tickCount() override;
  void localTime(SYSTEMTIME* time) override;
  void sleep(DWORD milliseconds) override;
  bool isWin9xFamily() override { return false; }
  void beep() override {}

  RECT screenRect() override;
  int bitsPerPixel() override { return 32; }
  bool setSystemPalette(const PALETTEENTRY*, int) override { return false; }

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
  void flush() override;

  POINT cursorPos() override;
  void setCursorVisible(NativeId window, bool visible) override;

  void shutdown() override;

  int monitors(NativeMonitor* out, int capacity) override;
  bool fill(NativeId window, const RECT& area, uint32_t value, int bytesPerPixel) override;

  // Listener entry points (wayland_backend.cpp, wayland_windows.cpp, wayland_input.cpp).
  void addGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void removeGlobal(uint32_t name);
  Output* outputOf(wl_output* output);
  void outputDescribed(Output& output);
  void configureLayer(Surface& surface, uint32_t serial, uint32_t width, uint32_t height);
  void configureXdg(Surface& surface, uint32_t serial);
  void noteToplevelSize(Surface& surface, int width, int height);
  void surfaceClosed(Surface& surface);
  void seatCapabilities(uint32_t capabilities);
  void keymap(uint32_t format, int fd, uint32_t size);
  void keyboardEnter(wl_surface* surface, wl_array* keys);
  void keyboardLeave();
  void key(uint32_t keycode, bool press);
  void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  void pointerEnter(uint32_t serial, wl_surface* surface, double x, double y);
  void pointerLeave();
  void pointerMotion(double x, double y);
  void pointerButton(uint32_t button, bool press);
  void pointerAxis(uint32_t axis, double value);
  void queue(Pending::Kind kind, NativeId window, UINT message = 0, WPARAM wParam = 0,
             LPARAM lParam = 0);

 private:
  wl_display* display();  // connects on first use; exits with a message when it cannot
  void connect();
  void describeOutput(Output& output);
  void roundtrip();
  void lost();  // the connection is gone: end quietly
  void deliver(EventSink& sink);
  void dispatchAvailable(bool wait, int timeout);
  void sleepUnlessTerminated(int timeout);
  void checkTermination();

  // Windows and surfaces (wayland_windows.cpp).
  WindowRecord* recordOf(NativeId window);
  WindowRecord& topLevelOf(WindowRecord& window, int* offsetX, int* offsetY);
  void makeSurfaces(WindowRecord& window);
  void makeLayerSurfaces(WindowRecord& window);
  void makeToplevel(WindowRecord& window);
  std::unique_ptr<Surface> newSurface(WindowRecord& window);
  void destroySurfaces(WindowRecord& window);
  void destroySurface(Surface& surface);
  void invalidateUnder(const WindowRecord& child);
  bool takeSaverLock();  // wayland_lock.cpp
  bool saverLockHeldElsewhere();

  // The full-screen saver's surfaces (wayland_saver.cpp).
  bool isSaverSurface(const Surface& surface) const { return surface.outputName != 0; }
  WindowRecord* saverWindow();
  Output* outputNamed(uint32_t name);
  int saverScale();
  RECT saverRectOf(const Output& output);
  void layOutSaver(WindowRecord& window);
  void rescale(Surface& surface, int scale);
  void makeLayerSurface(WindowRecord& window, Output& output);
  void configureSaverSurface(Surface& surface, int width, int height);
  void showBackground(Surface& surface);
  wl_buffer* blackPixel();
  wl_buffer* smallBlack(Surface& surface);
  void presentToPatch(Surface& surface, const RECT& part, const PixelSpan& span, int spanX,
                      int spanY);
  Surface* patchFor(Surface& surface, const RECT& part);
  Surface* newPatch(Surface& surface);
  void blackenPatches(Surface& surface, const RECT& area);
  void movePatch(Surface& patch, int x, int y);
  void hidePatch(Surface& patch);
  void commitSaverSurface(Surface& surface);
  void destroySaverParts(Surface& surface);
  void outputGone(uint32_t name);
  void noteMonitors();
  void purgeGoneOutputs(WindowRecord& window);

  // Presentation (wayland_present.cpp).
  void presentTo(Surface& surface, const RECT& area, const PixelSpan& span, int spanX, int spanY,
                 const RECT* occluders, int occluderCount);
  ShmBuffer* writableBuffer(Surface& surface, const RECT* covered);
  ShmBuffer* newBuffer(Surface& surface);
  bool waitForRelease(Surface& surface);
  void resizeBuffers(Surface& surface, int width, int height);
  void releaseBuffers(Surface& surface);
  bool allocateShm(ShmBuffer& buffer, int width, int height);
  void commitDirty();
  void commit(Surface& surface);

  // Input (wayland_input.cpp).
  Surface* surfaceOf(wl_surface* surface);
  NativeId windowAt(WindowRecord& topLevel, int x, int y, int* localX, int* localY);
  void learnPointer(double x, double y);
  void applyCursor();
  WPARAM buttonState() const;
  void keyMessage(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) override;

  wl_display* display_ = nullptr;
  bool shutDown_ = false;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  zxdg_output_manager_v1* outputManager_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_single_pixel_buffer_manager_v1* singlePixel_ = nullptr;
  wl_buffer* blackPixel_ = nullptr;       // 1x1 black, stretched over each output by its viewport
  unsigned patchClock_ = 0;               // counts presents, to find the least recently used patch
  NativeMonitor reported_[kMaxMonitors];  // the monitors last told to the layer
  int reportedCount_ = -1;                // -1: none told yet
  bool committedSinceWait_ = false;       // a frame went to the compositor
  wl_seat* seat_ = nullptr;
  uint32_t seatName_ = 0;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  Decorations decorations_;

  std::map<NativeId, std::unique_ptr<WindowRecord>> windows_;
  ChildWindows children_;                       // where children sit, their stacking
  static constexpr NativeId kFirstId = 0x1000;  // our windows' ids; below are none of ours
  NativeId nextId_ = kFirstId;
  std::vector<Pending> pending_;
  std::vector<Pending> delivering_;

  Keyboard keys_{*this};  // what the keyboard says: its focus and keys

  NativeId pointerWindow_ = 0;  // the top-level window under the pointer
  Surface* pointerSurface_ = nullptr;
  uint32_t pointerSerial_ = 0;
  int pointerX_ = 0, pointerY_ = 0;  // surface coordinates
  bool pointerKnown_ = false;
  int firstX_ = 0, firstY_ = 0;  // the first position learned, in the compositor's space
  POINT cursor_ = {0, 0};        // the latest position, measured from the first
  unsigned buttons_ = 0;         // MK_ flags of the held buttons
  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;

  SaverLock lock_;  // held while our full-screen saver runs
};

}  // namespace platform::wayland
