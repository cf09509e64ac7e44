/*
 * queue.cpp: the thread's message queue.
 *
 * Retrieval follows the documented order: messages sent by the system (here:
 * notifications the backend reported, delivered inside the retrieval), posted
 * messages, the quit request, input, then WM_PAINT for a window with an
 * invalid area, then WM_TIMER.  Paint and timer messages are never stored:
 * they are made on demand, so there is at most one per window or timer.
 * While nothing is there, GetMessageA lets the backend wait for native events
 * until the next timer's deadline.
 */
#include <algorithm>
#include <cctype>

#include "platform/user/user_state.h"

namespace platform::user {
namespace {

constexpr UINT kHitClient = 1;  // HTCLIENT
constexpr int kLeftButtonKey = 0x01, kRightButtonKey = 0x02, kMiddleButtonKey = 0x04;
constexpr DWORD kMinimumInterval = 10, kMaximumInterval = 0x7FFFFFFF;
HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(intptr_t{-1});

bool IsKeyboard(UINT m) { return m >= WM_KEYDOWN && m <= 0x0109; }
bool IsMouse(UINT m) { return m >= WM_MOUSEMOVE && m <= 0x020E; }

Backend& TheBackend() { return CurrentBackend(); }

// Mouse messages carry the true pointer; the others the last one learned, so
// that a frame's paint and timer messages cost no round trip to the server.
POINT MessagePoint(UINT message) {
  const State& s = TheState();
  return IsMouse(message) || !s.cursorLearned ? LearnCursorPos() : s.lastCursor;
}

// A message stamped at time: a caller that read the clock already passes it,
// so that a frame's timer message reads the clock once.
MSG MakeMsgAt(DWORD time, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, time, MessagePoint(message)};
}

MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MakeMsgAt(TheBackend().tickCount(), window, message, wParam, lParam);
}

struct Filter {
  HWND window;
  UINT first, last;
  bool takesWindow(HWND h) const {
    if (!window) return true;
    if (window == kThreadMessagesOnly) return h == nullptr;
    return h == window;
  }
  bool takesMessage(UINT m) const { return (first == 0 && last == 0) || (m >= first && m <= last); }
  bool takes(HWND h, UINT m) const { return takesWindow(h) && takesMessage(m); }
};

class LayerEventSink final : public EventSink {
 public:
  void input(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) override {
    HWND hwnd = reinterpret_cast<HWND>(window);
    State& s = TheState();
    if (IsKeyboard(message) || IsMouse(message)) {
      s.input.push_back(
          InputEvent{hwnd, MakeMsg(hwnd, message, wParam, lParam), false, s.nextInputSerial++});
    } else {
      s.sent.push_back(MakeMsg(hwnd, message, wParam, lParam));
    }
  }
  void invalidate(NativeId window, const RECT* rect) override {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (Find(hwnd)) InvalidateRect(hwnd, rect, TRUE);
  }
  void vanished(NativeId window) override {
    TheState().vanished.push_back(reinterpret_cast<HWND>(window));
  }
  void resumed() override {
    for (HWND root : RootWindows())
      PostMessageA(root, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  }
  void closeRequested(NativeId window) override {
    TheState().sent.push_back(MakeMsg(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0));
  }
  // The monitors are read again when next asked.  Each top-level window
  // takes the size the display now gives it (a full-screen window may have
  // followed the screen) and hears of the change with the display's depth
  // and size, as Windows tells them.
  void displayChanged() override {
    ForgetMonitors();
    Backend& backend = TheBackend();
    const RECT screen = backend.screenRect();
    const WPARAM depth = static_cast<WPARAM>(backend.bitsPerPixel());
    const LPARAM size = MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top);
    for (HWND root : RootWindows()) {
      Window& w = *Find(root);
      if (IsChildStyle(w)) continue;
      RECT client;
      if (backend.clientRect(reinterpret_cast<NativeId>(root), &client)) {
        w.width = client.right;
        w.height = client.bottom;
      }
      TheState().sent.push_back(MakeMsg(root, WM_DISPLAYCHANGE, depth, size));
    }
  }
};

bool EnabledChain(HWND window) {
  for (Window* w = Find(window); w; w = IsChildStyle(*w) ? Find(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return false;
  }
  return Find(window) != nullptr;
}

POINT ScreenOrigin(HWND window) {
  RECT r{0, 0, 0, 0};
  TheBackend().windowRect(reinterpret_cast<NativeId>(window), &r);
  return POINT{r.left, r.top};
}

// Where an input message goes now: keyboard to the focus window when it lies
// in the reported window, mouse to the capture window (its coordinates moved
// into that window); null when no window of ours can take it.
HWND RouteInput(const InputEvent& e, LPARAM* lParam) {
  State& s = TheState();
  HWND target = e.reportedTo;
  UINT m = e.msg.message;
  *lParam = e.msg.lParam;
  if (!Find(target)) return nullptr;
  if (IsKeyboard(m) || m == WM_MOUSEWHEEL) {
    if (s.focus && IsDescendant(s.focus, target)) target = s.focus;
  } else if (s.capture && Find(s.capture) && s.capture != target) {
    POINT from = ScreenOrigin(target), to = ScreenOrigin(s.capture);
    int x = GET_X_LPARAM(e.msg.lParam) + from.x - to.x;
    int y = GET_Y_LPARAM(e.msg.lParam) + from.y - to.y;
    *lParam = MAKELPARAM(x, y);
    target = s.capture;
  }
  return EnabledChain(target) ? target : nullptr;
}

void SetKey(int key, bool down) {
  State& s = TheState();
  BYTE& state = s.keyDown[key & 0xFF];
  if (down && !state) s.keyToggled[key & 0xFF] ^= 1;
  state = down ? 1 : 0;
}

void NoteKeyState(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(static_cast<int>(m.wParam), false); break;
    case WM_LBUTTONDOWN: SetKey(kLeftButtonKey, true); break;
    case WM_LBUTTONUP: SetKey(kLeftButtonKey, false); break;
    case WM_RBUTTONDOWN: SetKey(kRightButtonKey, true); break;
    case WM_RBUTTONUP: SetKey(kRightButtonKey, false); break;
    case WM_MBUTTONDOWN: SetKey(kMiddleButtonKey, true); break;
    case WM_MBUTTONUP: SetKey(kMiddleButtonKey, false); break;
    default: break;
  }
}

void DeliverSentMessages() {
  State& s = TheState();
  ProcessVanished();
  while (!s.sent.empty()) {
    MSG m = s.sent.front();
    s.sent.pop_front();
    DeliverMessage(m.hwnd, m.message, m.wParam, m.lParam);
  }
}

bool TakePosted(MSG* out, const Filter& f, bool remove) {
  auto& posted = TheState().posted;
  auto it = std::find_if(posted.begin(), posted.end(),
                         [&](const MSG& m) { return f.takes(m.hwnd, m.message); });
  if (it == posted.end()) return false;
  *out = *it;
  if (remove) posted.erase(it);
  return true;
}

// The quit request is a thread message that ignores the range filter.
bool TakeQuit(MSG* out, const Filter& f, bool remove) {
  State& s = TheState();
  if (!s.quitPending || !f.takesWindow(nullptr)) return false;
  *out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0);
  if (remove) s.quitPending = false;
  return true;
}

enum class InputResult { None, Taken, Retry };

// The first input message that passes the filter.  Before a mouse message is
// handed out, its window gets WM_SETCURSOR once, as Windows does when the
// mouse is not captured.
InputResult TakeInput(MSG* out, const Filter& f, bool remove) {
  auto& input = TheState().input;
  for (auto it = input.begin(); it != input.end();) {
    LPARAM lParam;
    HWND target = RouteInput(*it, &lParam);
    if (!target) {
      it = input.erase(it);
      continue;
    }
    if (!f.takes(target, it->msg.message)) {
      ++it;
      continue;
    }
    bool captured = TheState().capture != nullptr;  // no WM_SETCURSOR while captured
    if (IsMouse(it->msg.message) && !it->cursorNotified && !captured) {
      it->cursorNotified = true;
      LPARAM hit = MAKELPARAM(kHitClient, it->msg.message);
      DeliverMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), hit);
      return InputResult::Retry;  // the procedure may have changed the queue
    }
    *out = it->msg;
    out->hwnd = target;
    out->lParam = lParam;
    if (remove) {
      NoteKeyState(*out);
      input.erase(it);
    }
    return InputResult::Taken;
  }
  return InputResult::None;
}

bool TakePaint(MSG* out, const Filter& f) {
  if (!f.takesMessage(WM_PAINT)) return false;
  Window* chosen = nullptr;
  for (auto& [handle, w] : TheState().windows) {
    if (!w->invalid || !f.takesWindow(handle) || !IsWindowVisible(handle)) continue;
    if (!chosen || w->serial < chosen->serial) chosen = w.get();
  }
  if (!chosen) return false;
  *out = MakeMsg(chosen->handle, WM_PAINT, 0, 0);
  return true;
}

bool IsDue(const Timer& t, DWORD now) { return static_cast<int32_t>(now - t.due) >= 0; }

// The next expiry after now on the timer's own period: ticks that were
// missed meanwhile are not made up, since one pending tick stands for them.
DWORD NextDue(const Timer& t, DWORD now) {
  DWORD late = now - t.due;
  return t.due + (late / t.interval + 1) * t.interval;
}

bool TakeTimer(MSG* out, const Filter& f, bool remove) {
  if (!f.takesMessage(WM_TIMER)) return false;
  DWORD now = TheBackend().tickCount();
  Timer* chosen = nullptr;
  for (Timer& t : TheState().timers) {
    if (!IsDue(t, now) || !f.takesWindow(t.window)) continue;
    if (!chosen || static_cast<int32_t>(t.due - chosen->due) < 0) chosen = &t;
  }
  if (!chosen) return false;
  *out =
      MakeMsgAt(now, chosen->window, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->proc));
  if (remove) chosen->due = NextDue(*chosen, now);
  return true;
}

bool Retrieve(MSG* out, const Filter& f, bool remove) {
  for (;;) {
    DeliverSentMessages();
    if (TakePosted(out, f, remove) || TakeQuit(out, f, remove)) return true;
    InputResult input = TakeInput(out, f, remove);
    if (input == InputResult::Retry) continue;
    if (input == InputResult::Taken) return true;
    return TakePaint(out, f) || TakeTimer(out, f, remove);
  }
}

// The deadline of the earliest timer the filter lets through.
bool NextDeadline(const Filter& f, DWORD* deadline) {
  if (!f.takesMessage(WM_TIMER)) return false;
  bool found = false;
  for (const Timer& t : TheState().timers) {
    if (!f.takesWindow(t.window)) continue;
    if (!found || static_cast<int32_t>(t.due - *deadline) < 0) *deadline = t.due;
    found = true;
  }
  return found;
}

bool ValidFilterWindow(HWND window) {
  return !window || window == kThreadMessagesOnly || Find(window);
}

Timer* FindTimer(HWND window, UINT_PTR id) {
  for (Timer& t : TheState().timers) {
    if (t.window == window && t.id == id) return &t;
  }
  return nullptr;
}

UINT_PTR FreshThreadTimerId() {
  static UINT_PTR next = 0x7000;
  while (FindTimer(nullptr, ++next) || next == 0) {
  }
  return next;
}

// The character a key makes, or 0 for keys that make none.
char CharacterOf(WPARAM key) {
  if (key >= 'A' && key <= 'Z') {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    return static_cast<char>(shift ? key : std::tolower(static_cast<int>(key)));
  }
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    default: return 0;
  }
}

}  // namespace

EventSink& LayerSink() {
  static LayerEventSink sink;
  return sink;
}

void ForgetWindowMessages(HWND handle) {
  State& s = TheState();
  auto forMe = [handle](const MSG& m) { return m.hwnd == handle; };
  s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), forMe), s.posted.end());
  s.sent.erase(std::remove_if(s.sent.begin(), s.sent.end(), forMe), s.sent.end());
  s.input.erase(std::remove_if(s.input.begin(), s.input.end(),
                               [handle](const InputEvent& e) { return e.reportedTo == handle; }),
                s.input.end());
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [handle](const Timer& t) { return t.window == handle; }),
                 s.timers.end());
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Queues the message: ours or a thread message here, another client's through the backend.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !Find(window)) {
    if (!platform::CurrentBackend().windowExists(reinterpret_cast<platform::NativeId>(window)))
      return FALSE;
    return platform::CurrentBackend().postForeign(reinterpret_cast<platform::NativeId>(window),
                                                  message, wParam, lParam);
  }
  TheState().posted.push_back(MakeMsg(window, message, wParam, lParam));
  return TRUE;
}

// Calls the window's procedure now (re-entrantly if need be); 0 for other windows.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::DeliverMessage(window, message, wParam, lParam);
}

// The next message by the documented order, waiting for one; 0 for WM_QUIT.
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg || !ValidFilterWindow(window)) return -1;
  Filter filter{window, first, last};
  platform::Backend& backend = platform::CurrentBackend();
  backend.pollEvents(LayerSink());
  for (;;) {
    if (!ValidFilterWindow(window)) return -1;
    if (Retrieve(msg, filter, true)) return msg->message == WM_QUIT ? 0 : 1;
    DWORD deadline = 0;
    bool hasDeadline = NextDeadline(filter, &deadline);
    backend.waitEvents(hasDeadline, deadline, LayerSink());
  }
}

// The next message by the same order without waiting; PM_REMOVE takes it out
// (WM_PAINT stays until the window is validated).
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT removeFlags) {
  if (!msg || !ValidFilterWindow(window)) return FALSE;
  platform::CurrentBackend().pollEvents(LayerSink());
  return Retrieve(msg, Filter{window, first, last}, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Posts WM_CHAR (WM_SYSCHAR) for a key that makes a character; nonzero for key messages.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    if (char c = CharacterOf(msg->wParam)) {
      UINT charMessage = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
      PostMessageA(msg->hwnd, charMessage, static_cast<unsigned char>(c), msg->lParam);
    }
  }
  return TRUE;
}

// The window procedure's result; a WM_TIMER with a TIMERPROC calls that instead.
LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  return platform::DeliverMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Asks for WM_QUIT, which comes once the posted messages are through.
void PostQuitMessage(int exitCode) {
  TheState().quitPending = true;
  TheState().quitCode = exitCode;
}

// 0xC000..0xFFFF, the same number for the same name in any case; 0 for no name.
UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto& known = TheState().registeredMessages;
  if (auto it = known.find(key); it != known.end()) return it->second;
  UINT number = 0xC000u + static_cast<UINT>(known.size());
  if (number > 0xFFFFu) return 0;
  known[key] = number;
  return number;
}

// Starts (or restarts) a timer; the id, or 0 when the window is not ours.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !Find(window)) return 0;
  DWORD interval = std::clamp<DWORD>(elapse, kMinimumInterval, kMaximumInterval);
  if (!window && !FindTimer(nullptr, id)) id = FreshThreadTimerId();
  DWORD due = platform::CurrentBackend().tickCount() + interval;
  if (Timer* t = FindTimer(window, id)) {
    *t = Timer{window, id, interval, due, proc};
  } else {
    TheState().timers.push_back(Timer{window, id, interval, due, proc});
  }
  return id ? id : 1;
}

// Stops a timer; a tick of it that is pending goes with it.
BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = TheState().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

// High bit while the key is down (as of the messages retrieved); low bit toggles.
short GetKeyState(int virtualKey) {
  const State& s = TheState();
  int k = virtualKey & 0xFF;
  return static_cast<short>((s.keyDown[k] ? 0x8000 : 0) | (s.keyToggled[k] ? 1 : 0));
}
