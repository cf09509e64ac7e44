/*
 * pointer.cpp: button and wheel messages, and the wait until a deadline.
 */
#include "platform/backend/common/pointer.h"

#include <cstdint>

namespace platform {
namespace {

constexpr short kWheelDelta = 120;  // one notch
constexpr UINT kDown[kPointerButtons] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
constexpr UINT kUp[kPointerButtons] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
constexpr WPARAM kFlag[kPointerButtons] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};

}  // namespace

WPARAM ButtonFlag(int button) { return kFlag[button]; }

InputMessage ButtonMessage(int button, bool press, WPARAM heldBefore, POINT client) {
  WPARAM held = press ? heldBefore | kFlag[button] : heldBefore & ~kFlag[button];
  return InputMessage{press ? kDown[button] : kUp[button], held, MAKELPARAM(client.x, client.y)};
}

InputMessage WheelMessage(bool away, WPARAM held, POINT screen) {
  short delta = away ? kWheelDelta : static_cast<short>(-kWheelDelta);
  return InputMessage{WM_MOUSEWHEEL, MAKEWPARAM(held, delta), MAKELPARAM(screen.x, screen.y)};
}

bool TimeoutUntil(bool hasDeadline, DWORD deadline, DWORD now, int* timeoutMs) {
  *timeoutMs = -1;
  if (!hasDeadline) return true;
  int32_t left = static_cast<int32_t>(deadline - now);  // ticks wrap after 49.7 days
  if (left <= 0) return false;
  *timeoutMs = left;
  return true;
}

}  // namespace platform
