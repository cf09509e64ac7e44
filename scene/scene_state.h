/*
 * scene_state.h: the clock scene's process-wide record.  A process creates one
 * saver window, so the scene is set up once and torn down once; everything
 * the frames draw with lives here from window creation to destruction.
 */
#pragma once

#include "platform/win32.h"
#include "scene/clock_geometry.h"

// A memory DC compatible with the window, the bitmap selected into it for the
// scene's whole life, and the bitmap the DC held when it was made.
struct DrawingSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ initialBitmap = nullptr;
};

struct DriftPhases {
  double xRatePhase = 0, yRatePhase = 0, xPhase = 0, yPhase = 0;
};

constexpr int kMaxSceneMonitors = 16;

// One monitor's part of a full-screen window, where a clock of its own
// wanders, and where the last frame put that clock.
struct SceneMonitor {
  RECT area = {};            // window coordinates, inside the client area
  int factor = 1;            // the square is shown this many times larger here
  bool squareShown = false;  // lastSquare holds the previous frame's square
  RECT lastSquare = {};      // window coordinates, as transferred (not clipped)
};

struct SceneState {
  BYTE hexagonalHands = 1;
  BYTE ballsEnabled = 1;

  DrawingSurface faceSurface, maskSurface, ballSheetSurface, squareSurface;

  BYTE paletteMode = 0;
  HPALETTE palette = nullptr;

  HDC windowSurface = nullptr;
  LONG clientWidth = 0, clientHeight = 0;
  UINT_PTR frameTimerId = 0;
  DWORD lastFrameTick = 0;

  HBRUSH hourBrush = nullptr, minuteBrush = nullptr, secondBrush = nullptr;
  HPEN hourPen = nullptr, minutePen = nullptr, secondPen = nullptr;

  POINT handPoints[3][kMaxHandPoints] = {};
  float ringAngles[8] = {};
  double ringRadiusScale = 5.0;
  double ringRadiusStep = -0.000199;
  DriftPhases driftPhases;

  // Read at set-up and on each display change, full screen only; at least
  // one there, the client area itself when the display names no monitor.
  SceneMonitor monitors[kMaxSceneMonitors] = {};
  int monitorCount = 0;
};

extern SceneState sceneState;

inline int SquareSize() { return SquareSizeFor(sceneState.ballsEnabled); }
