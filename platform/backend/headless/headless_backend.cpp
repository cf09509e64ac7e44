/*
 * headless_backend.cpp: the deterministic simulator behind the tests.
 *
 * Time is virtual.  Waiting never sleeps: it moves the clock to the next
 * timer deadline or scripted event, whichever comes first, and every
 * retrieval of a message costs 1 ms, so that a loop that never waits still
 * sees time pass.  When nothing can ever happen, or the clock passes the run
 * limit, the simulator posts WM_QUIT with kStoppedExitCode so that a broken
 * scenario ends instead of hanging.
 *
 * Each top-level window keeps the pixels presented into it, and into its
 * children at their offsets, as a screen would show them.
 */
#include "platform/backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

namespace headless {
namespace {

// Acts as a display held wholly in memory: a map of window records, a millisecond counter and a
// time-ordered script of closures. The message loop enters through waitEvents or pollEvents, which
// move the counter on and then run the closures that are due, handing them the sink. Drawing
// through present or fill ends in paint, which writes to the buffer of the top-level ancestor,
// where pixelAt reads it back. A destroyed window keeps its record: find still returns it, alive
// does not, so methods that act on a window go through alive and those that read back through
// find.
constexpr int64_t kMsPerDay = 86400000;
constexpr int kMaxFruitlessStops = 100000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the end of the counted year.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: April (month 1 from March) gives (153 + 2) / 5 = 31 for its first day.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. It fills in the date and the weekday; the time of day stays zero
// for the caller to set.
SYSTEMTIME CivilFromDays(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = static_cast<int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March again: day 31 gives 157 / 153 = 1, April.
  unsigned mp = (5 * doy + 2) / 153;
  unsigned d = doy - (153 * mp + 2) / 5 + 1;
  unsigned m = mp < 10 ? mp + 3 : mp - 9;
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y + (m <= 2));
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  // Adding 11 keeps the sum positive for days before 1970 too: day 0 gives 11 % 7 = 4 (Thursday),
  // day -1 gives 10 % 7 = 3.
  t.wDayOfWeek = static_cast<WORD>(((z - 719468) % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

// A null wanted matches every window, as in FindWindow.
bool Matches(const char* wanted, const std::string& actual) { return !wanted || actual == wanted; }

}  // namespace

HeadlessBackend::HeadlessBackend(const Config& config) : config_(config), cursor_(config.cursor) {}

// The tick wraps at 32 bits, as GetTickCount does, while elapsed_ keeps counting; times are
// therefore compared in elapsed_.
DWORD HeadlessBackend::tickCount() { return config_.startTick + static_cast<DWORD>(elapsed_); }

void HeadlessBackend::localTime(SYSTEMTIME* time) {
  const SYSTEMTIME& b = config_.localTime;
  // The start time becomes one count of milliseconds, so that the carry into the next day, month
  // or year comes by itself: 23:59:59.500 plus 600 ms is 00:00:00.100 of the next day. The
  // configured weekday is not used; CivilFromDays works it out.
  int64_t ms = DaysFromCivil(b.wYear, b.wMonth, b.wDay) * kMsPerDay +
               ((b.wHour * 60 + b.wMinute) * 60 + b.wSecond) * 1000 + b.wMilliseconds +
               static_cast<int64_t>(elapsed_);
  int64_t days = ms / kMsPerDay, rest = ms % kMsPerDay;
  *time = CivilFromDays(days);
  time->wHour = static_cast<WORD>(rest / 3600000);
  time->wMinute = static_cast<WORD>(rest / 60000 % 60);
  time->wSecond = static_cast<WORD>(rest / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(rest % 1000);
}

// Only the clock moves. Events that fall due meanwhile stay in the script until a later poll or
// wait delivers them.
void HeadlessBackend::sleep(DWORD milliseconds) { elapsed_ += milliseconds; }

bool HeadlessBackend::setSystemPalette(const PALETTEENTRY* entries, int count) {
  if (config_.bitsPerPixel != 8 || !entries) return false;
  // All 256 entries are replaced: those beyond count turn black instead of keeping their old
  // colour.
  palette_.assign(256, PALETTEENTRY{0, 0, 0, 0});
  std::copy(entries, entries + std::clamp(count, 0, 256), palette_.begin());
  return true;
}

NativeId HeadlessBackend::addWindow(SimWindow w) {
  w.id = nextId_++;
  w.serial = nextSerial_++;
  if (w.parent == 0)
    w.buffer.assign(static_cast<size_t>(std::max(w.width, 0)) * std::max(w.height, 0), kUnpainted);
  NativeId id = w.id;
  if (w.parent)
    children_.add(id, w.parent, RECT{w.x, w.y, w.x + w.width, w.y + w.height}, w.visible);
  windows_[id] = std::move(w);
  return id;
}

NativeId HeadlessBackend::createWindow(const platform::NativeWindowSpec& request) {
  if (request.parent && !alive(request.parent)) return 0;
  if (request.width < 0 || request.height < 0) return 0;
  SimWindow w;
  w.parent = request.parent;
  w.className = request.className ? request.className : "";
  w.title = request.title ? request.title : "";
  w.x = request.x;
  w.y = request.y;
  w.width = request.width;
  w.height = request.height;
  w.visible = request.visible;
  w.fullScreen = request.saverFullScreen;
  return addWindow(std::move(w));
}

// A native window takes its children with it, as an X window does.
void HeadlessBackend::destroyWindow(NativeId window) {
  SimWindow* w = alive(window);
  if (!w) return;
  w->alive = false;
  if (foreground_ == window) foreground_ = 0;
  // Kept, hidden, so that what it showed can still be read where it was.
  children_.setVisible(window, false);
  for (NativeId child : children_.childrenOf(window)) destroyWindow(child);
}

// Also returns destroyed windows. The pointer stays good while other windows are added, since a
// map does not move its nodes.
const SimWindow* HeadlessBackend::find(NativeId window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

SimWindow* HeadlessBackend::alive(NativeId window) {
  auto it = windows_.find(window);
  return it == windows_.end() || !it->second.alive ? nullptr : &it->second;
}

bool HeadlessBackend::clientRect(NativeId window, RECT* rect) {
  SimWindow* w = alive(window);
  if (!w) return false;
  *rect = RECT{0, 0, w->width, w->height};
  return true;
}

// Sums the offsets up to the root: a child at (10, 5) in a window at (100, 50) starts at (110,
// 55). Going through find keeps the answer available after a parent is destroyed.
POINT HeadlessBackend::screenOrigin(const SimWindow& w) const {
  POINT p{w.x, w.y};
  for (const SimWindow* up = find(w.parent); up; up = find(up->parent)) {
    p.x += up->x;
    p.y += up->y;
  }
  return p;
}

bool HeadlessBackend::windowRect(NativeId window, RECT* rect) {
  SimWindow* w = alive(window);
  if (!w) return false;
  POINT o = screenOrigin(*w);
  *rect = RECT{o.x, o.y, o.x + w->width, o.y + w->height};
  return true;
}

void HeadlessBackend::showWindow(NativeId window, bool visible) {
  if (SimWindow* w = alive(window)) w->visible = visible;
  children_.setVisible(window, visible);
}

void HeadlessBackend::setTitle(NativeId window, const char* utf8) {
  if (SimWindow* w = alive(window)) w->title = utf8 ? utf8 : "";
}

// Any client's top-level window, the oldest first.
NativeId HeadlessBackend::findWindow(const char* className, const char* title) {
  for (auto& [id, w] : windows_) {  // ids grow with creation
    if (w.alive && w.parent == 0 && Matches(className, w.className) && Matches(title, w.title))
      return id;
  }
  return 0;
}

bool HeadlessBackend::raiseWindow(NativeId window) {
  if (!alive(window)) return false;
  children_.raise(window);
  raised_.insert(window);
  foreground_ = window;
  return true;
}

NativeId HeadlessBackend::foregroundWindow() { return alive(foreground_) ? foreground_ : 0; }

void HeadlessBackend::schedule(DWORD tick, Event event) {
  // The signed difference handles a tick beyond the 32-bit wrap: from 0xFFFFFFF0 to 0x00000010 is
  // 32 ms ahead. A tick in the past is clamped to now.
  int32_t ahead = static_cast<int32_t>(tick - tickCount());
  // A multimap keeps equal keys in order of insertion, so events of the same tick run in the order
  // they were scheduled.
  script_.emplace(elapsed_ + static_cast<uint64_t>(std::max(ahead, 0)), std::move(event));
}

void HeadlessBackend::deliverDue(platform::EventSink& sink) {
  while (!script_.empty() && script_.begin()->first <= elapsed_) {
    // The event leaves the script before it runs, because it may schedule others. One that it
    // schedules for the current tick is still delivered by this loop.
    Event event = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    event(sink);
  }
}

// Asks the loop to end.  A caller whose filter hides WM_QUIT would wait here
// for ever, so after many fruitless waits the process ends with a message.
void HeadlessBackend::stop() {
  PostQuitMessage(kStoppedExitCode);
  // pollEvents sets the counter back to 0, so only stops with no retrieval between them add up.
  if (++fruitlessStops_ < kMaxFruitlessStops) return;
  std::fprintf(stderr, "headless: the run cannot end: the message loop's filter hides WM_QUIT\n");
  ExitProcess(kStoppedExitCode);
}

void HeadlessBackend::waitEvents(bool hasDeadline, DWORD deadline, platform::EventSink& sink) {
  bool haveTarget = hasDeadline;
  uint64_t target = 0;
  if (hasDeadline) {
    int32_t ahead = static_cast<int32_t>(deadline - tickCount());
    target = elapsed_ + static_cast<uint64_t>(std::max(ahead, 0));
  }
  // On a tie the deadline stays the target; deliverDue still runs the event, as it takes
  // everything up to and including elapsed_.
  if (!script_.empty() && (!haveTarget || script_.begin()->first < target)) {
    target = script_.begin()->first;
    haveTarget = true;
  }
  if (!haveTarget) return stop();  // nothing can ever happen
  // A target exactly at the limit is still reached. With a limit of 600000, a timer at 600500
  // leaves the clock at 600000 and ends the run.
  if (target > limit()) {
    elapsed_ = std::max(elapsed_, limit());
    return stop();
  }
  // An overdue event lies before elapsed_; the maximum keeps the clock from running backwards to
  // it.
  elapsed_ = std::max(elapsed_, target);
  deliverDue(sink);
}

void HeadlessBackend::pollEvents(platform::EventSink& sink) {
  fruitlessStops_ = 0;
  elapsed_ += 1;  // what a retrieval costs
  // Unlike in waitEvents, events that are due are still delivered after the limit has passed.
  if (elapsed_ > limit()) stop();
  deliverDue(sink);
}

const SimWindow* HeadlessBackend::topLevelOf(const SimWindow& w, POINT* offset) const {
  return find(children_.topLevelOf(w.id, offset));
}

uint32_t HeadlessBackend::colourOf(const platform::PixelSpan& span, int x, int y) const {
  const auto* pixel = static_cast<const uint8_t*>(span.pixels) +
                      static_cast<ptrdiff_t>(y) * span.strideBytes +
                      static_cast<ptrdiff_t>(x) * span.bytesPerPixel;
  uint32_t value = *pixel;
  // Pixels wider than one byte are read as four; copying bytes avoids reading a uint32_t from an
  // unaligned address.
  if (span.bytesPerPixel != 1) std::copy(pixel, pixel + 4, reinterpret_cast<uint8_t*>(&value));
  return colourOfValue(value, span.bytesPerPixel);
}

uint32_t HeadlessBackend::colourOfValue(uint32_t value, int bytesPerPixel) const {
  // With the top byte cleared, no painted colour can equal kNoPixel.
  if (bytesPerPixel != 1) return value & 0x00FFFFFFu;
  // The palette is empty until one has been set, and every index is black until then.
  if (value >= palette_.size()) return 0;
  const PALETTEENTRY& e = palette_[value];
  return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
}

void HeadlessBackend::present(NativeId window, int x, int y, const platform::PixelSpan& span) {
  if (!span.pixels) return;
  if (SimWindow* w = alive(window)) {
    ++w->presentCount;
    w->lastPresent = RECT{x, y, x + span.width, y + span.height};
  }
  paint(window, RECT{x, y, x + span.width, y + span.height},
        [&](int column, int row) { return colourOf(span, column, row); });
}

// A fill is counted apart from the presents, as a display that fills by
// itself is sent no pixels for it.
bool HeadlessBackend::fill(NativeId window, const RECT& area, uint32_t value, int bytesPerPixel) {
  if (SimWindow* w = alive(window)) {
    ++w->fillCount;
    w->lastFill = area;
  }
  const uint32_t colour = colourOfValue(value, bytesPerPixel);
  paint(window, area, [colour](int, int) { return colour; });
  return true;
}

template <class ColourAt>
void HeadlessBackend::paint(NativeId window, const RECT& area, ColourAt colourAt) {
  SimWindow* w = alive(window);
  if (!w) return;
  POINT offset;
  const SimWindow* top = topLevelOf(*w, &offset);
  if (!top) return;
  if (!children_.viewable(window)) return;
  auto& buffer = windows_[top->id].buffer;
  RECT covers[platform::ChildWindows::kMaxOccluders];
  const int coverCount = children_.occluders(window, covers, platform::ChildWindows::kMaxOccluders);
  auto covered = [&](int bx, int by) {
    return std::any_of(covers, covers + coverCount, [&](const RECT& r) {
      return bx >= r.left && bx < r.right && by >= r.top && by < r.bottom;
    });
  };
  for (int wy = std::max(0, int(area.top)); wy < std::min(w->height, int(area.bottom)); ++wy) {
    for (int wx = std::max(0, int(area.left)); wx < std::min(w->width, int(area.right)); ++wx) {
      int bx = wx + offset.x, by = wy + offset.y;
      if (bx < 0 || by < 0 || bx >= top->width || by >= top->height || covered(bx, by)) continue;
      buffer[static_cast<size_t>(by) * top->width + bx] = colourAt(wx - area.left, wy - area.top);
    }
  }
}

// Reads the shared buffer of the top-level window, so the answer is whatever was painted last at
// that place, by this window or another.
uint32_t HeadlessBackend::pixelAt(const SimWindow& w, int x, int y) const {
  if (x < 0 || y < 0 || x >= w.width || y >= w.height) return kNoPixel;
  POINT offset;
  const SimWindow* top = topLevelOf(w, &offset);
  int bx = x + offset.x, by = y + offset.y;
  if (!top || bx >= top->width || by >= top->height) return kNoPixel;
  return top->buffer[static_cast<size_t>(by) * top->width + bx];
}

void HeadlessBackend::setCursorVisible(NativeId window, bool visible) {
  if (SimWindow* w = alive(window)) w->cursorHidden = !visible;
}

bool HeadlessBackend::postForeign(NativeId window, UINT message, WPARAM wParam, LPARAM lParam) {
  SimWindow* w = alive(window);
  if (!w) return false;
  // Nothing is delivered; the message is kept with the present tick and cursor for a test to read.
  w->foreignMessages.push_back(
      MSG{reinterpret_cast<HWND>(window), message, wParam, lParam, tickCount(), cursor_});
  return true;
}

bool HeadlessBackend::isOurTopLevel(const SimWindow& w) const {
  if (w.foreign || !w.alive) return false;
  // A window of ours inside a foreign one counts as top-level too, as in a preview.
  const SimWindow* parent = find(w.parent);
  return !parent || parent->foreign;
}

std::vector<NativeId> HeadlessBackend::ourTopLevels() {
  std::vector<NativeId> ids;
  for (auto& [id, w] : windows_) {
    if (isOurTopLevel(w)) ids.push_back(id);
  }
  return ids;
}

NativeId HeadlessBackend::keyboardTarget() {
  // The foreground may be a foreign window or a child; the newest visible top-level window of ours
  // then gets the keys.
  if (SimWindow* f = alive(foreground_); f && isOurTopLevel(*f)) return foreground_;
  std::vector<NativeId> tops = ourTopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (windows_[*it].visible) return *it;
  }
  return 0;
}

NativeId HeadlessBackend::windowAt(POINT screen, POINT* client) {
  std::vector<NativeId> tops = ourTopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {  // the newest is on top
    const SimWindow& w = windows_[*it];
    POINT o = screenOrigin(w);
    if (!w.visible || screen.x < o.x || screen.y < o.y || screen.x >= o.x + w.width ||
        screen.y >= o.y + w.height)
      continue;
    return children_.windowAt(*it, POINT{screen.x - o.x, screen.y - o.y}, client);
  }
  return 0;
}

int HeadlessBackend::monitors(platform::NativeMonitor* out, int capacity) {
  if (config_.monitors.empty()) return Backend::monitors(out, capacity);
  const int count = std::min(capacity, static_cast<int>(config_.monitors.size()));
  std::copy(config_.monitors.begin(), config_.monitors.begin() + std::max(count, 0), out);
  return std::max(count, 0);
}

void HeadlessBackend::changeDisplay(std::vector<platform::NativeMonitor> monitors, int width,
                                    int height) {
  config_.monitors = std::move(monitors);
  if (width <= 0 || height <= 0) return;
  config_.screenWidth = width;
  config_.screenHeight = height;
  for (auto& [id, w] : windows_) {
    if (!w.fullScreen || !w.alive || w.parent != 0) continue;
    w.width = width;
    w.height = height;
    w.buffer.assign(static_cast<size_t>(width) * height, kUnpainted);
  }
}

void HeadlessBackend::setKeyHeld(int key, bool held) {
  if (held) {
    held_.insert(key);
  } else {
    held_.erase(key);
  }
}

}  // namespace headless
