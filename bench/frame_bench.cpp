/*
 * frame_bench.cpp: what one frame costs next to copying its pixels once.
 *
 * The scene is set up on the headless simulator in a window whose procedure is
 * the clock scene's.  ComposeSquare is the composition alone (clear, 64
 * sprites, the masked face, three polygons), Layer/ each of its layers on a
 * square that a whole composition has just left; DrawClockFrame adds the
 * transfer to the window; CopySquarePixels is a memcpy of the square's bytes.
 * Read the ratio of their times from one run.  Between two frames of the
 * real saver the caches go cold, and a frame then costs about in proportion
 * to the instructions it runs: under callgrind, ComposeSquare's count per
 * call is the figure to watch.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/host_state.h"
#include "platform/backend/headless/headless.h"
#include "scene/clock_frame.h"
#include "scene/clock_scene.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSquareBytes = 326 * 326 * 4;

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
    ComposeSquare(time);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSquareBytes);
}
BENCHMARK(ComposeSquareBench)->Name("ComposeSquare");

// Each layer alone, on a square that the full composition keeps realistic.
template <void (*Layer)()>
void LayerBench(benchmark::State& state) {
  SceneWindow();
  SYSTEMTIME time = {2026, 12, 2, 22, 10, 8, 30, 0};
  for (auto _ : state) {
    state.PauseTiming();
    ComposeSquare(time);
    state.ResumeTiming();
    Layer();
    benchmark::ClobberMemory();
  }
}
void Hands() { DrawHands(SYSTEMTIME{2026, 12, 2, 22, 10, 8, 30, 0}); }
BENCHMARK(LayerBench<ClearSquare>)->Name("Layer/Clear");
BENCHMARK(LayerBench<DrawBallLayer>)->Name("Layer/Balls");
BENCHMARK(LayerBench<DrawFaceLayer>)->Name("Layer/Face");
BENCHMARK(LayerBench<Hands>)->Name("Layer/Hands");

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

}  // namespace

BENCHMARK_MAIN();
