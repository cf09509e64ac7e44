/*
 * config_placeholder.cpp: stands in for the configuration dialog's procedure
 * until config/ provides it; the dialog it runs then never ends by itself.
 */
#include "config/config_dialog.h"

__attribute__((weak)) INT_PTR ConfigDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
