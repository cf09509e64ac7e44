/*
 * simulator.cpp: the Simulator, the face of the headless backend that tests
 * and tools script and read back, and Install, which resets the whole layer.
 */
#include "platform/backend/headless/headless_backend.h"
#include "platform/internal.h"

namespace headless {
namespace {

// Gap between the press and the release that keyDown and click schedule: a keyDown at tick 1000
// lets go at 1020.
constexpr DWORD kReleaseDelayMs = 20;
HeadlessBackend* installed = nullptr;

Simulator& TheSimulator() {
  static Simulator simulator;
  return simulator;
}

// The way to the backend for everything below. It installs a default simulator when there is none,
// or when the layer has since been given another backend; that Install also resets the layer's
// state.
HeadlessBackend& Sim() {
  if (!installed || platform::InstalledBackend() != installed) Install();
  return *installed;
}

// Keeps the low 16 bits of each coordinate, so a negative one must be read back as signed: x = -5
// travels as 0xFFFB.
LPARAM ClientPoint(POINT p) { return MAKELPARAM(p.x, p.y); }

// Our window under the point, or the keyboard's window when there is none
// there (as a pointer grab would report it), with the point in its client area.
NativeId MouseTarget(HeadlessBackend& sim, POINT screen, POINT* client) {
  if (NativeId id = sim.windowAt(screen, client)) return id;
  // With no keyboard window either, the result is 0 and this fallback leaves *client unwritten, so
  // callers test the id before using the point.
  NativeId id = sim.keyboardTarget();
  if (const SimWindow* w = sim.find(id)) {
    // The result may lie outside the window: with its origin at (100, 50), screen point (90, 60)
    // becomes (-10, 10).
    POINT o = sim.screenOrigin(*w);
    *client = POINT{screen.x - o.x, screen.y - o.y};
  }
  return id;
}

// Runs when the scheduled event fires, so the target and the Alt state are those of that moment.
void SendKey(platform::EventSink& sink, int key, bool down) {
  HeadlessBackend& sim = Sim();
  NativeId target = sim.keyboardTarget();
  bool alt = sim.keyHeld(VK_MENU) && key != VK_MENU;
  bool wasDown = sim.keyHeld(key);
  // Recorded after wasDown is read, or each press would look like a repeat, and before the target
  // test, so a key pressed with no window still counts as held later.
  sim.setKeyHeld(key, down);
  if (!target) return;
  UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1, bit 30 for a key that was already down, bit 31 for a release: a first press
  // gives 1, a repeated one 0x40000001, a release 0xC0000001.
  LPARAM lParam = 1 | (wasDown ? 1L << 30 : 0) | (down ? 0 : (1L << 30) | (1L << 31));
  sink.input(target, message, static_cast<WPARAM>(key), lParam);
}

struct ButtonMessages {
  UINT down, up;
  WPARAM flag;
};

ButtonMessages ButtonOf(int button) {
  switch (button) {
    case 2: return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
    case 3: return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
    default: return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
  }
}

}  // namespace

HeadlessBackend* InstalledSimulator() { return installed; }

// Clears the layer's state before the new backend goes in. The clock, script and windows start
// afresh with the backend, while the Simulator returned is the same object each time, so older
// references drive the new backend.
Simulator& Install(const Config& config) {
  platform::ResetUserState();
  platform::ResetGdiState();
  platform::UnregisterAllModules();
  platform::ClearRegistry();
  installed = new HeadlessBackend(config);
  platform::InstallBackend(installed);
  return TheSimulator();
}

// The installed simulator; a default one when there is none yet.
Simulator& Current() {
  Sim();
  return TheSimulator();
}

DWORD Simulator::now() const { return Sim().tickCount(); }
// Moves the clock only; no scheduled event runs inside this call.
void Simulator::advance(DWORD milliseconds) { Sim().advance(milliseconds); }

void Simulator::at(DWORD tick, std::function<void()> action) {
  Sim().schedule(tick, [action = std::move(action)](platform::EventSink&) { action(); });
}

void Simulator::keyDown(DWORD tick, int virtualKey) {
  press(tick, virtualKey);
  keyUp(tick + kReleaseDelayMs, virtualKey);
}

void Simulator::keyUp(DWORD tick, int virtualKey) {
  Sim().schedule(tick,
                 [virtualKey](platform::EventSink& sink) { SendKey(sink, virtualKey, false); });
}

// Leaves the key held until a keyUp; a second press before that is sent as a repeat.
void Simulator::press(DWORD tick, int virtualKey) {
  Sim().schedule(tick,
                 [virtualKey](platform::EventSink& sink) { SendKey(sink, virtualKey, true); });
}

void Simulator::click(DWORD tick, int x, int y, int button) {
  // Buttons 4 and 5 are wheel steps up and down, as X numbers them: one message and no release.
  if (button == 4 || button == 5) {
    Sim().schedule(tick, [x, y, button](platform::EventSink& sink) {
      HeadlessBackend& sim = Sim();
      sim.setCursor(POINT{x, y});
      POINT client;
      NativeId target = MouseTarget(sim, POINT{x, y}, &client);
      short delta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
      // The wheel message carries screen coordinates, unlike the button messages, and its delta of
      // 120 or -120 in the high word of wParam.
      if (target) sink.input(target, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(x, y));
    });
    return;
  }
  ButtonMessages b = ButtonOf(button);
  // Builds one event for the press or the release. Each looks up its target when it runs, so a
  // window that appears or goes in between changes who gets the release.
  auto send = [x, y](UINT message, WPARAM flags) {
    return [x, y, message, flags](platform::EventSink& sink) {
      HeadlessBackend& sim = Sim();
      sim.setCursor(POINT{x, y});
      POINT client{0, 0};
      if (NativeId target = MouseTarget(sim, POINT{x, y}, &client))
        sink.input(target, message, flags, ClientPoint(client));
    };
  };
  Sim().schedule(tick, send(b.down, b.flag));
  Sim().schedule(tick + kReleaseDelayMs, send(b.up, 0));
}

void Simulator::moveCursor(DWORD tick, int x, int y) {
  Sim().schedule(tick, [x, y](platform::EventSink& sink) {
    HeadlessBackend& sim = Sim();
    sim.setCursor(POINT{x, y});
    POINT client{0, 0};
    if (NativeId target = MouseTarget(sim, POINT{x, y}, &client))
      sink.input(target, WM_MOUSEMOVE, 0, ClientPoint(client));
  });
}

void Simulator::focusLost(DWORD tick) {
  Sim().schedule(tick, [](platform::EventSink& sink) {
    // The list is a copy, so a window destroyed while handling the message does not upset the
    // loop.
    for (NativeId top : Sim().ourTopLevels()) sink.input(top, WM_ACTIVATEAPP, FALSE, 0);
  });
}

void Simulator::powerResume(DWORD tick) {
  Sim().schedule(tick, [](platform::EventSink& sink) { sink.resumed(); });
}

void Simulator::destroyForeign(DWORD tick, NativeId window) {
  Sim().schedule(tick, [window](platform::EventSink& sink) {
    // The window may have gone since this was scheduled; then nothing is reported.
    if (!Sim().windowExists(window)) return;
    Sim().destroyWindow(window);
    sink.vanished(window);
  });
}

void Simulator::displayChange(DWORD tick, std::vector<platform::NativeMonitor> monitors,
                              int screenWidth, int screenHeight) {
  Sim().schedule(tick, [monitors = std::move(monitors), screenWidth,
                        screenHeight](platform::EventSink& sink) mutable {
    // The new layout must be in place before the sink hears of it, since the layer may ask for the
    // screen at once. The lambda is mutable so that the list can be moved out.
    Sim().changeDisplay(std::move(monitors), screenWidth, screenHeight);
    sink.displayChanged();
  });
}

// Takes effect at once, not at a tick. The rectangle is in screen coordinates and stored relative
// to the parent: with the parent's origin at (100, 50), left 110 and top 70 become (10, 20).
// Without a known parent they stay as given.
NativeId Simulator::createForeign(const char* className, const char* title, RECT screenRect,
                                  NativeId parent) {
  HeadlessBackend& sim = Sim();
  SimWindow w;
  w.foreign = true;
  w.parent = parent;
  w.className = className ? className : "";
  w.title = title ? title : "";
  POINT origin{0, 0};
  if (const SimWindow* p = sim.find(parent)) origin = sim.screenOrigin(*p);
  w.x = screenRect.left - origin.x;
  w.y = screenRect.top - origin.y;
  w.width = screenRect.right - screenRect.left;
  w.height = screenRect.bottom - screenRect.top;
  return sim.addWindow(std::move(w));
}

bool Simulator::exists(NativeId window) const { return Sim().windowExists(window); }
bool Simulator::raised(NativeId window) const { return Sim().wasRaised(window); }

uint32_t Simulator::pixel(NativeId window, int x, int y) const {
  const SimWindow* w = Sim().find(window);
  return w ? Sim().pixelAt(*w, x, y) : kNoPixel;
}

// Row by row from the top: in a window 4 wide, pixel (1, 2) is element 9. An unknown window gives
// an empty vector and sizes of 0; either size pointer may be null.
std::vector<uint32_t> Simulator::pixels(NativeId window, int* width, int* height) const {
  const SimWindow* w = Sim().find(window);
  std::vector<uint32_t> out;
  int wd = w ? w->width : 0, ht = w ? w->height : 0;
  if (width) *width = wd;
  if (height) *height = ht;
  out.reserve(static_cast<size_t>(wd) * ht);
  for (int y = 0; y < ht; ++y) {
    for (int x = 0; x < wd; ++x) out.push_back(Sim().pixelAt(*w, x, y));
  }
  return out;
}

// 0 also stands for an unknown window, so a test that needs the difference asks exists first.
int Simulator::presentCount(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w ? w->presentCount : 0;
}

int Simulator::fillCount(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w ? w->fillCount : 0;
}

RECT Simulator::lastFillRect(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w ? w->lastFill : RECT{0, 0, 0, 0};
}

RECT Simulator::lastPresentRect(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w ? w->lastPresent : RECT{0, 0, 0, 0};
}

POINT Simulator::cursor() const { return Sim().cursorPos(); }

bool Simulator::cursorHidden(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w && w->cursorHidden;
}

int Simulator::beeps() const { return Sim().beeps(); }
int Simulator::pixelWaits() const { return Sim().pixelWaits(); }
std::vector<PALETTEENTRY> Simulator::systemPalette() const { return Sim().palette(); }
std::vector<UINT> Simulator::saverRunningCalls() const { return Sim().saverRunningCalls(); }

// A copy taken now; messages posted later do not appear in it.
std::vector<MSG> Simulator::foreignMessages(NativeId window) const {
  const SimWindow* w = Sim().find(window);
  return w ? w->foreignMessages : std::vector<MSG>{};
}

}  // namespace headless
