/*
 * clock_scene.cpp: placeholder scene until the real one lands; it hands every
 * message to the host's default processing.
 */
#include "scene/clock_scene.h"

#include "host/host_state.h"

LRESULT ClockSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultSaverProc(window, message, wParam, lParam);
}
