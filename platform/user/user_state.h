/*
 * user_state.h: the records that the files of user/ share: window classes,
 * windows, the message queue's parts and the timers.  Only user/ includes it.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform::user {

struct WindowClass {
  std::string name;  // as registered; looked up case-insensitively
  WNDCLASSA info{};
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  HWND parent = nullptr;  // WS_CHILD: the parent, ours or foreign
  HWND owner = nullptr;   // otherwise: the owner, or null
  int width = 0, height = 0;
  LONG_PTR id = 0, userData = 0;
  std::vector<unsigned char> extra;  // the class's cbWndExtra bytes, zeroed at creation
  std::string title;
  std::vector<HWND> children;  // ours, in creation order
  uint64_t serial = 0;         // creation order
  bool destroying = false;
  // The invalid area, kept as its bounding box.
  bool invalid = false;
  RECT invalidRect{0, 0, 0, 0};
  bool eraseRequested = false;
  int cursorShown = -1;  // what the backend was last told for this window; -1 nothing yet
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  DWORD interval = 0;
  DWORD due = 0;  // tick count of the next expiry
  TIMERPROC proc = nullptr;
};

// A keyboard or mouse message reported by the backend, routed when retrieved.
struct InputEvent {
  HWND reportedTo = nullptr;
  MSG msg{};
  bool cursorNotified = false;  // WM_SETCURSOR already sent for it
  uint64_t serial = 0;
};

// The one system cursor we have; the cursor that a new process starts with.
inline HCURSOR const kArrowCursor = reinterpret_cast<HCURSOR>(uintptr_t{0x7F00});

// The backend's monitors as last read; a display change forgets them and
// starts a new generation, which the handles carry.
struct MonitorCache {
  bool loaded = false;
  unsigned generation = 1;
  int count = 0;
  NativeMonitor monitors[kMaxMonitors] = {};
};

struct State {
  std::map<std::string, std::unique_ptr<WindowClass>> classes;  // key: lower-case name
  std::map<HWND, std::unique_ptr<Window>> windows;
  uint64_t nextSerial = 1;
  std::deque<MSG> sent;  // system notifications, delivered inside retrieval
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  uint64_t nextInputSerial = 1;
  std::vector<HWND> vanished;  // reported by the backend, handled after it returns
  std::vector<Timer> timers;
  bool quitPending = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND capture = nullptr;
  BYTE keyDown[256] = {};
  BYTE keyToggled[256] = {};
  HCURSOR cursor = kArrowCursor;
  int cursorCount = 0;
  POINT lastCursor{0, 0};  // the pointer as last learned, for MSG.pt
  bool cursorLearned = false;
  std::map<std::string, UINT> registeredMessages;
  MonitorCache monitors;
};

State& TheState();
Window* Find(HWND handle);  // one of ours, not yet gone
bool IsChildStyle(const Window& w);
HWND RootOf(HWND handle);                       // the topmost ancestor of ours
bool IsDescendant(HWND window, HWND ancestor);  // window is ancestor or below it
std::vector<HWND> RootWindows();                // ours whose parent is not ours, in creation order
EventSink& LayerSink();
void ProcessVanished();
void ForgetWindowMessages(HWND handle);  // its posted and input messages and timers
void ApplyCursorVisibility();
POINT LearnCursorPos();                       // asks the backend, and remembers it for MSG.pt
void InvalidateWhole(Window& w, bool erase);  // the window and its children
void ForgetMonitors();                        // read again when next asked

}  // namespace platform::user
