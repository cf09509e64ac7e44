/*
 * product_backend.cpp: the product's own backend, made the first time the
 * layer needs one.  It is built into the executable only, the one target that
 * links both the X11 and the Wayland backend; the tests and tools link the
 * simulator instead.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/backend.h"

namespace platform {
namespace {

bool Set(const char* value) { return value && *value; }

// The command line after argv[0], which we quoted ourselves.
const char* Arguments() {
  const char* p = GetCommandLineA();
  if (*p == '"') {
    p = strchr(p + 1, '"');
    p = p ? p + 1 : "";
  }
  return p;
}

// Does the command line name an X window to draw into: a preview ("/p N",
// "-l N" first) or xscreensaver's -window-id?
bool CommandLineNamesXWindow() {
  const char* p = Arguments();
  if (strstr(p, " -window-id ") || strstr(p, " --window-id ")) return true;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p == '/' || *p == '-') ++p;
  return *p == 'p' || *p == 'P' || *p == 'l' || *p == 'L';
}

}  // namespace

// The backend the environment asks for; an unknown BROVELIN_BACKEND is said
// once and otherwise ignored.
Backend* MakeProductBackend() {
  BackendEnvironment environment;
  environment.forced = getenv("BROVELIN_BACKEND");
  environment.waylandDisplay = getenv("WAYLAND_DISPLAY");
  environment.hackWindow = getenv("XSCREENSAVER_WINDOW");
  environment.previewSwitch = CommandLineNamesXWindow();
  if (Set(environment.forced) && strcmp(environment.forced, "x11") != 0 &&
      strcmp(environment.forced, "wayland") != 0)
    std::fprintf(stderr, "brovelin: BROVELIN_BACKEND \"%s\" is neither x11 nor wayland\n",
                 environment.forced);
  return ChooseBackend(environment) == BackendKind::Wayland ? CreateWaylandBackend()
                                                            : CreateX11Backend();
}

}  // namespace platform
