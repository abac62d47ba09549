// The trim tool's click against a boundary of 10^4 segments in view: a wavy ring of 1 m radius
// around the origin in the default top view (1000 x 800 pixels), crossed by a straight line
// through its middle. A click finds the line's crossings through the grid of the boundary's
// window segments, cuts the line and records the undo step; the undo that puts the line back
// runs outside the timing. Setting the boundary (projecting its nodes and building the grid, once
// per view) is timed on its own. Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "document/root.h"
#include "tools/trim_tool.h"
#include "view/camera.h"

namespace tessane {
namespace {

struct TTrimScene {
  std::unique_ptr<TRootGL> Root;
  TLineGL* Boundary = nullptr;
  TLineGL* Victim = nullptr;
};

TLineGL* AddLine(TRootGL& root, const std::vector<TV3f>& points, std::uint8_t kind) {
  auto line = TLineGL::New();
  std::vector<std::unique_ptr<TVertexGL>> fresh;
  for (const TV3f& p : points) {
    fresh.push_back(std::make_unique<TVertexGL>(p));
    line->AddNode(fresh.back().get());
  }
  line->Kind = kind;
  return root.Lines().Add(std::move(line), root.Nodes(), std::move(fresh));
}

TTrimScene RingScene(std::size_t segments) {
  ResetNameNumbers();
  TTrimScene scene;
  scene.Root = std::make_unique<TRootGL>(nullptr, "");
  TRootGL& root = *scene.Root;
  root.SetRecording(true);
  root.Camera().SetViewportWidth(1000);
  root.Camera().SetViewportHeight(800);
  root.Camera().SetupProjection(96.0);
  std::vector<TV3f> ring;
  for (std::size_t i = 0; i < segments; ++i) {
    const double a = 2.0 * std::numbers::pi * double(i) / double(segments);
    const double r = 1.0 + 0.05 * std::sin(200.0 * a);
    ring.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
  }
  scene.Boundary = AddLine(root, ring, okClosedLine);
  scene.Victim = AddLine(root, {{-1.5f, 0.013f, 0}, {1.5f, 0.013f, 0}}, okOpenLine);
  root.CommitStep();
  return scene;
}

void BM_TrimClick(benchmark::State& state) {
  TTrimScene scene = RingScene(std::size_t(state.range(0)));
  TRootGL& root = *scene.Root;
  TTrimTool tool(root);
  tool.SetBoundary(scene.Boundary);
  float x = 0, y = 0;
  root.Camera().WorldToScreen({0.2f, 0.013f, 0}, x, y);
  std::size_t trimmed = 0;
  for (auto _ : state) {
    if (tool.ApplyAt(*scene.Victim, x, y)) ++trimmed;
    state.PauseTiming();
    root.CommitStep();
    root.Undo();
    state.ResumeTiming();
  }
  state.counters["trimmed"] = double(trimmed);
}
BENCHMARK(BM_TrimClick)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TrimBoundarySetup(benchmark::State& state) {
  TTrimScene scene = RingScene(std::size_t(state.range(0)));
  TTrimBoundary boundary;
  for (auto _ : state)
    benchmark::DoNotOptimize(boundary.SetLine(*scene.Boundary, scene.Root->Camera()));
}
BENCHMARK(BM_TrimBoundarySetup)->Arg(10000)->Unit(benchmark::kMillisecond);

// The crossing search of one click alone.
void BM_TrimCrossings(benchmark::State& state) {
  TTrimScene scene = RingScene(std::size_t(state.range(0)));
  TTrimBoundary boundary;
  boundary.SetLine(*scene.Boundary, scene.Root->Camera());
  for (auto _ : state)
    benchmark::DoNotOptimize(boundary.Crossings(*scene.Victim, scene.Root->Camera()));
}
BENCHMARK(BM_TrimCrossings)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessane
