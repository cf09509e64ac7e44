/*
 * snapshot.cpp: runs the saver on the headless simulator and writes what it
 * shows as a PNG picture: the full screen after N frames, a foreign preview
 * window that "/p N" draws into, or the configuration dialog of "/c".
 *
 *   snapshot --out=PATH [--screen=WxH] [--bpp=N] [--time=HH:MM:SS] [--tick=T]
 *            [--settings=BYTE] [--frames=N] [--args=TEXT] [--preview=WxH]
 *
 * --args is the saver's argument text ("/s" unless told); with --preview the
 * tool makes a foreign window of that size and, when the text is a bare "/p"
 * or "/l", appends that window's number.  --settings writes the byte into a
 * settings file in a temporary XDG_CONFIG_HOME; without it there is none.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "png_writer.h"

namespace {

constexpr DWORD kFramePeriodMs = 40;

struct Options {
  int screenWidth = 1024, screenHeight = 768;
  int bitsPerPixel = 32;
  SYSTEMTIME localTime = {2026, 12, 2, 22, 10, 8, 30, 0};
  DWORD startTick = 100000;
  bool haveSettings = false;
  unsigned settings = 0x01;
  int frames = 1;
  std::string args = "/s";
  int previewWidth = 0, previewHeight = 0;
  std::string out;
};

bool ParseSize(const char* text, int* width, int* height) {
  char tail = 0;
  return std::sscanf(text, "%dx%d%c", width, height, &tail) == 2 && *width > 0 && *height > 0;
}

bool ParseTime(const char* text, SYSTEMTIME* time) {
  unsigned h = 0, m = 0, s = 0;
  char tail = 0;
  if (std::sscanf(text, "%u:%u:%u%c", &h, &m, &s, &tail) != 3 || h > 23 || m > 59 || s > 59)
    return false;
  time->wHour = static_cast<WORD>(h);
  time->wMinute = static_cast<WORD>(m);
  time->wSecond = static_cast<WORD>(s);
  return true;
}

bool ParseUnsigned(const char* text, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (*text == '\0' || *end != '\0' || v > max) return false;
  *value = v;
  return true;
}

// One option of the form --name=value; false when it is not understood.
bool ParseOption(const char* arg, Options* o) {
  const char* eq = std::strchr(arg, '=');
  if (std::strncmp(arg, "--", 2) != 0 || !eq) return false;
  const std::string name(arg + 2, eq);
  const char* value = eq + 1;
  unsigned long n = 0;
  if (name == "screen") return ParseSize(value, &o->screenWidth, &o->screenHeight);
  if (name == "preview") return ParseSize(value, &o->previewWidth, &o->previewHeight);
  if (name == "time") return ParseTime(value, &o->localTime);
  if (name == "out") return !(o->out = value).empty();
  if (name == "args") return (o->args = value), true;
  if (name == "bpp") {
    if (!ParseUnsigned(value, 32, &n) || n == 0) return false;
    o->bitsPerPixel = static_cast<int>(n);
    return true;
  }
  if (name == "tick") {
    if (!ParseUnsigned(value, 0xFFFFFFFFul, &n)) return false;
    o->startTick = static_cast<DWORD>(n);
    return true;
  }
  if (name == "settings") {
    if (!ParseUnsigned(value, 0xFF, &n)) return false;
    o->settings = static_cast<unsigned>(n);
    o->haveSettings = true;
    return true;
  }
  if (name == "frames") {
    if (!ParseUnsigned(value, 100000, &n) || n == 0) return false;
    o->frames = static_cast<int>(n);
    return true;
  }
  return false;
}

// A settings folder of the run's own, so that no user's file is read or changed.
class TemporaryConfigHome {
 public:
  bool make(const Options& o) {
    char pattern[] = "/tmp/brovelin-snapshot-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    if (!o.haveSettings) return true;
    FILE* f = std::fopen(settingsPath().c_str(), "wb");
    if (!f) return false;
    const unsigned char byte = static_cast<unsigned char>(o.settings);
    const bool written = std::fwrite(&byte, 1, 1, f) == 1;
    return std::fclose(f) == 0 && written;
  }
  ~TemporaryConfigHome() {
    if (dir_.empty()) return;
    std::remove(settingsPath().c_str());
    rmdir(dir_.c_str());
  }

 private:
  std::string settingsPath() const { return dir_ + "/Brovelin.ini"; }
  std::string dir_;
};

struct Capture {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
};

bool IsBarePreviewSwitch(const std::string& args) {
  return args == "/p" || args == "/P" || args == "/l" || args == "/L";
}

// A control's dialog: the window itself once it is no child.
HWND TopLevelOf(HWND window) {
  while (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
    window = GetParent(window);
  return window;
}

// The window whose pixels the picture shows: the foreign preview window when
// there is one, else the saver window, else the foreground window (a dialog).
headless::NativeId CaptureTarget(headless::NativeId preview) {
  if (preview) return preview;
  if (hostState.saverWindow && IsWindow(hostState.saverWindow))
    return reinterpret_cast<headless::NativeId>(hostState.saverWindow);
  return reinterpret_cast<headless::NativeId>(TopLevelOf(GetForegroundWindow()));
}

int Run(const Options& o) {
  TemporaryConfigHome home;
  if (!home.make(o)) {
    std::fprintf(stderr, "snapshot: cannot prepare a temporary settings folder\n");
    return 1;
  }
  const DWORD captureAfter = (o.frames - 1) * kFramePeriodMs + kFramePeriodMs / 2;
  headless::Config config;
  config.screenWidth = o.screenWidth;
  config.screenHeight = o.screenHeight;
  config.bitsPerPixel = o.bitsPerPixel;
  config.startTick = o.startTick;
  config.localTime = o.localTime;
  config.runLimitMs = captureAfter + 200;
  headless::Simulator& sim = headless::Install(config);

  headless::NativeId preview = 0;
  std::string args = o.args;
  if (o.previewWidth > 0) {
    preview = sim.createForeign("PreviewHost", "Preview", {0, 0, o.previewWidth, o.previewHeight});
    if (IsBarePreviewSwitch(args)) {
      args += ' ';
      args += std::to_string(preview);
    }
  }

  Capture capture;
  const DWORD captureTick = o.startTick + captureAfter;
  sim.at(captureTick, [&] {
    capture.pixels = sim.pixels(CaptureTarget(preview), &capture.width, &capture.height);
  });
  sim.keyDown(captureTick + 1, VK_ESCAPE);  // ends the full screen and the dialog

  std::vector<char> text(args.begin(), args.end());
  text.push_back('\0');
  SaverMain(GetModuleHandleA(nullptr), text.data());

  std::string error;
  if (!WritePng(o.out, capture.pixels, capture.width, capture.height, &error)) {
    std::fprintf(stderr, "snapshot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (!ParseOption(argv[i], &options)) {
      std::fprintf(stderr, "snapshot: cannot understand %s\n", argv[i]);
      return 2;
    }
  }
  if (options.out.empty()) {
    std::fprintf(stderr,
                 "usage: snapshot --out=PATH [--screen=WxH] [--bpp=N] [--time=HH:MM:SS] "
                 "[--tick=T] [--settings=BYTE] [--frames=N] [--args=TEXT] [--preview=WxH]\n");
    return 2;
  }
  return Run(options);
}
