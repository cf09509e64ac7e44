/*
 * wl_floor_client.cpp: the least that a presenter of a 326x326 square at 25
 * frames a second costs a client and its Wayland compositor.
 *
 * It puts one 326x326 overlay layer surface in the middle of the output and,
 * on a poll() deadline every 40 ms, commits one of two wl_shm buffers on it
 * with all of it damaged, and does nothing else: no drawing, no input, no
 * round trips.  Two buffers, since the compositor keeps the one it shows
 * until the next comes; a frame whose buffer is still held is skipped, never
 * waited for.  wayland_perf.sh measures the saver against it.  It runs until
 * it is killed.
 *
 *   wl_floor_client            (on $WAYLAND_DISPLAY)
 */
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "layer-shell-client-protocol.h"

namespace {

constexpr int kSquare = 326;
constexpr long kFrameNanoseconds = 40'000'000;

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  bool configured = false;
};

struct Frame {
  wl_buffer* buffer = nullptr;
  bool held = false;  // the compositor reads it until it releases it
};

long long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Client& client = *static_cast<Client*>(data);
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    client.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
    client.layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  static_cast<Client*>(data)->configured = true;
}
void OnClosed(void*, zwlr_layer_surface_v1*) { _exit(0); }
const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

void OnRelease(void* data, wl_buffer*) { static_cast<Frame*>(data)->held = false; }
const wl_buffer_listener kBufferListener = {OnRelease};

// Both frames' buffers in one memfd, each a fixed pattern: what they show
// costs nothing to commit.
bool MakeFrames(wl_shm* shm, Frame* frames, int count) {
  const int stride = kSquare * 4;
  const size_t frameBytes = size_t(stride) * kSquare;
  const int fd = memfd_create("wl-floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(frameBytes * count)) != 0) return false;
  void* memory = mmap(nullptr, frameBytes * count, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return false;
  auto* pixels = static_cast<uint32_t*>(memory);
  for (uint32_t i = 0; i < uint32_t(kSquare * kSquare * count); ++i) pixels[i] = i * 0x10203u;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(frameBytes * count));
  for (int i = 0; i < count; ++i) {
    frames[i].buffer = wl_shm_pool_create_buffer(pool, int32_t(frameBytes) * i, kSquare, kSquare,
                                                 stride, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(frames[i].buffer, &kBufferListener, &frames[i]);
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  return true;
}

wl_surface* MapSquare(wl_display* display, Client& client) {
  wl_surface* surface = wl_compositor_create_surface(client.compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      client.layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "floor");
  zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &client);
  zwlr_layer_surface_v1_set_size(layer, kSquare, kSquare);
  wl_surface_commit(surface);
  while (!client.configured)
    if (wl_display_dispatch(display) < 0) return nullptr;
  return surface;
}

// Reads what arrived (buffer releases) without blocking.
bool ReadEvents(wl_display* display) {
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  wl_display_read_events(display);
  return wl_display_dispatch_pending(display) >= 0;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wl_floor_client: cannot connect to the Wayland display\n");
    return 1;
  }
  Client client;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &client);
  wl_display_roundtrip(display);
  if (!client.compositor || !client.shm || !client.layerShell) {
    std::fprintf(stderr, "wl_floor_client: the compositor offers no layer shell\n");
    return 1;
  }
  Frame frames[2];
  wl_surface* surface = MapSquare(display, client);
  if (!surface || !MakeFrames(client.shm, frames, 2)) {
    std::fprintf(stderr, "wl_floor_client: no surface or no shared memory\n");
    return 1;
  }
  long long deadline = NowNanoseconds();
  pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
  for (long frame = 0;; ++frame) {
    Frame& next = frames[frame % 2];
    if (!next.held) {
      wl_surface_attach(surface, next.buffer, 0, 0);
      wl_surface_damage_buffer(surface, 0, 0, kSquare, kSquare);
      wl_surface_commit(surface);
      next.held = true;
    }
    if (wl_display_flush(display) < 0) return 1;
    deadline += kFrameNanoseconds;
    for (long long left; (left = deadline - NowNanoseconds()) > 0;) {
      if (poll(&connection, 1, int((left + 999'999) / 1'000'000)) <= 0) continue;
      if (connection.revents & (POLLERR | POLLHUP)) return 1;
      if (!ReadEvents(display)) return 1;
    }
  }
}
