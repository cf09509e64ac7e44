/*
 * wayland_decoration.cpp: asking for server-side decorations.  The answer
 * needs no handling: the compositor's mode comes with the next configure of
 * the xdg surface, which the window acknowledges anyway, and our buffers
 * are the client area whichever side draws the frame.
 */
#include "platform/backend/wayland/wayland_decoration.h"

#include <algorithm>
#include <cstring>

#include "xdg-decoration-client-protocol.h"

namespace platform::wayland {

bool Decorations::bind(wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
  if (strcmp(interface, zxdg_decoration_manager_v1_interface.name) != 0) return false;
  if (!manager_)
    manager_ = static_cast<zxdg_decoration_manager_v1*>(wl_registry_bind(
        registry, name, &zxdg_decoration_manager_v1_interface, std::min(version, 1u)));
  return true;
}

void Decorations::decorate(xdg_toplevel* toplevel) {
  if (!manager_) return;
  zxdg_toplevel_decoration_v1* decoration =
      zxdg_decoration_manager_v1_get_toplevel_decoration(manager_, toplevel);
  zxdg_toplevel_decoration_v1_set_mode(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  decorated_.emplace_back(toplevel, decoration);
}

// A decoration must go before its toplevel, or the compositor ends the connection.
void Decorations::forget(xdg_toplevel* toplevel) {
  auto found = std::find_if(decorated_.begin(), decorated_.end(),
                            [toplevel](auto& entry) { return entry.first == toplevel; });
  if (found == decorated_.end()) return;
  zxdg_toplevel_decoration_v1_destroy(found->second);
  decorated_.erase(found);
}

void Decorations::reset() {
  for (auto& [toplevel, decoration] : decorated_) zxdg_toplevel_decoration_v1_destroy(decoration);
  decorated_.clear();
  if (manager_) zxdg_decoration_manager_v1_destroy(manager_);
  manager_ = nullptr;
}

}  // namespace platform::wayland
