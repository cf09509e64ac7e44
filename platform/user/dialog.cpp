/*
 * dialog.cpp: the dialog manager.  DialogBoxParamA reads a dialog template
 * from the resource table, creates the dialog window and its controls as real
 * windows, measures dialog units from the template's font, sends WM_SETFONT
 * and WM_INITDIALOG, and runs the modal loop until EndDialog.  Each dialog's
 * state sits behind a pointer in its window's extra storage.
 *
 * A template or a font that would make the dialog larger than the monitor it
 * opens on (a crafted font of the template's face name, say) is laid out with
 * the built-in metrics of the default font instead, so the dialog can never
 * ask for more pixels than a screen holds.
 */
#include "platform/user/dialog.h"

#include <algorithm>
#include <string>

#include "platform/internal.h"
#include "platform/user/dialog_template.h"

namespace platform {

namespace {

constexpr const char* kDialogClass = "#32770";
// The dialog manager's own slot lies after those the documentation gives
// the dialog procedure (DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER).
constexpr int kDialogStateSlot = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));
constexpr int kDialogExtraBytes = kDialogStateSlot + static_cast<int>(sizeof(void*));
// The base units of 8-point DejaVu Sans at 96 dpi, the default font on Debian.
constexpr SIZE kBuiltInBaseUnits = {7, 13};

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog being created: its procedure must see the messages that arrive
// before CreateWindowExA has returned the handle.
DialogState* creatingDialog = nullptr;

int MulDivRounded(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

int HorizontalPixels(const DialogState& dialog, int units) {
  return MulDivRounded(units, dialog.baseUnits.cx, 4);
}
int VerticalPixels(const DialogState& dialog, int units) {
  return MulDivRounded(units, dialog.baseUnits.cy, 8);
}

// Position and size are converted each on its own, so that controls of the
// same size in units come out the same size in pixels wherever they lie.
RECT DialogUnitsToPixels(const DialogState& dialog, int x, int y, int cx, int cy) {
  int left = HorizontalPixels(dialog, x), top = VerticalPixels(dialog, y);
  return RECT{left, top, left + HorizontalPixels(dialog, cx), top + VerticalPixels(dialog, cy)};
}

void PaintDialogBackground(DialogState& dialog) {
  if (dialog.ended) return;
  ControlSurface& surface = dialog.surface;
  if (!surface.dc && !CreateSurface(dialog.window, &surface)) return;
  HBRUSH brush = reinterpret_cast<HBRUSH>(dialog.proc(dialog.window, WM_CTLCOLORDLG,
                                                      reinterpret_cast<WPARAM>(surface.dc),
                                                      reinterpret_cast<LPARAM>(dialog.window)));
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  RECT all = {0, 0, surface.width, surface.height};
  FillRect(surface.dc, &all, brush);
  PresentSurface(dialog.window, surface);
}

void PostCancel(HWND window) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
}

// What the dialog manager does with a message that the dialog procedure left.
LRESULT DefaultDialogProcessing(DialogState& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(dialog.window, &ps);
      PaintDialogBackground(dialog);
      EndPaint(dialog.window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS: {
      // Coming back to the dialog puts the focus back on the control that had it.
      auto previous = reinterpret_cast<HWND>(wParam);
      HWND target = FindControl(dialog, previous)
                        ? previous
                        : GetNextDlgTabItem(dialog.window, nullptr, FALSE);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_CLOSE: PostCancel(dialog.window); return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return 0;  // the asker falls back to its default colours
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontHandle(dialog.font));
    case DM_GETDEFID:
      for (const DialogControl& control : dialog.controls)
        if (control.isButton && (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELONG(control.id, DC_HASDEFID);
      return 0;
    case WM_DESTROY: DestroySurface(&dialog.surface); return 0;
    default: return DefWindowProcA(dialog.window, message, wParam, lParam);
  }
}

// Colour messages and WM_INITDIALOG return the procedure's own value.
bool ReturnsProcValue(UINT message) {
  return message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN ||
         message == WM_INITDIALOG;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* dialog = FindDialog(window);
  if (!dialog && creatingDialog) {
    dialog = creatingDialog;
    dialog->window = window;
    SetStateOf(window, kDialogStateSlot, dialog);
  }
  if (!dialog) return DefWindowProcA(window, message, wParam, lParam);
  INT_PTR handled = dialog->proc(window, message, wParam, lParam);
  if (ReturnsProcValue(message) && handled) return handled;
  if (handled && message != WM_PAINT && message != WM_DESTROY) return 0;
  return DefaultDialogProcessing(*dialog, message, wParam, lParam);
}

void RegisterDialogClass() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DialogWindowProc;
  wc.lpszClassName = kDialogClass;
  wc.cbWndExtra = kDialogExtraBytes;
  RegisterClassA(&wc);  // fails harmlessly when it is already there
}

const void* FindTemplate(HINSTANCE instance, LPCSTR name, size_t* size) {
  HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
  if (!resource) return nullptr;
  HGLOBAL block = LoadResource(instance, resource);
  *size = SizeofResource(instance, resource);
  return block ? LockResource(block) : nullptr;
}

Font* TemplateFont(const DialogTemplate& dialogTemplate) {
  if (!(dialogTemplate.style & DS_SETFONT)) return DefaultDialogFont();
  Font* font = OpenFont(Utf16ToUtf8(dialogTemplate.faceName).c_str(), dialogTemplate.pointSize);
  return font ? font : DefaultDialogFont();
}

// The dialog's client origin: the owner's client area, or the screen.
POINT OwnerOrigin(HWND owner) {
  RECT rect = {0, 0, 0, 0};
  if (owner && GetWindowRect(owner, &rect)) return POINT{rect.left, rect.top};
  return POINT{0, 0};
}

const char* ClassNameOf(const DialogItemTemplate& item, std::string* named) {
  if (item.classAtom == 0x0080) return "Button";
  if (item.classAtom == 0x0082) return "Static";
  *named = Utf16ToUtf8(item.className);
  return named->c_str();
}

// A bitmap static is as large as its bitmap, whatever the template says.
HBITMAP SizeToBitmap(HINSTANCE instance, const DialogItemTemplate& item, RECT* rect) {
  if ((item.style & SS_TYPEMASK) != SS_BITMAP || !item.titleIsOrdinal) return nullptr;
  HBITMAP bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(item.titleOrdinal));
  BITMAP info = {};
  if (bitmap && GetObjectA(bitmap, sizeof info, &info)) {
    rect->right = rect->left + info.bmWidth;
    rect->bottom = rect->top + info.bmHeight;
  }
  return bitmap;
}

// A control shows only within the dialog, so it is made no larger than the
// part of it that lies there (an empty one when none does).
void ClipToClient(HWND dialog, RECT* rect) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(dialog, &client);
  IntersectRect(rect, rect, &client);
}

bool CreateItem(DialogState& dialog, HINSTANCE instance, const DialogItemTemplate& item) {
  RECT rect = DialogUnitsToPixels(dialog, item.x, item.y, item.cx, item.cy);
  HBITMAP bitmap = SizeToBitmap(instance, item, &rect);
  ClipToClient(dialog.window, &rect);
  std::string className;
  std::string title = item.titleIsOrdinal ? std::string() : Utf16ToUtf8(item.title);
  HWND control = CreateWindowExA(
      item.exStyle, ClassNameOf(item, &className), title.c_str(), item.style | WS_CHILD, rect.left,
      rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog.window,
      reinterpret_cast<HMENU>(static_cast<intptr_t>(static_cast<WORD>(item.id))), instance,
      nullptr);
  if (!control) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  dialog.controls.push_back(DialogControl{control, item.id, item.style,
                                          className == "Button" || item.classAtom == 0x0080});
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(dialog.font)), FALSE);
  if (bitmap)
    SendMessageA(control, STM_SETIMAGE, 0 /* IMAGE_BITMAP */, reinterpret_cast<LPARAM>(bitmap));
  return true;
}

bool CreateDialogWindow(DialogState& dialog, HINSTANCE instance, const DialogTemplate& tmpl,
                        HWND owner) {
  RECT rect = DialogUnitsToPixels(dialog, tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
  // A template too large even in the built-in units still gets no more than a screen.
  rect.right = rect.left + std::min<LONG>(rect.right - rect.left, dialog.screen.cx);
  rect.bottom = rect.top + std::min<LONG>(rect.bottom - rect.top, dialog.screen.cy);
  POINT origin = OwnerOrigin(owner);
  std::string title = Utf16ToUtf8(tmpl.title);
  creatingDialog = &dialog;
  HWND window = CreateWindowExA(tmpl.exStyle, kDialogClass, title.c_str(), tmpl.style & ~WS_VISIBLE,
                                origin.x + rect.left, origin.y + rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, owner, nullptr, instance, nullptr);
  creatingDialog = nullptr;
  if (!window) return false;
  dialog.window = window;
  SetStateOf(window, kDialogStateSlot, &dialog);
  CreateSurface(window, &dialog.surface);  // once; every paint reuses it
  return true;
}

// The monitor that holds point, or the first one when none does.
RECT MonitorAt(POINT point) {
  NativeMonitor monitors[kMaxMonitors];
  const int count = CurrentBackend().monitors(monitors, kMaxMonitors);
  for (int i = 0; i < count; ++i)
    if (PtInRect(&monitors[i].rect, point)) return monitors[i].rect;
  return count > 0 ? monitors[0].rect : CurrentBackend().screenRect();
}

// The measured base units, or the built-in ones when with the measured ones
// the dialog would not fit on the monitor it opens on; and that monitor's size.
void ChooseBaseUnits(DialogState& dialog, const DialogTemplate& tmpl, HWND owner) {
  dialog.baseUnits = DialogBaseUnits(dialog.font);
  const RECT box = DialogUnitsToPixels(dialog, tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
  const POINT origin = OwnerOrigin(owner);
  const RECT monitor = MonitorAt(POINT{origin.x + box.left, origin.y + box.top});
  dialog.screen = SIZE{monitor.right - monitor.left, monitor.bottom - monitor.top};
  if (box.right - box.left > dialog.screen.cx || box.bottom - box.top > dialog.screen.cy)
    dialog.baseUnits = kBuiltInBaseUnits;
}

HWND FirstTabStop(DialogState& dialog) { return GetNextDlgTabItem(dialog.window, nullptr, FALSE); }

void InitialiseDialog(DialogState& dialog) {
  SendMessageA(dialog.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(dialog.font)), FALSE);
  HWND first = FirstTabStop(dialog);
  if (SendMessageA(dialog.window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first),
                   dialog.initParam) &&
      first && !dialog.ended)
    SetFocus(first);
}

bool IsGroupBox(const DialogControl& control) {
  return control.isButton && (control.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Group boxes frame other controls, so they lie beneath them: every other
// control is raised, the last first, which leaves the first control on top
// as in the documented dialog z-order.
void StackControls(const DialogState& dialog) {
  for (auto it = dialog.controls.rbegin(); it != dialog.controls.rend(); ++it)
    if (!IsGroupBox(*it)) CurrentBackend().raiseWindow(reinterpret_cast<NativeId>(it->window));
}

void PaintNow(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// The background first, then the group boxes, then the controls they frame.
void ShowDialog(DialogState& dialog) {
  ShowWindow(dialog.window, SW_SHOW);
  PaintNow(dialog.window);
  for (const DialogControl& control : dialog.controls)
    if (IsGroupBox(control)) PaintNow(control.window);
  for (const DialogControl& control : dialog.controls)
    if (!IsGroupBox(control)) PaintNow(control.window);
}

INT_PTR RunModalLoop(DialogState& dialog) {
  while (!dialog.ended) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {  // the quit message ends the dialog and is left for the caller's loop
      PostQuitMessage(static_cast<int>(msg.wParam));
      return dialog.ended ? dialog.result : 0;
    }
    if (got < 0) return -1;
    if (!IsDialogMessageA(dialog.window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return dialog.result;
}

void CloseDialog(DialogState& dialog, HWND owner, bool ownerWasEnabled) {
  if (owner && IsOwnWindow(owner) && ownerWasEnabled) EnableWindow(owner, TRUE);
  DestroyWindow(dialog.window);
}

}  // namespace

DialogState* FindDialog(HWND dialog) {
  return StateOf<DialogState>(dialog, DialogWindowProc, kDialogStateSlot);
}

bool DialogHasEnded(HWND window) {
  DialogState* dialog = FindDialog(window);
  return dialog && dialog->ended;
}

const DialogControl* FindControl(const DialogState& dialog, HWND control) {
  for (const DialogControl& item : dialog.controls)
    if (item.window == control) return &item;
  return nullptr;
}

// The dialog of a parsed template, modal until EndDialog; -1 when it cannot be made.
INT_PTR RunDialog(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner, DLGPROC proc,
                  LPARAM initParam) {
  if (!proc) return -1;
  RegisterDialogClass();
  RegisterControlClasses();
  // An owner that has gone is no owner.  Checked before the dialog exists, so
  // the dialog can never be its own owner: a window id that is free now (a
  // stale foreground id, say) may be the very one the dialog is given.
  if (owner && !IsWindow(owner)) owner = nullptr;
  DialogState dialog;
  dialog.proc = proc;
  dialog.initParam = initParam;
  dialog.font = TemplateFont(tmpl);
  ChooseBaseUnits(dialog, tmpl, owner);
  if (!CreateDialogWindow(dialog, instance, tmpl, owner)) return -1;
  bool ownerWasEnabled = owner && IsOwnWindow(owner) && IsWindowEnabled(owner);
  for (const DialogItemTemplate& item : tmpl.items) {
    if (!CreateItem(dialog, instance, item)) {
      CloseDialog(dialog, owner, false);
      return -1;
    }
  }
  StackControls(dialog);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  InitialiseDialog(dialog);
  if (tmpl.style & WS_VISIBLE) ShowDialog(dialog);
  INT_PTR result = RunModalLoop(dialog);
  CloseDialog(dialog, owner, ownerWasEnabled);
  return result;
}

}  // namespace platform

using namespace platform;

// The template's dialog, modal until EndDialog; -1 when it cannot be made.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam) {
  size_t size = 0;
  const void* data = FindTemplate(instance, templateName, &size);
  DialogTemplate tmpl;
  if (!data || !proc || !ParseDialogTemplate(data, size, &tmpl)) return -1;
  return RunDialog(instance, tmpl, owner, proc, initParam);
}

// Marks the dialog to end; the modal loop returns result after this message.
BOOL EndDialog(HWND window, INT_PTR result) {
  DialogState* dialog = FindDialog(window);
  if (!dialog) return FALSE;
  dialog->ended = true;
  dialog->result = result;
  PostMessageA(window, WM_NULL, 0, 0);  // wakes a modal loop that is waiting for input
  return TRUE;
}

// The first control of the dialog with this id, or null.
HWND GetDlgItem(HWND window, int id) {
  DialogState* dialog = FindDialog(window);
  if (!dialog) return nullptr;
  for (const DialogControl& control : dialog->controls)
    if (control.id == id || static_cast<WORD>(control.id) == static_cast<WORD>(id))
      return control.window;
  return nullptr;
}

// The id the control was created with, or 0 for a window that is no control of a dialog.
int GetDlgCtrlID(HWND window) {
  const DialogState* dialog = FindDialog(GetParent(window));
  const DialogControl* control = dialog ? FindControl(*dialog, window) : nullptr;
  return control ? control->id : 0;
}

// SendMessageA to the dialog's control with this id; 0 when there is none.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

// Checks checkId and clears every other button whose id lies in [firstId, lastId].
BOOL CheckRadioButton(HWND window, int firstId, int lastId, int checkId) {
  DialogState* dialog = FindDialog(window);
  if (!dialog) return FALSE;
  for (const DialogControl& control : dialog->controls)
    if (control.id >= firstId && control.id <= lastId)
      SendMessageA(control.window, BM_SETCHECK, control.id == checkId ? BST_CHECKED : BST_UNCHECKED,
                   0);
  return TRUE;
}

// BM_SETCHECK on the control with this id.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

// BM_GETCHECK of the control with this id; BST_UNCHECKED when there is none.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Dialog units of this dialog's font to pixels, in place.
BOOL MapDialogRect(HWND window, LPRECT rect) {
  DialogState* dialog = FindDialog(window);
  if (!dialog || !rect) return FALSE;
  *rect = RECT{HorizontalPixels(*dialog, rect->left), VerticalPixels(*dialog, rect->top),
               HorizontalPixels(*dialog, rect->right), VerticalPixels(*dialog, rect->bottom)};
  return TRUE;
}
