// The pick buffer and snapping under load, in the off-screen context (Mesa's software renderer
// where no graphics card exists): the ID pass with its read-back at 1920 x 1080 over 10^5 lines,
// and FindSnap per pointer move over 10^3, 10^4 and 10^5 lines with the buffer built.
//
// The scene is random segments up to 5 m long (up to 50 pixels) over a 192 m x 108 m top view,
// with their nodes. Run a Release build for figures.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "input/pick_buffer.h"
#include "input/snapping.h"
#include "platform/headless_gl.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/nodes.h"
#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A document of `count` random two-node lines seen from above, 0.1 m to the pixel.
struct PickScene {
  explicit PickScene(std::size_t count) {
    std::string error;
    gl = HeadlessGL::Create(kWidth, kHeight, &error);
    if (gl == nullptr) return;
    camera.SetViewportWidth(kWidth);
    camera.SetViewportHeight(kHeight);
    TViewState top;
    top.Scale = 100.0f / (50.0f * 192.0f);  // 192 m across 1920 pixels
    camera.SetViewState(top);
    camera.SetupProjection(96.0);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(-95.0f, 95.0f), y(-53.0f, 53.0f), d(-2.5f, 2.5f);
    for (std::size_t i = 0; i < count; ++i) {
      const TV3f a{x(random), y(random), 0.0f};
      const TV3f b{a.x + d(random), a.y + d(random), 0.0f};
      std::vector<std::unique_ptr<TVertexGL>> fresh;
      fresh.push_back(std::make_unique<TVertexGL>(a));
      fresh.push_back(std::make_unique<TVertexGL>(b));
      auto line = TLineGL::New();
      line->AddNode(fresh[0].get());
      line->AddNode(fresh[1].get());
      lines.Add(std::move(line), nodes, std::move(fresh));
    }
    table.ReadColourDepth();
  }
  void Build() {
    TPickSources sources;
    sources.Nodes = &nodes;
    sources.Lines = &lines;
    table.Build(sources, camera, kWidth, kHeight, 0);
  }

  std::unique_ptr<HeadlessGL> gl;
  TCameraGL camera;
  TPointsGl nodes;
  TLinesGL lines;
  TSelectTable table;
};

void BM_PickBufferBuild(benchmark::State& state) {
  PickScene scene(static_cast<std::size_t>(state.range(0)));
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  for (auto _ : state) {
    scene.Build();
    benchmark::DoNotOptimize(scene.table.Image().data());
  }
  state.counters["objects"] = static_cast<double>(scene.table.Objects().size());
}
BENCHMARK(BM_PickBufferBuild)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read-back alone, for comparison with the whole pass.
void BM_FrameReadBack(benchmark::State& state) {
  PickScene scene(0);
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  std::vector<std::uint8_t> image(std::size_t(kWidth) * 3 * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (auto _ : state) {
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_FrameReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindSnapPerPointerMove(benchmark::State& state) {
  PickScene scene(static_cast<std::size_t>(state.range(0)));
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  scene.Build();
  TAppOptions options;
  options.Snap = {1, 1, 1, 1, 0, 1, 0, 0};
  TSnapWiring wiring;
  wiring.Picks = &scene.table;
  wiring.Camera = &scene.camera;
  wiring.Options = &options;
  TAssistantCoords snap(wiring);
  // A pointer path of small random steps, as a hand moves the mouse.
  std::mt19937 random(777);
  std::uniform_int_distribution<int> step(-4, 4);
  std::vector<std::pair<int, int>> path;
  int px = kWidth / 2, py = kHeight / 2;
  for (int i = 0; i < 4096; ++i) {
    px = std::clamp(px + step(random), 10, kWidth - 10);
    py = std::clamp(py + step(random), 10, kHeight - 10);
    path.push_back({px, py});
  }
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto [x, y] = path[i++ % path.size()];
    found += snap.FindSnap(x, y) != nullptr;
  }
  state.counters["snapped"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(i));
}
// The same path, but every move asks the pick buffer again (nothing persists): the cost of a move
// onto a new object.
void BM_FindSnapWithLookup(benchmark::State& state) {
  PickScene scene(static_cast<std::size_t>(state.range(0)));
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  scene.Build();
  TAppOptions options;
  options.Snap = {1, 1, 1, 1, 0, 1, 0, 0};
  TSnapWiring wiring;
  wiring.Picks = &scene.table;
  wiring.Camera = &scene.camera;
  wiring.Options = &options;
  TAssistantCoords snap(wiring);
  std::mt19937 random(778);
  std::uniform_int_distribution<int> x(10, kWidth - 10), y(10, kHeight - 10);
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < 4096; ++i) points.push_back({x(random), y(random)});
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const auto [px, py] = points[i++ % points.size()];
    snap.Forget();
    found += snap.FindSnap(px, py) != nullptr;
  }
  state.counters["snapped"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(i));
}
BENCHMARK(BM_FindSnapWithLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FindSnapPerPointerMove)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessane
