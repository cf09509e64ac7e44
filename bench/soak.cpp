/*
 * soak.cpp: the full-screen saver on the simulator for a long run, two
 * million frames by default, through the real message loop.  Near the start
 * and again near the end it samples the live GDI objects, the heap in use
 * (malloc's own count) and the heap blocks taken per frame over a thousand
 * frames.  A saver that holds up over a night shows the same figures at both
 * ends and no allocation at all in a frame.
 *
 *   soak [FRAMES]    (default 2000000)
 */
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/saver_host.h"
#include "platform/backend/headless/headless.h"
#include "platform/internal.h"
#include "tests/common/allocation_counter.h"

namespace {

constexpr DWORD kFrameMs = 40;
constexpr long kSampleFrames = 1000;
constexpr long kWarmUpFrames = 100;

struct Sample {
  int presents = 0;
  int gdiObjects = 0;
  size_t heapInUse = 0;
  long allocations = 0;  // over kSampleFrames frames
  int presentsCounted = 0;
};

int Presents(headless::Simulator& sim) {
  return sim.presentCount(reinterpret_cast<platform::NativeId>(hostState.saverWindow));
}

// Opens a sample at tick and closes it kSampleFrames frames later.
void ScheduleSample(headless::Simulator& sim, DWORD tick, Sample* sample) {
  sim.at(tick, [&sim, sample] {
    sample->presents = Presents(sim);
    sample->gdiObjects = platform::LiveGdiObjectCount();
    sample->heapInUse = mallinfo2().uordblks;
    allocation_counter::allocations = 0;
    allocation_counter::counting = true;
  });
  sim.at(tick + kSampleFrames * kFrameMs, [&sim, sample] {
    allocation_counter::counting = false;
    sample->allocations = allocation_counter::allocations;
    sample->presentsCounted = Presents(sim) - sample->presents;
  });
}

void Print(const char* when, const Sample& s) {
  std::printf(
      "%-6s frame %9d  GDI objects %3d  heap in use %9zu B  allocations %ld in %d frames (%.4f per "
      "frame)\n",
      when, s.presents, s.gdiObjects, s.heapInUse, s.allocations, s.presentsCounted,
      s.presentsCounted ? double(s.allocations) / s.presentsCounted : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : 2000000;
  if (frames < 2 * (kWarmUpFrames + kSampleFrames)) {
    std::fprintf(stderr, "soak: at least %ld frames\n", 2 * (kWarmUpFrames + kSampleFrames));
    return 2;
  }
  char folder[] = "/tmp/brovelin-soak-XXXXXX";  // no settings file: the defaults
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);

  headless::Config config;
  config.runLimitMs = DWORD((frames + 1000) * kFrameMs);
  headless::Simulator& sim = headless::Install(config);
  const DWORD start = sim.now();
  Sample first, last;
  ScheduleSample(sim, start + DWORD(kWarmUpFrames * kFrameMs), &first);
  ScheduleSample(sim, start + DWORD((frames - kWarmUpFrames - kSampleFrames) * kFrameMs), &last);
  sim.keyDown(start + DWORD(frames * kFrameMs), 'A');

  std::string text = "/s";
  const int code = SaverMain(GetModuleHandleA(nullptr), text.data());
  const int total = Presents(sim);
  rmdir(folder);

  std::printf("soak: %d frames presented on a %dx%d simulated screen, exit code %d\n", total,
              config.screenWidth, config.screenHeight, code);
  Print("start", first);
  Print("end", last);
  std::printf("after  GDI objects %3d  heap in use %9zu B\n", platform::LiveGdiObjectCount(),
              size_t(mallinfo2().uordblks));
  const bool flat = first.gdiObjects == last.gdiObjects && last.allocations == 0 &&
                    first.allocations == 0 && last.heapInUse <= first.heapInUse;
  std::printf("soak: %s\n", flat ? "flat" : "NOT flat");
  return 0;
}
