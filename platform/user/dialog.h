/*
 * dialog.h: what the dialog manager keeps for one open dialog, shared by its
 * creation and modal loop (dialog.cpp) and its keyboard handling
 * (dialog_keys.cpp).
 */
#pragma once

#include <vector>

#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_template.h"
#include "platform/win32.h"

namespace platform {

constexpr const char* kDialogClass = "#32770";  // the dialog manager's own window class

struct DialogControl {
  HWND window = nullptr;
  int id = 0;
  DWORD style = 0;
  bool isButton = false;
};

struct DialogState {
  HWND window = nullptr;
  DLGPROC proc = nullptr;
  LPARAM initParam = 0;
  Font* font = nullptr;
  SIZE baseUnits = {4, 8};
  SIZE screen = {0, 0};                 // the monitor it opens on, which bounds its size
  std::vector<DialogControl> controls;  // template order: the tab order
  ControlSurface surface;
  bool ended = false;
  INT_PTR result = 0;
};

// The dialog of a parsed template (DialogBoxParamA's, MessageBoxA's), modal
// until EndDialog; -1 when it cannot be made.
INT_PTR RunDialog(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner, DLGPROC proc,
                  LPARAM initParam);
// The state of a dialog window; null for any other window.
DialogState* FindDialog(HWND dialog);
// True once EndDialog was called: its controls stop drawing, since the
// procedure may already have released what it draws with.
bool DialogHasEnded(HWND dialog);
const DialogControl* FindControl(const DialogState& dialog, HWND control);
// The control's index in template order, or -1.
int IndexOf(const DialogState& dialog, HWND control);
// The first and one-past-last index of the WS_GROUP that holds index.
void GroupBounds(const DialogState& dialog, int index, int* first, int* last);
// The keyboard interface of IsDialogMessageA: true when the key was consumed.
bool HandleDialogKey(DialogState& dialog, const MSG& msg);

}  // namespace platform
