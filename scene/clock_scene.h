/*
 * clock_scene.h: the clock scene's window procedure, called by the host for
 * every message of the saver window.
 */
#pragma once

#include "platform/win32.h"

LRESULT ClockSceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
