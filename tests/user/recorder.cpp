/*
 * recorder.cpp: the recording window class of the platform tests.
 */
#include "tests/user/recorder.h"

#include <algorithm>

namespace core_test {

// An empty filter means every message of the window, in order of arrival.
std::vector<UINT> Recorder::messagesOf(HWND window, const std::vector<UINT>& only) const {
  std::vector<UINT> out;
  for (const Received& r : log) {
    bool wanted = only.empty() || std::find(only.begin(), only.end(), r.message) != only.end();
    if (r.window == window && wanted) out.push_back(r.message);
  }
  return out;
}

// Unlike messagesOf, an empty filter matches nothing here. Messages of all windows are interleaved
// as they arrived, which shows the order between windows.
std::vector<std::pair<HWND, UINT>> Recorder::sequence(const std::vector<UINT>& only) const {
  std::vector<std::pair<HWND, UINT>> out;
  for (const Received& r : log) {
    if (std::find(only.begin(), only.end(), r.message) != only.end())
      out.emplace_back(r.window, r.message);
  }
  return out;
}

Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& r = TheRecorder();
  // Recording comes before handling, so messages sent from inside a handler follow the one that
  // caused them. A handler's result replaces the default processing altogether.
  r.log.push_back(Received{window, message, wParam, lParam});
  auto it = r.handlers.find(message);
  if (it != r.handlers.end()) return it->second(window, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

headless::Simulator& Fresh(const headless::Config& config) {
  headless::Simulator& sim = headless::Install(config);
  // Assigning a new value drops the log and handlers of the previous test, while references to the
  // recorder stay valid.
  TheRecorder() = Recorder();
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Recorder";
  wc.cbWndExtra = sizeof(LONG_PTR);  // one slot, DWLP_MSGRESULT
  RegisterClassA(&wc);
  return sim;
}

HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent, const char* title) {
  return CreateWindowExA(0, "Recorder", title, style, x, y, width, height, parent, nullptr, nullptr,
                         nullptr);
}

std::vector<UINT> Drain() {
  std::vector<UINT> seen;
  MSG msg;
  // The bound ends the loop even if a handler keeps the queue from emptying, as with a WM_PAINT
  // that is never validated. WM_QUIT is returned in the list but not dispatched.
  for (int guard = 0; guard < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    seen.push_back(msg.message);
    if (msg.message == WM_QUIT) break;
    DispatchMessageA(&msg);
  }
  return seen;
}

}  // namespace core_test
