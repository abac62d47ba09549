// Window selection of a whole scene in the off-screen context (Mesa's software renderer where no
// graphics card exists): 10^5 two-node lines over 2 x 10^5 nodes seen from above at 1920 x 1080,
// a left-to-right window around all of them, with completion and commit; and the completion of
// the same picked list alone. Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "input/select_manager.h"
#include "input/selection_marks.h"
#include "platform/headless_gl.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/nodes.h"
#include "view/camera.h"

namespace tessane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Lines on a 400 x 250 grid of cells, each line its own two nodes, inside a 192 m x 108 m view.
struct SelectScene : TSceneContext {
  explicit SelectScene(std::size_t count) {
    std::string error;
    gl = HeadlessGL::Create(kWidth, kHeight, &error);
    if (gl == nullptr) return;
    camera.SetViewportWidth(kWidth);
    camera.SetViewportHeight(kHeight);
    TViewState top;
    top.Scale = 100.0f / (50.0f * 192.0f);
    camera.SetViewState(top);
    camera.SetupProjection(96.0);
    for (std::size_t i = 0; i < count; ++i) {
      const float x = -90.0f + 0.45f * float(i % 400), y = -50.0f + 0.4f * float(i / 400);
      std::vector<std::unique_ptr<TVertexGL>> fresh;
      fresh.push_back(std::make_unique<TVertexGL>(TV3f{x, y, 0}));
      fresh.push_back(std::make_unique<TVertexGL>(TV3f{x + 0.3f, y + 0.2f, 0}));
      auto line = TLineGL::New();
      line->AddNode(fresh[0].get());
      line->AddNode(fresh[1].get());
      lines.Add(std::move(line), nodes, std::move(fresh));
    }
    table.ReadColourDepth();
    TPickSources sources;
    sources.Nodes = &nodes;
    sources.Lines = &lines;
    sources.NodesShown = false;  // as the editor shows a scene: lines, no node points
    table.Build(sources, camera, kWidth, kHeight, 0);
    TSelectWiring wiring;
    wiring.Scene = this;
    wiring.Picks = &table;
    wiring.Camera = &camera;
    manager = std::make_unique<TSelectManager>(std::move(wiring));
  }
  TbaseColl* CollectionOf(TSceneSection section) override {
    switch (section) {
      case TSceneSection::Nodes:
        return &nodes;
      case TSceneSection::Lines:
        return &lines;
      case TSceneSection::Meshes:
        return &meshes;
      case TSceneSection::Composites:
        return &solids;
      default:
        return nullptr;
    }
  }
  const std::vector<TPickAbleObject*>& SelectedObjects() const override {
    return manager->Selection();
  }

  std::unique_ptr<HeadlessGL> gl;
  TCameraGL camera;
  TPointsGl nodes;
  TLinesGL lines;
  TMeshsGL meshes;
  TSolidsGL solids;
  TSelectTable table;
  std::unique_ptr<TSelectManager> manager;
};

void BM_WindowSelectAll(benchmark::State& state) {
  SelectScene scene(static_cast<std::size_t>(state.range(0)));
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  for (auto _ : state) {
    scene.manager->Selection().Mode = 0;
    scene.manager->Pick(2, 2, kWidth - 2, kHeight - 2, 1);
    benchmark::DoNotOptimize(scene.manager->Selection().data());
    state.PauseTiming();
    scene.manager->ClearSelection();
    state.ResumeTiming();
  }
  state.counters["selected"] = static_cast<double>(scene.manager->Selection().size());
  scene.manager->Pick(2, 2, kWidth - 2, kHeight - 2, 1);
  state.counters["selected"] = static_cast<double>(scene.manager->Selection().size());
}
BENCHMARK(BM_WindowSelectAll)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Completion alone: every line picked as chosen, its nodes brought in.
void BM_CompleteAllLines(benchmark::State& state) {
  SelectScene scene(static_cast<std::size_t>(state.range(0)));
  if (scene.gl == nullptr) {
    state.SkipWithError("no off-screen OpenGL context");
    return;
  }
  TGLObjectList list;
  for (auto _ : state) {
    state.PauseTiming();
    list = scene.lines.Objects();
    for (TPickAbleObject* o : list) o->SelMode = kPendingChosen;
    state.ResumeTiming();
    scene.manager->Complete(list);
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    for (TPickAbleObject* o : list) o->SelMode = 0;
    state.ResumeTiming();
  }
  state.counters["listed"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CompleteAllLines)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessane
