// Full and fast paints of the document in an off-screen 1920 x 1080 frame (Mesa's software
// rasteriser): N lines, each over two nodes of its own, scattered over a 100 m square and seen
// from above so that all of them are in view. A full paint draws and captures the scene; a fast
// paint replays the capture and must cost the same whatever the scene holds.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "document/root.h"
#include "platform/headless_gl.h"
#include "scene/object_base.h"
#include "tools/line_tool.h"
#include "tools/tool_factory.h"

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

// One document per scene size, built once and kept for the program's life.
TRootGL& Document(std::size_t lines) {
  static std::map<std::size_t, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[lines];
  if (!slot) {
    Context();
    ResetNameNumbers();
    slot = std::make_unique<TRootGL>(nullptr, "");
    TRootGL& root = *slot;
    std::mt19937 random(7);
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
  }
  return *slot;
}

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
  root.PickTable().ReadColourDepth();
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
