// One pointer move of a drawing tool as the document runs it: snapping (a lookup in the pick
// buffer, candidates of the object under the pointer) and then the tracker's point, over scenes of
// 10^3, 10^4 and 10^5 lines, with the pick buffer built from a settled full paint at 1920 x 1080.
// Also the ID pass with its read-back on its own. Goal: under 50 us per move, flat in the scene.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench_scenes.h"
#include "document/root.h"

namespace tessane {
namespace {

using bench::kHeight;
using bench::kWidth;

// The document with its pick buffer built from a settled full paint.
TRootGL& Document(std::size_t lines) {
  TRootGL& root = bench::ScatteredLines(lines);
  if (root.PickTable().CodedCount() == 0) {
    root.RenderFull(TCameraGL::kDefaultDpi);
    root.BuildPickTable();
    glFinish();
  }
  return root;
}

void BM_PointerMove(benchmark::State& state) {
  TRootGL& root = Document(std::size_t(state.range(0)));
  // A wandering pointer path over the whole view, as a hand moves.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> jitter(-4, 4);
  int x = kWidth / 2, y = kHeight / 2;
  for (auto _ : state) {
    x = std::clamp(x + jitter(random), 1, kWidth - 2);
    y = std::clamp(y + jitter(random), 1, kHeight - 2);
    root.DefaultPointerMove(x, y);
    benchmark::DoNotOptimize(root.Tracer().Current());
  }
  state.counters["lines"] = double(root.Lines().Count());
}

void BM_IdPassAndReadBack(benchmark::State& state) {
  TRootGL& root = Document(std::size_t(state.range(0)));
  for (auto _ : state) {
    root.BuildPickTable();
    glFinish();
  }
  state.counters["lines"] = double(root.Lines().Count());
}

BENCHMARK(BM_PointerMove)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdPassAndReadBack)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessane
