/*
 * dialog_xtool.cpp: what the dialog's end-to-end test needs of X beyond
 * xdotool.
 *   dialog_xtool close ID          asks window ID to close as a window manager
 *                                  does (WM_PROTOCOLS / WM_DELETE_WINDOW)
 *   dialog_xtool window X Y W H    maps a plain top-level window, prints its id
 *                                  and keeps it until SIGTERM (an owner for /c:N)
 *   dialog_xtool compare ID PNG    compares window ID pixel by pixel with the
 *                                  picture; on a difference writes PNG.actual.ppm
 *                                  and PNG.diff.ppm beside it and exits 1
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Talks to the X server over one display connection, with the first argument choosing which action
// main runs. Closing and mapping are single exchanges with the server. Comparing loads the PNG and
// the window into the same Picture layout, so that pixels at equal indexes can be checked against
// each other, and writes PPM files only when they disagree. The action's return value becomes the
// exit status.
void Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask and no propagation, the server delivers the event to the client that
  // created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  // Pushes the request out without waiting for an answer, so returning from here does not mean the
  // window has closed.
  XFlush(display);
}

int MapWindow(Display* display, int x, int y, int width, int height) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      0, 0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, window, "Owner");
  XMapWindow(display, window);
  // Waits until the server has processed the creation and mapping, so whoever reads the id can use
  // it at once.
  XSync(display, False);
  std::printf("%lu\n", window);
  // Needed because stdout is buffered when piped and the loop below never ends; the reader would
  // otherwise wait for the id indefinitely.
  std::fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });
  for (;;) pause();
}

struct Picture {
  int width = 0, height = 0;
  // Rows run from top to bottom without padding. The readers append, so they must be given an
  // empty Picture.
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
};

bool ReadPng(const char* path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // Must be set before the buffer is sized: PNG_IMAGE_SIZE depends on it, and libpng converts the
  // file to these three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  // Bytes 12 34 56 (hex) become 0x123456.
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    picture->rgb.push_back((uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) |
                           bytes[i + 2]);
  return true;
}

bool ReadWindow(Display* display, Window window, Picture* picture) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  picture->width = attributes.width;
  picture->height = attributes.height;
  // The mask drops the top byte, which may hold alpha on a 32-bit visual. Pixel values are taken
  // as RGB directly, without a colormap lookup.
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x)
      picture->rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return true;
}

void WritePpm(const std::string& path, const Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (uint32_t p : picture.rgb) {
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

// Returns 0 for a match, 1 for a difference in size or pixels, and 2 when either side cannot be
// read.
int Compare(Display* display, Window window, const char* pngPath) {
  Picture expected, actual;
  if (!ReadPng(pngPath, &expected)) {
    std::fprintf(stderr, "dialog_xtool: cannot read %s\n", pngPath);
    return 2;
  }
  if (!ReadWindow(display, window, &actual)) {
    std::fprintf(stderr, "dialog_xtool: cannot read window %lu\n", window);
    return 2;
  }
  // Has to come before the pixel loop, which uses the window's indexes on the expected picture
  // too. No diff picture is made in this case.
  if (actual.width != expected.width || actual.height != expected.height) {
    std::printf("size %dx%d, expected %dx%d\n", actual.width, actual.height, expected.width,
                expected.height);
    WritePpm(std::string(pngPath) + ".actual.ppm", actual);
    return 1;
  }
  // Copied for its dimensions; the loop overwrites every pixel, black where equal and red where
  // not.
  Picture diff = actual;
  int differing = 0;
  for (size_t i = 0; i < actual.rgb.size(); ++i) {
    bool same = actual.rgb[i] == expected.rgb[i];
    differing += !same;
    diff.rgb[i] = same ? 0x000000 : 0xFF0000;
  }
  std::printf("%d of %zu pixels differ\n", differing, actual.rgb.size());
  if (differing == 0) return 0;
  WritePpm(std::string(pngPath) + ".actual.ppm", actual);
  WritePpm(std::string(pngPath) + ".diff.ppm", diff);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "dialog_xtool: cannot open display\n");
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    // Base 0 accepts both the decimal id that MapWindow prints and hex with a 0x prefix.
    Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "window") == 0)
    return MapWindow(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]));
  if (argc == 4 && std::strcmp(argv[1], "compare") == 0) {
    int result = Compare(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
    XCloseDisplay(display);
    return result;
  }
  std::fprintf(stderr, "usage: dialog_xtool close ID | window X Y W H | compare ID PNG\n");
  XCloseDisplay(display);
  return 2;
}
