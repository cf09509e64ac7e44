/*
 * first_frame.cpp: how long a program takes from its start to its first
 * frame on the screen.
 *
 * It watches the root window through DAMAGE (which reports what is drawn in
 * every window below it too), starts the command, and prints the
 * milliseconds until the server first draws a SIZE x SIZE rectangle: the
 * square's put, not the window's background or an erase.  It then ends the
 * program it started (SIGTERM) and waits for it.  "n/a" after 10 s.
 *
 *   first_frame SIZE COMMAND [ARGUMENT...]     (on $DISPLAY)
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kGiveUpMilliseconds = 10'000;

double NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

pid_t Start(char** command) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    std::fprintf(stderr, "first_frame: cannot run %s\n", command[0]);
    _exit(127);
  }
  return child;
}

// True once a damage rectangle of size x size has arrived.
bool SquareDrawn(Display* display, int damageEvent, int size) {
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != damageEvent + XDamageNotify) continue;
    const XRectangle& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
    if (area.width == size && area.height == size) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_frame SIZE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "first_frame: no display with DAMAGE\n");
    return 1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  const double start = NowMilliseconds();
  const pid_t child = Start(argv + 2);
  if (child < 0) return 1;
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  bool drawn = false;
  double elapsed = 0;
  while (!drawn && (elapsed = NowMilliseconds() - start) < kGiveUpMilliseconds) {
    poll(&connection, 1, int(kGiveUpMilliseconds - elapsed) + 1);
    drawn = SquareDrawn(display, damageEvent, size);
  }
  elapsed = NowMilliseconds() - start;
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (drawn) {
    std::printf("%.1f\n", elapsed);
  } else {
    std::printf("n/a\n");
  }
  return 0;
}
