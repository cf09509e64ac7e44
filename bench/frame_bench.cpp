/*
 * frame_bench.cpp: what one frame costs next to copying its pixels once.
 *
 * The scene is set up on the headless simulator in a window whose procedure is
 * the clock scene's.  ComposeSquare is the composition alone (clear, 64
 * sprites, the masked face, three polygons) with its pixels made: the raster
 * may keep a frame's drawing until the square is read, so each composition
 * here ends with a read of one pixel of the square, which draws it whole.
 * Layer/ times each layer drawn at once on a square that a whole composition
 * has just left; DrawClockFrame adds the transfer to the window;
 * CopySquarePixels is a memcpy of the square's bytes.
 * The run ends with the ratios of their times beside their goals.  Between
 * two frames of the real saver the caches go cold: the /cold figures time a
 * frame, and each layer in it, after a walk over more memory than the caches
 * hold, which is what a frame costs the saver on X11.  Under callgrind,
 * --frames=N composes N frames and exits, for an instruction count per frame.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "platform/backend/headless/headless.h"
#include "scene/clock_frame.h"
#include "scene/clock_scene.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSquareBytes = 326 * 326 * 4;

// The square's pixels as a reader finds them: whatever the raster put off
// drawing is drawn now.
void MakeSquarePixels() { GetPixel(sceneState.squareSurface.dc, 0, 0); }

void ComposeAndMake(const SYSTEMTIME& time) {
  ComposeSquare(time);
  MakeSquarePixels();
}

// A walk over more memory than the caches hold, as other programs make
// between two frames of the saver.
void ColdenCaches() {
  static std::vector<unsigned char> elsewhere(64 << 20);
  for (size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i] += 1;
  benchmark::ClobberMemory();
}

// One saver-like window with the scene set up in it, for the whole run.
HWND SceneWindow() {
  static HWND window = [] {
    headless::Install(headless::Config());
    hostState.instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ClockSceneProc;
    wc.hInstance = hostState.instance;
    wc.lpszClassName = "BenchScene";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "BenchScene", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                           nullptr, nullptr, hostState.instance, nullptr);
  }();
  return window;
}

void ComposeSquareBench(benchmark::State& state) {
  SceneWindow();
  SYSTEMTIME time = {2026, 12, 2, 22, 10, 8, 30, 0};
  for (auto _ : state) {
    ComposeAndMake(time);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSquareBytes);
}
BENCHMARK(ComposeSquareBench)->Name("ComposeSquare");

void Hands() { DrawHands(SYSTEMTIME{2026, 12, 2, 22, 10, 8, 30, 0}); }
void ClearAndMake() {
  ClearSquare();
  MakeSquarePixels();
}

// Between two frames of the saver other programs run: the square, the face
// and the raster's code are no longer in the caches.  Here every frame
// starts after a walk over more memory than the caches hold.
void ComposeColdSquareBench(benchmark::State& state) {
  SceneWindow();
  SYSTEMTIME time = {2026, 12, 2, 22, 10, 8, 30, 0};
  for (auto _ : state) {
    ColdenCaches();
    const auto start = std::chrono::steady_clock::now();
    ComposeAndMake(time);
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// The same, each layer timed apart within the cold frame, each drawn at
// once: the clear is made before the next layer starts.
template <int Timed>
void ColdLayerBench(benchmark::State& state) {
  SceneWindow();
  static std::vector<unsigned char> elsewhere(64 << 20);
  void (*const layers[])() = {ClearAndMake, DrawBallLayer, DrawFaceLayer, Hands};
  for (auto _ : state) {
    for (size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i] += 1;
    benchmark::ClobberMemory();
    double seconds = 0;
    for (int layer = 0; layer < 4; ++layer) {
      const auto start = std::chrono::steady_clock::now();
      layers[layer]();
      benchmark::ClobberMemory();
      const auto end = std::chrono::steady_clock::now();
      if (layer == Timed) seconds = std::chrono::duration<double>(end - start).count();
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(ComposeColdSquareBench)->Name("ComposeSquare/cold")->UseManualTime()->Iterations(1000);
BENCHMARK(ColdLayerBench<0>)->Name("Layer/Clear/cold")->UseManualTime()->Iterations(1000);
BENCHMARK(ColdLayerBench<1>)->Name("Layer/Balls/cold")->UseManualTime()->Iterations(1000);
BENCHMARK(ColdLayerBench<2>)->Name("Layer/Face/cold")->UseManualTime()->Iterations(1000);
BENCHMARK(ColdLayerBench<3>)->Name("Layer/Hands/cold")->UseManualTime()->Iterations(1000);

// Each layer alone, on a square that the full composition keeps realistic.
// The layer is timed by hand: pausing the benchmark's own timer costs more
// than some layers do.
template <void (*Layer)()>
void LayerBench(benchmark::State& state) {
  SceneWindow();
  SYSTEMTIME time = {2026, 12, 2, 22, 10, 8, 30, 0};
  for (auto _ : state) {
    ComposeAndMake(time);
    const auto start = std::chrono::steady_clock::now();
    Layer();
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(LayerBench<ClearAndMake>)->Name("Layer/Clear")->UseManualTime();
BENCHMARK(LayerBench<DrawBallLayer>)->Name("Layer/Balls")->UseManualTime();
BENCHMARK(LayerBench<DrawFaceLayer>)->Name("Layer/Face")->UseManualTime();
BENCHMARK(LayerBench<Hands>)->Name("Layer/Hands")->UseManualTime();

void DrawClockFrameBench(benchmark::State& state) {
  HWND window = SceneWindow();
  for (auto _ : state) {
    DrawClockFrame(window, FrameKind::TimerTick);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSquareBytes);
}
BENCHMARK(DrawClockFrameBench)->Name("DrawClockFrame");

void CopySquarePixelsBench(benchmark::State& state) {
  std::vector<unsigned char> from(kSquareBytes, 0x5A), to(kSquareBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kSquareBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSquareBytes);
}
BENCHMARK(CopySquarePixelsBench)->Name("CopySquarePixels");

// The copy after the same walk as the cold frames.
void CopyColdSquarePixelsBench(benchmark::State& state) {
  std::vector<unsigned char> from(kSquareBytes, 0x5A), to(kSquareBytes);
  for (auto _ : state) {
    ColdenCaches();
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), kSquareBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(CopyColdSquarePixelsBench)
    ->Name("CopySquarePixels/cold")
    ->UseManualTime()
    ->Iterations(1000);

// frame_bench --frames=N composes N frames and nothing else, for a count of
// instructions under callgrind that divides by a known number of frames.
bool ComposeFramesOnly(int argc, char** argv) {
  constexpr const char kFlag[] = "--frames=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0) continue;
    const int frames = std::atoi(argv[i] + sizeof kFlag - 1);
    SceneWindow();
    SYSTEMTIME time = {2026, 12, 2, 22, 10, 8, 30, 0};
    for (int frame = 0; frame < frames; ++frame) ComposeAndMake(time);
    return true;
  }
  return false;
}

// The console's table, then the ratios the goals are set in, from this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        nanoseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("ComposeSquare", "CopySquarePixels", 1.5);
    ratio("ComposeSquare/cold", "CopySquarePixels/cold", 1.5);
    ratio("Layer/Hands", "CopySquarePixels", 0.3);
  }

 private:
  void ratio(const std::string& what, const std::string& against, double goal) {
    if (!nanoseconds_.count(what) || !nanoseconds_.count(against)) return;
    const double value = nanoseconds_[what] / nanoseconds_[against];
    std::printf("%-16s / %-16s %5.2fx   goal at most %.2fx   %s\n", what.c_str(), against.c_str(),
                value, goal, value <= goal ? "met" : "not met");
  }

  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (ComposeFramesOnly(argc, argv)) return 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
