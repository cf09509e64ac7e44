/*
 * wayland_backend.cpp: the Wayland backend's connection to the compositor
 * and to the system: connecting on first use, the globals it offers (the
 * compositor, shared memory, the xdg and layer shells, the seat, outputs),
 * the event wait, SIGTERM, the clock, the screen and the orderly end.
 *
 * The wait is one poll() on the Wayland connection and on the SIGTERM pipe
 * with the layer's deadline as its timeout, so an idle saver uses no
 * processor time.  What the compositor says is queued by the listeners and
 * handed to the layer's sink once the batch has been read.
 */
#include "platform/backend/wayland/wayland_backend.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "layer-shell-client-protocol.h"
#include "platform/backend/common/pointer.h"
#include "platform/backend/common/termination.h"
#include "platform/backend/wayland/wayland_outputs.h"
#include "platform/internal.h"
#include "single-pixel-buffer-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kOutputVersion = 2;  // scale and done
constexpr uint32_t kSeatVersion = 5;    // frame events on the pointer
constexpr int kFrameMs = 40;            // the saver's frame period

WaylandBackend& BackendOf(void* data) { return *static_cast<WaylandBackend*>(data); }

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  BackendOf(data).addGlobal(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) { BackendOf(data).removeGlobal(name); }
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

Output& OutputOf(void* data) { return *static_cast<Output*>(data); }
void OnOutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                      const char*, const char*, int32_t) {
  if (OutputOf(data).xdgOutput) return;  // its own word on the position counts
  OutputOf(data).x = x;
  OutputOf(data).y = y;
}
void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  OutputOf(data).modeWidth = width;
  OutputOf(data).modeHeight = height;
}
void OnOutputDone(void* data, wl_output*) {
  OutputOf(data).backend->outputDescribed(OutputOf(data));
}
void OnOutputScale(void* data, wl_output*, int32_t factor) {
  OutputOf(data).scale = std::max(1, factor);
}
void OnOutputText(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    OnOutputText, OnOutputText};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  OutputOf(data).x = x;
  OutputOf(data).y = y;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  OutputOf(data).logicalWidth = width;
  OutputOf(data).logicalHeight = height;
}
void OnXdgOutputDone(void* data, zxdg_output_v1*) {
  OutputOf(data).backend->outputDescribed(OutputOf(data));
}
void OnXdgOutputText(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {
    OnLogicalPosition, OnLogicalSize, OnXdgOutputDone, OnXdgOutputText, OnXdgOutputText};

void OnSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  BackendOf(data).seatCapabilities(capabilities);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnSeatCapabilities, OnSeatName};

}  // namespace

WaylandBackend::WaylandBackend() {
  pending_.reserve(64);
  delivering_.reserve(64);
}

WaylandBackend::~WaylandBackend() { shutdown(); }

wl_display* WaylandBackend::display() {
  if (!display_ && !shutDown_) connect();
  return display_;
}

// Connects once and learns the globals and the outputs' sizes; without a
// compositor the process ends with a message, as X11 ends without a display.
void WaylandBackend::connect() {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    const char* name = getenv("WAYLAND_DISPLAY");
    fprintf(stderr, "brovelin: cannot connect to Wayland display \"%s\"\n",
            name ? name : "wayland-0");
    exit(1);
  }
  InstallTerminationHandler();
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  roundtrip();       // the globals
  roundtrip();       // what the outputs and the seat say of themselves
  keys_.endBatch();  // the seat's keymap, there before any window of ours
  if (!compositor_ || !shm_ || !wmBase_) {
    fprintf(stderr, "brovelin: the Wayland compositor offers no xdg shell\n");
    exit(1);
  }
}

void WaylandBackend::roundtrip() {
  if (wl_display_roundtrip(display_) < 0) lost();
}

// The compositor has gone: nothing can be shown any more, so end quietly.
void WaylandBackend::lost() { _exit(1); }

void WaylandBackend::addGlobal(wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
  auto bind = [&](const wl_interface* kind, uint32_t wanted) {
    return wl_registry_bind(registry, name, kind, std::min(version, wanted));
  };
  if (decorations_.bind(registry, name, interface, version)) return;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
  } else if (strcmp(interface, wl_subcompositor_interface.name) == 0) {
    subcompositor_ = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
  } else if (strcmp(interface, wp_viewporter_interface.name) == 0) {
    viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (strcmp(interface, wp_single_pixel_buffer_manager_v1_interface.name) == 0) {
    singlePixel_ = static_cast<wp_single_pixel_buffer_manager_v1*>(
        bind(&wp_single_pixel_buffer_manager_v1_interface, 1));
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
  } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 1));
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
    seatName_ = name;
    wl_seat_add_listener(seat_, &kSeatListener, this);
  } else if (strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    outputManager_ =
        static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 2));
    for (auto& output : outputs_) describeOutput(*output);
  } else if (strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->backend = this;
    output->name = name;
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    describeOutput(*output);
    outputs_.push_back(std::move(output));
  }
}

// Asks where the output sits, where the compositor can say.
void WaylandBackend::describeOutput(Output& output) {
  if (!outputManager_ || output.xdgOutput) return;
  output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

// An output that goes takes the saver's surface on it along; a seat that
// goes takes its keyboard and pointer with it.
void WaylandBackend::removeGlobal(uint32_t name) {
  if (seat_ && name == seatName_) {
    seatCapabilities(0);
    wl_seat_destroy(seat_);
    seat_ = nullptr;
    return;
  }
  auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                           [name](auto& output) { return output->name == name; });
  if (gone != outputs_.end()) {
    if ((*gone)->xdgOutput) zxdg_output_v1_destroy((*gone)->xdgOutput);
    wl_output_destroy((*gone)->output);
    outputs_.erase(gone);
    outputGone(name);
  }
}

Output* WaylandBackend::outputOf(wl_output* output) {
  for (auto& known : outputs_)
    if (known->output == output) return known.get();
  return nullptr;
}

void WaylandBackend::queue(Pending::Kind kind, NativeId window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  pending_.push_back(Pending{kind, window, message, wParam, lParam});
}

// Hands what was queued to the layer; the sink may call back into us.
void WaylandBackend::deliver(EventSink& sink) {
  if (keys_.wentAway()) {
    for (auto& [id, window] : windows_)
      if (window->kind != WindowKind::Child && window->visible)
        queue(Pending::Input, id, WM_ACTIVATEAPP, FALSE, 0);
  }
  keys_.endBatch();
  delivering_.swap(pending_);
  for (const Pending& event : delivering_) {
    switch (event.kind) {
      case Pending::Input:
        sink.input(event.window, event.message, event.wParam, event.lParam);
        break;
      case Pending::Invalidate: sink.invalidate(event.window, nullptr); break;
      case Pending::Vanished: sink.vanished(event.window); break;
      case Pending::Close: sink.closeRequested(event.window); break;
      case Pending::DisplayChanged: sink.displayChanged(); break;
    }
  }
  delivering_.clear();
}

// Reads what the compositor sent, waiting up to timeout ms (-1: no limit)
// when asked to, and runs the listeners.
void WaylandBackend::dispatchAvailable(bool wait, int timeout) {
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) lost();
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    lost();
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
  int ready = poll(fds, TerminationFd() >= 0 ? 2 : 1, wait ? timeout : 0);
  if (ready > 0 && fds[0].revents) {
    if (wl_display_read_events(display_) < 0) lost();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) lost();
}

// Waits for the compositor, SIGTERM or the deadline, then reports what came.
// A deadline within a frame of a commit is slept to without watching the
// compositor: its answer to the commit (the buffer's release) would wake the
// process a second time each frame.  What it sent meanwhile, input too, is
// read at the deadline, at most one frame late.
void WaylandBackend::waitEvents(bool hasDeadline, DWORD deadline, EventSink& sink) {
  display();
  checkTermination();
  commitDirty();
  const bool committed = std::exchange(committedSinceWait_, false);
  int timeout = -1;
  const bool ahead = TimeoutUntil(hasDeadline, deadline, tickCount(), &timeout);
  if (committed && hasDeadline && timeout <= kFrameMs && pending_.empty() && !keys_.wentAway()) {
    flush();
    if (ahead) sleepUnlessTerminated(timeout);
    dispatchAvailable(false, 0);
  } else {
    dispatchAvailable(false, 0);
    if (pending_.empty() && !keys_.wentAway()) {
      if (!ahead) return;
      dispatchAvailable(true, timeout);
    }
  }
  checkTermination();
  deliver(sink);
}

// Sleeps for timeout ms, or until SIGTERM comes.
void WaylandBackend::sleepUnlessTerminated(int timeout) {
  pollfd termination = {TerminationFd(), POLLIN, 0};
  poll(&termination, TerminationFd() >= 0 ? 1 : 0, timeout);
}

// Reports what has already arrived, without waiting.
void WaylandBackend::pollEvents(EventSink& sink) {
  display();
  checkTermination();
  commitDirty();
  dispatchAvailable(false, 0);
  deliver(sink);
}

// Commits what was presented; the compositor reads the buffers itself.
void WaylandBackend::flush() {
  if (!display_) return;
  commitDirty();
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) lost();
}

// SIGTERM: give the compositor its surfaces back and end as the signal would have.
void WaylandBackend::checkTermination() {
  if (!TerminationRequested()) return;
  shutdown();
  signal(SIGTERM, SIG_DFL);
  raise(SIGTERM);
  _exit(128 + SIGTERM);
}

DWORD WaylandBackend::tickCount() { return SystemTickCount(); }
void WaylandBackend::localTime(SYSTEMTIME* time) { SystemLocalTime(time); }
void WaylandBackend::sleep(DWORD milliseconds) { SystemSleep(milliseconds); }

// The box around every output; (0, 0, 0, 0) until the compositor names one.
RECT WaylandBackend::screenRect() {
  display();
  return OutputsBox(outputs_);
}

// Destroys every surface and closes the connection.
void WaylandBackend::shutdown() {
  if (shutDown_ || !display_) {
    shutDown_ = true;
    return;
  }
  shutDown_ = true;
  for (auto& [id, window] : windows_) destroySurfaces(*window);
  windows_.clear();
  decorations_.reset();
  keys_.reset();
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  cursorSurface_ = nullptr;
  cursorTheme_ = nullptr;
  wl_display_flush(display_);
  wl_display_disconnect(display_);
  display_ = nullptr;
  lock_.release();
}

}  // namespace platform::wayland

namespace platform {

// The backend for a Wayland session; it connects only when first asked to.
Backend* CreateWaylandBackend() { return new wayland::WaylandBackend(); }

}  // namespace platform
