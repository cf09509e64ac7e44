/*
 * entry.cpp: the process entry, platform family detection, the fault guard
 * and running the one mode the switch names.
 */
#include <cstdio>

#include "config/config_dialog.h"
#include "host/saver_host.h"

namespace {

bool DetectWin9xFamily() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = 148;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

HWND WindowNamed(DWORD number) {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(number));
  return (number != 0 && IsWindow(window)) ? window : nullptr;
}

// The options after the switch hold for the saver window of this run; what
// is wrong with them is said on stderr and left out.
void TakeOptions(const SwitchChoice& choice) {
  ParsedOptions parsed = ParseSaverOptions(choice.end);
  for (const std::string& complaint : parsed.complaints)
    std::fprintf(stderr, "%s\n", complaint.c_str());
  sceneOptions = parsed.options;
  // The window given on the command line is the one xscreensaver would name
  // in the environment; the platform reads it from there.
  if (!parsed.hackWindow.empty())
    SetEnvironmentVariableA("XSCREENSAVER_WINDOW", parsed.hackWindow.c_str());
}

int RefusePreview(const SwitchChoice& choice) {
  if (choice.windowNumber == 0) {
    std::fprintf(stderr, "brovelin: /p takes the decimal id of the window to draw into\n");
  } else {
    std::fprintf(stderr, "brovelin: /p: no window %lu\n",
                 static_cast<unsigned long>(choice.windowNumber));
  }
  return kRefusedExitCode;
}

int RunChoice(const SwitchChoice& choice) {
  if (!choice.recognised) {
    std::fprintf(stderr, "%s\n", kUsageLine);
    return kRefusedExitCode;
  }
  const HWND owner = ResolveOwner(choice);
  switch (choice.mode) {
    case SaverMode::Configure: return ShowConfigDialog(owner);
    case SaverMode::Run: TakeOptions(choice); return RunSaverWindow(nullptr);
    case SaverMode::Preview:
      if (!owner) return RefusePreview(choice);
      TakeOptions(choice);
      return RunSaverWindow(owner);
    case SaverMode::ChangePassword: ChangeSaverPassword(owner); return 0;
  }
  return kRefusedExitCode;
}

int RunArgumentText(void* argumentText) {
  return RunChoice(DecodeSwitch(static_cast<LPCSTR>(argumentText), hostState.isWin9xFamily));
}

// The system must not stay in its screen-saver-running state after a crash.
void LeaveSaverRunning(void*) { SetSaverRunning(false); }

}  // namespace

HWND ResolveOwner(const SwitchChoice& choice) {
  switch (choice.owner) {
    case OwnerRule::None: return nullptr;
    case OwnerRule::NumberOnly: return WindowNamed(choice.windowNumber);
    case OwnerRule::NumberOrForeground:
      if (HWND window = WindowNamed(choice.windowNumber)) return window;
      return GetForegroundWindow();
  }
  return nullptr;
}

bool RegisterDialogClassesHook(HINSTANCE) { return true; }

int ShowConfigDialog(HWND owner) {
  if (!RegisterDialogClassesHook(hostState.instance)) return 0;
  return static_cast<int>(DialogBoxParamA(hostState.instance, MAKEINTRESOURCEA(IDD_CONFIG), owner,
                                          ConfigDialogProc, 0));
}

int SaverMain(HINSTANCE instance, LPSTR argumentText) {
  hostState.instance = instance;
  hostState.isWin9xFamily = DetectWin9xFamily();
  return RunGuarded(RunArgumentText, argumentText, LeaveSaverRunning, kFaultExitCode);
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LPCSTR argumentText = SkipBlanks(SkipSaverPath(GetCommandLineA()));
  ExitProcess(
      static_cast<UINT>(SaverMain(GetModuleHandleA(nullptr), const_cast<LPSTR>(argumentText))));
}
