/*
 * backend_select.cpp: which backend the layer talks to.
 *
 * Tests and tools install the headless simulator before anything else.  The
 * product's start-up names how its backend is made, so the first call makes
 * it: Wayland in a Wayland session, X11 otherwise.  A preview and
 * xscreensaver's window are X windows, so those always go to X11, which
 * without a display says so in one line and ends.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/internal.h"

namespace platform {
namespace {

bool Set(const char* value) { return value && *value; }

BackendMaker& ProductMaker() {
  static BackendMaker maker = nullptr;
  return maker;
}

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

// A forced choice wins; X windows (a preview's parent, xscreensaver's
// window) need X11; a Wayland session gets Wayland; anything else X11.
BackendKind ChooseBackend(const BackendEnvironment& environment) {
  if (Set(environment.forced) && strcmp(environment.forced, "x11") == 0) return BackendKind::X11;
  if (Set(environment.forced) && strcmp(environment.forced, "wayland") == 0)
    return BackendKind::Wayland;
  if (environment.previewSwitch || Set(environment.hackWindow)) return BackendKind::X11;
  return Set(environment.waylandDisplay) ? BackendKind::Wayland : BackendKind::X11;
}

// The installed backend; the first call without one makes the product's.
// Without either there is nothing to draw with, which only a tool that
// forgot to install the simulator can meet.
Backend& CurrentBackend() {
  std::unique_ptr<Backend>& backend = Installed();
  if (!backend && ProductMaker()) backend.reset(ProductMaker()());
  if (!backend) {
    std::fprintf(stderr, "brovelin: no backend to draw with\n");
    std::_Exit(1);
  }
  return *backend;
}

void SetProductBackendMaker(BackendMaker maker) { ProductMaker() = maker; }

// Replaces the backend in use; the old one is deleted.
void InstallBackend(Backend* backend) { Installed().reset(backend); }

// The backend in use, or null: never makes one.
Backend* InstalledBackend() { return Installed().get(); }

}  // namespace platform
