/*
 * scene_monitors.cpp: the monitors' clocks as GDI calls; where they stand
 * is monitor_layout's arithmetic.
 */
#include "scene/scene_monitors.h"

#include "scene/drift.h"
#include "scene/monitor_layout.h"
#include "scene/scene_state.h"
#include "scene/square_zoom.h"

namespace {

struct FoundMonitors {
  HMONITOR handles[kMaxSceneMonitors];
  RECT areas[kMaxSceneMonitors];
  int count = 0;
};

// The enumeration hands each monitor's part of the DC, in its coordinates.
BOOL CollectMonitor(HMONITOR monitor, HDC, LPRECT part, LPARAM data) {
  auto* found = reinterpret_cast<FoundMonitors*>(data);
  if (found->count == kMaxSceneMonitors) return FALSE;
  found->handles[found->count] = monitor;
  found->areas[found->count] = *part;
  ++found->count;
  return TRUE;
}

UINT DpiOf(HMONITOR monitor) {
  UINT x = USER_DEFAULT_SCREEN_DPI, y = USER_DEFAULT_SCREEN_DPI;
  if (!monitor || GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y) != S_OK)
    return USER_DEFAULT_SCREEN_DPI;
  return x;
}

// Where the display names no monitor, the client area is the one there is.
void FillFromClient(FoundMonitors& found) {
  found.handles[0] = nullptr;
  found.areas[0] = RECT{0, 0, sceneState.clientWidth, sceneState.clientHeight};
  found.count = 1;
}

// A monitor whose enlarged surface cannot be made shows the square as it is.
void MakeZoomSurfaces(HDC windowDc) {
  for (int i = 0; i < sceneState.monitorCount; ++i) {
    SceneMonitor& monitor = sceneState.monitors[i];
    if (monitor.factor > 1 && !MakeZoomSurface(windowDc, monitor.factor, SquareSize()))
      monitor.factor = 1;
  }
}

void PaintStrips(HDC windowDc, const SceneMonitor& monitor, const RECT& now) {
  RECT strips[2];
  const int count = UncoveredStrips(monitor.lastSquare, now, strips);
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int i = 0; i < count; ++i) FillRect(windowDc, &strips[i], black);
}

}  // namespace

void ReadSceneMonitors(HDC windowDc, int requestedScale) {
  FoundMonitors found;
  EnumDisplayMonitors(windowDc, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found));
  if (found.count == 0) FillFromClient(found);
  const int size = SquareSize();
  for (int i = 0; i < found.count; ++i) {
    const RECT& area = found.areas[i];
    sceneState.monitors[i] =
        SceneMonitor{area, MonitorFactor(requestedScale, DpiOf(found.handles[i]), area, size)};
  }
  sceneState.monitorCount = KeepAreasThatHoldTheSquare(sceneState.monitors, found.count, size);
  MakeZoomSurfaces(windowDc);
}

int PrimarySquareFactor() {
  return sceneState.monitorCount > 0 ? sceneState.monitors[0].factor : 1;
}

namespace {

void TransferToEachMonitor(HDC windowDc, RECT now[kMaxSceneMonitors]) {
  const int size = SquareSize();
  for (int i = 0; i < sceneState.monitorCount; ++i) {
    const SceneMonitor& monitor = sceneState.monitors[i];
    const int shown = size * monitor.factor;
    now[i] = SquareInArea(sceneState.driftPhases, monitor.area, shown);
    BitBlt(windowDc, now[i].left, now[i].top, shown, shown, ZoomedSquare(monitor.factor), 0, 0,
           SRCCOPY);
  }
}

void EraseLastSquares(HDC windowDc, const RECT now[kMaxSceneMonitors]) {
  for (int i = 0; i < sceneState.monitorCount; ++i) {
    SceneMonitor& monitor = sceneState.monitors[i];
    if (monitor.squareShown) PaintStrips(windowDc, monitor, now[i]);
    monitor.lastSquare = now[i];
    monitor.squareShown = true;
  }
}

}  // namespace

// Every monitor's new square goes out before any strip, so that no clock
// is missing while the old ones' remains go black.
void ShowSquareOnMonitors(HDC windowDc) {
  StretchZoomSurfaces(SquareSize());
  StepDriftPhases(sceneState.driftPhases);
  RECT now[kMaxSceneMonitors];
  TransferToEachMonitor(windowDc, now);
  EraseLastSquares(windowDc, now);
}
