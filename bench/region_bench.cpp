// Regions under load: making N small regions (a grid of unit squares over shared nodes), the full
// paint of a document holding them (off-screen 1920 x 1080, Mesa's software rasteriser), and
// moving one node shared by k regions among 10^5 others, which must cost by k and not by the
// document. Run a Release build for figures.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_scenes.h"
#include "document/root.h"
#include "formats/lit_root.h"
#include "scene/collections.h"
#include "scene/meshes.h"

namespace tessane {
namespace {

// Unit squares in a side x side grid centred on the origin, each a closed line over the grid's
// shared nodes, without regions yet.
void AddGrid(TRootGL& root, int side, std::vector<TLineGL*>& squares) {
  std::vector<TVertexGL*> nodes;
  const float half = float(side) / 2.0f;
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
      nodes.push_back(root.Nodes().Add(
          std::make_unique<TVertexGL>(TV3f{float(x) - half, float(y) - half, 0.0f})));
  auto at = [&](int x, int y) { return nodes[std::size_t(y * (side + 1) + x)]; };
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      auto line = TLineGL::New();
      line->Kind = okClosedLine;
      for (TVertexGL* n : {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)})
        line->AddNode(n);
      squares.push_back(root.Lines().Add(std::move(line)));
    }
}

// A document of side x side regions, built once.
TRootGL& RegionGrid(int side) {
  static std::map<int, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[side];
  if (!slot) {
    bench::Context();
    ResetNameNumbers();
    slot = std::make_unique<TRootGL>(nullptr, "");
    std::vector<TLineGL*> squares;
    AddGrid(*slot, side, squares);
    for (TLineGL* line : squares) slot->Meshes().MakeRegionFromLine(*line);
    slot->CommitStep();
    slot->Camera().SetViewportWidth(bench::kWidth);
    slot->Camera().SetViewportHeight(bench::kHeight);
    slot->Camera().ViewTop();
    slot->Camera().SetScale(float(side) * 1.2f / float(bench::kWidth));
    glViewport(0, 0, bench::kWidth, bench::kHeight);
  }
  return *slot;
}

void BM_MakeRegions(benchmark::State& state) {
  const int side = int(state.range(0));
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<TRootGL>(nullptr, "");
    std::vector<TLineGL*> squares;
    AddGrid(*root, side, squares);
    root->CommitStep();
    state.ResumeTiming();
    for (TLineGL* line : squares) root->Meshes().MakeRegionFromLine(*line);
    root->CommitStep();
    made += squares.size();
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["regions/s"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
}

// Opening a project of side x side regions (and their lines and nodes) into an empty document.
void BM_LoadRegionGrid(benchmark::State& state) {
  const int side = int(state.range(0));
  const std::string path = "/tmp/tessane_region_grid_" + std::to_string(side) + ".lit";
  if (!SaveProject(RegionGrid(side), path).Saved) state.SkipWithError("cannot write the project");
  std::size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<TRootGL>(nullptr, "");
    state.ResumeTiming();
    const TLitLoadReport report = LoadProject(*root, path);
    benchmark::DoNotOptimize(report);
    objects += root->Nodes().Count() + root->Lines().Count() + root->Meshes().Count();
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["objects/s"] = benchmark::Counter(double(objects), benchmark::Counter::kIsRate);
  std::remove(path.c_str());
}

void BM_FullPaintRegions(benchmark::State& state) {
  TRootGL& root = RegionGrid(int(state.range(0)));
  for (auto _ : state) {
    root.RenderFull(TCameraGL::kDefaultDpi);
    glFinish();
  }
  state.counters["regions"] = double(root.Meshes().Count());
}

// k wedges around one hub node, each a closed line hub - rim i - rim i+1, with a region each,
// beside a grid of 10^5 regions. Every iteration moves the hub and closes the step, as a drag of
// the node does: the k regions follow (new normals), nothing else is rebuilt.
void BM_MoveNodeSharedByK(benchmark::State& state) {
  const int k = int(state.range(0));
  auto root = std::make_unique<TRootGL>(nullptr, "");
  std::vector<TLineGL*> squares;
  AddGrid(*root, 316, squares);
  for (TLineGL* line : squares) root->Meshes().MakeRegionFromLine(*line);
  TVertexGL* hub = root->Nodes().Add(std::make_unique<TVertexGL>(TV3f{500, 500, 0}));
  std::vector<TVertexGL*> rim;
  for (int i = 0; i < k; ++i) {
    const double a = 2.0 * 3.14159265358979 * i / k;
    rim.push_back(root->Nodes().Add(std::make_unique<TVertexGL>(
        TV3f{500.0f + 10.0f * float(std::cos(a)), 500.0f + 10.0f * float(std::sin(a)), 0.0f})));
  }
  for (int i = 0; i < k; ++i) {
    auto line = TLineGL::New();
    line->Kind = okClosedLine;
    for (TVertexGL* n : {hub, rim[std::size_t(i)], rim[std::size_t((i + 1) % k)]}) line->AddNode(n);
    root->Meshes().MakeRegionFromLine(*root->Lines().Add(std::move(line)));
  }
  root->CommitStep();
  std::size_t step = 0;
  for (auto _ : state) {
    const float dz = (step++ % 2 == 0) ? 0.5f : 0.0f;
    hub->SetPosition({500.0f, 500.0f, dz});
    root->CommitStep();
    // What a paint does for the objects it drew: their change bits go.
    hub->ChangeFlags = 0;
  }
  state.counters["regions"] = double(root->Meshes().Count());
  state.counters["k"] = double(k);
}

BENCHMARK(BM_MakeRegions)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadRegionGrid)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullPaintRegions)->Arg(316)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveNodeSharedByK)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessane
