// One pointer move of a drawing tool as the document runs it: snapping (a lookup in the pick
// buffer, candidates of the object under the pointer) and then the tracker's point, over scenes of
// 10^3, 10^4 and 10^5 lines, with the pick buffer built from a settled full paint at 1920 x 1080.
// Also the ID pass with its read-back on its own. Goal: under 50 us per move, flat in the scene.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "document/root.h"
#include "platform/headless_gl.h"

namespace tessane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

HeadlessGL& Context() {
  static std::unique_ptr<HeadlessGL> gl = [] {
    std::string error;
    auto context = HeadlessGL::Create(kWidth, kHeight, &error);
    if (!context) {
      std::fprintf(stderr, "no OpenGL context: %s\n", error.c_str());
      std::abort();
    }
    return context;
  }();
  return *gl;
}

// Lines of about 1 m scattered over a 100 m square, seen from above, the pick buffer built.
TRootGL& Document(std::size_t lines) {
  static std::map<std::size_t, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[lines];
  if (!slot) {
    Context();
    slot = std::make_unique<TRootGL>(nullptr, "");
    TRootGL& root = *slot;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(-50.0f, 50.0f), step(-1.0f, 1.0f);
    for (std::size_t i = 0; i < lines; ++i) {
      const TV3f a{where(random), where(random), 0.0f};
      const TV3f b{a.x + step(random), a.y + step(random), 0.0f};
      std::vector<std::unique_ptr<TVertexGL>> nodes;
      nodes.push_back(std::make_unique<TVertexGL>(a));
      nodes.push_back(std::make_unique<TVertexGL>(b));
      auto line = TLineGL::New();
      line->AddNode(nodes[0].get());
      line->AddNode(nodes[1].get());
      root.Lines().Add(std::move(line), root.Nodes(), std::move(nodes));
    }
    root.CommitStep();
    root.Camera().SetViewportWidth(kWidth);
    root.Camera().SetViewportHeight(kHeight);
    root.Camera().ViewTop();
    root.Camera().SetScale(0.004f);
    glViewport(0, 0, kWidth, kHeight);
    root.PickTable().ReadColourDepth();
    root.RenderFull(TCameraGL::kDefaultDpi);
    root.BuildPickTable();
    glFinish();
  }
  return *slot;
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
