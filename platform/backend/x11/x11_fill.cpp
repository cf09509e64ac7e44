/*
 * x11_fill.cpp: solid fills done by the X server.  Erasing a window sends
 * one rectangle request instead of the window's pixels, so a large screen
 * costs no more to erase than a small one, and the client holds nothing.
 * The pixel value is the one a put of the same colour would carry.
 */
#include "platform/backend/x11/x11_backend.h"

namespace platform::x11 {

bool X11Backend::fill(NativeId id, const RECT& area, uint32_t value, int bytesPerPixel) {
  checkTermination();
  WindowRecord* rec = recordOf(id);
  if (!rec || rec->dead || !display_ || !rec->visual) return true;  // nowhere to draw: done
  Window window = static_cast<Window>(id);
  if (fillGc_ && fillGcDepth_ != rec->depth) {
    XFreeGC(display_, fillGc_);
    fillGc_ = nullptr;
  }
  if (!fillGc_) {
    XGCValues values{};
    values.graphics_exposures = False;
    fillGc_ = XCreateGC(display_, window, GCGraphicsExposures, &values);
    fillGcDepth_ = rec->depth;
  }
  // An index becomes its cell's pixel, as a put of it would (a fixed 8-bit colormap).
  if (bytesPerPixel == 1) value = pixelOfIndex_[value & 0xFF];
  XSetForeground(display_, fillGc_, PixelFor(value, bytesPerPixel, rec->visual, rec->depth));
  XFillRectangle(display_, window, fillGc_, area.left, area.top,
                 static_cast<unsigned>(area.right - area.left),
                 static_cast<unsigned>(area.bottom - area.top));
  return true;
}

}  // namespace platform::x11
