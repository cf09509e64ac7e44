/*
 * config_dialog.h: the configuration dialog's procedure (dialog template 2003).
 */
#pragma once

#include "platform/win32.h"

constexpr int IDD_CONFIG = 2003;
INT_PTR ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What the dialog ends with when OK could not save the settings; 1 otherwise.
constexpr int kSaveFailedResult = 2;
