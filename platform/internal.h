/*
 * internal.h: what the parts of the platform layer (kernel/, user/, gdi/)
 * ask of one another.  The saver never includes it; tests and tools may.
 */
#pragma once

#include "platform/backend/backend.h"
#include "platform/win32.h"

namespace platform {

/* kernel/ */
DWORD SystemTickCount();  // the real clock, for every backend but the simulator
void SystemLocalTime(SYSTEMTIME* time);
void SystemSleep(DWORD milliseconds);
void SetCommandLineFromArgs(int argc, char** argv);  // what GetCommandLineA returns
// A stand-in module for LoadLibraryA / GetModuleHandleA (tests only; Linux has none).
struct ModuleExport {
  const char* name;
  FARPROC proc;
};
HMODULE RegisterModule(const char* name, const ModuleExport* exports, int count);
void UnregisterAllModules();
int ModuleLoadCount(const char* name);  // LoadLibraryA minus FreeLibrary so far
// The in-memory registry (empty on Linux).
void SetRegistryValue(const char* key, const char* name, const void* data, DWORD size);
void ClearRegistry();
// One embedded resource; the table is generated from resources/brovelin.rc.
struct ResourceEntry {
  uint16_t type;  // RT_BITMAP 2, RT_GROUP_ICON 14, RT_ICON 3, RT_DIALOG 5
  uint16_t id;
  uint16_t language;
  const unsigned char* data;
  uint32_t size;
};
extern const ResourceEntry kResourceTable[];
extern const int kResourceCount;

/* user/ */
void ResetUserState();  // forgets every window, class, timer and queued message (tests)
LRESULT DeliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsOwnWindow(HWND window);
WNDPROC WindowProcOf(HWND window);
WNDPROC ClassProcOf(HWND window);               // its class's own procedure, whatever subclassed it
void SetWindowProc(HWND window, WNDPROC proc);  // the dialog manager's controls
int CursorDisplayCount();
// The module's icon for the desktop: its icon group's images and one of 48
// pixels made from the largest; they live as long as the process.
const NativeIcon* ApplicationIcons(int* count);

/* gdi/ */
HDC WindowDc(HWND window);         // the window's own DC, made on first use
void ForgetWindowDc(HWND window);  // frees it when the window is destroyed
// Where a window DC or the screen DC lies on the screen: the screen position
// of its (0, 0), and the area it draws on in its own coordinates; false for a
// memory DC or what is no DC.
bool DcScreenPlace(HDC dc, POINT* origin, RECT* visible);
int LiveGdiObjectCount();  // DCs, bitmaps, brushes, pens, palettes, fonts not deleted
void ResetGdiState();      // tests

}  // namespace platform
