/*
 * default_proc.cpp: the saver window's default processing.  User activity
 * becomes a posted close request, the cursor stays hidden, and a close is
 * granted at once or, on the 9x family, after the password verification.
 */
#include "host/saver_host.h"

namespace {

using Then = SaverAction::Then;

SaverAction Act(Then then, LRESULT value = 0) {
  SaverAction action;
  action.then = then;
  action.value = value;
  return action;
}

SaverAction CloseRequest() {
  SaverAction action;
  action.postClose = true;
  return action;
}

// Later movement is measured from where this one ended.
SaverAction CloseRequestFromHere() {
  SaverAction action = CloseRequest();
  action.takeCursorRef = true;
  return action;
}

SaverAction HideCursor(Then then, LRESULT value = 0) {
  SaverAction action = Act(then, value);
  action.hideCursor = true;
  return action;
}

// The AutoPlay question is answered in every state; all else is default.
SaverAction Default(const SaverHostState& state, UINT message) {
  if (message == 0 || message != state.autoPlayMessage) return Act(Then::Default);
  SaverAction action = Act(Then::Value, state.verifyPassword ? 1 : 0);
  action.postClose = true;
  return action;
}

SaverAction DecideActivity(const SaverHostState& state, UINT message, WPARAM wParam, POINT cursor) {
  switch (message) {
    case WM_SHOWWINDOW: return wParam ? HideCursor(Then::Default) : Default(state, message);
    case WM_ACTIVATEAPP: return wParam ? Default(state, message) : CloseRequest();
    case WM_SETCURSOR: return HideCursor(Then::Value, TRUE);
    case WM_POWER: return wParam == PWR_CRITICALRESUME ? CloseRequest() : Default(state, message);
    case WM_POWERBROADCAST:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return CloseRequest();
    case WM_MOUSEMOVE:
      return MovedPastThreshold(state, cursor) ? CloseRequestFromHere() : Default(state, message);
    default: return Default(state, message);
  }
}

LRESULT AnswerVerification(HWND window) {
  return hostState.verifyPassword ? hostState.verifyPassword(window) : 1;
}

LRESULT DecideClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CheckPasswordOnClose(window)) return DefWindowProcA(window, message, wParam, lParam);
  // The resting mouse must not post a new request the moment it twitches.
  GetCursorPos(&hostState.cursorRef);
  return 0;
}

}  // namespace

bool MovedPastThreshold(const SaverHostState& state, POINT cursor) {
  const int64_t dx = static_cast<int64_t>(cursor.x) - state.cursorRef.x;
  const int64_t dy = static_cast<int64_t>(cursor.y) - state.cursorRef.y;
  const int64_t distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
  return distance > static_cast<int64_t>(state.mouseThreshold);
}

SaverAction DecideSaverMessage(const SaverHostState& state, UINT message, WPARAM wParam,
                               POINT cursor) {
  if (state.isPreview || state.closeApproved) return Default(state, message);
  if (message == WM_CLOSE)
    return state.isWin9xFamily ? Act(Then::AskPassword) : Default(state, message);
  if (message == WM_APP)
    return state.isWin9xFamily ? Act(Then::RunVerifier) : Default(state, message);
  if (state.checkingPassword) return Default(state, message);
  return DecideActivity(state, message, wParam, cursor);
}

LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only a movement needs the cursor; the message's own coordinates are not used.
  POINT cursor = {0, 0};
  if (message == WM_MOUSEMOVE) GetCursorPos(&cursor);
  const SaverAction action = DecideSaverMessage(hostState, message, wParam, cursor);
  if (action.postClose) PostMessageA(window, WM_CLOSE, 0, 0);
  if (action.hideCursor) SetCursor(nullptr);
  if (action.takeCursorRef) hostState.cursorRef = cursor;
  switch (action.then) {
    case Then::Default: return DefWindowProcA(window, message, wParam, lParam);
    case Then::Value: return action.value;
    case Then::AskPassword: return DecideClose(window, message, wParam, lParam);
    case Then::RunVerifier: return AnswerVerification(window);
  }
  return 0;
}
