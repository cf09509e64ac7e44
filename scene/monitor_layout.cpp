/*
 * monitor_layout.cpp: one clock per monitor, as arithmetic.
 */
#include "scene/monitor_layout.h"

#include <algorithm>

#include "scene/drift.h"
#include "scene/scene_options.h"
#include "scene/square_zoom.h"

namespace {

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The comparisons are strict, so two squares that only share an edge do not meet: with one ending
// at column 100 and the other starting there, 100 < 100 is false.
bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

int DesktopScale(UINT dpi) {
  // Adding 47 rather than 48 sends a half down: 144 dpi gives 191 / 96 = 1, while 145 gives 192 /
  // 96 = 2. A density below 49 gives 0, which the clamp raises to 1.
  const UINT nearest = (dpi + USER_DEFAULT_SCREEN_DPI / 2 - 1) / USER_DEFAULT_SCREEN_DPI;
  return static_cast<int>(std::clamp<UINT>(nearest, 1, kMaxSquareScale));
}

int MonitorFactor(int requested, UINT dpi, const RECT& area, int squareSize) {
  const int wanted = requested > 0 ? requested : DesktopScale(dpi);
  return FittingScale(wanted, Width(area), Height(area), squareSize);
}

int KeepAreasThatHoldTheSquare(SceneMonitor* monitors, int count, int squareSize) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const RECT& area = monitors[i].area;
    // The list is compacted in place. kept never passes i, so a copy cannot overwrite an entry
    // that is still to be examined.
    if (Width(area) >= squareSize && Height(area) >= squareSize) monitors[kept++] = monitors[i];
  }
  // When nothing fitted, nothing was copied either, so entry 0 is still the first monitor. An
  // empty list stays at 0.
  return kept > 0 ? kept : std::min(count, 1);
}

RECT SquareInArea(const DriftPhases& phases, const RECT& area, int shown) {
  const POINT at = DriftPosition(phases, Width(area), Height(area), shown);
  const LONG left = area.left + at.x, top = area.top + at.y;
  return RECT{left, top, left + shown, top + shown};
}

// Beside the new square lies a strip the full height of the old one; above
// or below it, between the two squares' common columns, the other.
int UncoveredStrips(const RECT& before, const RECT& now, RECT strips[2]) {
  // The strips below assume an overlap. For squares at columns 0..100 and 150..250, the left strip
  // would run to 150, past the old square's own edge.
  if (!Meet(before, now)) {
    strips[0] = before;
    return 1;
  }
  // Squares of one size can leave only one side strip and one strip above or below, so two entries
  // are enough. From (0, 0, 100, 100) to (10, 5, 110, 105) the strips are (0, 0, 10, 100) and (10,
  // 0, 100, 5), which do not overlap.
  int count = 0;
  if (now.left > before.left)
    strips[count++] = RECT{before.left, before.top, now.left, before.bottom};
  if (now.right < before.right)
    strips[count++] = RECT{now.right, before.top, before.right, before.bottom};
  const LONG left = std::max(before.left, now.left), right = std::min(before.right, now.right);
  if (now.top > before.top) strips[count++] = RECT{left, before.top, right, now.top};
  if (now.bottom < before.bottom) strips[count++] = RECT{left, now.bottom, right, before.bottom};
  return count;
}
