/*
 * window.cpp: window classes, and the birth and death of windows.
 *
 * Every window of ours is a native window of the backend, and its HWND is
 * the backend's id.  Creation and destruction send the documented messages
 * in the documented order; a window can be the child of another client's
 * window (the preview window that a control panel hands us), and it dies
 * with that window.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/internal.h"
#include "platform/user/dialog.h"
#include "platform/user/user_state.h"

namespace platform::user {
namespace {

// As brovelin.desktop names the program, for the desktop to match its windows.
constexpr const char* kApplicationName = "brovelin";
constexpr const char* kApplicationClass = "Brovelin";

std::string Lower(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const WindowClass* FindClass(const char* name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  auto it = TheState().classes.find(Lower(name));
  return it == TheState().classes.end() ? nullptr : it->second.get();
}

NativeWindowSpec SpecFor(const WindowClass& cls, const CREATESTRUCTA& cs, HWND nativeParent) {
  NativeWindowSpec request;
  bool child = (cs.style & WS_CHILD) != 0;
  request.parent = child ? reinterpret_cast<NativeId>(nativeParent) : 0;
  request.owner = child ? 0 : reinterpret_cast<NativeId>(cs.hwndParent);
  request.x = cs.x;
  request.y = cs.y;
  request.width = cs.cx;
  request.height = cs.cy;
  request.className = cls.name.c_str();
  request.title = cs.lpszName ? cs.lpszName : "";
  request.saverFullScreen = !child && (cs.dwExStyle & WS_EX_TOPMOST) && (cs.style & WS_POPUP);
  request.dialog = !child && (cs.style & WS_DLGFRAME) != 0;
  request.visible = false;  // shown once WM_CREATE has succeeded
  if (child) return request;
  request.icons = ApplicationIcons(&request.iconCount);
  if (cls.name == kDialogClass) {  // a dialog box is the application's, not a class's
    request.appName = kApplicationName;
    request.appClass = kApplicationClass;
  }
  return request;
}

// CW_USEDEFAULT has no meaning for us: such a window starts at 0 with size 0.
int Defaulted(int value) { return value == CW_USEDEFAULT ? 0 : value; }

void Unlink(Window& w) {
  if (Window* parent = Find(w.parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  }
}

void SendDestroy(HWND handle) {
  Window* w = Find(handle);
  if (!w) return;
  DeliverMessage(handle, WM_DESTROY, 0, 0);
  w = Find(handle);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) SendDestroy(child);
}

// Children first, as WM_NCDESTROY documents; then the window's own record goes.
void Dismantle(HWND handle) {
  Window* w = Find(handle);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) Dismantle(child);
  DeliverMessage(handle, WM_NCDESTROY, 0, 0);
  ForgetWindowMessages(handle);
  ForgetWindowDc(handle);
  CurrentBackend().destroyWindow(reinterpret_cast<NativeId>(handle));
  if ((w = Find(handle))) {
    Unlink(*w);
    TheState().windows.erase(handle);
  }
}

void MarkDestroying(HWND handle) {
  Window* w = Find(handle);
  if (!w) return;
  w->destroying = true;
  State& s = TheState();
  if (s.focus == handle) s.focus = nullptr;
  if (s.capture == handle) s.capture = nullptr;
  for (HWND child : w->children) MarkDestroying(child);
}

// The record of a new window, linked to its parent; not yet visible.
void Record(const WindowClass& cls, const CREATESTRUCTA& cs, HWND handle) {
  DWORD style = static_cast<DWORD>(cs.style);
  bool child = (style & WS_CHILD) != 0;
  auto w = std::make_unique<Window>();
  w->handle = handle;
  w->windowClass = &cls;
  w->proc = cls.info.lpfnWndProc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = cs.dwExStyle;
  (child ? w->parent : w->owner) = cs.hwndParent;
  w->width = cs.cx;
  w->height = cs.cy;
  w->id = child ? reinterpret_cast<LONG_PTR>(cs.hMenu) : 0;
  w->title = cs.lpszName ? cs.lpszName : "";
  w->extra.assign(static_cast<size_t>(std::max(cls.info.cbWndExtra, 0)), 0);
  w->serial = TheState().nextSerial++;
  TheState().windows[handle] = std::move(w);
  if (Window* p = Find(cs.hwndParent); p && child) p->children.push_back(handle);
  ApplyCursorVisibility();
}

HWND ShowAfterCreate(Window& w) {
  HWND handle = w.handle;
  if (!(w.style & WS_VISIBLE)) return handle;
  DeliverMessage(handle, WM_SHOWWINDOW, TRUE, 0);
  Window* shown = Find(handle);
  if (!shown) return nullptr;
  CurrentBackend().showWindow(reinterpret_cast<NativeId>(handle), true);
  InvalidateWhole(*shown, true);
  return handle;
}

}  // namespace

State& TheState() {
  static State state;
  return state;
}

Window* Find(HWND handle) {
  auto it = TheState().windows.find(handle);
  return it == TheState().windows.end() ? nullptr : it->second.get();
}

bool IsChildStyle(const Window& w) { return (w.style & WS_CHILD) != 0; }

HWND RootOf(HWND handle) {
  Window* w = Find(handle);
  while (w && IsChildStyle(*w) && Find(w->parent)) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

bool IsDescendant(HWND window, HWND ancestor) {
  for (Window* w = Find(window); w; w = IsChildStyle(*w) ? Find(w->parent) : nullptr) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

std::vector<HWND> RootWindows() {
  std::vector<Window*> roots;
  for (auto& [handle, w] : TheState().windows) {
    if (!IsChildStyle(*w) || !Find(w->parent)) roots.push_back(w.get());
  }
  std::sort(roots.begin(), roots.end(), [](Window* a, Window* b) { return a->serial < b->serial; });
  std::vector<HWND> handles;
  for (Window* w : roots) handles.push_back(w->handle);
  return handles;
}

// A window of ours or a foreign one has gone: ours die as DestroyWindow makes them.
void ProcessVanished() {
  State& s = TheState();
  while (!s.vanished.empty()) {
    HWND gone = s.vanished.back();
    s.vanished.pop_back();
    std::vector<HWND> victims;
    for (auto& [handle, w] : s.windows) {
      if (handle == gone || (IsChildStyle(*w) && w->parent == gone)) victims.push_back(handle);
    }
    for (HWND victim : victims) DestroyWindow(victim);
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace platform {

// Forgets every window, class, timer and message, without sending anything.
void ResetUserState() { TheState() = State(); }

// Calls the window's procedure now; 0 for a window that is not ours.
LRESULT DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

// True for a window of ours that has not been destroyed.
bool IsOwnWindow(HWND window) { return Find(window) != nullptr; }

// The procedure messages to this window go to; null for other windows.
WNDPROC WindowProcOf(HWND window) {
  Window* w = Find(window);
  return w ? w->proc : nullptr;
}

// The procedure the window's class was registered with; null for other windows.
WNDPROC ClassProcOf(HWND window) {
  Window* w = Find(window);
  return w ? w->windowClass->info.lpfnWndProc : nullptr;
}

// Replaces the window's procedure (subclassing).
void SetWindowProc(HWND window, WNDPROC proc) {
  if (Window* w = Find(window)) w->proc = proc;
}

}  // namespace platform

// 0 when the name is taken or the class has no name or procedure.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  if (FindClass(wc->lpszClassName)) return 0;
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->info = *wc;
  cls->info.lpszClassName = cls->name.c_str();
  cls->info.lpszMenuName = nullptr;
  auto& classes = TheState().classes;
  classes[Lower(wc->lpszClassName)] = std::move(cls);
  return static_cast<ATOM>(0xC000 + classes.size());
}

// Sends WM_NCCREATE and WM_CREATE, then WM_SHOWWINDOW for WS_VISIBLE; null on failure.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  const WindowClass* cls = FindClass(className);
  if (!cls) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  if (child && !IsWindow(parent)) return nullptr;
  CREATESTRUCTA cs{param,        instance,          menu,
                   parent,       Defaulted(height), Defaulted(width),
                   Defaulted(y), Defaulted(x),      static_cast<LONG>(style),
                   title,        className,         exStyle};
  NativeId id = CurrentBackend().createWindow(SpecFor(*cls, cs, parent));
  if (id == 0) return nullptr;
  HWND handle = reinterpret_cast<HWND>(id);
  Record(*cls, cs, handle);
  LPARAM create = reinterpret_cast<LPARAM>(&cs);
  if (!DeliverMessage(handle, WM_NCCREATE, 0, create) ||
      DeliverMessage(handle, WM_CREATE, 0, create) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  Window* made = Find(handle);
  if (!made) return nullptr;
  made->style |= style & WS_VISIBLE;
  return ShowAfterCreate(*made);
}

// WM_DESTROY to the window, then to its children; WM_NCDESTROY children first.
BOOL DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;
  MarkDestroying(window);
  if (w->style & WS_VISIBLE) CurrentBackend().showWindow(reinterpret_cast<NativeId>(window), false);
  SendDestroy(window);
  Dismantle(window);
  return TRUE;
}
