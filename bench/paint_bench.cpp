// Full and fast paints of the document in an off-screen 1920 x 1080 frame (Mesa's software
// rasteriser): N lines, each over two nodes of its own, scattered over a 100 m square and seen
// from above so that all of them are in view. A full paint draws and captures the scene; a fast
// paint replays the capture and must cost the same whatever the scene holds.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "bench_scenes.h"
#include "document/root.h"
#include "tools/line_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

using bench::kHeight;
using bench::kWidth;

TRootGL& Document(std::size_t lines) { return bench::ScatteredLines(lines); }

void BM_FullPaint(benchmark::State& state) {
  TRootGL& root = Document(std::size_t(state.range(0)));
  for (auto _ : state) {
    root.RenderFull(TCameraGL::kDefaultDpi);
    glFinish();
  }
  state.counters["lines"] = double(root.Lines().Count());
  state.counters["nodes"] = double(root.Nodes().Count());
}

void BM_FastPaint(benchmark::State& state) {
  TRootGL& root = Document(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);  // the capture the fast paints replay
  for (auto _ : state) {
    root.RequestRedraw();
    root.RenderFast();
    glFinish();
  }
  state.counters["lines"] = double(root.Lines().Count());
}

// The line tool with one point placed: every pointer move snaps, tracks and repaints fast with
// the rubber band, the track line and the snap markers over the captured scene.
void BM_FastPaintWhileDrawing(benchmark::State& state) {
  TRootGL& root = Document(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);
  root.BuildPickTable();
  root.SetToolFactory(MakeTool);
  root.SetToolId(kToolLine);
  root.RecreateTool();
  root.DefaultPointerMove(kWidth / 2, kHeight / 2);
  auto* tool = static_cast<TLineTool*>(root.Tool());
  tool->PlacePoint();
  int step = 0;
  for (auto _ : state) {
    const int x = kWidth / 2 + (step++ % 200) - 100;
    tool->MouseMove(x, kHeight / 2 + 40);
    root.RenderFast();
    glFinish();
  }
  tool->Cancel();
  root.SetToolId(0);
  root.RecreateTool();
  root.CommitStep();
  state.counters["lines"] = double(root.Lines().Count());
}

BENCHMARK(BM_FullPaint)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastPaint)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastPaintWhileDrawing)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessane
