/*
 * scene_options.h: what the command line may ask of one run of the saver
 * window, on top of the settings file: the settings byte's bits it forces,
 * the frame-rate display and the size of the square on a full screen.  The
 * file itself is never written for them.
 */
#pragma once

#include "scene/settings.h"

constexpr int kMaxSquareScale = 4;

struct SceneOptions {
  // The byte the scene decodes is (file byte & keepBits) | setBits.
  ClockSettings keepBits = 0xFF;
  ClockSettings setBits = 0;
  bool showFrameRate = false;
  // 1..kMaxSquareScale: the square shown that many times larger on a full
  // screen; 0: as large as each monitor's scale asks (1 at 96 dpi).
  int squareScale = 0;
};

extern SceneOptions sceneOptions;

inline ClockSettings WithOverrides(ClockSettings fileByte, const SceneOptions& options) {
  return static_cast<ClockSettings>((fileByte & options.keepBits) | options.setBits);
}

// Makes the bits of mask read as bits, whatever the file holds.
inline void ForceSettingsBits(SceneOptions& options, ClockSettings mask, ClockSettings bits) {
  options.keepBits = static_cast<ClockSettings>(options.keepBits & ~mask);
  options.setBits = static_cast<ClockSettings>((options.setBits & ~mask) | (bits & mask));
}
