/*
 * saver_window.cpp: the one saver window (full screen, or a child filling the
 * preview window), its message loop, and the host's share of each message
 * before the clock scene sees it.
 */
#include "host/saver_host.h"
#include "scene/clock_scene.h"

namespace {

// CS_OWNDC gives the window one device context for its whole life, so what is selected into it
// stays between paints; the two redraw styles invalidate the whole client area when its size
// changes.
constexpr UINT kSaverClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kPreviewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

// Filled by PreviewPlan or FullScreenPlan and used up by CreateSaverWindow. Both fill it by
// position, so the order of the fields matters.
struct WindowPlan {
  DWORD exStyle;
  LPCSTR title;
  DWORD style;
  RECT box;  // left, top, and the size as right and bottom
  HWND parent;
};

WNDCLASSA SaverClass() {
  WNDCLASSA wc = {};
  wc.style = kSaverClassStyle;
  wc.lpfnWndProc = HostWindowProc;
  wc.hInstance = hostState.instance;
  wc.hIcon = LoadIconA(hostState.instance, MAKEINTRESOURCEA(100));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kSaverClassName;
  return wc;
}

RECT ScreenClipBox() {
  RECT box = {};
  HDC screen = GetDC(nullptr);
  GetClipBox(screen, &box);
  ReleaseDC(nullptr, screen);
  return box;
}

WindowPlan PreviewPlan(HWND parent) {
  RECT client = {};
  GetClientRect(parent, &client);
  // A client rectangle starts at (0, 0), so its right and bottom already are the width and height
  // that box wants.
  return WindowPlan{0, kPreviewTitle, kPreviewStyle, {0, 0, client.right, client.bottom}, parent};
}

WindowPlan FullScreenPlan() {
  const RECT clip = ScreenClipBox();
  // Edges become sizes here: a clip box from left 100 to right 900 gives a width of 800.
  const RECT box = {clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
  return WindowPlan{WS_EX_TOPMOST, kFullScreenTitle, kFullScreenStyle, box, nullptr};
}

// A second full-screen start only brings the running saver forward.
bool RaiseRunningSaver() {
  // A preview has the same class, so the title is what keeps it from being taken for a running
  // full-screen saver.
  HWND running = FindWindowA(kSaverClassName, kFullScreenTitle);
  if (!running || !IsWindow(running)) return false;
  SetForegroundWindow(running);
  return true;
}

// WM_CREATE reaches HostWindowProc before CreateWindowExA returns, so OnCreate runs while
// hostState.saverWindow is still null and has to use the handle it is passed.
HWND CreateSaverWindow(const WNDCLASSA& wc, const WindowPlan& plan) {
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(plan.exStyle, kSaverClassName, plan.title, plan.style, plan.box.left,
                         plan.box.top, plan.box.right, plan.box.bottom, plan.parent, nullptr,
                         hostState.instance, nullptr);
}

int RunMessageLoop() {
  MSG msg = {};
  BOOL got;
  // GetMessageA returns 0 for WM_QUIT and -1 on failure; testing for more than 0 ends the loop on
  // both, where a plain truth test would go on dispatching after a failure.
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A failed retrieval (-1) carries no quit code either.
  return got == 0 ? static_cast<int>(msg.wParam) : kNoWindowExitCode;
}

bool IsFullScreen() { return !hostState.isPreview; }

// Keeps the input method from opening a composition window over the saver.
void DetachInputContext(HWND window) {
  // GetModuleHandleA finds the module only if it is already loaded and adds no reference, so there
  // is nothing to free later.
  hostState.immModule = GetModuleHandleA("IMM32.DLL");
  if (!hostState.immModule) return;
  hostState.immAssociateContext =
      ExportOf<ImmAssociateContextProc>(hostState.immModule, "ImmAssociateContext");
  if (hostState.immAssociateContext)
    hostState.savedInputContext = hostState.immAssociateContext(window, nullptr);
}

void RestoreInputContext(HWND window) {
  if (hostState.immModule && hostState.immAssociateContext && hostState.savedInputContext)
    hostState.immAssociateContext(window, hostState.savedInputContext);
}

void OnCreate(HWND window) {
  DetachInputContext(window);
  // The starting point from which mouse travel is measured against the threshold.
  GetCursorPos(&hostState.cursorRef);
  if (IsFullScreen()) SetCursor(nullptr);
}

void OnDestroy(HWND window) {
  RestoreInputContext(window);
  // Ends RunMessageLoop with quit code 0.
  PostQuitMessage(0);
}

// Help asked inside the preview belongs to the dialog that hosts it.
LRESULT ForwardHelpToParent(HWND window, UINT message, LPARAM lParam) {
  HWND parent = GetParent(window);
  if (parent && IsWindow(parent))
    PostMessageA(parent, message, reinterpret_cast<WPARAM>(parent), lParam);
  return 1;
}

bool IsSwallowedCommand(WPARAM command) {
  return command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_SCREENSAVE;
}

bool IsClosingInput(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return true;
    default: return false;
  }
}

}  // namespace

// Returns 0 when a running saver was raised, the quit code after a normal run, or
// kNoWindowExitCode. isPreview has to be set before the window is created, because OnCreate
// already reads it.
int RunSaverWindow(HWND parent) {
  const WNDCLASSA wc = SaverClass();
  WindowPlan plan;
  if (parent) {
    plan = PreviewPlan(parent);
    hostState.isPreview = true;
  } else {
    plan = FullScreenPlan();
    // Comes before the verifier is loaded, so this early return leaves nothing to release.
    if (RaiseRunningSaver()) return 0;
    LoadPasswordVerifier();
  }
  hostState.autoPlayMessage =
      hostState.isWin9xFamily ? RegisterWindowMessageA("QueryCancelAutoPlay") : 0;
  hostState.saverWindow = CreateSaverWindow(wc, plan);
  int quitCode = kNoWindowExitCode;
  if (hostState.saverWindow) {
    if (!parent) SetForegroundWindow(hostState.saverWindow);
    quitCode = RunMessageLoop();
  }
  // Also reached when no window could be created, so a loaded verifier and the saver-running flag
  // are undone then too; in a preview it finds no module and returns.
  ReleasePasswordVerifier();
  return quitCode;
}

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool approved = hostState.closeApproved;
  switch (message) {
    case WM_CREATE: OnCreate(window); break;
    case WM_DESTROY: OnDestroy(window); break;
    // Keeps the title given at creation, by which RaiseRunningSaver finds this window.
    case WM_SETTEXT: return 0;
    case WM_PAINT:
      // Default processing validates the update region; returning without that would bring
      // WM_PAINT back again and again.
      if (approved) return DefWindowProcA(window, message, wParam, lParam);
      if (IsFullScreen()) SetCursor(nullptr);
      break;
    case WM_TIMER:
      // Once closing is approved, the scene gets no more timer ticks.
      if (approved) return 0;
      Sleep(0);
      break;
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (hostState.isPreview) return ForwardHelpToParent(window, message, lParam);
      break;
    case WM_SYSCOMMAND:
      if (IsFullScreen() && IsSwallowedCommand(wParam)) return 0;
      break;
    default:
      if (approved && IsClosingInput(message))
        return DefWindowProcA(window, message, wParam, lParam);
      break;
  }
  return ClockSceneProc(window, message, wParam, lParam);
}
