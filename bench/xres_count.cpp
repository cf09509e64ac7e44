/*
 * xres_count.cpp: the server resources one X client holds, through the
 * X-Resource extension, for bench/x11_soak.sh.
 *
 *   xres_count WINDOW_ID     prints "pixmap_bytes N" and one "TYPE N" line
 *                            per resource type of the client owning the window
 */
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xres_count WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xres_count: cannot open display\n");
    return 1;
  }
  int event = 0, error = 0;
  if (!XResQueryExtension(display, &event, &error)) {
    std::fprintf(stderr, "xres_count: the server has no X-Resource extension\n");
    return 1;
  }
  const XID window = std::strtoul(argv[1], nullptr, 0);
  int count = 0;
  XResType* types = nullptr;
  unsigned long pixmapBytes = 0;
  if (!XResQueryClientResources(display, window, &count, &types) ||
      !XResQueryClientPixmapBytes(display, window, &pixmapBytes)) {
    std::fprintf(stderr, "xres_count: no client owns %s\n", argv[1]);
    return 1;
  }
  std::printf("pixmap_bytes %lu\n", pixmapBytes);
  for (int i = 0; i < count; ++i) {
    char* name = XGetAtomName(display, types[i].resource_type);
    std::printf("%s %u\n", name ? name : "?", types[i].count);
    XFree(name);
  }
  XFree(types);
  XCloseDisplay(display);
  return 0;
}
