/*
 * wayland_outputs.h: the outputs as the saver's window lays them out, apart
 * from the connection, so that tests can give outputs that come and go.
 * The window spans the box around the outputs in the compositor's logical
 * space, at the largest output scale; each output's buffer pixels lie in it
 * at its logical place times that scale, and are its own scale large.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/backend/wayland/wayland_backend.h"

namespace platform::wayland {

using OutputList = std::vector<std::unique_ptr<Output>>;

// All of it is known, and it has a mode: it can be shown on.
inline bool Shown(const Output& output) {
  return output.described && output.modeWidth > 0 && output.modeHeight > 0;
}
// The box around every output with a mode; (0, 0, 0, 0) while there is none.
RECT OutputsBox(const OutputList& outputs);
// The largest scale of the shown outputs: window pixels per logical unit.
int LargestScale(const OutputList& outputs);
// Where the output's buffer pixels lie in a window over box at scale.
RECT PixelsOf(const Output& output, const RECT& box, int scale);
// The shown outputs as monitors of that window, identical ones once.
int OutputMonitors(const OutputList& outputs, NativeMonitor* out, int capacity);

}  // namespace platform::wayland
