/*
 * dialog_keys.cpp: the dialog manager's keyboard interface.  Tab and
 * Shift+Tab walk the WS_TABSTOP controls in template order, the arrow keys
 * walk the current WS_GROUP (clicking an auto radio button that they reach),
 * Enter sends the default command and Esc the cancel command.  Everything
 * else goes on to the focus control, which handles Space itself.
 */
#include "platform/internal.h"
#include "platform/user/dialog.h"

namespace platform {

namespace {

// The control's own WS_VISIBLE, not its ancestors': the first tab stop is
// chosen before the dialog itself is shown.
bool CanTakeFocus(HWND window) {
  return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(window);
}

UINT DialogCode(HWND control, const MSG* msg) {
  return static_cast<UINT>(
      SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Tabbing into a radio group lands on its checked button, as users expect.
HWND CheckedRadioOfGroup(const DialogState& dialog, HWND control) {
  int index = IndexOf(dialog, control);
  if (index < 0 || !(DialogCode(control, nullptr) & DLGC_RADIOBUTTON)) return control;
  int first = 0, last = 0;
  GroupBounds(dialog, index, &first, &last);
  for (int i = first; i < last; ++i) {
    HWND candidate = dialog.controls[i].window;
    if (CanTakeFocus(candidate) && (DialogCode(candidate, nullptr) & DLGC_RADIOBUTTON) &&
        SendMessageA(candidate, BM_GETCHECK, 0, 0) == BST_CHECKED)
      return candidate;
  }
  return control;
}

void SendCommand(const DialogState& dialog, int id) {
  SendMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog.window, id)));
}

int DefaultCommandId(const DialogState& dialog) {
  LRESULT answer = SendMessageA(dialog.window, DM_GETDEFID, 0, 0);
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
}

int GroupStart(const DialogState& dialog, HWND control) {
  int index = IndexOf(dialog, control);
  if (index < 0) return -1;
  int first = 0, last = 0;
  GroupBounds(dialog, index, &first, &last);
  return first;
}

// The next (or previous) visible, enabled WS_TABSTOP control after control, wrapping.
HWND NextTabItem(const DialogState& dialog, HWND control, bool previous) {
  if (dialog.controls.empty()) return nullptr;
  int count = static_cast<int>(dialog.controls.size());
  int start = IndexOf(dialog, control);
  if (start < 0) start = previous ? 0 : count - 1;
  int step = previous ? count - 1 : 1;
  for (int n = 1; n <= count; ++n) {
    const DialogControl& candidate = dialog.controls[(start + n * step) % count];
    if ((candidate.style & WS_TABSTOP) && CanTakeFocus(candidate.window)) return candidate.window;
  }
  return nullptr;
}

// The next tab stop outside the focus's own group, so that Shift+Tab from a
// radio button that is no tab stop itself still leaves its group.
void MoveByTab(DialogState& dialog, bool backwards) {
  HWND focus = GetFocus();
  int ownGroup = GroupStart(dialog, focus);
  HWND next = focus;
  for (size_t tries = 0; tries < dialog.controls.size(); ++tries) {
    next = NextTabItem(dialog, next, backwards);
    if (!next || ownGroup < 0 || GroupStart(dialog, next) != ownGroup) break;
  }
  if (next) SetFocus(CheckedRadioOfGroup(dialog, next));
}

// Arrows skip group boxes and statics, which never hold the focus.
void MoveInGroup(DialogState& dialog, bool backwards) {
  HWND start = GetFocus();
  HWND next = start;
  for (size_t tries = 0; tries < dialog.controls.size(); ++tries) {
    next = GetNextDlgGroupItem(dialog.window, next, backwards);
    if (!next || next == start) return;
    if (!(DialogCode(next, nullptr) & DLGC_STATIC)) break;
  }
  if (!next || next == start || (DialogCode(next, nullptr) & DLGC_STATIC)) return;
  SetFocus(next);
  if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
}

bool IsNavigationKey(WPARAM key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT ||
         key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool ControlWantsKey(const MSG& msg) {
  HWND focus = GetFocus();
  if (!focus) return false;
  UINT code = DialogCode(focus, &msg);
  if (code & DLGC_WANTALLKEYS) return true;
  if (msg.wParam == VK_TAB) return code & DLGC_WANTTAB;
  if (msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN) return code & DLGC_WANTARROWS;
  return false;
}

}  // namespace

int IndexOf(const DialogState& dialog, HWND control) {
  for (size_t i = 0; i < dialog.controls.size(); ++i)
    if (dialog.controls[i].window == control) return static_cast<int>(i);
  return -1;
}

void GroupBounds(const DialogState& dialog, int index, int* first, int* last) {
  int count = static_cast<int>(dialog.controls.size());
  *first = index;
  while (*first > 0 && !(dialog.controls[*first].style & WS_GROUP)) --*first;
  *last = index + 1;
  while (*last < count && !(dialog.controls[*last].style & WS_GROUP)) ++*last;
}

bool HandleDialogKey(DialogState& dialog, const MSG& msg) {
  if (msg.message == WM_KEYUP && IsNavigationKey(msg.wParam)) return !ControlWantsKey(msg);
  if (msg.message != WM_KEYDOWN || !IsNavigationKey(msg.wParam) || ControlWantsKey(msg))
    return false;
  switch (msg.wParam) {
    case VK_TAB: MoveByTab(dialog, GetKeyState(VK_SHIFT) < 0); return true;
    case VK_LEFT:
    case VK_UP: MoveInGroup(dialog, true); return true;
    case VK_RIGHT:
    case VK_DOWN: MoveInGroup(dialog, false); return true;
    case VK_RETURN: SendCommand(dialog, DefaultCommandId(dialog)); return true;
    case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return true;
  }
  return false;
}

}  // namespace platform

using namespace platform;

// The next (or previous) visible, enabled WS_TABSTOP control after control, wrapping.
HWND GetNextDlgTabItem(HWND window, HWND control, BOOL previous) {
  DialogState* dialog = FindDialog(window);
  return dialog ? NextTabItem(*dialog, control, previous) : nullptr;
}

// The next (or previous) visible, enabled control of control's WS_GROUP, wrapping.
HWND GetNextDlgGroupItem(HWND window, HWND control, BOOL previous) {
  DialogState* dialog = FindDialog(window);
  if (!dialog) return nullptr;
  int index = IndexOf(*dialog, control);
  if (index < 0) return GetNextDlgTabItem(window, nullptr, FALSE);
  int first = 0, last = 0;
  GroupBounds(*dialog, index, &first, &last);
  int size = last - first;
  int step = previous ? size - 1 : 1;
  for (int n = 1; n <= size; ++n) {
    HWND candidate = dialog->controls[first + (index - first + n * step) % size].window;
    if (CanTakeFocus(candidate)) return candidate;
  }
  return control;
}

// Handles the dialog keys and dispatches every other message meant for the dialog.
BOOL IsDialogMessageA(HWND window, LPMSG msg) {
  DialogState* dialog = FindDialog(window);
  if (!dialog || !msg) return FALSE;
  HWND target = msg->hwnd;
  while (target && target != window) target = GetParent(target);
  if (!target) return FALSE;
  if (HandleDialogKey(*dialog, *msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
