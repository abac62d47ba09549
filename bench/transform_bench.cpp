// The move tool over large selections in the off-screen 1920 x 1080 frame (Mesa's software
// rasteriser), lines of two nodes each scattered over a 100 m square seen from above: applying
// one move to 10^5 selected lines, and the undo and redo of that move (milliseconds each, as
// counters); and the preview while 10^4 selected lines of a 10^5-line scene are dragged: one
// pointer move and one fast paint per frame. Run a Release build for figures.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_scenes.h"
#include "document/root.h"
#include "scene/lines.h"
#include "tools/move_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

using bench::kHeight;
using bench::kWidth;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The first `count` lines selected and the move tool current.
TMoveTool& MoveToolOver(TRootGL& root, std::size_t count) {
  TGLObjectList lines;
  for (std::size_t i = 0; i < count && i < root.Lines().Count(); ++i)
    lines.push_back(root.Lines().Items(i));
  root.SelectManager().ClearSelection();
  root.SelectManager().AddObjects(lines);
  root.SetToolFactory(MakeTool);
  root.SetToolId(kToolMove);
  root.RecreateTool();
  return *static_cast<TMoveTool*>(root.Tool());
}

void EndTool(TRootGL& root) {
  root.SetToolId(0);
  root.RecreateTool();
  root.SelectManager().ClearSelection();
  root.CommitStep();
}

void BM_MoveUndoRedo(benchmark::State& state) {
  TRootGL& root = bench::ScatteredLines(100'000);
  const std::size_t count = std::size_t(state.range(0));
  double move = 0, undo = 0, redo = 0;
  for (auto _ : state) {
    // The full paint that follows every operation in the editor (untimed): it also ends the
    // change pass, so the nodes move again.
    root.RenderFull(TCameraGL::kDefaultDpi);
    root.AfterPaint();
    TMoveTool& tool = MoveToolOver(root, count);
    tool.Matrix = TM44f::Identity();
    tool.Matrix.m[3][0] = 0.25f;
    tool.Matrix.m[3][1] = -0.125f;
    const TV3f first = root.Lines().Items(count - 1)->NodePos(0);
    state.counters["selected"] = double(root.SelectManager().Selection().ChosenCount());
    const Clock::time_point t0 = Clock::now();
    tool.Apply();
    const Clock::time_point t1 = Clock::now();
    if (root.Lines().Items(count - 1)->NodePos(0).x != first.x + 0.25f)
      state.SkipWithError(("the move did not reach the last line; selected " +
                           std::to_string(root.SelectManager().Selection().size()))
                              .c_str());
    root.Undo();
    const Clock::time_point t2 = Clock::now();
    const bool restored = root.Lines().Items(count - 1)->NodePos(0).x == first.x;
    root.Redo();
    const Clock::time_point t3 = Clock::now();
    if (!restored) state.SkipWithError("undo did not bring the last line back");
    move += Ms(t1 - t0);
    undo += Ms(t2 - t1);
    redo += Ms(t3 - t2);
    state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    EndTool(root);
  }
  const double n = double(state.iterations());
  state.counters["move_ms"] = move / n;
  state.counters["undo_ms"] = undo / n;
  state.counters["redo_ms"] = redo / n;
  state.counters["lines"] = double(count);
}

void BM_PreviewWhileDragging(benchmark::State& state) {
  TRootGL& root = bench::ScatteredLines(100'000);
  TMoveTool& tool = MoveToolOver(root, std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);  // the capture the fast paints replay
  root.BuildPickTable();
  root.DefaultPointerMove(kWidth / 2, kHeight / 2);
  tool.Click(TInputEvent{});
  int step = 0;
  for (auto _ : state) {
    const int x = kWidth / 2 + (step++ % 200) - 100;
    tool.MouseMove(x, kHeight / 2 + 40);
    root.RenderFast();
    glFinish();
  }
  if (!tool.Previewing) state.SkipWithError("no preview");
  tool.Cancel();
  EndTool(root);
  state.counters["selected"] = double(state.range(0));
}

BENCHMARK(BM_MoveUndoRedo)
    ->Arg(100'000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PreviewWhileDragging)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessane
