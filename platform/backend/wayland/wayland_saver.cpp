/*
 * wayland_saver.cpp: the full-screen saver's surfaces.  Each output gets an
 * overlay layer surface whose content is black: one black pixel stretched
 * over it by its viewport, so that memory does not grow with the output.
 * What the saver presents (its square, the frame rate) shows on small
 * patches above it, each a desynchronised subsurface with buffers of its
 * own size, moved with set_position and committed with only its own damage.
 * A present moves the patch of its size there: the window is black but
 * where the latest present of each size lies, which is all the saver draws
 * (it blackens what its square leaves behind, which here costs nothing).
 *
 * The window's coordinates are buffer pixels.  An output at (x, y) of the
 * compositor's logical space, with scale s, sits at ((x - left) k, (y - top) k)
 * of the window and is (width s) x (height s) there, k being the largest
 * scale of any output and (left, top) the corner of the box around them all.
 * So a square drawn s times larger for its output lands pixel for pixel on
 * that output's buffers; outputs of smaller scale leave gaps that no monitor
 * covers, never overlaps.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

#include "layer-shell-client-protocol.h"
#include "platform/backend/wayland/wayland_backend.h"
#include "platform/backend/wayland/wayland_outputs.h"
#include "single-pixel-buffer-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace platform::wayland {

namespace {

constexpr size_t kMaxPatches = 4;  // the square and the frame rate, with room to spare

int RoundUp(int value, int step) { return (value + step - 1) / step * step; }
int FloorDiv(int value, int step) {
  return value >= 0 ? value / step : -((step - 1 - value) / step);
}
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The least source size whose stretch to destination pixels is a whole
// number of 1/65536ths.
int ExactStretchSource(int destination) { return destination / std::gcd(destination, 65536); }
constexpr long kMaxBlackPixels = 64 * 1024;  // else a shrunk copy, whatever its ratio
constexpr int kBlackShrink = 8;  // 1/8: rounding costs under half a pixel up to 8192 pixels

}  // namespace

// The full-screen saver's window, or null.
WindowRecord* WaylandBackend::saverWindow() {
  for (auto& [id, window] : windows_)
    if (window->kind == WindowKind::FullScreen) return window.get();
  return nullptr;
}

Output* WaylandBackend::outputNamed(uint32_t name) {
  for (auto& output : outputs_)
    if (output->name == name) return output.get();
  return nullptr;
}

// The largest scale of the outputs: window pixels per logical unit of position.
int WaylandBackend::saverScale() { return LargestScale(outputs_); }

// Where the output's buffer pixels lie in the saver window.
RECT WaylandBackend::saverRectOf(const Output& output) {
  return PixelsOf(output, screenRect(), saverScale());
}

// The window's size and each surface's place in it, after the outputs changed.
void WaylandBackend::layOutSaver(WindowRecord& window) {
  RECT screen = screenRect();
  int k = saverScale();
  window.area = RECT{0, 0, (screen.right - screen.left) * k, (screen.bottom - screen.top) * k};
  for (auto& surface : window.surfaces) {
    Output* output = outputNamed(surface->outputName);
    if (!isSaverSurface(*surface) || !output) continue;
    RECT place = saverRectOf(*output);
    surface->originX = place.left;
    surface->originY = place.top;
    if (surface->scale != output->scale) rescale(*surface, output->scale);
  }
}

// The output's scale changed: its buffers take the new pixel size, and the
// patches of the old one are no use.
void WaylandBackend::rescale(Surface& surface, int scale) {
  for (auto& patch : surface.patches) {
    hidePatch(*patch);
    patch->lastUse = 0;
  }
  surface.width = surface.width / surface.scale * scale;
  surface.height = surface.height / surface.scale * scale;
  surface.scale = scale;
  if (!surface.configured) return;
  showBackground(surface);
  queue(Pending::Invalidate, surface.window->id);
}

// The compositor gave the surface its output's logical size: black all over.
void WaylandBackend::configureSaverSurface(Surface& surface, int width, int height) {
  surface.width = width * surface.scale;
  surface.height = height * surface.scale;
  showBackground(surface);
  queue(Pending::Invalidate, surface.window->id);
}

// Black over the whole output, from a buffer far smaller than it stretched
// by a viewport; without a viewporter, a black buffer of the output's size,
// which this process never touches, so it holds none of its pages.
void WaylandBackend::showBackground(Surface& surface) {
  wl_buffer* black = nullptr;
  if (viewporter_) {
    black = singlePixel_ ? blackPixel() : smallBlack(surface);
    if (!black) return;
    if (!surface.viewport)
      surface.viewport = wp_viewporter_get_viewport(viewporter_, surface.surface);
    wp_viewport_set_destination(surface.viewport, surface.width / surface.scale,
                                surface.height / surface.scale);
  } else {
    releaseBuffers(surface);
    ShmBuffer* whole = newBuffer(surface);
    if (!whole) return;
    wl_surface_set_buffer_scale(surface.surface, surface.scale);
    black = whole->buffer;
  }
  wl_surface_attach(surface.surface, black, 0, 0);
  wl_surface_damage(surface.surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface.surface);
  surface.backgroundShown = true;
}

// One opaque black pixel, shared by every output's surface.
wl_buffer* WaylandBackend::blackPixel() {
  if (!blackPixel_)
    blackPixel_ =
        wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(singlePixel_, 0, 0, 0, UINT32_MAX);
  return blackPixel_;
}

// A black wl_shm buffer whose stretch over the output is exact in 16.16
// fixed point, as software renderers scale: stretched from one pixel,
// wlroots' pixman renderer rounds 1/1080 so that it covers 1074 rows and
// leaves the desktop showing below.
wl_buffer* WaylandBackend::smallBlack(Surface& surface) {
  int width = ExactStretchSource(surface.width), height = ExactStretchSource(surface.height);
  if (static_cast<long>(width) * height > kMaxBlackPixels) {
    width = (surface.width + kBlackShrink - 1) / kBlackShrink;  // off by under half a pixel
    height = (surface.height + kBlackShrink - 1) / kBlackShrink;
  }
  if (surface.buffers.size() == 1 && surface.buffers[0]->width == width &&
      surface.buffers[0]->height == height)
    return surface.buffers[0]->buffer;
  releaseBuffers(surface);
  auto buffer = std::make_unique<ShmBuffer>();
  if (!allocateShm(*buffer, width, height)) return nullptr;
  surface.buffers.push_back(std::move(buffer));
  return surface.buffers[0]->buffer;
}

// Puts the part (window coordinates, inside the surface's output) on the
// patch of its size, moved there.
void WaylandBackend::presentToPatch(Surface& surface, const RECT& part, const PixelSpan& span,
                                    int spanX, int spanY) {
  if (!surface.backgroundShown) return;
  Surface* patch = patchFor(surface, part);
  if (!patch) return;
  patch->lastUse = ++patchClock_;
  int s = surface.scale;  // a subsurface sits on whole surface units
  movePatch(*patch, surface.originX + FloorDiv(part.left - surface.originX, s) * s,
            surface.originY + FloorDiv(part.top - surface.originY, s) * s);
  presentTo(*patch, part, span, spanX, spanY, nullptr, 0);
}

// The patch for a part of this size: the one already at its place, else
// one of its size, a new one, or the least recently used made that size.
// Room for the part at any offset from whole surface units.
Surface* WaylandBackend::patchFor(Surface& surface, const RECT& part) {
  int s = surface.scale;
  int width = RoundUp(part.right - part.left + s - 1, s);
  int height = RoundUp(part.bottom - part.top + s - 1, s);
  Surface* sized = nullptr;
  Surface* oldest = nullptr;
  for (auto& patch : surface.patches) {
    if (patch->width == width && patch->height == height && patch->scale == s) {
      if (patch->originX == part.left && patch->originY == part.top) return patch.get();
      if (!sized) sized = patch.get();
    }
    if (!oldest || patch->lastUse < oldest->lastUse) oldest = patch.get();
  }
  if (sized) return sized;
  if (surface.patches.size() < kMaxPatches) oldest = newPatch(surface);
  if (!oldest) return nullptr;
  hidePatch(*oldest);
  releaseBuffers(*oldest);
  oldest->width = width;
  oldest->height = height;
  oldest->scale = s;
  wl_surface_set_buffer_scale(oldest->surface, s);
  return oldest;
}

// A subsurface over the output's surface that takes no input (the pointer
// and the keyboard stay with the output's surface).
Surface* WaylandBackend::newPatch(Surface& surface) {
  std::unique_ptr<Surface> patch = newSurface(*surface.window);
  wl_region* none = wl_compositor_create_region(compositor_);
  wl_surface_set_input_region(patch->surface, none);
  wl_region_destroy(none);
  patch->subsurface =
      wl_subcompositor_get_subsurface(subcompositor_, patch->surface, surface.surface);
  wl_subsurface_set_desync(patch->subsurface);
  patch->parent = &surface;
  patch->configured = true;
  patch->originX = patch->originY = INT_MIN;  // placed by its first present
  surface.patches.push_back(std::move(patch));
  return surface.patches.back().get();
}

// Moves the patch's top left corner to (x, y) of the window; the parent's
// next commit applies it.
void WaylandBackend::movePatch(Surface& patch, int x, int y) {
  if (patch.originX == x && patch.originY == y) return;
  patch.originX = x;
  patch.originY = y;
  Surface& parent = *patch.parent;
  wl_subsurface_set_position(patch.subsurface, (x - parent.originX) / parent.scale,
                             (y - parent.originY) / parent.scale);
  parent.parentDirty = true;
}

// Takes the patch off the screen; what it was writing is dropped.
void WaylandBackend::hidePatch(Surface& patch) {
  patch.writing = -1;
  patch.dirty = false;
  patch.damage = RECT{0, 0, 0, 0};
  if (!patch.mapped) return;
  wl_surface_attach(patch.surface, nullptr, 0, 0);
  wl_surface_commit(patch.surface);
  patch.mapped = false;
}

// Black over area (window coordinates): the parent is black already, so
// only the patches it meets change; one it covers whole goes.
void WaylandBackend::blackenPatches(Surface& surface, const RECT& area) {
  for (auto& patch : surface.patches) {
    if (!patch->mapped && !patch->dirty) continue;
    RECT place{patch->originX, patch->originY, patch->originX + patch->width,
               patch->originY + patch->height};
    RECT overlap = area;
    if (!Clip(overlap, place)) continue;
    if (Same(overlap, place)) {
      hidePatch(*patch);
      continue;
    }
    RECT local = Offset(overlap, -patch->originX, -patch->originY);
    ShmBuffer* buffer = writableBuffer(*patch, nullptr);
    if (!buffer) continue;
    for (int row = local.top; row < local.bottom; ++row)
      memset(buffer->pixels + static_cast<ptrdiff_t>(row) * buffer->width + local.left, 0,
             static_cast<size_t>(local.right - local.left) * 4);
    patch->damage = Union(patch->damage, local);
    patch->dirty = true;
  }
}

// A fill of black on the saver's window: the outputs' surfaces are black
// but for their patches.  Any other fill, or another window, is presented.
bool WaylandBackend::fill(NativeId id, const RECT& area, uint32_t value, int bytesPerPixel) {
  WindowRecord* window = recordOf(id);
  if (!window || window->kind != WindowKind::FullScreen || value != 0 || bytesPerPixel != 4)
    return false;
  for (auto& surface : window->surfaces)
    if (!isSaverSurface(*surface)) return false;
  for (auto& surface : window->surfaces) {
    RECT part = area;
    RECT shown{surface->originX, surface->originY, surface->originX + surface->width,
               surface->originY + surface->height};
    if (!surface->closed && Clip(part, shown)) blackenPatches(*surface, part);
  }
  return true;
}

// Commits the patches that changed, then the parent where a patch moved.
void WaylandBackend::commitSaverSurface(Surface& surface) {
  for (auto& patch : surface.patches) {
    if (!patch->dirty) continue;
    commit(*patch);
    patch->mapped = true;
  }
  if (!surface.parentDirty) return;
  wl_surface_commit(surface.surface);
  surface.parentDirty = false;
}

void WaylandBackend::destroySaverParts(Surface& surface) {
  for (auto& patch : surface.patches) {
    releaseBuffers(*patch);
    wl_subsurface_destroy(patch->subsurface);
    wl_surface_destroy(patch->surface);
  }
  surface.patches.clear();
  if (surface.viewport) wp_viewport_destroy(surface.viewport);
  surface.viewport = nullptr;
}

// The monitors are the outputs, where the saver window shows them; a
// compositor without layer shell gives the saver one full-screen toplevel.
int WaylandBackend::monitors(NativeMonitor* out, int capacity) {
  WindowRecord* saver = saverWindow();
  bool toplevel = saver && !saver->surfaces.empty() && saver->surfaces[0]->toplevel;
  display();
  int count = toplevel ? 0 : OutputMonitors(outputs_, out, capacity);
  if (count > 0 || capacity < 1) return count;
  out[0] = NativeMonitor{saver ? saver->area : screenRect(), 1};
  return 1;
}

// Tells the layer when the monitors differ from what it last heard.
void WaylandBackend::noteMonitors() {
  NativeMonitor now[kMaxMonitors];
  int count = monitors(now, kMaxMonitors);
  bool same =
      count == reportedCount_ &&
      std::equal(now, now + count, reported_, [](const NativeMonitor& a, const NativeMonitor& b) {
        return Same(a.rect, b.rect) && a.scale == b.scale;
      });
  if (same) return;
  bool first = reportedCount_ < 0;  // the layer reads the first list itself
  std::copy(now, now + count, reported_);
  reportedCount_ = count;
  if (!first) queue(Pending::DisplayChanged, 0);
}

// An output said all it has to say (where xdg-output describes it, once
// that has given its place too): a new one gets the saver's surface, a
// changed one moves the others, and the layer hears of it.
void WaylandBackend::outputDescribed(Output& output) {
  if (output.xdgOutput && output.logicalWidth <= 0) return;
  output.described = true;
  WindowRecord* saver = saverWindow();
  bool layered = saver && saver->visible && layerShell_ && subcompositor_ &&
                 !saver->surfaces.empty() && !saver->surfaces[0]->toplevel;
  if (layered) {
    bool covered = std::any_of(saver->surfaces.begin(), saver->surfaces.end(),
                               [&](auto& s) { return s->outputName == output.name && !s->closed; });
    if (!covered) makeLayerSurface(*saver, output);
    layOutSaver(*saver);
  }
  noteMonitors();
}

// An output went: the saver's surface on it is closed (and goes at the
// next commit), and the layer hears of it.
void WaylandBackend::outputGone(uint32_t name) {
  if (WindowRecord* saver = saverWindow()) {
    for (auto& surface : saver->surfaces)
      if (surface->outputName == name && !surface->closed) surfaceClosed(*surface);
    layOutSaver(*saver);
  }
  noteMonitors();
}

// Destroys the closed surfaces of outputs that are gone; never called while
// a present writes, since a listener may close a surface then.
void WaylandBackend::purgeGoneOutputs(WindowRecord& window) {
  auto& surfaces = window.surfaces;
  for (auto at = surfaces.begin(); at != surfaces.end();) {
    Surface& surface = **at;
    if (!surface.closed || !isSaverSurface(surface) || outputNamed(surface.outputName)) {
      ++at;
      continue;
    }
    if (pointerSurface_ == &surface) pointerSurface_ = nullptr;
    destroySurface(surface);
    at = surfaces.erase(at);
  }
}

}  // namespace platform::wayland
