/*
 * config_dialog.cpp: the procedure of the configuration dialog (template
 * 2003).  It presets the hand-shape radio buttons and the two check boxes from
 * the settings byte, writes a fresh byte when OK is pressed, paints the whole
 * dialog white on black and draws the owner-drawn OK button itself.  A save
 * that fails is said on stderr and in a message box over the dialog, which
 * then ends with kSaveFailedResult instead of 1: the user's choice is lost,
 * and both the user and whoever started the dialog should know.
 */
#include "config/config_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "scene/settings.h"

namespace {

constexpr int IDC_OK = 2000;
constexpr int IDC_LOW_PRIORITY = 1000;
constexpr int IDC_QUADRILATERAL = 1001;
constexpr int IDC_HEXAGONAL = 1002;
constexpr int IDC_NO_BALLS = 1003;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// Made on the first message and kept until OK; the dialog background, every
// static-coloured control and the OK button share it.  Should the dialog be
// shown again in the same process, its first message makes a new one.
HBRUSH dialogBrush = nullptr;
bool dialogBrushCreated = false;
HWND brushReleasedBy = nullptr;

void EnsureDialogBrush(HWND dialog) {
  bool live = dialogBrush && GetObjectType(dialogBrush) == OBJ_BRUSH;
  if (dialogBrushCreated && (live || (brushReleasedBy && brushReleasedBy == dialog))) return;
  dialogBrush = CreateSolidBrush(kBlack);
  dialogBrushCreated = true;
  brushReleasedBy = nullptr;
}

void PresetControls(HWND dialog) {
  BYTE settings = LoadClockSettings();
  CheckRadioButton(dialog, IDC_QUADRILATERAL, IDC_HEXAGONAL,
                   (settings & SETTINGS_HEXAGONAL_HANDS) ? IDC_HEXAGONAL : IDC_QUADRILATERAL);
  CheckDlgButton(dialog, IDC_LOW_PRIORITY, (settings & SETTINGS_LOW_PRIORITY) ? 1 : 0);
  CheckDlgButton(dialog, IDC_NO_BALLS, (settings & SETTINGS_NO_BALLS) ? 1 : 0);
}

BYTE SettingsFromControls(HWND dialog) {
  BYTE settings = 0;
  if (IsDlgButtonChecked(dialog, IDC_HEXAGONAL) == BST_CHECKED)
    settings |= SETTINGS_HEXAGONAL_HANDS;
  if (IsDlgButtonChecked(dialog, IDC_LOW_PRIORITY) == BST_CHECKED)
    settings |= SETTINGS_LOW_PRIORITY;
  if (IsDlgButtonChecked(dialog, IDC_NO_BALLS) == BST_CHECKED) settings |= SETTINGS_NO_BALLS;
  return settings;
}

// One line on stderr naming the file and the reason, and a box over the
// dialog that says the same in the dialog's language.
void ReportFailedSave(HWND dialog, int error) {
  const std::string path = SettingsFilePath();
  const std::string file = path.empty() ? "the settings file (no usable folder)" : path;
  std::fprintf(stderr, "brovelin: cannot save the settings to %s: %s\n", file.c_str(),
               std::strerror(error));
  std::string text = "Nastavení se nepodařilo uložit.";
  if (!path.empty()) text += "\n" + path;
  MessageBoxA(dialog, text.c_str(), "Šetřič obrazovky Brovelin", MB_OK | MB_ICONERROR);
}

void Confirm(HWND dialog) {
  const int error = SaveClockSettings(SettingsFromControls(dialog));
  if (error != 0) ReportFailedSave(dialog, error);
  EndDialog(dialog, error != 0 ? kSaveFailedResult : 1);
  DeleteObject(dialogBrush);
  dialogBrush = nullptr;  // later colour messages of this dialog get the platform's default
  brushReleasedBy = dialog;
}

// Every second pixel of a frame four pixels inside the rectangle; on the
// black fill only the pixels whose x + y is odd show.
void DrawFocusFrame(HDC dc, const RECT& r) {
  auto dot = [dc](int x, int y) { SetPixelV(dc, x, y, (x + y) % 2 ? kWhite : kBlack); };
  for (int x = r.left + 4; x <= r.right - 5; ++x) {
    dot(x, r.top + 4);
    dot(x, r.bottom - 5);
  }
  for (int y = r.top + 4; y <= r.bottom - 5; ++y) {
    dot(r.left + 4, y);
    dot(r.right - 5, y);
  }
}

// Held down, the caption is drawn a second time one pixel to the right, over
// the first, which thickens it without moving it.
void DrawCaption(HDC dc, const DRAWITEMSTRUCT& item) {
  RECT rect = item.rcItem;
  SetBkColor(dc, kBlack);
  SetTextColor(dc, kWhite);
  if (item.itemState & ODS_SELECTED) {
    RECT moved;
    CopyRect(&moved, &rect);
    OffsetRect(&moved, 1, 0);
    DrawTextA(dc, "OK", 2, &rect, kCaptionFormat);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "OK", 2, &moved, kCaptionFormat);
    SetBkMode(dc, OPAQUE);
  } else {
    DrawTextA(dc, "OK", 2, &rect, kCaptionFormat);
  }
}

void DrawOkButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  FillRect(dc, &rect, dialogBrush);
  if (item.itemState & ODS_FOCUS) DrawFocusFrame(dc, rect);
  DrawCaption(dc, item);
  DrawEdge(dc, &rect, EDGE_BUMP, BF_RECT);
}

INT_PTR AnswerColours(WPARAM dcParam) {
  HDC dc = reinterpret_cast<HDC>(dcParam);
  SetBkColor(dc, kBlack);
  SetTextColor(dc, kWhite);
  return reinterpret_cast<INT_PTR>(dialogBrush);
}

}  // namespace

INT_PTR ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  EnsureDialogBrush(dialog);
  switch (message) {
    case WM_INITDIALOG: PresetControls(dialog); return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_OK) return 0;
      Confirm(dialog);
      return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return AnswerColours(wParam);
    case WM_DRAWITEM: DrawOkButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 0;
    case WM_NCDESTROY:
      if (dialog == brushReleasedBy) brushReleasedBy = nullptr;  // that showing is over
      return 0;
    default: return 0;
  }
}
