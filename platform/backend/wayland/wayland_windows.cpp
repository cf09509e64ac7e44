/*
 * wayland_windows.cpp: the Wayland backend's windows.  The full-screen saver
 * is an overlay layer surface on every output that takes the keyboard, or,
 * where the compositor has no layer shell, an xdg toplevel set full screen.
 * Dialogs and other top-level windows are xdg toplevels; child windows are
 * areas of their top-level window.  A second start finds the first through
 * a lock file (wayland_lock.cpp), since Wayland lets no client see
 * another's windows.
 */

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "layer-shell-client-protocol.h"
#include "platform/backend/wayland/wayland_backend.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// The other saver's window: no client of Wayland can name it otherwise.
constexpr NativeId kOtherSaver = 1;
constexpr const char* kSaverClass = "WindowsScreenSaverClass";
constexpr const char* kSaverTitle = "Screen Saver";
constexpr const char* kAppId = "brovelin";  // as brovelin.desktop names it

Surface& SurfaceOf(void* data) { return *static_cast<Surface*>(data); }
WaylandBackend& OwnerOf(Surface& surface) { return *surface.backend; }

void OnLayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                      uint32_t height) {
  OwnerOf(SurfaceOf(data)).configureLayer(SurfaceOf(data), serial, width, height);
}
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  OwnerOf(SurfaceOf(data)).surfaceClosed(SurfaceOf(data));
}
const zwlr_layer_surface_v1_listener kLayerListener = {OnLayerConfigure, OnLayerClosed};

void OnXdgConfigure(void* data, xdg_surface*, uint32_t serial) {
  OwnerOf(SurfaceOf(data)).configureXdg(SurfaceOf(data), serial);
}
const xdg_surface_listener kXdgSurfaceListener = {OnXdgConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  OwnerOf(SurfaceOf(data)).noteToplevelSize(SurfaceOf(data), width, height);
}
void OnToplevelClose(void* data, xdg_toplevel*) {
  OwnerOf(SurfaceOf(data)).surfaceClosed(SurfaceOf(data));
}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

// Wayland shows a client no other client's window: ends as a missing display does.
[[noreturn]] void NeedX11Window(const char* what, unsigned long id) {
  fprintf(stderr, "brovelin: %s %lu is an X11 window, and there is no X11 display here\n", what,
          id);
  exit(1);
}

// xscreensaver's window, when we are asked to be its hack on Wayland, is
// said to be out of reach.  An empty value names no window, as on X11: the
// saver is then full screen.
bool RefusedHackWindow() {
  const char* hack = getenv("XSCREENSAVER_WINDOW");
  if (!hack || !*hack) return false;
  fprintf(
      stderr,
      "brovelin: XSCREENSAVER_WINDOW \"%s\" is an X11 window, and there is no X11 display here\n",
      hack);
  return true;
}

bool IsSaverName(const char* className, const char* title) {
  return className && title && strcmp(className, kSaverClass) == 0 &&
         strcmp(title, kSaverTitle) == 0;
}

}  // namespace

namespace {

WindowKind KindOf(const NativeWindowSpec& request) {
  if (request.parent) return WindowKind::Child;
  if (request.saverFullScreen) return WindowKind::FullScreen;
  return request.dialog ? WindowKind::Dialog : WindowKind::TopLevel;
}

}  // namespace

// The saver window, a dialog, another top-level window or a child.  A window
// inside one that is not ours, or xscreensaver's window, is an X window that
// Wayland cannot show: the process ends as it ends without a display.
NativeId WaylandBackend::createWindow(const NativeWindowSpec& request) {
  display();
  if (request.parent && !recordOf(request.parent))
    NeedX11Window("window", static_cast<unsigned long>(request.parent));
  if (request.saverFullScreen && RefusedHackWindow()) {
    shutdown();  // and end as ExitProcess does
    _exit(1);
  }
  auto window = std::make_unique<WindowRecord>();
  window->id = nextId_++;
  window->kind = KindOf(request);
  window->parent = request.parent;
  window->owner = request.owner;
  window->className = request.className ? request.className : "";
  window->title = request.title ? request.title : "";
  window->area = RECT{request.x, request.y, request.x + request.width, request.y + request.height};
  if (window->kind == WindowKind::FullScreen) {
    takeSaverLock();
    layOutSaver(*window);
  } else if (window->kind == WindowKind::Child) {
    children_.add(window->id, window->parent, window->area, window->visible);
  } else {
    window->area = RECT{0, 0, std::max(1, request.width), std::max(1, request.height)};
  }
  WindowRecord& record = *window;
  windows_[record.id] = std::move(window);
  if (request.visible) showWindow(record.id, true);
  return record.id;
}

void WaylandBackend::makeSurfaces(WindowRecord& window) {
  if (window.kind == WindowKind::Child) {
    queue(Pending::Invalidate, window.id);
  } else if (window.kind == WindowKind::FullScreen && layerShell_ && !outputs_.empty()) {
    makeLayerSurfaces(window);
  } else {
    makeToplevel(window);
  }
  wl_display_flush(display_);
}

std::unique_ptr<Surface> WaylandBackend::newSurface(WindowRecord& window) {
  auto surface = std::make_unique<Surface>();
  surface->backend = this;
  surface->window = &window;
  surface->surface = wl_compositor_create_surface(compositor_);
  wl_surface_set_user_data(surface->surface, surface.get());
  // Every pixel is opaque: the compositor need draw nothing under it.
  wl_region* opaque = wl_compositor_create_region(compositor_);
  wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_set_opaque_region(surface->surface, opaque);
  wl_region_destroy(opaque);
  return surface;
}

// One overlay surface per output, each covering its output and taking the keyboard.
void WaylandBackend::makeLayerSurfaces(WindowRecord& window) {
  for (auto& output : outputs_) makeLayerSurface(window, *output);
  layOutSaver(window);
  noteMonitors();
}

void WaylandBackend::makeLayerSurface(WindowRecord& window, Output& output) {
  std::unique_ptr<Surface> surface = newSurface(window);
  if (subcompositor_) surface->outputName = output.name;  // else the whole-buffer path
  surface->scale = output.scale;
  RECT place = saverRectOf(output);
  surface->originX = place.left;
  surface->originY = place.top;
  surface->layer =
      zwlr_layer_shell_v1_get_layer_surface(layerShell_, surface->surface, output.output,
                                            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "screensaver");
  zwlr_layer_surface_v1_add_listener(surface->layer, &kLayerListener, surface.get());
  zwlr_layer_surface_v1_set_anchor(
      surface->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(surface->layer, -1);         // over panels too
  zwlr_layer_surface_v1_set_keyboard_interactivity(surface->layer, 1);  // exclusive
  wl_surface_commit(surface->surface);
  window.surfaces.push_back(std::move(surface));
}

// An xdg toplevel: full screen for the saver, else of the window's own size.
void WaylandBackend::makeToplevel(WindowRecord& window) {
  std::unique_ptr<Surface> surface = newSurface(window);
  surface->xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, surface->surface);
  xdg_surface_add_listener(surface->xdgSurface, &kXdgSurfaceListener, surface.get());
  surface->toplevel = xdg_surface_get_toplevel(surface->xdgSurface);
  xdg_toplevel_add_listener(surface->toplevel, &kToplevelListener, surface.get());
  bool saver = window.kind == WindowKind::FullScreen;  // keeps its class, as on X11
  xdg_toplevel_set_app_id(surface->toplevel, saver ? window.className.c_str() : kAppId);
  xdg_toplevel_set_title(surface->toplevel, window.title.c_str());
  int width = window.area.right - window.area.left, height = window.area.bottom - window.area.top;
  if (window.kind == WindowKind::FullScreen) {
    xdg_toplevel_set_fullscreen(surface->toplevel, nullptr);
  } else {
    decorations_.decorate(surface->toplevel);
    if (window.kind == WindowKind::Dialog) {  // a fixed size: tiling compositors float it
      xdg_toplevel_set_min_size(surface->toplevel, width, height);
      xdg_toplevel_set_max_size(surface->toplevel, width, height);
    }
    WindowRecord* owner = recordOf(window.owner);
    if (owner && !owner->surfaces.empty() && owner->surfaces[0]->toplevel)
      xdg_toplevel_set_parent(surface->toplevel, owner->surfaces[0]->toplevel);
    resizeBuffers(*surface, width, height);
  }
  wl_surface_commit(surface->surface);
  window.surfaces.push_back(std::move(surface));
}

// The compositor picked the output's size: buffers of that size, and a paint.
void WaylandBackend::configureLayer(Surface& surface, uint32_t serial, uint32_t width,
                                    uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(surface.layer, serial);
  if (isSaverSurface(surface))
    configureSaverSurface(surface, static_cast<int>(width), static_cast<int>(height));
  else
    resizeBuffers(surface, static_cast<int>(width), static_cast<int>(height));
  surface.configured = true;
}

void WaylandBackend::configureXdg(Surface& surface, uint32_t serial) {
  xdg_surface_ack_configure(surface.xdgSurface, serial);
  if (surface.configured) {
    wl_surface_commit(surface.surface);
    return;
  }
  surface.configured = true;
  surface.dirty = true;  // the first commit with a buffer maps it
}

// A full-screen toplevel takes the size the compositor gives; others keep theirs.
void WaylandBackend::noteToplevelSize(Surface& surface, int width, int height) {
  if (surface.window->kind != WindowKind::FullScreen || width <= 0 || height <= 0) return;
  surface.window->area = RECT{0, 0, width, height};
  resizeBuffers(surface, width, height);
}

// The compositor ends a layer surface (its output went) or asks a toplevel
// to close.  The surface stays until its window goes, since a listener may
// run while a present is writing into it.
void WaylandBackend::surfaceClosed(Surface& surface) {
  WindowRecord& window = *surface.window;
  if (surface.toplevel) {
    queue(Pending::Close, window.id);
    return;
  }
  surface.closed = true;
  bool allClosed = std::all_of(window.surfaces.begin(), window.surfaces.end(),
                               [](auto& s) { return s->closed; });
  if (allClosed) queue(Pending::Vanished, window.id);
}

void WaylandBackend::destroySurface(Surface& surface) {
  destroySaverParts(surface);
  releaseBuffers(surface);
  if (surface.layer) zwlr_layer_surface_v1_destroy(surface.layer);
  if (surface.toplevel) decorations_.forget(surface.toplevel);
  if (surface.toplevel) xdg_toplevel_destroy(surface.toplevel);
  if (surface.xdgSurface) xdg_surface_destroy(surface.xdgSurface);
  wl_surface_destroy(surface.surface);
}

void WaylandBackend::destroySurfaces(WindowRecord& window) {
  for (auto& surface : window.surfaces) {
    if (pointerSurface_ == surface.get()) pointerSurface_ = nullptr;
    destroySurface(*surface);
  }
  window.surfaces.clear();
}

WindowRecord* WaylandBackend::recordOf(NativeId window) {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.get();
}

// The top-level window that shows this one, and this one's offset in it.
WindowRecord& WaylandBackend::topLevelOf(WindowRecord& window, int* offsetX, int* offsetY) {
  POINT offset;
  WindowRecord* top = recordOf(children_.topLevelOf(window.id, &offset));
  *offsetX = offset.x;
  *offsetY = offset.y;
  return top ? *top : window;
}

// Destroys the window and its children.
void WaylandBackend::destroyWindow(NativeId id) {
  WindowRecord* window = recordOf(id);
  if (!window) return;
  for (NativeId child : children_.childrenOf(id)) destroyWindow(child);
  if (window->visible && window->kind == WindowKind::Child) invalidateUnder(*window);
  destroySurfaces(*window);
  keys_.forget(id);
  if (pointerWindow_ == id) pointerWindow_ = 0;
  children_.remove(id);
  windows_.erase(id);
  if (display_) wl_display_flush(display_);
}

// Ours while it lives; the other saver's while it holds the lock.  Any
// other number names an X window (a preview's parent, a dialog's owner),
// which only X11 can reach.
bool WaylandBackend::windowExists(NativeId id) {
  if (id == kOtherSaver) return saverLockHeldElsewhere();
  if (id >= kFirstId && id < nextId_) return recordOf(id) != nullptr;
  if (id != 0) NeedX11Window("window", static_cast<unsigned long>(id));
  return false;
}

bool WaylandBackend::clientRect(NativeId id, RECT* rect) {
  WindowRecord* window = recordOf(id);
  if (!window) return false;
  *rect =
      RECT{0, 0, window->area.right - window->area.left, window->area.bottom - window->area.top};
  return true;
}

// Wayland tells no client where its windows are: top-level windows are at (0, 0).
bool WaylandBackend::windowRect(NativeId id, RECT* rect) {
  WindowRecord* window = recordOf(id);
  if (!window) return false;
  int x = 0, y = 0;
  topLevelOf(*window, &x, &y);
  *rect = RECT{x, y, x + window->area.right - window->area.left,
               y + window->area.bottom - window->area.top};
  return true;
}

void WaylandBackend::showWindow(NativeId id, bool visible) {
  WindowRecord* window = recordOf(id);
  if (!window || window->visible == visible) return;
  window->visible = visible;
  children_.setVisible(id, visible);
  if (window->kind == WindowKind::Child) {
    if (visible)
      queue(Pending::Invalidate, id);
    else
      invalidateUnder(*window);
    return;
  }
  if (visible)
    makeSurfaces(*window);
  else
    destroySurfaces(*window);
}

// A child that goes leaves its parent and the siblings under it to be painted.
void WaylandBackend::invalidateUnder(const WindowRecord& child) {
  queue(Pending::Invalidate, child.parent);
  for (NativeId sibling : children_.childrenOf(child.parent))
    if (sibling != child.id) queue(Pending::Invalidate, sibling);
}

void WaylandBackend::setTitle(NativeId id, const char* utf8) {
  WindowRecord* window = recordOf(id);
  if (!window) return;
  window->title = utf8 ? utf8 : "";
  for (auto& surface : window->surfaces)
    if (surface->toplevel) xdg_toplevel_set_title(surface->toplevel, utf8 ? utf8 : "");
}

// Only the running saver can be found, and only through its lock.
NativeId WaylandBackend::findWindow(const char* className, const char* title) {
  if (!IsSaverName(className, title)) return 0;
  for (auto& [id, window] : windows_)
    if (window->kind == WindowKind::FullScreen) return id;
  return takeSaverLock() ? 0 : (saverLockHeldElsewhere() ? kOtherSaver : 0);
}

// The compositor decides what is on top; an overlay surface already is.
bool WaylandBackend::raiseWindow(NativeId id) {
  if (id == kOtherSaver) return saverLockHeldElsewhere();
  WindowRecord* window = recordOf(id);
  if (!window) return false;
  children_.raise(id);
  return true;
}

NativeId WaylandBackend::foregroundWindow() { return keys_.focus(); }

}  // namespace platform::wayland
