/*
 * password.cpp: the password hooks of the Windows 95/98/Me family.  There the
 * saver itself asks for the screen-saver password before it closes; on every
 * other system each hook does nothing.
 */
#include "host/saver_host.h"

namespace {

bool PasswordWanted(HKEY desktop) {
  DWORD wanted = 0;
  DWORD size = sizeof wanted;
  const LONG status = RegQueryValueExA(desktop, "ScreenSaveUsePassword", nullptr, nullptr,
                                       reinterpret_cast<LPBYTE>(&wanted), &size);
  return status == ERROR_SUCCESS && wanted != 0;
}

void LoadVerifierModule() {
  hostState.passwordModule = LoadLibraryA("PASSWORD.CPL");
  if (!hostState.passwordModule) return;
  hostState.verifyPassword =
      ExportOf<VerifyScreenSavePwdProc>(hostState.passwordModule, "VerifyScreenSavePwd");
  if (hostState.verifyPassword)
    SetSaverRunning(true);
  else
    ReleasePasswordVerifier();
}

// Timer messages already queued would only delay the dialog by a frame each.
void DropPendingFrames(HWND window) {
  MSG discarded;
  for (int i = 0; i < 2; ++i)
    PeekMessageA(&discarded, window, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD);
}

bool WithinRecheckDelay(DWORD now) {
  return hostState.lastCheckTick != kNoCheckYet && now - hostState.lastCheckTick < kRecheckDelayMs;
}

}  // namespace

void SetSaverRunning(bool on) {
  if (!hostState.isWin9xFamily) return;
  DWORD previous = 0;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, on ? 1 : 0, &previous, 0);
}

void LoadPasswordVerifier() {
  if (!hostState.isWin9xFamily) return;
  if (hostState.passwordModule) ReleasePasswordVerifier();
  HKEY desktop = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &desktop) != ERROR_SUCCESS) return;
  if (PasswordWanted(desktop)) LoadVerifierModule();
  RegCloseKey(desktop);
}

void ReleasePasswordVerifier() {
  if (!hostState.isWin9xFamily || !hostState.passwordModule) return;
  FreeLibrary(hostState.passwordModule);
  hostState.passwordModule = nullptr;
  if (!hostState.verifyPassword) return;
  hostState.verifyPassword = nullptr;
  SetSaverRunning(false);
}

bool CheckPasswordOnClose(HWND window) {
  // A close request dispatched from inside the verifier's own dialog.
  if (hostState.checkingPassword) return false;
  if (!hostState.verifyPassword) {
    hostState.closeApproved = true;
    return true;
  }
  if (WithinRecheckDelay(GetTickCount())) return false;
  hostState.checkingPassword = true;
  DropPendingFrames(window);
  const LRESULT accepted = SendMessageA(window, WM_APP, 0, 0);
  hostState.closeApproved = accepted != 0;
  hostState.checkingPassword = false;
  // The verifier may have shown the cursor for its dialog.
  if (!hostState.closeApproved) SetCursor(nullptr);
  hostState.lastCheckTick = GetTickCount();
  return hostState.closeApproved;
}

void ChangeSaverPassword(HWND owner) {
  if (!hostState.isWin9xFamily) return;
  HMODULE mpr = LoadLibraryA("MPR.DLL");
  if (!mpr) return;
  if (auto change = ExportOf<PwdChangePasswordProc>(mpr, "PwdChangePasswordA"))
    change("SCRSAVE", owner, 0, nullptr);
  FreeLibrary(mpr);
}
