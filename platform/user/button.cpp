/*
 * button.cpp: the "Button" window class: push and owner-drawn buttons, auto
 * radio buttons, auto check boxes and group boxes.  A mouse press captures
 * the button and a release inside it clicks; Space presses a focused button on
 * key-down and clicks it on key-up.  A click of an auto button changes its own
 * check state before the parent hears BN_CLICKED.
 */
#include "platform/user/button.h"

#include "platform/user/dialog.h"

namespace platform {

// Looks up a button's state from its window handle and hands each message to `Handle`, which
// passes it on to the mouse, key, focus and paint helpers. These helpers change the shared flags
// in `ButtonState` and redraw through `DrawButton`. Mouse, Space and BM_CLICK all end in `Click`,
// which updates the check state and then calls the parent synchronously. The parent may destroy
// the button during that call, so the state must not be touched once `Click` returns.
LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

ButtonState* Find(HWND window) {
  return StateOf<ButtonState>(window, ButtonWindowProc, kControlStateSlot);
}

bool IsRadio(const ButtonState& b) {
  return ButtonKind(b) == BS_AUTORADIOBUTTON || ButtonKind(b) == BS_RADIOBUTTON;
}
bool IsCheckBox(const ButtonState& b) {
  return ButtonKind(b) == BS_AUTOCHECKBOX || ButtonKind(b) == BS_CHECKBOX;
}
bool TakesFocus(const ButtonState& b) { return ButtonKind(b) != BS_GROUPBOX; }

// Owner-drawn buttons and check boxes both fall to the default and report plain DLGC_BUTTON.
UINT DialogCodeOf(const ButtonState& b) {
  switch (ButtonKind(b)) {
    case BS_GROUPBOX: return DLGC_STATIC;
    case BS_AUTORADIOBUTTON:
    case BS_RADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    default: return DLGC_BUTTON;
  }
}

// Clears the other auto radio buttons of this one's group, each visited once
// in template order, whether or not it could take the focus.
void UncheckGroupSiblings(HWND window) {
  DialogState* dialog = FindDialog(GetParent(window));
  int index = dialog ? IndexOf(*dialog, window) : -1;
  if (index < 0) return;
  int first = 0, last = 0;
  GroupBounds(*dialog, index, &first, &last);
  // The range is half-open: bounds of 2 and 5 visit controls 2, 3 and 4.
  for (int i = first; i < last; ++i) {
    ButtonState* sibling = Find(dialog->controls[static_cast<size_t>(i)].window);
    // Only auto radio buttons are cleared; a plain BS_RADIOBUTTON in the same group keeps its
    // mark.
    if (sibling && sibling->window != window && ButtonKind(*sibling) == BS_AUTORADIOBUTTON &&
        sibling->check != BST_UNCHECKED) {
      sibling->check = BST_UNCHECKED;
      DrawButton(*sibling, ODA_DRAWENTIRE);
    }
  }
}

void SetCheck(ButtonState& b, UINT check) {
  if (b.check == check) return;
  b.check = check;
  DrawButton(b, ODA_DRAWENTIRE);
}

// What a click does: auto buttons change their state, then the parent hears of it.
void Click(HWND window) {
  // Looked up afresh from the handle, so a window that has lost its state by now does nothing.
  ButtonState* b = Find(window);
  if (!b) return;
  if (ButtonKind(*b) == BS_AUTORADIOBUTTON) {
    // Clicking a radio button that is already checked leaves it checked, but the parent is still
    // notified.
    SetCheck(*b, BST_CHECKED);
    UncheckGroupSiblings(window);
  } else if (ButtonKind(*b) == BS_AUTOCHECKBOX) {
    SetCheck(*b, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  }
  // This comes last because the parent's handler may destroy the window, which frees `b`.
  SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(b->id, BN_CLICKED),
               reinterpret_cast<LPARAM>(window));
}

void SetPressed(ButtonState& b, bool pressed) {
  // Redraws only on a real change, so a stream of mouse moves does not repaint the button each
  // time.
  if (b.pressed == pressed) return;
  b.pressed = pressed;
  DrawButton(b, ODA_SELECT);
}

bool Inside(const ButtonState& b, LPARAM point) {
  int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  // With a width of 80, x = 79 is inside and x = 80 is not. During capture the coordinates can be
  // negative, hence the tests against 0.
  return x >= 0 && y >= 0 && x < b.surface.width && y < b.surface.height;
}

void Create(HWND window, const CREATESTRUCTA* create) {
  auto* b = new ButtonState;
  b->window = window;
  b->style = static_cast<DWORD>(create->style);
  // For a child window, `hMenu` carries the control id rather than a menu.
  b->id = static_cast<int>(reinterpret_cast<intptr_t>(create->hMenu));
  b->text = create->lpszName ? create->lpszName : "";
  b->font = DefaultDialogFont();
  CreateSurface(window, &b->surface);
  SetStateOf(window, kControlStateSlot, b);
}

void Destroy(HWND window) {
  ButtonState* b = Find(window);
  if (!b) return;
  DestroySurface(&b->surface);
  // Emptied before the delete, so later messages find no state and go to the default procedure.
  SetStateOf(window, kControlStateSlot, nullptr);
  delete b;
}

void Paint(ButtonState& b) {
  PAINTSTRUCT ps;
  BeginPaint(b.window, &ps);
  DrawButton(b, ODA_DRAWENTIRE);
  EndPaint(b.window, &ps);
}

// A group box lets the mouse through to the control it frames at that point.
LRESULT PassMouseThrough(ButtonState& b, UINT message, WPARAM wParam, LPARAM lParam) {
  RECT own;
  GetWindowRect(b.window, &own);
  // With the box at (100, 50), a point of (10, 20) is (110, 70) on screen; a control at (105, 60)
  // then receives (5, 10).
  POINT screen = {own.left + GET_X_LPARAM(lParam), own.top + GET_Y_LPARAM(lParam)};
  DialogState* dialog = FindDialog(GetParent(b.window));
  if (!dialog) return 0;
  for (const DialogControl& control : dialog->controls) {
    RECT r;
    if (control.window == b.window || !GetWindowRect(control.window, &r) || !PtInRect(&r, screen))
      continue;
    ButtonState* other = Find(control.window);
    // Skipping other group boxes keeps two overlapping ones from sending the message back and
    // forth without end.
    if (other && ButtonKind(*other) == BS_GROUPBOX) continue;
    return SendMessageA(control.window, message, wParam,
                        MAKELPARAM(screen.x - r.left, screen.y - r.top));
  }
  return 0;
}

LRESULT MouseMessage(ButtonState& b, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!TakesFocus(b)) return PassMouseThrough(b, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      if (GetFocus() != b.window) SetFocus(b.window);
      SetCapture(b.window);
      b.tracking = true;
      SetPressed(b, true);
      break;
    case WM_MOUSEMOVE:
      // Dragging off the button releases it visually and dragging back presses it again; tracking
      // goes on throughout.
      if (b.tracking) SetPressed(b, Inside(b, lParam));
      break;
    case WM_LBUTTONUP:
      if (b.tracking) {
        HWND window = b.window;
        // Cleared before the capture is released, so WM_CAPTURECHANGED does not take this normal
        // release for a lost capture. The handle is copied first, so the click does not depend on
        // `b` still existing.
        b.tracking = false;
        bool clicked = Inside(b, lParam);
        SetPressed(b, false);
        ReleaseCapture();
        if (clicked) Click(window);
      }
      break;
  }
  return 0;
}

LRESULT KeyMessage(ButtonState& b, UINT message, WPARAM key) {
  if (key != VK_SPACE || !TakesFocus(b)) return 0;
  // `spaceDown` ignores auto-repeated key-downs, and a key-up counts only if its key-down arrived
  // here.
  if (message == WM_KEYDOWN && !b.spaceDown) {
    b.spaceDown = true;
    SetPressed(b, true);
  } else if (message == WM_KEYUP && b.spaceDown) {
    HWND window = b.window;
    b.spaceDown = false;
    SetPressed(b, false);
    Click(window);
  }
  return 0;
}

void FocusChanged(ButtonState& b, bool focused) {
  b.focused = focused;
  if (!focused) {
    // Losing the focus abandons a Space press, so its later key-up does not click. `pressed` is
    // set directly because the draw below covers both changes.
    b.spaceDown = false;
    b.pressed = false;
  }
  DrawButton(b, ODA_FOCUS);
}

LRESULT Handle(ButtonState& b, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(b); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCodeOf(b);
    case WM_SETFONT: {
      Font* font = FontFromHandle(reinterpret_cast<HFONT>(wParam));
      // A handle that yields no font selects the default one, so `font` is not left null here.
      b.font = font ? font : DefaultDialogFont();
      if (lParam) DrawButton(b, ODA_DRAWENTIRE);
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontHandle(b.font));
    case WM_SETTEXT:
      b.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      DrawButton(b, ODA_DRAWENTIRE);
      // The default procedure also gets the text, so the window's own copy stays in step with
      // `b.text`.
      return DefWindowProcA(b.window, message, wParam, lParam);
    case BM_GETCHECK: return b.check;
    case BM_SETCHECK:
      // Other kinds ignore the message, and a value other than BST_CHECKED unchecks. Unlike a
      // click, this neither clears group siblings nor notifies the parent.
      if (IsRadio(b) || IsCheckBox(b))
        SetCheck(b, wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
      return 0;
    // A checked, focused button that is not pressed gives 1 | 8 = 9.
    case BM_GETSTATE: return b.check | (b.pressed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPressed(b, wParam != 0); return 0;
    case BM_CLICK: Click(b.window); return 0;
    case WM_SETFOCUS: FocusChanged(b, true); return 0;
    case WM_KILLFOCUS: FocusChanged(b, false); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is dropped without a click.
      if (b.tracking && reinterpret_cast<HWND>(lParam) != b.window) {
        b.tracking = false;
        SetPressed(b, false);
      }
      return 0;
    case WM_ENABLE: DrawButton(b, ODA_DRAWENTIRE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // A double-click's second press counts as an ordinary press, so two quick clicks both
      // register.
      return MouseMessage(b, message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message, wParam,
                          lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return KeyMessage(b, message, wParam);
  }
  return DefWindowProcA(b.window, message, wParam, lParam);
}

}  // namespace

// The "Button" class procedure; its state lives from WM_CREATE to WM_DESTROY.
LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    Create(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    return 0;
  }
  if (message == WM_DESTROY) {
    Destroy(window);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  ButtonState* b = Find(window);
  // Covers messages that arrive before WM_CREATE or after WM_DESTROY, when there is no state.
  if (!b) return DefWindowProcA(window, message, wParam, lParam);
  return Handle(*b, message, wParam, lParam);
}

}  // namespace platform
