/*
 * headless.h: the deterministic simulator that stands in for a display in the
 * tests and tools.  It has a virtual screen, a virtual clock, a virtual cursor
 * and scripted input.  GetMessageA never sleeps in real time here: when
 * nothing is queued the clock jumps to the next timer or scripted event.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace headless {

using platform::NativeId;

struct Config {
  int screenWidth = 1024;
  int screenHeight = 768;
  int bitsPerPixel = 32;      // 8 makes a palette display
  bool win9x = false;         // act as the Windows 95/98/Me family
  bool sectionMemory = true;  // false: DIB sections come back without pixel memory
  DWORD startTick = 100000;
  SYSTEMTIME localTime = {2026, 12, 2, 22, 10, 8, 30, 0};  // at startTick; advances with the clock
  POINT cursor = {512, 384};
  // The run ends (WM_QUIT with kStoppedExitCode) when the clock would pass
  // this many milliseconds after startTick, or when nothing can ever happen.
  DWORD runLimitMs = 600000;
  // The monitors in screen coordinates, each with its scale; none: one
  // monitor covering the screen at scale 1.
  std::vector<platform::NativeMonitor> monitors;
};

constexpr int kStoppedExitCode = 250;
// A presented buffer starts out holding this, so that pixels nobody drew show.
constexpr uint32_t kUnpainted = 0x00CCCCCC;
// pixel() outside the window, or of a window that never existed.
constexpr uint32_t kNoPixel = 0xFFFFFFFF;

class Simulator {
 public:
  // Clock.
  DWORD now() const;
  void advance(DWORD milliseconds);  // moves the clock without delivering anything

  // Scripted input, delivered when the clock reaches tick (absolute).  Keys and
  // buttons go to the foreground top-level window of ours, or to the window under
  // the point for buttons.
  void at(DWORD tick, std::function<void()> action);
  void keyDown(DWORD tick, int virtualKey);  // WM_KEYDOWN then, 20 ms later, WM_KEYUP
  void keyUp(DWORD tick, int virtualKey);
  void press(DWORD tick, int virtualKey);  // key down only
  // Screen coordinates; the press, and the release 20 ms later.  Buttons 1, 2, 3
  // are left, middle, right; 4 and 5 turn the wheel up and down (one message).
  void click(DWORD tick, int x, int y, int button = 1);
  void moveCursor(DWORD tick, int x, int y);  // WM_MOUSEMOVE to the window under the cursor
  void focusLost(DWORD tick);                 // WM_ACTIVATEAPP(FALSE) to our top-level windows
  void powerResume(DWORD tick);               // WM_POWERBROADCAST(PBT_APMRESUMEAUTOMATIC)
  void destroyForeign(DWORD tick, NativeId window);
  // The display reports new monitors then.  A screen size, when given, is the
  // new screen's, and our full-screen windows take it (showing nothing yet).
  void displayChange(DWORD tick, std::vector<platform::NativeMonitor> monitors, int screenWidth = 0,
                     int screenHeight = 0);

  // Foreign windows: another process's saver window, Control Panel's preview window.
  NativeId createForeign(const char* className, const char* title, RECT screenRect,
                         NativeId parent = 0);
  bool exists(NativeId window) const;
  bool raised(NativeId window) const;  // SetForegroundWindow reached it

  // What was presented, kept after the window is gone.  Pixels are 0x00RRGGBB
  // (palette colours on 8 bits), read at the window's place in its top-level
  // window's buffer; lastPresentRect is the rectangle asked for, in client
  // coordinates.  Fills of one colour (FillRect on a window) are counted
  // apart, as the X server makes them without being sent pixels.
  uint32_t pixel(NativeId window, int x, int y) const;
  std::vector<uint32_t> pixels(NativeId window, int* width, int* height) const;
  int presentCount(NativeId window) const;
  RECT lastPresentRect(NativeId window) const;
  int fillCount(NativeId window) const;
  RECT lastFillRect(NativeId window) const;
  POINT cursor() const;
  bool cursorHidden(NativeId window) const;
  int beeps() const;
  // Waits the layer made for the display to read presented memory.
  int pixelWaits() const;
  std::vector<PALETTEENTRY> systemPalette() const;
  // Messages the layer received for SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING).
  std::vector<UINT> saverRunningCalls() const;
  // Messages posted to another client's window (PostMessageA to a foreign window).
  std::vector<MSG> foreignMessages(NativeId window) const;
};

// Resets the whole layer (windows, classes, queue, timers, cursor, GDI) and
// installs a fresh simulator with this configuration.
Simulator& Install(const Config& config = Config());
Simulator& Current();

}  // namespace headless
