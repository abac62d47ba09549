// The extrude tool over a large selection: 10^3 squares 1 m wide on a 32 x 32 grid, either their
// double-sided regions or the rectangles themselves selected at once and extruded by 3 m with one
// typed height, the undo step closed and the new regions rebuilt as the editor does after the
// operation; then the undo and the redo of it (milliseconds each, as counters). No OpenGL is
// involved. Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "document/root.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "tools/extrude_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A document of `count` squares (rectangles, with a region over each when `faces`), the regions
// or else the rectangles selected, the extrude tool current.
std::unique_ptr<TRootGL> SelectedSquares(std::size_t count, bool faces) {
  auto root = std::make_unique<TRootGL>(nullptr, "");
  TGLObjectList regions;
  for (std::size_t i = 0; i < count; ++i) {
    const float x = float(i % 32) * 1.5f, y = float(i / 32) * 1.5f;
    auto rect = TRectGL::New();
    std::vector<std::unique_ptr<TVertexGL>> nodes;
    for (const TV3f p :
         {TV3f{x, y, 0}, TV3f{x + 1, y, 0}, TV3f{x + 1, y + 1, 0}, TV3f{x, y + 1, 0}}) {
      nodes.push_back(std::make_unique<TVertexGL>(p));
      rect->AddNode(nodes.back().get());
    }
    TLineGL* line = root->Lines().Add(std::move(rect), root->Nodes(), std::move(nodes));
    if (!faces) {
      regions.push_back(line);
      continue;
    }
    TContourGL* region = root->Meshes().MakeRegion({line});
    region->SetDoubleSided(true);
    regions.push_back(region);
  }
  root->CommitStep();
  root->SelectManager().AddObjects(regions);
  root->SetToolFactory(MakeTool);
  root->SetToolId(kToolExtrude);
  root->RecreateTool();
  return root;
}

// range(1): 1 the squares' regions are selected, 0 the rectangles themselves (each then gets
// its bottom face triangulated too).
void BM_ExtrudeSelectedSquares(benchmark::State& state) {
  const std::size_t count = std::size_t(state.range(0));
  const bool faces = state.range(1) != 0;
  double extrude = 0, undo = 0, redo = 0;
  for (auto _ : state) {
    std::unique_ptr<TRootGL> root = SelectedSquares(count, faces);
    auto& tool = *static_cast<TExtrudeTool*>(root->Tool());
    if (tool.Targets().size() != count) state.SkipWithError("not every square is a target");
    TExtrudeTool::Height() = 3.0f;
    const Clock::time_point t0 = Clock::now();
    const TExtrusionResult made = tool.Create();
    const Clock::time_point t1 = Clock::now();
    root->Undo();
    const Clock::time_point t2 = Clock::now();
    root->Redo();
    const Clock::time_point t3 = Clock::now();
    if (made.Sides.size() != count || root->Meshes().Count() != 3 * count)
      state.SkipWithError("the extrusion did not make a box of every square");
    extrude += Ms(t1 - t0);
    undo += Ms(t2 - t1);
    redo += Ms(t3 - t2);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    root->SetToolId(0);
    root->RecreateTool();
  }
  const double n = double(state.iterations());
  state.counters["extrude_ms"] = extrude / n;
  state.counters["undo_ms"] = undo / n;
  state.counters["redo_ms"] = redo / n;
}
BENCHMARK(BM_ExtrudeSelectedSquares)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessane
