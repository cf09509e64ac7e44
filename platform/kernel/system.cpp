/*
 * system.cpp: version, clock, sleeping, system parameters, the environment and
 * process exit.
 *
 * Everything that depends on the machine goes through the backend, so the
 * headless simulator can stand in for it: a virtual clock, a settable local
 * time and, for the tests, the Windows 95/98/Me family.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace {

constexpr DWORD kVersionInfoSize = 148;

void FillNtVersion(OSVERSIONINFOA* info) {
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
}

// Windows 98 Second Edition: 4.10.2222, whose build field also carries the
// version in its high word.
void FillWin9xVersion(OSVERSIONINFOA* info) {
  info->dwMajorVersion = 4;
  info->dwMinorVersion = 10;
  info->dwBuildNumber = 0x040A0000u | 2222u;
  info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace

// Fails unless dwOSVersionInfoSize is 148; the NT family unless the backend says 9x.
BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize != kVersionInfoSize) return FALSE;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  if (platform::CurrentBackend().isWin9xFamily()) {
    FillWin9xVersion(info);
  } else {
    FillNtVersion(info);
  }
  return TRUE;
}

// Major version in the low byte, minor in the next; the top bit set on 9x.
DWORD GetVersion() {
  if (platform::CurrentBackend().isWin9xFamily()) return 0xC0000A04u;
  return (19045u << 16) | 10u;
}

// Milliseconds from the backend's clock, wrapping at 2^32.
DWORD GetTickCount() { return platform::CurrentBackend().tickCount(); }

// Local wall-clock time from the backend.
void GetLocalTime(LPSYSTEMTIME time) {
  if (time) platform::CurrentBackend().localTime(time);
}

// Sleeps through the backend; Sleep(0) only yields.
void Sleep(DWORD milliseconds) { platform::CurrentBackend().sleep(milliseconds); }

// Only SPI_SETSCREENSAVERRUNNING is known: the backend learns the new state.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni) {
  (void)winIni;
  if (action != SPI_SETSCREENSAVERRUNNING) return FALSE;
  static BOOL running = FALSE;
  if (pvParam) *static_cast<BOOL*>(pvParam) = running;
  running = uiParam != 0;
  platform::CurrentBackend().screenSaverRunning(uiParam);
  return TRUE;
}

// Flushes stdio, lets the backend close its connection, and exits with the
// code's low 8 bits (so -1 becomes 255); no atexit handlers run.
void ExitProcess(UINT exitCode) {
  std::fflush(nullptr);
  if (platform::Backend* backend = platform::InstalledBackend()) backend->shutdown();
  _exit(static_cast<int>(exitCode & 0xFFu));
}

// The process's environment, which the backends read as they start.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (!name || !*name || std::strchr(name, '=')) return FALSE;
  return (value ? setenv(name, value, 1) : unsetenv(name)) == 0;
}
