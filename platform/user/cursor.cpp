/*
 * cursor.cpp: the cursor and its display count, and the icon and cursor
 * resources.
 *
 * The cursor shows over our top-level windows while a cursor is set and the
 * display count is 0 or more; the backend hides it otherwise.  We have one
 * system cursor (the arrow) and no cursor resources.
 */
#include "platform/user/user_state.h"

namespace platform::user {

void ApplyCursorVisibility() {
  const State& s = TheState();
  int shown = s.cursor && s.cursorCount >= 0 ? 1 : 0;
  // Walks the windows in place: this runs for every WM_SETCURSOR and must not allocate.
  for (auto& [handle, w] : TheState().windows) {
    bool topLevel = !IsChildStyle(*w) || !Find(w->parent);
    if (!topLevel || w->cursorShown == shown) continue;
    w->cursorShown = shown;
    CurrentBackend().setCursorVisible(reinterpret_cast<NativeId>(handle), shown != 0);
  }
}

POINT LearnCursorPos() {
  State& s = TheState();
  s.lastCursor = CurrentBackend().cursorPos();
  s.cursorLearned = true;
  return s.lastCursor;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace platform {
// The ShowCursor count: 0 at the start, the cursor shows while it is >= 0.
int CursorDisplayCount() { return TheState().cursorCount; }
}  // namespace platform

// The pointer's position in screen coordinates.
BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = LearnCursorPos();
  return TRUE;
}

// Sets the cursor (null hides it over our windows); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = TheState().cursor;
  TheState().cursor = cursor;
  ApplyCursorVisibility();
  return previous;
}

// Counts up or down; the cursor shows while the count is 0 or more.
int ShowCursor(BOOL show) {
  int& count = TheState().cursorCount;
  count += show ? 1 : -1;
  ApplyCursorVisibility();
  return count;
}

// A system icon for a null instance; else the module's icon group, or null.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!instance) return reinterpret_cast<HICON>(kArrowCursor);
  HRSRC group = FindResourceA(instance, name, RT_GROUP_ICON);
  return reinterpret_cast<HICON>(group);
}

// The arrow for any system cursor; modules hold no cursors.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  (void)name;
  return instance ? nullptr : kArrowCursor;
}
