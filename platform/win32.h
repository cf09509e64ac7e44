/*
 * win32.h: the one header the saver includes.
 *
 * It declares the small subset of the Win32 API that Brovelin calls, written
 * from the public documentation: names, constant values and signatures are the
 * documented ones.  Everything here is implemented by our own layer in
 * platform/ (kernel/, user/, gdi/) on top of a backend (X11, or the headless
 * simulator used by the tests and tools).
 */
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

/* ---- Basic types ------------------------------------------------------- */

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int BOOL;
typedef char CHAR;
typedef char16_t WCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef LONG HRESULT;

#define TRUE 1
#define FALSE 0

/* Handles are distinct pointer types, as in the documented headers.  An HWND
 * carries the backend's native window id (an X window id on X11). */
#define BROVELIN_DECLARE_HANDLE(name) \
  struct name##__;                    \
  typedef struct name##__* name
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
BROVELIN_DECLARE_HANDLE(HWND);
BROVELIN_DECLARE_HANDLE(HINSTANCE);
BROVELIN_DECLARE_HANDLE(HDC);
BROVELIN_DECLARE_HANDLE(HBITMAP);
BROVELIN_DECLARE_HANDLE(HBRUSH);
BROVELIN_DECLARE_HANDLE(HPEN);
BROVELIN_DECLARE_HANDLE(HPALETTE);
BROVELIN_DECLARE_HANDLE(HFONT);
BROVELIN_DECLARE_HANDLE(HICON);
BROVELIN_DECLARE_HANDLE(HMENU);
BROVELIN_DECLARE_HANDLE(HKEY);
BROVELIN_DECLARE_HANDLE(HRSRC);
BROVELIN_DECLARE_HANDLE(HIMC);
BROVELIN_DECLARE_HANDLE(HMONITOR);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

typedef INT_PTR (*FARPROC)();
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

/* ---- Macros ------------------------------------------------------------ */

#define LOWORD(l) ((WORD)(((DWORD_PTR_CAST(l))) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR_CAST(l))) >> 16) & 0xffff))
#define DWORD_PTR_CAST(l) ((uintptr_t)(l))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* ---- Structures -------------------------------------------------------- */

struct POINT {
  LONG x, y;
};
typedef POINT* LPPOINT;
struct SIZE {
  LONG cx, cy;
};
struct RECT {
  LONG left, top, right, bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;

#pragma pack(push, 1)
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth, bcHeight, bcPlanes, bcBitCount;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth, biHeight;
  WORD biPlanes, biBitCount;
  DWORD biCompression, biSizeImage;
  LONG biXPelsPerMeter, biYPelsPerMeter;
  DWORD biClrUsed, biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
#pragma pack(pop)

struct BITMAP {
  LONG bmType, bmWidth, bmHeight, bmWidthBytes;
  WORD bmPlanes, bmBitsPixel;
  LPVOID bmBits;
};

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MONITORINFO {
  DWORD cbSize;  // sizeof(MONITORINFO), set by the caller
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

typedef BOOL (*MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

enum MONITOR_DPI_TYPE {
  MDT_EFFECTIVE_DPI = 0,
  MDT_ANGULAR_DPI = 1,
  MDT_RAW_DPI = 2,
  MDT_DEFAULT = 0
};

/* ---- Window messages --------------------------------------------------- */

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_POWER 0x0048
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_POWERBROADCAST 0x0218
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400
#define WM_APP 0x8000

/* Button and static control messages and notifications. */
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_CLICK 0x00F5
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define BN_CLICKED 0
#define DM_GETDEFID (WM_USER + 0)
#define DC_HASDEFID 0x534B

#define WHEEL_DELTA 120
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_SCREENSAVE 0xF140

#define PWR_CRITICALRESUME 3
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012

#define WA_INACTIVE 0
#define WA_ACTIVE 1

/* ---- Window styles ----------------------------------------------------- */

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_DLGMODALFRAME 0x00000001L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

#define DS_SETFONT 0x40L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_CENTER 0x00000300L
#define BS_FLAT 0x00008000L
#define SS_BITMAP 0x0000000EL
#define SS_TYPEMASK 0x0000001FL

#define CW_USEDEFAULT ((int)0x80000000)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT)))
#define DWLP_USER (DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC)))

#define SW_HIDE 0
#define SW_SHOW 5

/* ---- Other USER constants ---------------------------------------------- */

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

#define IDOK 1
#define IDCANCEL 2
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_FOCUS 0x0010

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define MONITORINFOF_PRIMARY 0x00000001
#define USER_DEFAULT_SCREEN_DPI 96
#define S_OK ((HRESULT)0)
#define E_INVALIDARG ((HRESULT)0x80070057L)

#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define SPI_SETSCREENSAVERRUNNING 97

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_SINGLELINE 0x0020
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

/* ---- KERNEL constants -------------------------------------------------- */

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_NORMAL 0

#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_MORE_DATA 234L

#define MAX_PATH 260

/* ---- GDI constants ----------------------------------------------------- */

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define RC_PALETTE 0x0100
#define RC_BITBLT 0x0001
#define RC_STRETCHBLT 0x0800
#define NULLREGION 1
#define SIMPLEREGION 2

#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define PATCOPY 0x00F00021UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

#define PS_SOLID 0
#define PS_NULL 5
#define FW_NORMAL 400
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define TRANSPARENT 1
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define ALTERNATE 1
#define WINDING 2

#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0

#define GDI_ERROR (0xFFFFFFFFUL)
#define CLR_INVALID 0xFFFFFFFFUL
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

/* ---- KERNEL32 ---------------------------------------------------------- */

LPSTR GetCommandLineA();    // argv[0] quoted, less its quotes; each argument after a space
LPSTR CharNextA(LPCSTR p);  // next character: one UTF-8 sequence, never past the end
HMODULE GetModuleHandleA(LPCSTR name);  // null name: the executable; else a loaded module or null
HMODULE LoadLibraryA(LPCSTR name);      // a module of the layer's table, or null
BOOL FreeLibrary(HMODULE module);       // drops one load reference
FARPROC GetProcAddress(HMODULE module, LPCSTR name);  // an export of that module, or null
BOOL GetVersionExA(LPOSVERSIONINFOA info);            // fails unless dwOSVersionInfoSize is 148
DWORD GetVersion();                                   // top bit set on the 9x family
DWORD GetTickCount();                                 // milliseconds, 32-bit, wrapping
void GetLocalTime(LPSYSTEMTIME time);                 // local wall-clock time
void Sleep(DWORD milliseconds);                       // Sleep(0) yields the rest of the time slice
[[noreturn]] void ExitProcess(UINT exitCode);         // ends the process at once
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);  // the settings folder; length, or 0 on failure
HANDLE GetCurrentThread();                           // pseudo handle of the calling thread
BOOL SetThreadPriority(HANDLE thread, int priority);  // LOWEST raises the thread's nice value
BOOL SetEnvironmentVariableA(LPCSTR name,
                             LPCSTR value);  // the process's own; null value removes it

/* Small files.  The C streams would wait forever on a FIFO and rewrite a file by
 * cutting it first, so the layer reads and replaces small files itself: only
 * regular files (links followed) take part, and nothing ever blocks. */
DWORD ReadSmallFile(LPCSTR path, LPVOID buffer, DWORD size);  // bytes read; 0 unless a regular file
BOOL ReplaceSmallFile(LPCSTR path, LPCVOID data, DWORD size);  // whole or not at all, never blocks

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);  // an entry of the embedded table
HGLOBAL LoadResource(HMODULE module, HRSRC resource);           // the entry's block
LPVOID LockResource(HGLOBAL block);                    // the block's bytes, valid for the process
DWORD SizeofResource(HMODULE module, HRSRC resource);  // the block's length in bytes

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result);  // ERROR_SUCCESS when the key exists
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);  // ERROR_MORE_DATA when the value exceeds *size
LONG RegCloseKey(HKEY key);

/* Structured fault guard.  Linux has no structured exceptions: the layer runs
 * body(context) with handlers for the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
 * SIGILL).  When one is raised inside it, UnhandledExceptionFilter decides:
 * EXCEPTION_EXECUTE_HANDLER makes RunGuarded call onFault(context) and return
 * faultResult; EXCEPTION_CONTINUE_SEARCH lets the signal take its usual course. */
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
struct EXCEPTION_POINTERS {
  int signalNumber;
  void* faultAddress;
};
LONG UnhandledExceptionFilter(EXCEPTION_POINTERS* info);  // handles every fatal signal
int RunGuarded(int (*body)(void* context), void* context, void (*onFault)(void* context),
               int faultResult);

/* The GUI entry point that the layer's start-up code calls (the host defines it). */
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

/* ---- USER32: classes, windows, messages -------------------------------- */

ATOM RegisterClassA(const WNDCLASSA* wc);  // 0 when the name is taken or the class is invalid
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);  // sends WM_NCCREATE, WM_CREATE; null on failure
BOOL DestroyWindow(HWND window);     // WM_DESTROY to the window, then its children
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);  // ours or another client's window
HWND GetParent(HWND window);
BOOL GetClientRect(HWND window, LPRECT rect);      // (0, 0, width, height)
BOOL GetWindowRect(HWND window, LPRECT rect);      // screen coordinates
HWND FindWindowA(LPCSTR className, LPCSTR title);  // any client's top-level window, or null
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL ShowWindow(HWND window, int command);
BOOL SetWindowTextA(HWND window, LPCSTR text);  // sends WM_SETTEXT
int GetWindowTextA(HWND window, LPSTR buffer, int size);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
HWND SetFocus(HWND window);  // WM_KILLFOCUS to the old, WM_SETFOCUS to the new; returns old
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
short GetKeyState(int virtualKey);  // high bit set while the key is down
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsWindowVisible(HWND window);

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam,
                     LPARAM lParam);                              // calls the procedure now
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);  // 0 for WM_QUIT, -1 on error
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);
UINT RegisterWindowMessageA(LPCSTR name);  // 0xC000..0xFFFF, the same number for the same name

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);  // the id, or 0
BOOL KillTimer(HWND window, UINT_PTR id);

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);  // null rect: the whole client area
BOOL ValidateRect(HWND window, LPCRECT rect);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT ps);  // validates; WM_ERASEBKGND first when asked
BOOL EndPaint(HWND window, const PAINTSTRUCT* ps);
HDC GetDC(HWND window);  // null window: the screen; CS_OWNDC windows always get their one DC
int ReleaseDC(HWND window, HDC dc);

BOOL GetCursorPos(LPPOINT point);
HCURSOR SetCursor(HCURSOR cursor);  // null hides the cursor over our windows
int ShowCursor(BOOL show);          // the new display count; the cursor shows while it is >= 0
HICON LoadIconA(HINSTANCE instance,
                LPCSTR name);  // null: the resources hold no icon group of that id
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
BOOL MessageBeep(UINT type);

BOOL CopyRect(LPRECT dst, LPCRECT src);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT rect, POINT point);
BOOL IsRectEmpty(LPCRECT rect);

/* Monitors.  The list is the backend's (clones counted once), read when first
 * asked and again after each WM_DISPLAYCHANGE; a handle from an older list is
 * no longer valid.  The first monitor is the primary one. */
// Calls proc for each monitor meeting the DC's visible area (and clip, in the
// DC's coordinates), with that part in the DC's coordinates; null DC: screen
// coordinates, the whole monitor.  Stops when proc returns FALSE.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
// rcMonitor and rcWork (the same here) in screen coordinates; FALSE for a
// stale handle or a cbSize other than sizeof(MONITORINFO).
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
// MDT_EFFECTIVE_DPI only: 96 times the monitor's scale on both axes;
// E_INVALIDARG for a stale handle, another type or a null pointer.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE dpiType, UINT* dpiX, UINT* dpiY);

/* ---- USER32: dialogs and controls -------------------------------------- */

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);  // EndDialog's result, or -1
// A modal box of text, an optional icon and an OK button, centred over the
// owner; IDOK when it closes, 0 when it cannot be made.  Only MB_OK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);  // right and bottom edges excluded
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);  // the text height
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

/* ---- GDI32 ------------------------------------------------------------- */

HGDIOBJ GetStockObject(int which);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // the object replaced, or null
BOOL DeleteObject(HGDIOBJ object);             // fails for a selected or stock object
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HDC CreateCompatibleDC(HDC dc);  // holds a 1x1 monochrome bitmap
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP LoadBitmapA(HINSTANCE instance,
                    LPCSTR name);  // from the resource table; 1-bit DIBs become mono
int GetDeviceCaps(HDC dc, int index);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL Rectangle(HDC dc, int left, int top, int right,
               int bottom);                            // pen inside, right/bottom excluded
BOOL Polygon(HDC dc, const POINT* points, int count);  // closed, filled by the fill mode
int SetPolyFillMode(HDC dc, int mode);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int GetClipBox(HDC dc, LPRECT rect);

// A font of the face and character height (negative: the em in pixels,
// positive: the cell); the other fields are accepted and ignored.  Fonts are
// shared and live for the process, so DeleteObject of one frees nothing.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// One line of text with its cell's top-left corner at (x, y), in the DC's font and colours.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);  // the previous palette
UINT RealizePalette(HDC dc);  // entries mapped, or GDI_ERROR
BOOL UpdateColors(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
