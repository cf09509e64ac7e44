/*
 * backend_driver: runs the X11 backend on its own, without the rest of the
 * layer, so that the end-to-end tests can see exactly what it reports.  It
 * opens one window, presents a 326 x 326 test square every 40 ms and prints
 * every EventSink call on a line of its own; after displayChanged, the
 * monitors and the window's new size.
 *
 *   backend_driver fullscreen      the saver's full-screen window (or XSCREENSAVER_WINDOW)
 *   backend_driver preview ID      a child filling foreign window ID
 *   backend_driver dialog OWNER    a dialog frame owned by window OWNER
 *   backend_driver exists ID       prints 1 or 0
 *   backend_driver find CLASS TITLE  prints the window id or 0
 *   backend_driver monitors        prints "monitor X Y W H SCALE" per monitor
 *
 * It ends with status 0 when its window vanishes or a close is requested.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/x11/x11_backend.h"

namespace {

void PrintMonitors(platform::Backend& backend) {
  platform::NativeMonitor monitors[platform::kMaxMonitors];
  const int count = backend.monitors(monitors, platform::kMaxMonitors);
  for (int i = 0; i < count; ++i) {
    const RECT& r = monitors[i].rect;
    printf("monitor %ld %ld %ld %ld %d\n", static_cast<long>(r.left), static_cast<long>(r.top),
           static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
           monitors[i].scale);
  }
}

class PrintingSink : public platform::EventSink {
 public:
  PrintingSink(platform::Backend& backend, platform::NativeId window)
      : backend_(backend), window_(window) {}
  bool done = false;

  void input(platform::NativeId window, UINT message, WPARAM wParam, LPARAM lParam) override {
    printf("input %s 0x%04X %lu 0x%08lX\n", window == window_ ? "self" : "other", message,
           static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam) & 0xFFFFFFFFul);
  }
  void invalidate(platform::NativeId window, const RECT*) override {
    if (window == window_) ++invalidations;
  }
  void vanished(platform::NativeId window) override {
    printf("vanished %s\n", window == window_ ? "self" : "other");
    done |= window == window_;
  }
  void resumed() override { printf("resumed\n"); }
  void displayChanged() override {
    printf("displaychanged\n");
    PrintMonitors(backend_);
    RECT client{};
    backend_.clientRect(window_, &client);
    printf("size %ld %ld\n", static_cast<long>(client.right), static_cast<long>(client.bottom));
  }
  void closeRequested(platform::NativeId) override {
    printf("close\n");
    done = true;
  }
  int invalidations = 0;

 private:
  platform::Backend& backend_;
  platform::NativeId window_;
};

// A square whose quarters have four known colours.
std::vector<uint32_t> TestSquare(int size) {
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels[static_cast<size_t>(y * size + x)] = y < size / 2
                                                      ? (x < size / 2 ? 0xFF0000u : 0x00FF00u)
                                                      : (x < size / 2 ? 0x0000FFu : 0xFFFFFFu);
  return pixels;
}

int Run(platform::Backend& backend, const platform::NativeWindowSpec& request) {
  platform::NativeId window = backend.createWindow(request);
  if (!window) {
    printf("no window\n");
    return 1;
  }
  printf("window %lu\n", static_cast<unsigned long>(window));
  fflush(stdout);
  if (request.saverFullScreen) backend.setCursorVisible(window, false);
  constexpr int kSize = 326;
  std::vector<uint32_t> square = TestSquare(kSize);
  platform::PixelSpan span{square.data(), kSize * 4, 4, kSize, kSize};
  PrintingSink sink(backend, window);
  DWORD next = backend.tickCount();
  while (!sink.done) {
    if (static_cast<int32_t>(backend.tickCount() - next) >= 0) {
      backend.present(window, 10, 10, span);
      next += 40;
    }
    backend.waitEvents(true, next, sink);
    fflush(stdout);
  }
  backend.destroyWindow(window);
  backend.shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  platform::Backend* backend = platform::CreateX11Backend();
  platform::NativeWindowSpec request;
  RECT screen{};
  int status = 2;
  if (strcmp(argv[1], "fullscreen") == 0) {
    screen = backend->screenRect();
    request.width = screen.right;
    request.height = screen.bottom;
    request.className = "WindowsScreenSaverClass";
    request.title = "Screen Saver";
    request.saverFullScreen = true;
    status = Run(*backend, request);
  } else if (strcmp(argv[1], "preview") == 0 && argc >= 3) {
    request.parent = strtoul(argv[2], nullptr, 0);
    if (!backend->clientRect(request.parent, &screen)) {
      printf("no parent\n");
      return 1;
    }
    request.width = screen.right;
    request.height = screen.bottom;
    request.className = "WindowsScreenSaverClass";
    request.title = "Preview";
    status = Run(*backend, request);
  } else if (strcmp(argv[1], "dialog") == 0 && argc >= 3) {
    request.owner = strtoul(argv[2], nullptr, 0);
    request.x = 30;
    request.y = 40;
    request.width = 300;
    request.height = 200;
    request.className = "#32770";
    request.title = "Nastaven\xc3\xad hodin";  // UTF-8, not Latin-1
    request.dialog = true;
    status = Run(*backend, request);
  } else if (strcmp(argv[1], "exists") == 0 && argc >= 3) {
    printf("%d\n", backend->windowExists(strtoul(argv[2], nullptr, 0)) ? 1 : 0);
    status = 0;
  } else if (strcmp(argv[1], "monitors") == 0) {
    PrintMonitors(*backend);
    status = 0;
  } else if (strcmp(argv[1], "find") == 0 && argc >= 4) {
    printf("%lu\n", static_cast<unsigned long>(backend->findWindow(argv[2], argv[3])));
    status = 0;
  }
  backend->shutdown();
  delete backend;
  return status;
}
