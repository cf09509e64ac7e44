/*
 * recorder.h: a window class for the platform tests that writes down every
 * message its windows receive and lets a test add behaviour per message.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/internal.h"

namespace core_test {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Everything the class's windows received, in order, and what to do instead
// of DefWindowProcA for chosen messages.
struct Recorder {
  std::vector<Received> log;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

  std::vector<UINT> messagesOf(HWND window, const std::vector<UINT>& only = {}) const;
  std::vector<std::pair<HWND, UINT>> sequence(const std::vector<UINT>& only) const;
};

Recorder& TheRecorder();
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs a fresh simulator and registers "Recorder" (with a background brush
// when asked); the recorder starts empty.
headless::Simulator& Fresh(const headless::Config& config = headless::Config());

HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
                const char* title = "");

// Dispatches everything queued now, without waiting; the messages seen.
std::vector<UINT> Drain();

}  // namespace core_test
