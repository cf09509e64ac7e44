/*
 * wayland_outputs.cpp: the saver window's layout of the outputs.
 */
#include "platform/backend/wayland/wayland_outputs.h"

#include <algorithm>

namespace platform::wayland {
namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

RECT OutputsBox(const OutputList& outputs) {
  RECT box{0, 0, 0, 0};
  bool first = true;
  for (auto& output : outputs) {
    if (output->modeWidth <= 0 || output->modeHeight <= 0) continue;
    RECT r = LogicalRect(*output);
    // Starting from the first output with a mode, not from the zero box, keeps a layout that lies
    // away from the origin from being stretched to (0, 0).
    if (first) box = r;
    box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    first = false;
  }
  return box;
}

// Starts at 1, so the factor stays usable while no output is shown.
int LargestScale(const OutputList& outputs) {
  int scale = 1;
  for (auto& output : outputs)
    if (Shown(*output)) scale = std::max(scale, output->scale);
  return scale;
}

RECT PixelsOf(const Output& output, const RECT& box, int scale) {
  RECT logical = LogicalRect(output);
  // The place uses the window's scale, the size the output's own: with box.left -1920 and scale 2,
  // a scale 1 output at logical 0 to 1920 spans pixels 3840 to 5760.
  int left = (logical.left - box.left) * scale, top = (logical.top - box.top) * scale;
  return RECT{left, top, left + (logical.right - logical.left) * output.scale,
              top + (logical.bottom - logical.top) * output.scale};
}

int OutputMonitors(const OutputList& outputs, NativeMonitor* out, int capacity) {
  const RECT box = OutputsBox(outputs);
  const int scale = LargestScale(outputs);
  int count = 0;
  for (auto& output : outputs) {
    // A full array skips the remaining outputs, so out is not written past capacity.
    if (!Shown(*output) || count >= capacity) continue;
    NativeMonitor monitor{PixelsOf(*output, box, scale), output->scale};
    // Mirrored outputs give equal rectangles; the first in list order stays, with its scale.
    bool clone = std::any_of(out, out + count,
                             [&](const NativeMonitor& m) { return Same(m.rect, monitor.rect); });
    if (!clone) out[count++] = monitor;
  }
  return count;
}

}  // namespace platform::wayland
