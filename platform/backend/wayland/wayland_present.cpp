/*
 * wayland_present.cpp: moving presented pixels to the compositor.  Each
 * surface has up to three wl_shm buffers in memfd memory; a present writes
 * into one the compositor has released and the next wait (or flush) commits
 * it with only the written rectangle damaged.  A buffer remembers the box of
 * what it missed while others were shown, and gets just that copied in
 * before it is written again, so a frame copies little more than its square.
 *
 * A child window is an area of its top-level window's surface.  As on X11,
 * what a window draws is clipped by its visible children and by the
 * siblings above it and above its ancestors.
 */
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/wayland/wayland_backend.h"

namespace platform::wayland {

namespace {

constexpr size_t kMaxBuffers = 3;
constexpr int kReleaseWaitMs =
    1000;  // a compositor that keeps every buffer longer loses the present

void OnBufferRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {OnBufferRelease};

void CopyRect(const ShmBuffer& from, ShmBuffer& to, RECT area) {
  if (!Clip(area, RECT{0, 0, to.width, to.height})) return;
  size_t bytes = static_cast<size_t>(area.right - area.left) * 4;
  for (int row = area.top; row < area.bottom; ++row) {
    size_t at =
        static_cast<size_t>(row) * static_cast<size_t>(to.width) + static_cast<size_t>(area.left);
    memcpy(to.pixels + at, from.pixels + at, bytes);
  }
}

// Copies what the target misses except the part about to be written anyway:
// the bands of missing above, below, left and right of covered.
void CopyMissing(const ShmBuffer& from, ShmBuffer& to, const RECT& missing, const RECT* covered) {
  RECT inside = missing;
  if (!covered || !Clip(inside, *covered)) return CopyRect(from, to, missing);
  CopyRect(from, to, RECT{missing.left, missing.top, missing.right, inside.top});
  CopyRect(from, to, RECT{missing.left, inside.bottom, missing.right, missing.bottom});
  CopyRect(from, to, RECT{missing.left, inside.top, inside.left, inside.bottom});
  CopyRect(from, to, RECT{inside.right, inside.top, missing.right, inside.bottom});
}

// Copies one row's [left, right) from source, skipping what the occluders cover.
void CopyRow(uint32_t* target, const uint32_t* source, int left, int right, int row,
             const RECT* occluders, int count) {
  int from = left;
  while (from < right) {
    int stop = right, skipTo = from;
    for (int i = 0; i < count; ++i) {
      const RECT& o = occluders[i];
      if (row < o.top || row >= o.bottom) continue;
      if (o.left <= from && o.right > from) skipTo = std::max(skipTo, static_cast<int>(o.right));
      if (o.left > from) stop = std::min(stop, static_cast<int>(o.left));
    }
    if (skipTo > from) {
      from = skipTo;
      continue;
    }
    memcpy(target + from, source + (from - left), static_cast<size_t>(stop - from) * 4);
    from = stop;
  }
}

}  // namespace

// Puts the span at (x, y) of the window's client area, on every surface
// of its top-level window that shows that place.
void WaylandBackend::present(NativeId id, int x, int y, const PixelSpan& span) {
  WindowRecord* window = recordOf(id);
  if (!window || !children_.viewable(id) || !window->visible || !span.pixels ||
      span.bytesPerPixel != 4 || span.width <= 0 || span.height <= 0)
    return;
  int offsetX = 0, offsetY = 0;
  WindowRecord& top = topLevelOf(*window, &offsetX, &offsetY);
  RECT area{x, y, x + span.width, y + span.height};
  if (!Clip(area, RECT{0, 0, window->area.right - window->area.left,
                       window->area.bottom - window->area.top}))
    return;
  area = Offset(area, offsetX, offsetY);
  RECT occluders[ChildWindows::kMaxOccluders];
  int count = children_.occluders(id, occluders, ChildWindows::kMaxOccluders);
  for (auto& surface : top.surfaces) {
    RECT part = area;
    RECT shown{surface->originX, surface->originY, surface->originX + surface->width,
               surface->originY + surface->height};
    if (surface->closed || !Clip(part, shown)) continue;
    if (isSaverSurface(*surface))
      presentToPatch(*surface, part, span, x + offsetX, y + offsetY);
    else
      presentTo(*surface, part, span, x + offsetX, y + offsetY, occluders, count);
  }
}

// Writes the part (top-level coordinates) of the span whose first pixel sits
// at (spanX, spanY) into the surface's writable buffer.
void WaylandBackend::presentTo(Surface& surface, const RECT& part, const PixelSpan& span, int spanX,
                               int spanY, const RECT* occluders, int occluderCount) {
  RECT written = Offset(part, -surface.originX, -surface.originY);
  ShmBuffer* buffer = writableBuffer(surface, occluderCount == 0 ? &written : nullptr);
  if (!buffer) return;
  auto source = static_cast<const unsigned char*>(span.pixels);
  for (int row = part.top; row < part.bottom; ++row) {
    auto line = reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(row - spanY) *
                                                               span.strideBytes) +
                (part.left - spanX);
    uint32_t* target = buffer->pixels +
                       static_cast<ptrdiff_t>(row - surface.originY) * buffer->width -
                       surface.originX;
    if (occluderCount == 0)
      memcpy(target + part.left, line, static_cast<size_t>(part.right - part.left) * 4);
    else
      CopyRow(target, line, part.left, part.right, row, occluders, occluderCount);
  }
  surface.damage = Union(surface.damage, written);
  surface.dirty = true;
}

// A buffer the compositor does not read, holding the newest content (but
// for covered, which the caller is about to write whole).
ShmBuffer* WaylandBackend::writableBuffer(Surface& surface, const RECT* covered) {
  if (surface.writing >= 0) return surface.buffers[static_cast<size_t>(surface.writing)].get();
  if (surface.width <= 0 || surface.height <= 0) return nullptr;
  for (;;) {
    int choice = -1;
    if (surface.latest >= 0 && !surface.buffers[static_cast<size_t>(surface.latest)]->busy)
      choice = surface.latest;
    for (size_t i = 0; choice < 0 && i < surface.buffers.size(); ++i)
      if (!surface.buffers[i]->busy) choice = static_cast<int>(i);
    if (choice < 0 && surface.buffers.size() < kMaxBuffers && newBuffer(surface))
      choice = static_cast<int>(surface.buffers.size() - 1);
    if (choice >= 0) {
      ShmBuffer& buffer = *surface.buffers[static_cast<size_t>(choice)];
      if (surface.latest >= 0 && choice != surface.latest)
        CopyMissing(*surface.buffers[static_cast<size_t>(surface.latest)], buffer, buffer.missing,
                    covered);
      buffer.missing = RECT{0, 0, 0, 0};
      surface.writing = choice;
      return &buffer;
    }
    if (!waitForRelease(surface)) return nullptr;
  }
}

// Makes buffer a zero-filled (black) wl_shm buffer of that size in memfd memory.
bool WaylandBackend::allocateShm(ShmBuffer& buffer, int width, int height) {
  buffer.width = width;
  buffer.height = height;
  buffer.bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  int fd = memfd_create("brovelin-frame", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(buffer.bytes)) != 0) {
    close(fd);
    return false;
  }
  void* memory = mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  buffer.pixels = static_cast<uint32_t*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(buffer.bytes));
  buffer.buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
  return true;
}

// A zero-filled (black) buffer of the surface's size.
ShmBuffer* WaylandBackend::newBuffer(Surface& surface) {
  auto buffer = std::make_unique<ShmBuffer>();
  if (!allocateShm(*buffer, surface.width, surface.height)) return nullptr;
  // All of it is missing, unless it is the first and black is the newest content.
  if (surface.latest >= 0) buffer->missing = RECT{0, 0, surface.width, surface.height};
  surface.buffers.push_back(std::move(buffer));
  return surface.buffers.back().get();
}

// Reads the compositor's events until one of the surface's buffers is released.
bool WaylandBackend::waitForRelease(Surface& surface) {
  DWORD start = tickCount();
  auto anyFree = [&] {
    return std::any_of(surface.buffers.begin(), surface.buffers.end(),
                       [](auto& b) { return !b->busy; });
  };
  while (!anyFree()) {
    int left = kReleaseWaitMs - static_cast<int>(tickCount() - start);
    if (left <= 0) return false;
    dispatchAvailable(true, left);
  }
  return true;
}

// New buffers for a new size; the window is painted again into them.
void WaylandBackend::resizeBuffers(Surface& surface, int width, int height) {
  if (width == surface.width && height == surface.height && !surface.buffers.empty()) return;
  releaseBuffers(surface);
  surface.width = width;
  surface.height = height;
  surface.damage = RECT{0, 0, width, height};
  surface.dirty = true;
  queue(Pending::Invalidate, surface.window->id);
}

void WaylandBackend::releaseBuffers(Surface& surface) {
  for (auto& buffer : surface.buffers) {
    if (buffer->buffer) wl_buffer_destroy(buffer->buffer);
    if (buffer->pixels) munmap(buffer->pixels, buffer->bytes);
  }
  surface.buffers.clear();
  surface.latest = surface.writing = -1;
}

// Every configured surface with something new is committed.
void WaylandBackend::commitDirty() {
  for (auto& [id, window] : windows_) {
    purgeGoneOutputs(*window);
    for (auto& surface : window->surfaces) {
      if (!surface->configured || surface->closed) continue;
      if (isSaverSurface(*surface))
        commitSaverSurface(*surface);
      else if (surface->dirty)
        commit(*surface);
    }
  }
}

// Shows the written buffer, damaged where it changed; the others now miss that.
void WaylandBackend::commit(Surface& surface) {
  ShmBuffer* buffer = writableBuffer(surface, nullptr);
  if (!buffer) return;
  RECT damage = surface.damage;
  if (Empty(damage) && surface.latest != surface.writing)
    damage = RECT{0, 0, surface.width, surface.height};
  wl_surface_attach(surface.surface, buffer->buffer, 0, 0);
  wl_surface_damage_buffer(surface.surface, damage.left, damage.top, damage.right - damage.left,
                           damage.bottom - damage.top);
  wl_surface_commit(surface.surface);
  buffer->busy = true;
  for (auto& other : surface.buffers)
    if (other.get() != buffer) other->missing = Union(other->missing, damage);
  surface.latest = surface.writing;
  surface.writing = -1;
  surface.damage = RECT{0, 0, 0, 0};
  surface.dirty = false;
  committedSinceWait_ = true;
}

}  // namespace platform::wayland
