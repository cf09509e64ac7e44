/*
 * wayland_decoration.h: server-side decorations for our windows through
 * xdg-decoration, where the compositor offers it, so that the compositor
 * draws a dialog's title bar as it draws other programs' (without it, sway
 * takes a toplevel to draw its own and gives it none).
 */
#pragma once

#include <wayland-client.h>

#include <utility>
#include <vector>

struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

namespace platform::wayland {

class Decorations {
 public:
  // Binds the global when it is the decoration manager; false when it is another.
  bool bind(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void decorate(xdg_toplevel* toplevel);  // before the toplevel's first commit
  void forget(xdg_toplevel* toplevel);    // before the toplevel is destroyed
  void reset();                           // the connection is closing

 private:
  zxdg_decoration_manager_v1* manager_ = nullptr;
  std::vector<std::pair<xdg_toplevel*, zxdg_toplevel_decoration_v1*>> decorated_;
};

}  // namespace platform::wayland
