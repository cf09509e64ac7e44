/*
 * button.h: the state of one "Button" control and the drawing of its kinds
 * (button_draw.cpp), apart from its behaviour (button.cpp).
 */
#pragma once

#include <string>

#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/win32.h"

namespace platform {

struct ButtonState {
  HWND window = nullptr;
  DWORD style = 0;
  int id = 0;
  std::string text;  // UTF-8
  Font* font = nullptr;
  ControlSurface surface;
  UINT check = BST_UNCHECKED;
  bool pressed = false;   // drawn held down
  bool tracking = false;  // the mouse button went down on us and is still down
  bool spaceDown = false;
  bool focused = false;
};

inline DWORD ButtonKind(const ButtonState& button) { return button.style & BS_TYPEMASK; }

// Draws the whole button into its surface and blits it to the window.
// itemAction is what changed, for an owner-drawn button's WM_DRAWITEM.
void DrawButton(ButtonState& button, UINT itemAction);

}  // namespace platform
