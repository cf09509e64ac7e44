/*
 * pointer_tool.cpp: a virtual pointer for the Wayland end-to-end scripts,
 * as wtype is a virtual keyboard.  It runs its steps in order and keeps the
 * device until the end, so that the pointer's going is not what a test sees.
 *   pointer_tool STEP...   with the steps
 *     sleep MS       waits
 *     move DX DY     moves the pointer by (DX, DY)
 *     click          presses and releases the left button
 */
#include <linux/input-event-codes.h>
#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "virtual-pointer-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* gManager = nullptr;
wl_seat* gSeat = nullptr;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    gManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !gSeat)
    gSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Sleeps while answering the compositor, so that it does not take us for dead.
void Pause(wl_display* display, int ms) {
  uint32_t end = NowMs() + static_cast<uint32_t>(ms);
  for (int left = ms; left > 0; left = static_cast<int>(end - NowMs())) {
    wl_display_flush(display);
    pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, left) > 0 && wl_display_dispatch(display) < 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    fprintf(stderr, "pointer_tool: cannot connect\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (!gManager) {
    fprintf(stderr, "pointer_tool: the compositor has no virtual pointers\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gManager, gSeat);
  wl_display_roundtrip(display);
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "sleep") == 0 && i + 1 < argc) {
      Pause(display, atoi(argv[++i]));
    } else if (strcmp(argv[i], "move") == 0 && i + 2 < argc) {
      int dx = atoi(argv[i + 1]), dy = atoi(argv[i + 2]);
      i += 2;
      zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(dx),
                                     wl_fixed_from_int(dy));
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(argv[i], "click") == 0) {
      for (uint32_t state : {1u, 0u}) {
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer);
      }
    } else {
      fprintf(stderr, "pointer_tool: unknown step %s\n", argv[i]);
      return 2;
    }
    wl_display_roundtrip(display);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
