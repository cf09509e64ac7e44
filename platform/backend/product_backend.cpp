/*
 * product_backend.cpp: the product's table of backends, read the first time
 * the layer needs one.  It is built into the executable only, the one target
 * that links every product backend; the tests and tools link the simulator
 * instead.  A backend joins the product with its folder, its name in the
 * build's BROVELIN_PRODUCT_BACKENDS and a row here.
 */
#include <unistd.h>

#include <cstring>

#include "platform/backend/backend.h"
// The makers, each defined in its backend's folder and declared from the
// build's list of backends.  Each opens its display on the first call that
// needs it; without one it prints one line and exits 1.
#include "platform/backend/product_makers.h"

namespace platform {

namespace {

// The command line after argv[0], which we quoted ourselves.
const char* Arguments() {
  const char* p = GetCommandLineA();
  if (*p == '"') {
    p = strchr(p + 1, '"');
    p = p ? p + 1 : "";
  }
  return p;
}

// Does the command line or xscreensaver name an X window to draw into: a
// preview ("/p N", "-l N" first), -window-id, XSCREENSAVER_WINDOW?
bool NamesXWindow(const BackendEnvironment& environment) {
  const char* p = environment.arguments;
  if (environment.variable("XSCREENSAVER_WINDOW")) return true;
  if (strstr(p, " -window-id ") || strstr(p, " --window-id ")) return true;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p == '/' || *p == '-') ++p;
  return *p == 'p' || *p == 'P' || *p == 'l' || *p == 'L';
}

bool InWaylandSession(const BackendEnvironment& environment) {
  return environment.variable("WAYLAND_DISPLAY") && !NamesXWindow(environment);
}

bool Always(const BackendEnvironment&) { return true; }

// In order of preference; the last is the fallback, which says in one line
// that it has no display when there is none.
constexpr BackendRow kBackends[] = {
    {"wayland", InWaylandSession, CreateWaylandBackend},
    {"x11", Always, CreateX11Backend},
};

}  // namespace

std::span<const BackendRow> ProductBackends() { return kBackends; }

Backend* MakeProductBackend() {
  BackendEnvironment environment;
  environment.variables = environ;
  environment.arguments = Arguments();
  return ChooseBackend(kBackends, environment).make();
}

}  // namespace platform
