/*
 * headless_backend.h: the simulator's backend class, shared by its two
 * files (the backend itself and the Simulator's test-facing API).
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/common/child_windows.h"
#include "platform/backend/headless/headless.h"

namespace headless {

struct SimWindow {
  NativeId id = 0;
  NativeId parent = 0;  // 0: top-level
  bool foreign = false;
  bool alive = true;
  bool visible = true;
  bool cursorHidden = false;
  bool fullScreen = false;  // the saver's full-screen window: follows the screen's size
  std::string className, title;
  int x = 0, y = 0, width = 0, height = 0;  // relative to the parent's client area
  uint64_t serial = 0;
  std::vector<uint32_t> buffer;  // top-level windows: width * height presented pixels
  int presentCount = 0;          // puts of pixels
  RECT lastPresent{0, 0, 0, 0};
  int fillCount = 0;  // fills the display made itself, as X11's server-side fills
  RECT lastFill{0, 0, 0, 0};
  std::vector<MSG> foreignMessages;
};

class HeadlessBackend final : public platform::Backend {
 public:
  explicit HeadlessBackend(const Config& config);

  // platform::Backend
  DWORD tickCount() override;
  void localTime(SYSTEMTIME* time) override;
  void sleep(DWORD milliseconds) override;
  bool isWin9xFamily() override { return config_.win9x; }
  void beep() override { ++beeps_; }
  RECT screenRect() override { return RECT{0, 0, config_.screenWidth, config_.screenHeight}; }
  int bitsPerPixel() override { return config_.bitsPerPixel; }
  bool setSystemPalette(const PALETTEENTRY* entries, int count) override;
  NativeId createWindow(const platform::NativeWindowSpec& request) override;
  void destroyWindow(NativeId window) override;
  bool windowExists(NativeId window) override { return alive(window) != nullptr; }
  bool clientRect(NativeId window, RECT* rect) override;
  bool windowRect(NativeId window, RECT* rect) override;
  void showWindow(NativeId window, bool visible) override;
  void setTitle(NativeId window, const char* utf8) override;
  NativeId findWindow(const char* className, const char* title) override;
  bool raiseWindow(NativeId window) override;
  NativeId foregroundWindow() override;
  void waitEvents(bool hasDeadline, DWORD deadline, platform::EventSink& sink) override;
  void pollEvents(platform::EventSink& sink) override;
  void present(NativeId window, int x, int y, const platform::PixelSpan& span) override;
  bool fill(NativeId window, const RECT& area, uint32_t value, int bytesPerPixel) override;
  void flush() override {}
  // Plain memory: the simulator copies what is presented at once.
  void* allocatePixels(size_t bytes) override { return std::calloc(bytes, 1); }
  void freePixels(void* pixels) override { std::free(pixels); }
  // Nothing is read later here; the count is what a server would make wait.
  void waitPixelsRead(const void*) override { ++pixelWaits_; }
  bool grantsSectionMemory() override { return config_.sectionMemory; }
  POINT cursorPos() override { return cursor_; }
  void setCursorVisible(NativeId window, bool visible) override;
  void shutdown() override {}
  void screenSaverRunning(UINT on) override { saverRunningCalls_.push_back(on); }
  bool postForeign(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) override;
  int monitors(platform::NativeMonitor* out, int capacity) override;

  // The simulator's side.
  using Event = std::function<void(platform::EventSink&)>;
  void schedule(DWORD tick, Event event);
  void advance(DWORD milliseconds) { elapsed_ += milliseconds; }
  NativeId addWindow(SimWindow window);
  const SimWindow* find(NativeId window) const;
  SimWindow* alive(NativeId window);
  NativeId windowAt(POINT screen, POINT* client);  // ours, deepest; 0 when none
  NativeId keyboardTarget();                       // the foreground top-level window of ours
  std::vector<NativeId> ourTopLevels();
  POINT screenOrigin(const SimWindow& w) const;
  void setCursor(POINT p) { cursor_ = p; }
  void setKeyHeld(int key, bool held);
  // New monitors; a positive size also resizes the screen and our full-screen windows.
  void changeDisplay(std::vector<platform::NativeMonitor> monitors, int width, int height);
  bool keyHeld(int key) const { return held_.count(key) != 0; }
  bool wasRaised(NativeId window) const { return raised_.count(window) != 0; }
  uint32_t pixelAt(const SimWindow& w, int x, int y) const;
  int beeps() const { return beeps_; }
  int pixelWaits() const { return pixelWaits_; }
  const std::vector<PALETTEENTRY>& palette() const { return palette_; }
  const std::vector<UINT>& saverRunningCalls() const { return saverRunningCalls_; }

 private:
  bool ours(const SimWindow& w) const { return !w.foreign; }
  bool isOurTopLevel(const SimWindow& w) const;
  const SimWindow* topLevelOf(const SimWindow& w, POINT* offset) const;
  uint32_t colourOf(const platform::PixelSpan& span, int x, int y) const;
  uint32_t colourOfValue(uint32_t value, int bytesPerPixel) const;  // 0x00RRGGBB on the screen
  template <class ColourAt>  // colourAt(x, y) relative to area's corner
  void paint(NativeId window, const RECT& area, ColourAt colourAt);
  void deliverDue(platform::EventSink& sink);
  void stop();
  uint64_t limit() const { return config_.runLimitMs; }

  Config config_;
  uint64_t elapsed_ = 0;    // milliseconds since startTick, never wrapping
  int fruitlessStops_ = 0;  // stops in a row without a new retrieval
  std::multimap<uint64_t, Event> script_;
  std::map<NativeId, SimWindow> windows_;
  platform::ChildWindows children_;  // stacking and clipping of every window with a parent
  NativeId nextId_ = 0x00400001;
  uint64_t nextSerial_ = 1;
  NativeId foreground_ = 0;
  std::set<NativeId> raised_;
  std::set<int> held_;
  POINT cursor_;
  int beeps_ = 0;
  int pixelWaits_ = 0;
  // Empty until setSystemPalette succeeds, then 256 entries.
  std::vector<PALETTEENTRY> palette_;
  std::vector<UINT> saverRunningCalls_;
};

// Null before the first Install.
HeadlessBackend* InstalledSimulator();

}  // namespace headless
