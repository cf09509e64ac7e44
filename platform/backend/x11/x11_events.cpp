/*
 * x11_events.cpp: the X11 backend's event wait and the translation of X
 * events into what the layer knows: input messages with Windows key codes,
 * invalidation, vanished windows, close requests and resumption from suspend.
 * The wait is a poll() on the X connection and on the SIGTERM pipe with the
 * layer's deadline as its timeout, so an idle saver uses no processor time.
 */
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "platform/backend/common/pointer.h"
#include "platform/backend/common/termination.h"
#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {

namespace {

constexpr int kGrabRetryMs = 50;      // how often a refused grab is tried again
constexpr int kFrameWaitMs = 40;      // the saver's frame period
constexpr long kResumeJumpMs = 1000;  // a larger jump of boot time over monotonic time is a suspend
WPARAM KeyStateFlags(unsigned state) {
  WPARAM flags = 0;
  if (state & Button1Mask) flags |= MK_LBUTTON;
  if (state & Button2Mask) flags |= MK_MBUTTON;
  if (state & Button3Mask) flags |= MK_RBUTTON;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

}  // namespace

// Waits for X events, SIGTERM or the deadline, then reports what came.
// Xlib moves all it has read into its queue whenever it reads, so with that
// queue empty the socket alone tells whether anything has come.  While a
// put's completion is still due and the next deadline is a frame away or
// less, the socket goes unwatched until that deadline, so that the
// completion does not wake the process on its own; what came meanwhile,
// input too, is read once at the deadline, within a frame of its arrival.
void X11Backend::waitEvents(bool hasDeadline, DWORD deadline, EventSink& sink) {
  Display* dpy = display();
  checkTermination();
  checkResume(sink);
  retryGrabs();
  int timeout = -1;
  if (!TimeoutUntil(hasDeadline, deadline, tickCount(), &timeout)) return;
  sendRequests();
  if (XEventsQueued(dpy, QueuedAlready) || !vanished_.empty()) return dispatchQueued(sink);
  bool completionDue = timeout >= 0 && timeout <= kFrameWaitMs && putUnconfirmed();
  if (anyGrabPending()) timeout = timeout < 0 ? kGrabRetryMs : std::min(timeout, kGrabRetryMs);
  // poll() passes over a negative descriptor: then only SIGTERM ends the wait early.
  short revents = PollOrEnd(completionDue ? -1 : ConnectionNumber(dpy), POLLIN, timeout);
  checkResume(sink);
  if (completionDue || revents != 0) dispatchPending(sink);
}

// Reports what has already arrived, without waiting.  A socket read within
// the last frame is recent enough: the next wait looks at the socket again
// before it sleeps, so a frame costs no read that finds nothing.  A refused
// grab is tried here too: a saver whose every frame is late (a loaded
// machine) never waits.
void X11Backend::pollEvents(EventSink& sink) {
  display();
  checkTermination();
  checkResume(sink);
  retryGrabs();
  if (static_cast<int32_t>(tickCount() - lastReadTick_) < kFrameWaitMs)
    dispatchQueued(sink);
  else
    dispatchPending(sink);
}

// Sends the requests not sent yet.  Xlib reads what has come as it flushes.
void X11Backend::sendRequests() {
  if (NextRequest(display_) - 1 == sentThrough_) return;
  XFlush(display_);
  sentThrough_ = NextRequest(display_) - 1;
  lastReadTick_ = tickCount();
}

// Reads the socket once and reports what is queued.
void X11Backend::dispatchPending(EventSink& sink) {
  if (display_) XEventsQueued(display_, QueuedAfterReading);
  lastReadTick_ = tickCount();
  dispatchQueued(sink);
}

// Reports what Xlib holds already, reading nothing from the socket.
void X11Backend::dispatchQueued(EventSink& sink) {
  while (display_ && XEventsQueued(display_, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    dispatch(event, sink);
  }
  reportVanished(sink);
}

void X11Backend::dispatch(XEvent& event, EventSink& sink) {
  if (dispatchDisplayChange(event, sink)) return;
  if (event.type == DestroyNotify) return dispatchDestroy(event.xdestroywindow.window, sink);
  if (event.type == ConfigureNotify) return noteConfigure(event.xconfigure);
  Window window = event.xany.window;
  WindowRecord* rec = recordOf(window);
  if (!rec || rec->dead) return;
  if (event.type == Expose) return dispatchExpose(event.xexpose, sink);
  if (rec->kind == WindowKind::Hack) return;  // xscreensaver owns its input and its state
  switch (event.type) {
    case KeyPress:
    case KeyRelease: return dispatchKey(event.xkey, sink);
    case ButtonPress:
    case ButtonRelease: return dispatchButton(event.xbutton, sink);
    case MotionNotify: {
      XEvent next;  // only the latest of a run of motions matters
      while (XEventsQueued(display_, QueuedAlready) && XPeekEvent(display_, &next) &&
             next.type == MotionNotify && next.xmotion.window == window)
        XNextEvent(display_, &event);
      sink.input(window, WM_MOUSEMOVE, KeyStateFlags(event.xmotion.state),
                 MAKELPARAM(event.xmotion.x, event.xmotion.y));
      return;
    }
    case MapNotify:
      if (rec->kind == WindowKind::FullScreen) {
        // With the focus, a switch to another client reaches us as FocusOut.
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        rec->grabPending = true;
        tryGrab(window, *rec);
      } else if (rec->kind == WindowKind::Dialog && !windowManagerRunning()) {
        XSetInputFocus(display_, window, RevertToParent,
                       CurrentTime);  // nobody else will give it focus
      }
      return;
    case UnmapNotify:  // the server ends a grab whose window is no longer viewable
      rec->keyboardGrabbed = rec->pointerGrabbed = rec->grabPending = false;
      return;
    case VisibilityNotify:
      if (rec->kind == WindowKind::FullScreen && event.xvisibility.state != VisibilityUnobscured)
        XRaiseWindow(display_, window);
      return;
    case FocusOut: return dispatchFocusOut(event.xfocus, sink);
    case ClientMessage:
      if (event.xclient.message_type == atom("WM_PROTOCOLS") &&
          static_cast<Atom>(event.xclient.data.l[0]) == atom("WM_DELETE_WINDOW"))
        sink.closeRequested(window);
      return;
    default: return;
  }
}

// Uncovered: the exposed area (the server has filled it with the window's
// background, if it has one) is painted again, in every kind of window.
void X11Backend::dispatchExpose(const XExposeEvent& expose, EventSink& sink) {
  RECT area{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
  sink.invalidate(expose.window, &area);
}

void X11Backend::dispatchKey(XKeyEvent& key, EventSink& sink) {
  InputMessage m = keys_.translate(key.keycode, XLookupKeysym(&key, 0), key.type == KeyPress,
                                   key.state & Mod1Mask);
  sink.input(topLevelOf(key.window), m.message, m.wParam, m.lParam);
}

void X11Backend::dispatchButton(XButtonEvent& button, EventSink& sink) {
  WPARAM held = KeyStateFlags(button.state);
  InputMessage m;
  if (button.button >= Button1 && button.button < Button1 + kPointerButtons) {
    m = ButtonMessage(static_cast<int>(button.button - Button1), button.type == ButtonPress, held,
                      POINT{button.x, button.y});
    sink.input(button.window, m.message, m.wParam, m.lParam);
  } else if (button.type == ButtonPress && (button.button == Button4 || button.button == Button5)) {
    m = WheelMessage(button.button == Button4, held, POINT{button.x_root, button.y_root});
    sink.input(topLevelOf(button.window), m.message, m.wParam, m.lParam);
  }
}

bool FocusLeftForElsewhere(int mode, int detail) {
  if (mode == NotifyGrab || mode == NotifyUngrab) return false;
  return detail != NotifyInferior && detail != NotifyPointer;
}

// Focus gone to another client (not a grab, not within our own windows).
void X11Backend::dispatchFocusOut(XFocusChangeEvent& focus, EventSink& sink) {
  if (!FocusLeftForElsewhere(focus.mode, focus.detail)) return;
  WindowRecord* rec = recordOf(focus.window);
  if (!rec || !IsTopLevelKind(rec->kind)) return;
  Window now = 0;
  int revert = 0;
  XGetInputFocus(display_, &now, &revert);
  if (isOurs(now)) return;
  sink.input(focus.window, WM_ACTIVATEAPP, FALSE, 0);
}

// A window of ours destroyed by the server, xscreensaver's window, or a
// foreign preview parent: each is reported once.
void X11Backend::dispatchDestroy(Window window, EventSink& sink) {
  if (WindowRecord* rec = recordOf(window)) {
    if (rec->dead) return;
    rec->dead = true;
    rec->grabPending = false;
    sink.vanished(window);
    return;
  }
  if (watchedForeign_.erase(window)) sink.vanished(window);
}

// A new size for a window of ours or xscreensaver's (its only event we select).
void X11Backend::noteConfigure(const XConfigureEvent& configure) {
  WindowRecord* rec = recordOf(configure.window);
  if (!rec) return;
  rec->width = configure.width;
  rec->height = configure.height;
}

// Foreign windows found gone through BadWindow or BadDrawable.
void X11Backend::reportVanished(EventSink& sink) {
  std::vector<Window> gone;
  gone.swap(vanished_);
  for (Window parent : gone) {
    if (!watchedForeign_.erase(parent)) continue;
    for (auto& [window, rec] : windows_)
      if (rec.parent == parent && !rec.dead) {
        rec.dead = true;
        sink.vanished(window);
      }
    sink.vanished(parent);
  }
}

// A resume ends a saver as activity does; as xscreensaver's hack it is not
// ours to end (xscreensaver stops its hacks), or its window would stay black.
void X11Backend::checkResume(EventSink& sink) {
  long offset = boottimeOffsetMs();
  bool resumed = offset - lastBootOffsetMs_ > kResumeJumpMs;
  lastBootOffsetMs_ = offset;
  WindowRecord* hack = hackWindow_ ? recordOf(hackWindow_) : nullptr;
  if (resumed && !(hack && hack->kind == WindowKind::Hack)) sink.resumed();
}

// SIGTERM: end as the signal would have, asking the server nothing, since
// it may not answer.
void X11Backend::checkTermination() {
  if (TerminationRequested()) EndAsTerminated();
}

}  // namespace platform::x11
