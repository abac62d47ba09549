// Full paints of many copies of one group against the same triangles as plain regions, in the
// off-screen 1920 x 1080 frame: a group of 1000 small triangles (regions over closed lines of
// three nodes) and N copies of it placed on a grid, against N x 1000 such regions drawn one by
// one. Copies call the group's display list, so the geometry is sent to OpenGL once.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench_scenes.h"
#include "scene/meshes.h"
#include "scene/solids.h"

namespace tessane {
namespace {

using bench::kHeight;
using bench::kWidth;

constexpr std::size_t kTrianglesPerGroup = 1000;

// A triangle of about 8 cm in a 100 x 10 arrangement inside one 10 m x 1 m cell at (x, y).
TLineGL* Triangle(TRootGL& root, float x, float y, std::size_t i) {
  const float cx = x + 0.1f * float(i % 100), cy = y + 0.1f * float(i / 100);
  std::vector<std::unique_ptr<TVertexGL>> nodes;
  nodes.push_back(std::make_unique<TVertexGL>(TV3f{cx, cy, 0.0f}));
  nodes.push_back(std::make_unique<TVertexGL>(TV3f{cx + 0.08f, cy, 0.0f}));
  nodes.push_back(std::make_unique<TVertexGL>(TV3f{cx, cy + 0.08f, 0.0f}));
  auto line = TLineGL::New();
  line->Kind = okClosedLine;
  for (auto& n : nodes) line->AddNode(n.get());
  return root.Lines().Add(std::move(line), root.Nodes(), std::move(nodes));
}

void View(TRootGL& root) {
  root.CommitStep();
  root.Camera().SetViewportWidth(kWidth);
  root.Camera().SetViewportHeight(kHeight);
  root.Camera().ViewTop();
  root.Camera().SetScale(0.004f);
  glViewport(0, 0, kWidth, kHeight);
  root.PickTable().ReadColourDepth();
}

// Cell k of a grid of 10 m x 1 m cells, 10 across.
float CellX(std::size_t k) { return -50.0f + 10.0f * float(k % 10); }
float CellY(std::size_t k) { return -50.0f + 1.0f * float(k / 10); }

TRootGL& Copies(std::size_t copies) {
  static std::map<std::size_t, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[copies];
  if (slot) return *slot;
  bench::Context();
  ResetNameNumbers();
  slot = std::make_unique<TRootGL>(nullptr, "");
  TRootGL& root = *slot;
  TGLObjectList members;
  for (std::size_t i = 0; i < kTrianglesPerGroup; ++i) {
    TLineGL* line = Triangle(root, 0.0f, 0.0f, i);
    members.push_back(line);
    members.push_back(root.Meshes().MakeRegionFromLine(*line));
  }
  auto group = TGroupGL::New();
  group->SetMembers(std::move(members));
  TPickAbleObject* master = root.Solids().Add(std::move(group));
  for (std::size_t k = 0; k < copies; ++k) {
    auto copy = TProxyGL::New();
    copy->SetMaster(master);
    copy->Matrix.m[3][0] = CellX(k);
    copy->Matrix.m[3][1] = CellY(k);
    root.Solids().Add(std::move(copy));
  }
  // The group itself is hidden: only the copies show.
  root.Solids().Items(0)->StateBits |= 1;
  View(root);
  return root;
}

TRootGL& Plain(std::size_t cells) {
  static std::map<std::size_t, std::unique_ptr<TRootGL>> documents;
  auto& slot = documents[cells];
  if (slot) return *slot;
  bench::Context();
  ResetNameNumbers();
  slot = std::make_unique<TRootGL>(nullptr, "");
  TRootGL& root = *slot;
  for (std::size_t k = 0; k < cells; ++k)
    for (std::size_t i = 0; i < kTrianglesPerGroup; ++i)
      root.Meshes().MakeRegionFromLine(*Triangle(root, CellX(k), CellY(k), i));
  View(root);
  return root;
}

void BM_FullPaintCopiesOfAGroup(benchmark::State& state) {
  TRootGL& root = Copies(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);  // compiles the group's list once
  for (auto _ : state) {
    root.RenderFull(TCameraGL::kDefaultDpi, false);
    glFinish();
  }
  state.counters["copies"] = double(root.Solids().Count() - 1);
  state.counters["triangles"] = double(state.range(0)) * double(kTrianglesPerGroup);
}

void BM_FullPaintPlainRegions(benchmark::State& state) {
  TRootGL& root = Plain(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);
  for (auto _ : state) {
    root.RenderFull(TCameraGL::kDefaultDpi, false);
    glFinish();
  }
  state.counters["regions"] = double(root.Meshes().Count());
  state.counters["triangles"] = double(state.range(0)) * double(kTrianglesPerGroup);
}

// The pick pass after a full paint: every copy drawn in its pick colour (a copy calls its group's
// list of bare geometry), against the regions and lines drawn one by one.
void BM_PickPassCopiesOfAGroup(benchmark::State& state) {
  TRootGL& root = Copies(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);
  for (auto _ : state) {
    root.BuildPickTable();
    glFinish();
  }
  state.counters["triangles"] = double(state.range(0)) * double(kTrianglesPerGroup);
}

void BM_PickPassPlainRegions(benchmark::State& state) {
  TRootGL& root = Plain(std::size_t(state.range(0)));
  root.RenderFull(TCameraGL::kDefaultDpi);
  for (auto _ : state) {
    root.BuildPickTable();
    glFinish();
  }
  state.counters["triangles"] = double(state.range(0)) * double(kTrianglesPerGroup);
}

BENCHMARK(BM_FullPaintCopiesOfAGroup)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintPlainRegions)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPassCopiesOfAGroup)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPassPlainRegions)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessane
