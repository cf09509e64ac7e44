/*
 * monitors.cpp: the display's monitors as Win32 programs ask for them.
 *
 * The list comes from the backend, which has already counted cloned outputs
 * once.  It is read on the first question and kept, so that nothing here
 * asks the display again until it reports a change; a frame that asks
 * therefore costs no round trip and allocates nothing.  A handle is the
 * monitor's place in the list together with the list's generation, so a
 * handle from before a change is refused instead of naming another monitor.
 */
#include <algorithm>

#include "platform/user/user_state.h"

namespace platform::user {
namespace {

constexpr unsigned kIndexBits = 8;
static_assert(kMaxMonitors < (1 << kIndexBits));

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Cloned outputs show one picture, so a rectangle already listed is left out,
// whichever backend reported it twice.
int WithoutRepeats(NativeMonitor* monitors, int count) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const auto seen = [&](const NativeMonitor& m) { return SameRect(m.rect, monitors[i].rect); };
    if (std::none_of(monitors, monitors + kept, seen)) monitors[kept++] = monitors[i];
  }
  return kept;
}

MonitorCache& Monitors() {
  MonitorCache& cache = TheState().monitors;
  if (!cache.loaded) {
    const int count = CurrentBackend().monitors(cache.monitors, kMaxMonitors);
    cache.count = WithoutRepeats(cache.monitors, std::clamp(count, 0, kMaxMonitors));
    cache.loaded = true;
  }
  return cache;
}

HMONITOR HandleOf(const MonitorCache& cache, int index) {
  const uintptr_t value = (uintptr_t{cache.generation} << kIndexBits) | uintptr_t(index + 1);
  return reinterpret_cast<HMONITOR>(value);
}

// The monitor a handle names in the current list, or null.
const NativeMonitor* MonitorOf(HMONITOR handle) {
  const MonitorCache& cache = Monitors();
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  const int index = int(value & ((1u << kIndexBits) - 1)) - 1;
  if ((value >> kIndexBits) != cache.generation || index < 0 || index >= cache.count)
    return nullptr;
  return &cache.monitors[index];
}

RECT Offset(RECT r, POINT by) {
  OffsetRect(&r, -by.x, -by.y);
  return r;
}

// The area the enumeration covers, in the DC's coordinates (the screen's
// without a DC: everything), and where the DC's origin lies on the screen.
bool RegionOfInterest(HDC dc, LPCRECT clip, RECT* region, POINT* origin, bool* limited) {
  *origin = POINT{0, 0};
  *limited = dc != nullptr || clip != nullptr;
  if (dc && !DcScreenPlace(dc, origin, region)) return false;
  if (!dc && clip) *region = *clip;
  if (dc && clip) IntersectRect(region, region, clip);
  return true;
}

}  // namespace

void ForgetMonitors() {
  MonitorCache& cache = TheState().monitors;
  cache.loaded = false;
  ++cache.generation;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Each monitor that meets the region, as the documented four cases of DC and clip say.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  RECT region{0, 0, 0, 0};
  POINT origin;
  bool limited;
  if (!proc || !RegionOfInterest(dc, clip, &region, &origin, &limited)) return FALSE;
  const MonitorCache cache = Monitors();  // a copy: the procedure may ask about monitors
  for (int i = 0; i < cache.count; ++i) {
    RECT part = Offset(cache.monitors[i].rect, origin);
    RECT met;
    if (limited && !IntersectRect(&met, &part, &region)) continue;
    if (dc) part = met;  // with a DC only the part it can draw on
    if (!proc(HandleOf(cache, i), dc, &part, data)) break;
  }
  return TRUE;
}

// The monitor's rectangle as its work area too: the saver's desktop has no panels of ours.
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  const NativeMonitor* found = MonitorOf(monitor);
  if (!found || !info || info->cbSize != sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = found->rect;
  info->rcWork = found->rect;
  info->dwFlags = found == &Monitors().monitors[0] ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

// 96 dots per inch for each step of the monitor's integer scale.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE dpiType, UINT* dpiX, UINT* dpiY) {
  const NativeMonitor* found = MonitorOf(monitor);
  if (!found || dpiType != MDT_EFFECTIVE_DPI || !dpiX || !dpiY) return E_INVALIDARG;
  *dpiX = *dpiY = USER_DEFAULT_SCREEN_DPI * UINT(std::max(found->scale, 1));
  return S_OK;
}
