/*
 * dialog_xtool.cpp: what the dialog's end-to-end test needs of X beyond
 * xdotool.
 *   dialog_xtool close ID          asks window ID to close as a window manager
 *                                  does (WM_PROTOCOLS / WM_DELETE_WINDOW)
 *   dialog_xtool window X Y W H    maps a plain top-level window, prints its id
 *                                  and keeps it until SIGTERM (an owner for /c:N)
 */
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

int MapWindow(Display* display, int x, int y, int width, int height) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, "Owner");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "dialog_xtool: cannot open display\n");
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "window") == 0)
    return MapWindow(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]));
  std::fprintf(stderr, "usage: dialog_xtool close ID | window X Y W H\n");
  XCloseDisplay(display);
  return 2;
}
