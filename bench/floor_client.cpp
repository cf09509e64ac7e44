/*
 * floor_client.cpp: the least that a full-screen presenter of a 326x326
 * square at 25 frames a second costs a client and its X server.
 *
 * It maps an override-redirect window over the whole screen and, on a
 * poll() deadline every 40 ms, puts one 326x326 image from a shared-memory
 * segment (XShmPutImage) at a spot that moves, and does nothing else: no
 * drawing, no events asked for, no replies waited on.  x11_perf.sh measures
 * the saver against it.  It runs until it is killed.
 *
 *   floor_client            (on $DISPLAY)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSquare = 326;
constexpr long kFrameNanoseconds = 40'000'000;

long long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// A position on [0, span] that walks one pixel a frame there and back.
int Bounce(long frame, int span) {
  if (span <= 0) return 0;
  const long at = frame % (2L * span);
  return int(at <= span ? at : 2L * span - at);
}

Window MapCoveringWindow(Display* display) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), 0, 0, unsigned(DisplayWidth(display, screen)),
      unsigned(DisplayHeight(display, screen)), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  return window;
}

// The square's image in a segment the server reads from; a fixed pattern,
// since what it shows costs nothing to put.
XImage* SharedSquare(Display* display, XShmSegmentInfo& shm) {
  const int screen = DefaultScreen(display);
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm,
                                  kSquare, kSquare);
  if (!image) return nullptr;
  shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * kSquare, IPC_CREAT | 0600);
  if (shm.shmid < 0) return nullptr;
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = True;
  const bool attached = shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &shm);
  XSync(display, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  if (!attached) return nullptr;
  for (int y = 0; y < kSquare; ++y)
    for (int x = 0; x < kSquare; ++x) XPutPixel(image, x, y, uint32_t(x * 0x10203 ^ y * 0x30201));
  return image;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "floor_client: cannot open display\n");
    return 1;
  }
  if (!XShmQueryExtension(display)) {
    std::fprintf(stderr, "floor_client: the display has no MIT-SHM\n");
    return 1;
  }
  const Window window = MapCoveringWindow(display);
  XShmSegmentInfo shm{};
  XImage* image = SharedSquare(display, shm);
  if (!image) {
    std::fprintf(stderr, "floor_client: no shared-memory image\n");
    return 1;
  }
  const GC gc = XCreateGC(display, window, 0, nullptr);
  const int spanX = DisplayWidth(display, DefaultScreen(display)) - kSquare;
  const int spanY = DisplayHeight(display, DefaultScreen(display)) - kSquare;
  long long deadline = NowNanoseconds();
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  for (long frame = 0;; ++frame) {
    XShmPutImage(display, window, gc, image, 0, 0, Bounce(frame, spanX), Bounce(frame, spanY),
                 kSquare, kSquare, False);
    XFlush(display);
    deadline += kFrameNanoseconds;
    for (long long left; (left = deadline - NowNanoseconds()) > 0;) {
      if (poll(&connection, 1, int((left + 999'999) / 1'000'000)) <= 0) continue;
      if (connection.revents & (POLLERR | POLLHUP)) return 1;
      while (XPending(display)) {  // nothing was asked for; an error would land here
        XEvent event;
        XNextEvent(display, &event);
      }
    }
  }
}
