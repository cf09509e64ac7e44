/*
 * host_state.h: the host's process-wide record and what the host offers the
 * scene and the configuration dialog.
 */
#pragma once

#include "platform/win32.h"

enum class SaverMode { Configure, Run, Preview, ChangePassword };

typedef BOOL (*VerifyScreenSavePwdProc)(HWND window);
typedef HIMC (*ImmAssociateContextProc)(HWND window, HIMC context);

struct SaverHostState {
  HINSTANCE instance = nullptr;
  bool isWin9xFamily = false;
  HWND saverWindow = nullptr;
  bool isPreview = false;
  bool closeApproved = false;
  bool checkingPassword = false;
  HMODULE passwordModule = nullptr;
  VerifyScreenSavePwdProc verifyPassword = nullptr;
  UINT autoPlayMessage = 0;
  HMODULE immModule = nullptr;
  ImmAssociateContextProc immAssociateContext = nullptr;
  HIMC savedInputContext = nullptr;
  POINT cursorRef = {0, 0};
  DWORD mouseThreshold = 4;
  DWORD lastCheckTick = 0xFFFFFFFF;
};

extern SaverHostState hostState;

// The default processing of the saver window; the scene hands it every
// message it does not consume.
LRESULT DefaultSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
