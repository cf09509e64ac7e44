/*
 * xhelper: the end-to-end tests' hands and eyes on an X display.  It makes
 * and destroys foreign windows (a preview host, xscreensaver's window), finds
 * windows by class and title, and reads the screen back as colours, through
 * the installed colormap on an 8-bit display.
 *
 *   xhelper window W H [RRGGBB]   map a W x H window, print its id, live until SIGTERM
 *   xhelper framed CLASS TITLE    a client window inside a frame, as a reparenting window
 *                                 manager leaves it; prints the client's id, lives until SIGTERM
 *   xhelper window32 W H          the same with a 32-bit (ARGB) visual
 *   xhelper popup X Y W H RRGGBB  an unmanaged (override-redirect) window at X, Y, as a menu
 *                                 is; prints its id, lives until SIGTERM
 *   xhelper destroy ID            destroy window ID (any client's)
 *   xhelper find CLASS TITLE      "id x y w h override mapped" per match
 *   xhelper bbox ID [X Y W H]     bounding box of the not-black pixels of window ID
 *                                 (0 = the root), or of that region of it: "x0 y0 x1 y1 count"
 *   xhelper bboxes ID X Y W H...  the same for each region, a line each, from one reading
 *   xhelper pixel ID X Y          RRGGBB at (X, Y) of window ID
 *   xhelper rawpixel ID X Y       the pixel value itself, in hex
 *   xhelper colors ID BMP         distinct colours in window ID, and how many of them
 *                                 are in the colour table of the 8-bit BMP file
 *   xhelper tones ID              what window ID shows on a display of few colours: "colours greys
 *                                 blues bright", the distinct colours, how many of them are grey
 *                                 or blue (blue above red and green by 64), and how many pixels
 *                                 are bright (every channel at least C0)
 *   xhelper shot ID FILE          writes window ID as a binary PPM picture (for a failing test)
 *   xhelper masks ID              the event masks all clients selected on ID (hex)
 *   xhelper close ID              asks window ID to close, as a window manager does
 *   xhelper cursor                how many pixels of the current cursor image are not transparent
 *   xhelper frames ID SECONDS [MINSIZE]
 *                                 how many puts window ID received in that time (DAMAGE),
 *                                 counting only those at least MINSIZE pixels wide and high,
 *                                 and not the strips that erase the last square beside them
 *   xhelper put ID [MINSIZE]      "x y w h" of the next put (DAMAGE) window ID receives, at
 *                                 least MINSIZE pixels wide and high
 *   xhelper keyputs ID            sends window ID a key press, then counts the squares (puts of
 *                                 300 x 300 pixels or more) it receives until it is destroyed:
 *                                 prints the count, or "timeout" after 20 s
 *   xhelper wm                    a stand-in window manager: prints "wm" when it runs, then
 *                                 "active ID" for each _NET_ACTIVE_WINDOW request; until SIGTERM
 *   xhelper hold                  grabs the keyboard and the pointer, prints "held", lives until SIGTERM
 *   xhelper grabbed               "yes" when another client holds the keyboard grab
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef XHELPER_HAS_XFIXES_AND_DAMAGE
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#endif
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

Display* gDisplay = nullptr;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Window Id(const char* text) { return static_cast<Window>(strtoul(text, nullptr, 0)); }

Window Target(const char* text) {
  Window window = Id(text);
  return window ? window : DefaultRootWindow(gDisplay);
}

// A rectangle of a window; by default the whole window.
struct Area {
  int x = 0, y = 0, width = 1 << 30, height = 1 << 30;
};

// The pixels of an area of the window, which is clipped to the window, as
// 0xRRGGBB, through whichever colormap is installed.  Only that area crosses
// the connection: the whole of a large screen is a long wait on a loaded
// machine.
std::vector<uint32_t> ReadArea(Window window, Area& area) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(gDisplay, window, &attributes)) return {};
  int right = std::min(attributes.width, area.x + std::min(area.width, attributes.width));
  int bottom = std::min(attributes.height, area.y + std::min(area.height, attributes.height));
  area.x = std::max(area.x, 0), area.y = std::max(area.y, 0);
  area.width = right - area.x, area.height = bottom - area.y;
  if (area.width <= 0 || area.height <= 0) return {};
  XImage* image = XGetImage(gDisplay, window, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (!image) return {};
  const int width = area.width, height = area.height;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  Visual* visual = attributes.visual;
  bool mapped = visual->c_class != TrueColor && visual->c_class != DirectColor;
  std::vector<XColor> table;
  if (mapped) {
    int count = 0;
    Colormap* installed = XListInstalledColormaps(gDisplay, window, &count);
    Colormap map = count > 0 ? installed[0] : attributes.colormap;
    if (installed) XFree(installed);
    table.resize(static_cast<size_t>(visual->map_entries));
    for (size_t i = 0; i < table.size(); ++i) table[i].pixel = i;
    XQueryColors(gDisplay, map, table.data(), static_cast<int>(table.size()));
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned long value = XGetPixel(image, x, y);
      uint32_t rgb = 0;
      if (mapped && value < table.size())
        rgb = static_cast<uint32_t>((table[value].red >> 8) << 16 | (table[value].green >> 8) << 8 |
                                    (table[value].blue >> 8));
      else if (!mapped)
        rgb = static_cast<uint32_t>(value & 0xFFFFFF);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = rgb;
    }
  XDestroyImage(image);
  return pixels;
}

std::vector<uint32_t> ReadWindow(Window window, int* width, int* height) {
  Area whole;
  std::vector<uint32_t> pixels = ReadArea(window, whole);
  *width = whole.width;
  *height = whole.height;
  return pixels;
}

struct Placement {
  int x = 0, y = 0;
  bool unmanaged = false;  // override-redirect: exactly where asked, whatever manages the screen
};

int MakeWindow(int width, int height, unsigned long rgb, bool argb = false, Placement at = {}) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = rgb;  // right on a TrueColor screen; any colour does elsewhere
  attributes.border_pixel = 0;
  attributes.override_redirect = at.unmanaged ? True : False;
  int depth = CopyFromParent;
  Visual* visual = CopyFromParent;
  unsigned long mask = CWBackPixel | CWOverrideRedirect;
  XVisualInfo info;
  if (argb) {
    if (!XMatchVisualInfo(gDisplay, DefaultScreen(gDisplay), 32, TrueColor, &info)) return 1;
    depth = 32;
    visual = info.visual;
    attributes.colormap = XCreateColormap(gDisplay, DefaultRootWindow(gDisplay), visual, AllocNone);
    mask |= CWColormap | CWBorderPixel;
  }
  Window window = XCreateWindow(gDisplay, DefaultRootWindow(gDisplay), at.x, at.y,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                depth, InputOutput, visual, mask, &attributes);
  XMapWindow(gDisplay, window);
  XSync(gDisplay, False);
  printf("%lu\n", window);
  fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });  // the server destroys the window with the connection
  for (;;) pause();
}

// An InputOnly window: it exists, and nothing can be drawn inside it.
int MakeInputOnlyWindow(int width, int height) {
  Window window =
      XCreateWindow(gDisplay, DefaultRootWindow(gDisplay), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  XMapWindow(gDisplay, window);
  XSync(gDisplay, False);
  printf("%lu\n", window);
  fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });
  for (;;) pause();
}

int MakeFramedClient(const char* className, const char* title) {
  Window root = DefaultRootWindow(gDisplay);
  Window frame = XCreateSimpleWindow(gDisplay, root, 0, 0, 300, 220, 0, 0, 0x808080);
  Window client = XCreateSimpleWindow(gDisplay, frame, 0, 20, 300, 200, 0, 0, 0x3050A0);
  XClassHint hint{const_cast<char*>(className), const_cast<char*>(className)};
  XSetClassHint(gDisplay, client, &hint);
  XStoreName(gDisplay, client, title);
  long state[2] = {1, 0};  // NormalState, as a window manager marks what it manages
  Atom wmState = XInternAtom(gDisplay, "WM_STATE", False);
  XChangeProperty(gDisplay, client, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(state), 2);
  XMapWindow(gDisplay, client);
  XMapWindow(gDisplay, frame);
  XSync(gDisplay, False);
  printf("%lu\n", client);
  fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });
  for (;;) pause();
}

void Find(Window from, const char* className, const char* title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(gDisplay, from, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    Window child = children[i];
    XClassHint hint{nullptr, nullptr};
    char* name = nullptr;
    bool classOk = XGetClassHint(gDisplay, child, &hint) && hint.res_class &&
                   strcmp(hint.res_class, className) == 0;
    bool titleOk = XFetchName(gDisplay, child, &name) && name && strcmp(name, title) == 0;
    XWindowAttributes attributes;
    if (classOk && titleOk && XGetWindowAttributes(gDisplay, child, &attributes)) {
      int x = 0, y = 0;
      Window ignored = 0;
      XTranslateCoordinates(gDisplay, child, DefaultRootWindow(gDisplay), 0, 0, &x, &y, &ignored);
      printf("%lu %d %d %d %d %d %d\n", child, x, y, attributes.width, attributes.height,
             attributes.override_redirect ? 1 : 0, attributes.map_state == IsViewable ? 1 : 0);
    }
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (name) XFree(name);
    Find(child, className, title);
  }
  if (children) XFree(children);
}

// Prints the bounding box, in window coordinates, of the not-black pixels
// of a region of a picture of the window's area, and how many there are.
void PrintBox(const std::vector<uint32_t>& pixels, const Area& picture, const Area& region) {
  if (pixels.empty()) return;  // the window could not be read
  const int left = std::max(region.x, picture.x), top = std::max(region.y, picture.y);
  const int right = std::min(region.x + region.width, picture.x + picture.width);
  const int bottom = std::min(region.y + region.height, picture.y + picture.height);
  int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1, count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (pixels[static_cast<size_t>(y - picture.y) * static_cast<size_t>(picture.width) +
                 static_cast<size_t>(x - picture.x)] != 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++count;
      }
  printf("%d %d %d %d %d\n", x0, y0, x1 + 1, y1 + 1, count);
}

// Of an area of the window only if given; only that area is read.
int BoundingBox(Window window, Area area = {}) {
  std::vector<uint32_t> pixels = ReadArea(window, area);
  PrintBox(pixels, area, area);
  return pixels.empty() ? 1 : 0;
}

// One reading of the window, a box for each "X Y W H" region.
int BoundingBoxes(Window window, int count, char** regions) {
  Area whole;
  std::vector<uint32_t> pixels = ReadArea(window, whole);
  for (int i = 0; i + 3 < count; i += 4)
    PrintBox(
        pixels, whole,
        Area{atoi(regions[i]), atoi(regions[i + 1]), atoi(regions[i + 2]), atoi(regions[i + 3])});
  return pixels.empty() ? 1 : 0;
}

// The colour table of an uncompressed BMP with a BITMAPINFOHEADER.
std::set<uint32_t> BmpColours(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  std::set<uint32_t> colours;
  if (bytes.size() < 54) return colours;
  auto u32 = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  size_t headerSize = u32(14), used = u32(46);
  if (used == 0) used = 256;
  for (size_t i = 0, at = 14 + headerSize; i < used && at + 3 < bytes.size(); ++i, at += 4)
    colours.insert(static_cast<uint32_t>(bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at]));
  return colours;
}

int Colours(Window window, const char* bmp) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = ReadWindow(window, &width, &height);
  std::set<uint32_t> seen(pixels.begin(), pixels.end());
  std::set<uint32_t> face = BmpColours(bmp);
  int inFace = 0;
  for (uint32_t colour : seen) inFace += face.count(colour) ? 1 : 0;
  printf("%zu %d\n", seen.size(), inFace);
  return pixels.empty() ? 1 : 0;
}

int Tones(Window window) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = ReadWindow(window, &width, &height);
  auto channel = [](uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); };
  int bright = 0;
  for (uint32_t rgb : pixels)
    bright += channel(rgb, 16) >= 0xC0 && channel(rgb, 8) >= 0xC0 && channel(rgb, 0) >= 0xC0;
  std::set<uint32_t> seen(pixels.begin(), pixels.end());
  int greys = 0, blues = 0;
  for (uint32_t rgb : seen) {
    const int red = channel(rgb, 16), green = channel(rgb, 8), blue = channel(rgb, 0);
    greys += red == green && green == blue;
    blues += blue >= red + 64 && blue >= green + 64;
  }
  printf("%zu %d %d %d\n", seen.size(), greys, blues, bright);
  return pixels.empty() ? 1 : 0;
}

int StandInWindowManager() {
  Window root = DefaultRootWindow(gDisplay);
  XSelectInput(gDisplay, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(gDisplay, False);
  printf("wm\n");
  fflush(stdout);
  signal(SIGTERM, [](int) { _exit(0); });
  Atom active = XInternAtom(gDisplay, "_NET_ACTIVE_WINDOW", False);
  for (;;) {
    XEvent event;
    XNextEvent(gDisplay, &event);
    if (event.type == MapRequest) XMapWindow(gDisplay, event.xmaprequest.window);
    if (event.type == ConfigureRequest) {
      XWindowChanges changes{event.xconfigurerequest.x,
                             event.xconfigurerequest.y,
                             event.xconfigurerequest.width,
                             event.xconfigurerequest.height,
                             0,
                             0,
                             0};
      XConfigureWindow(gDisplay, event.xconfigurerequest.window, CWX | CWY | CWWidth | CWHeight,
                       &changes);
    }
    if (event.type == ClientMessage && event.xclient.message_type == active) {
      printf("active %lu\n", event.xclient.window);
      fflush(stdout);
    }
  }
}

#ifdef XHELPER_HAS_XFIXES_AND_DAMAGE
int VisibleCursorPixels() {
  XFixesCursorImage* cursor = XFixesGetCursorImage(gDisplay);
  if (!cursor) return 1;
  int visible = 0;
  for (int i = 0; i < cursor->width * cursor->height; ++i)
    visible += (cursor->pixels[i] >> 24) != 0 ? 1 : 0;
  printf("%d\n", visible);
  XFree(cursor);
  return 0;
}

bool SameArea(const XRectangle& a, const XRectangle& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The strips that erase the last square beside a new one reach the server
// as one fill request, damaged as their bounding box: the last square's
// place again, right after the new square.  That is no put of a square.
// counted holds the last two areas taken for puts.
bool IsSquarePut(const XRectangle& area, int minSize, XRectangle counted[2]) {
  if (area.width < minSize || area.height < minSize) return false;
  if (SameArea(area, counted[0]) && !SameArea(area, counted[1])) return false;
  counted[0] = counted[1];
  counted[1] = area;
  return true;
}

// Each put reaches the damage object as a run of rectangles; the last of a
// run has more == False.
int CountFrames(Window window, int seconds, int minSize) {
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(gDisplay, &eventBase, &errorBase)) return 1;
  Damage damage = XDamageCreate(gDisplay, window, XDamageReportRawRectangles);
  XSync(gDisplay, False);
  long frames = 0;
  XRectangle counted[2] = {};
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    double elapsed =
        static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
    if (elapsed >= seconds) break;
    while (XPending(gDisplay)) {
      XEvent event;
      XNextEvent(gDisplay, &event);
      if (event.type != eventBase + XDamageNotify) continue;
      const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (!notify->more && IsSquarePut(notify->area, minSize, counted)) ++frames;
    }
    usleep(5000);
  }
  XDamageDestroy(gDisplay, damage);
  printf("%ld\n", frames);
  return 0;
}

// The rectangle of the next put of at least minSize pixels each way that
// window ID receives within 5 s: "x y w h".  A new damage object first
// reports the whole window, which is no put and is passed over.
int NextPut(Window window, int minSize) {
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(gDisplay, &eventBase, &errorBase)) return 1;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(gDisplay, window, &attributes)) return 1;
  Damage damage = XDamageCreate(gDisplay, window, XDamageReportRawRectangles);
  XSync(gDisplay, False);
  for (int waited = 0; waited < 1000; ++waited) {
    while (XPending(gDisplay)) {
      XEvent event;
      XNextEvent(gDisplay, &event);
      if (event.type != eventBase + XDamageNotify) continue;
      const XRectangle& area = reinterpret_cast<XDamageNotifyEvent*>(&event)->area;
      if (area.width < minSize || area.height < minSize ||
          (area.width == attributes.width && area.height == attributes.height))
        continue;
      printf("%d %d %d %d\n", area.x, area.y, area.width, area.height);
      XDamageDestroy(gDisplay, damage);
      return 0;
    }
    usleep(5000);
  }
  XDamageDestroy(gDisplay, damage);
  return 1;
}

// Puts that the server runs after it has queued the key for the window's
// client.  One that client sent before reading the key can still come.
int PutsAfterKey(Window window) {
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(gDisplay, &eventBase, &errorBase)) return 1;
  Damage damage = XDamageCreate(gDisplay, window, XDamageReportRawRectangles);
  XSelectInput(gDisplay, window, StructureNotifyMask);
  XSync(gDisplay, False);
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = gDisplay;
  key.xkey.window = window;
  key.xkey.root = DefaultRootWindow(gDisplay);
  key.xkey.same_screen = True;
  key.xkey.keycode = XKeysymToKeycode(gDisplay, XStringToKeysym("a"));
  XSendEvent(gDisplay, window, False, KeyPressMask, &key);
  XSync(gDisplay, False);
  // Puts the server ran before the key are passed over; on a loaded machine
  // the saver may already have read the key and gone before the sync's reply.
  while (XPending(gDisplay)) {
    XEvent event;
    XNextEvent(gDisplay, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
      printf("0\n");
      return 0;
    }
  }
  long puts = 0;
  XRectangle counted[2] = {};
  for (int waited = 0; waited < 4000; ++waited) {
    while (XPending(gDisplay)) {
      XEvent event;
      XNextEvent(gDisplay, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
        printf("%ld\n", puts);
        return 0;
      }
      if (event.type != eventBase + XDamageNotify) continue;
      const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (!notify->more && IsSquarePut(notify->area, 300, counted)) ++puts;
    }
    usleep(5000);
  }
  XDamageDestroy(gDisplay, damage);
  printf("timeout\n");
  return 1;
}
#else
int PutsAfterKey(Window) {
  printf("n/a\n");
  return 0;
}
int NextPut(Window, int) {
  printf("n/a\n");
  return 0;
}
int VisibleCursorPixels() {
  printf("n/a\n");
  return 0;
}
int CountFrames(Window, int, int) {
  printf("n/a\n");
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gDisplay = XOpenDisplay(nullptr);
  if (!gDisplay) {
    fprintf(stderr, "xhelper: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  std::string command = argv[1];
  if (command == "window" && argc >= 4)
    return MakeWindow(atoi(argv[2]), atoi(argv[3]),
                      argc >= 5 ? strtoul(argv[4], nullptr, 16) : 0x3050A0);
  if (command == "framed" && argc >= 4) return MakeFramedClient(argv[2], argv[3]);
  if (command == "inputonly" && argc >= 4) return MakeInputOnlyWindow(atoi(argv[2]), atoi(argv[3]));
  if (command == "popup" && argc >= 7)
    return MakeWindow(atoi(argv[4]), atoi(argv[5]), strtoul(argv[6], nullptr, 16), false,
                      Placement{atoi(argv[2]), atoi(argv[3]), true});
  if (command == "window32" && argc >= 4) return MakeWindow(atoi(argv[2]), atoi(argv[3]), 0, true);
  if (command == "rawpixel" && argc >= 5) {
    XImage* image =
        XGetImage(gDisplay, Id(argv[2]), atoi(argv[3]), atoi(argv[4]), 1, 1, AllPlanes, ZPixmap);
    if (!image) return 1;
    printf("%lX\n", XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return 0;
  }
  if (command == "destroy" && argc >= 3) {
    XDestroyWindow(gDisplay, Id(argv[2]));
    XSync(gDisplay, False);
    return 0;
  }
  if (command == "find" && argc >= 4) {
    Find(DefaultRootWindow(gDisplay), argv[2], argv[3]);
    return 0;
  }
  if (command == "bbox" && argc >= 7)
    return BoundingBox(Target(argv[2]),
                       Area{atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6])});
  if (command == "bbox" && argc >= 3) return BoundingBox(Target(argv[2]));
  if (command == "bboxes" && argc >= 7) return BoundingBoxes(Target(argv[2]), argc - 3, argv + 3);
  if (command == "pixel" && argc >= 5) {
    Area one{atoi(argv[3]), atoi(argv[4]), 1, 1};
    std::vector<uint32_t> pixels = ReadArea(Target(argv[2]), one);
    if (pixels.size() != 1 || one.x != atoi(argv[3]) || one.y != atoi(argv[4])) return 1;
    printf("%06X\n", pixels[0]);
    return 0;
  }
  if (command == "colors" && argc >= 4) return Colours(Target(argv[2]), argv[3]);
  if (command == "tones" && argc >= 3) return Tones(Target(argv[2]));
  if (command == "shot" && argc >= 4) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = ReadWindow(Target(argv[2]), &width, &height);
    FILE* file = fopen(argv[3], "wb");
    if (!file || pixels.empty()) return 1;
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (uint32_t rgb : pixels) {
      unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                static_cast<unsigned char>(rgb >> 8),
                                static_cast<unsigned char>(rgb)};
      fwrite(bytes, 1, 3, file);
    }
    fclose(file);
    return 0;
  }
  if (command == "masks" && argc >= 3) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(gDisplay, Id(argv[2]), &attributes)) return 1;
    printf("%lx\n", attributes.all_event_masks);
    return 0;
  }
  if (command == "close" && argc >= 3) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Id(argv[2]);
    event.xclient.message_type = XInternAtom(gDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(gDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(gDisplay, Id(argv[2]), False, NoEventMask, &event);
    XSync(gDisplay, False);
    return 0;
  }
  if (command == "cursor") return VisibleCursorPixels();
  if (command == "keyputs" && argc >= 3) return PutsAfterKey(Id(argv[2]));
  if (command == "put" && argc >= 3) return NextPut(Id(argv[2]), argc >= 4 ? atoi(argv[3]) : 0);
  if (command == "frames" && argc >= 4)
    return CountFrames(Id(argv[2]), atoi(argv[3]), argc >= 5 ? atoi(argv[4]) : 0);
  if (command == "wm") return StandInWindowManager();
  if (command == "hold") {
    Window root = DefaultRootWindow(gDisplay);
    bool keyboard = XGrabKeyboard(gDisplay, root, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
    bool pointer = XGrabPointer(gDisplay, root, False, ButtonPressMask, GrabModeAsync,
                                GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    XSync(gDisplay, False);
    if (!keyboard || !pointer) return 1;
    printf("held\n");
    fflush(stdout);
    signal(SIGTERM, [](int) { _exit(0); });
    for (;;) pause();
  }
  if (command == "grabbed") {
    int status = XGrabKeyboard(gDisplay, DefaultRootWindow(gDisplay), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(gDisplay, CurrentTime);
    XSync(gDisplay, False);
    printf("%s\n", status == AlreadyGrabbed ? "yes" : "no");
    return 0;
  }
  fprintf(stderr, "xhelper: unknown command\n");
  return 2;
}
