/*
 * saver_host.h: the host's own routines: start-up and switch decoding, the
 * saver window, the decision behind the default processing, and the password
 * hooks.  The scene and the dialog need only host_state.h; this header is for
 * the host's files and its tests.
 */
#pragma once

#include <string>
#include <vector>

#include "host/host_state.h"
#include "scene/scene_options.h"

/* ---- Start-up and mode selection ---------------------------------------- */

// Who owns the dialog, or parents the window, that a mode opens.
enum class OwnerRule {
  None,                // no owner at all (empty text, full screen)
  NumberOrForeground,  // the number if it names a window, else the foreground window
  NumberOnly,          // the number if it names a window, else the mode is refused
};

// What the argument text asks for.  recognised false: refused, exit code -1.
struct SwitchChoice {
  bool recognised = false;
  SaverMode mode = SaverMode::Configure;
  DWORD windowNumber = 0;
  OwnerRule owner = OwnerRule::None;
  LPCSTR end = nullptr;  // where the switch's reading stopped; options follow its word
};

constexpr int kRefusedExitCode = -1;
// A fault caught by the guard ends the process like a refused start.
constexpr int kFaultExitCode = -1;
// No saver window could be registered or created, or the queue failed: no
// quit code exists.
constexpr int kNoWindowExitCode = -1;

// Bytes 0x01..0x20: what separates the words of the argument text.
inline bool IsBlankByte(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

// The saver's own path at the start of the command line, stepped over.
LPCSTR SkipSaverPath(LPCSTR commandLine);
// Every byte 0x01..0x20 stepped over.
LPCSTR SkipBlanks(LPCSTR text);
// Decodes the switch; pure, so the grammar can be tested as a table.
SwitchChoice DecodeSwitch(LPCSTR text, bool isWin9xFamily);
// Decimal digits at text read as a window number, wrapping modulo 2^32.
DWORD ParseWindowHandle(LPCSTR text);

// Options that follow the switch's word ("-fps", "-scale 2", ...): what they
// ask of the saver window, and one line for each that is unknown or lacks a
// good value; those are left out.
struct ParsedOptions {
  SceneOptions options;
  std::string hackWindow;  // -window-id: the X window to draw into, as xscreensaver gives it
  std::vector<std::string> complaints;
};
ParsedOptions ParseSaverOptions(LPCSTR afterSwitch);
// Every switch and every option, a line each, for --help.
std::string UsageText();
// The argument text's first word, and its switch as typed: the run of
// slashes, hyphens and spaces with the deciding letter ("/l", "-P", "//s").
std::string FirstWord(LPCSTR text);
std::string SwitchAsTyped(LPCSTR text);
// The first word asks for the usage: -h, --help, /h, /?, in either case.
bool AsksForHelp(LPCSTR text);

// Stores the instance, detects the family and runs the switch's mode.
int SaverMain(HINSTANCE instance, LPSTR argumentText);
// The owner or parent a choice names right now (IsWindow, GetForegroundWindow).
HWND ResolveOwner(const SwitchChoice& choice);
int ShowConfigDialog(HWND owner);
bool RegisterDialogClassesHook(HINSTANCE instance);

// An export of a module as the entry type the caller expects, or null.  The
// cast goes through the generic function type, which converts to any other.
template <typename Proc>
Proc ExportOf(HMODULE module, LPCSTR name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Puts every field of hostState back to its value at process start (tests).
void ResetHostState();

/* ---- Saver window ------------------------------------------------------- */

constexpr const char* kSaverClassName = "WindowsScreenSaverClass";
constexpr const char* kFullScreenTitle = "Screen Saver";
constexpr const char* kPreviewTitle = "Preview";

int RunSaverWindow(HWND parent);
LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- Closing on user activity ------------------------------------------- */

// What DefaultSaverProc does with one message, decided from the host's state,
// the message and the cursor's position alone.
struct SaverAction {
  enum class Then {
    Default,      // DefWindowProcA's result
    Value,        // return value, no default processing
    AskPassword,  // CheckPasswordOnClose decides between default and a refusal
    RunVerifier,  // the verifier's answer to WM_APP
  };
  bool postClose = false;      // post WM_CLOSE to the window itself
  bool hideCursor = false;     // SetCursor(null)
  bool takeCursorRef = false;  // cursorRef becomes the cursor position
  Then then = Then::Default;
  LRESULT value = 0;
};

SaverAction DecideSaverMessage(const SaverHostState& state, UINT message, WPARAM wParam,
                               POINT cursor);
// The mouse has gone further than the threshold from cursorRef (x plus y).
bool MovedPastThreshold(const SaverHostState& state, POINT cursor);

/* ---- Password hooks (the 9x family only) -------------------------------- */

typedef DWORD (*PwdChangePasswordProc)(LPCSTR provider, HWND owner, DWORD reserved1,
                                       LPVOID reserved2);

constexpr DWORD kNoCheckYet = 0xFFFFFFFF;
constexpr DWORD kRecheckDelayMs = 200;

void LoadPasswordVerifier();
void ReleasePasswordVerifier();
void SetSaverRunning(bool on);
bool CheckPasswordOnClose(HWND window);
void ChangeSaverPassword(HWND owner);
