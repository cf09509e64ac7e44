/*
 * entry.cpp: the process entry, platform family detection, the fault guard
 * and running the one mode the switch names.
 */
#include <cstdio>
#include <string>

#include "config/config_dialog.h"
#include "host/saver_host.h"

namespace {

bool DetectWin9xFamily() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = 148;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

// One line on stderr, naming the switch refused; the refused exit code.
int Refuse(const std::string& line) {
  std::fprintf(stderr, "brovelin: %s\n", line.c_str());
  return kRefusedExitCode;
}

int RefuseUnrecognised(LPCSTR text) {
  if (AsksForHelp(text)) {
    std::fputs(UsageText().c_str(), stderr);
    return kRefusedExitCode;
  }
  const std::string typed = SwitchAsTyped(text);
  if (!typed.empty() && LowerAscii(typed.back()) == 'a')
    return Refuse(typed + ": there is no screen-saver password to change on this system");
  return Refuse("unknown switch \"" + FirstWord(text) + "\"; brovelin --help lists them");
}

int RefusePreview(LPCSTR text, const SwitchChoice& choice) {
  const std::string typed = SwitchAsTyped(text);
  if (choice.windowNumber == 0)
    return Refuse(typed + " takes the decimal id of the window to draw into");
  return Refuse(typed + ": no window " + std::to_string(choice.windowNumber));
}

// A window that exists and still takes no saver window inside it (an
// InputOnly window, say) is named too.
int RunPreview(LPCSTR text, const SwitchChoice& choice, HWND parent) {
  TakeOptions(choice);
  const int result = RunSaverWindow(parent);
  if (result == kNoWindowExitCode && !hostState.saverWindow)
    return Refuse(SwitchAsTyped(text) + ": cannot draw into window " +
                  std::to_string(choice.windowNumber));
  return result;
}

int RunChoice(LPCSTR text, const SwitchChoice& choice) {
  if (!choice.recognised) return RefuseUnrecognised(text);
  const HWND owner = ResolveOwner(choice);
  switch (choice.mode) {
    case SaverMode::Configure: return ShowConfigDialog(owner);
    case SaverMode::Run: TakeOptions(choice); return RunSaverWindow(nullptr);
    case SaverMode::Preview:
      if (!owner) return RefusePreview(text, choice);
      return RunPreview(text, choice, owner);
    case SaverMode::ChangePassword: ChangeSaverPassword(owner); return 0;
  }
  return kRefusedExitCode;
}

int RunArgumentText(void* argumentText) {
  const auto text = static_cast<LPCSTR>(argumentText);
  return RunChoice(text, DecodeSwitch(text, hostState.isWin9xFamily));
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
