/*
 * pointer.h: pointer buttons and the wheel as Win32 reports them, for the
 * display backends.  Buttons are numbered as both X11 and evdev order them:
 * 0 left, 1 middle, 2 right.
 */
#pragma once

#include "platform/backend/common/keys.h"

namespace platform {

constexpr int kPointerButtons = 3;

// The press or release of button (0..2): its message, with wParam the MK_
// state after the event (heldBefore: the MK_ flags before it).
InputMessage ButtonMessage(int button, bool press, WPARAM heldBefore, POINT client);
// One notch of the wheel, away from the user or towards; at the screen point.
InputMessage WheelMessage(bool away, WPARAM held, POINT screen);
// The MK_ flag of a button (0..2).
WPARAM ButtonFlag(int button);

// The poll() timeout until deadline (-1 without one); false once it has passed.
bool TimeoutUntil(bool hasDeadline, DWORD deadline, DWORD now, int* timeoutMs);

}  // namespace platform
