// Sweeps under load: a profile of 50 nodes carried along a path of 10^4 nodes (a winding path in
// the plane with a rise, so every node mitres), timed three ways: the ring builder alone, a new
// sweep joining a document (rings, quads, normals), and the rebuild after one path node moved
// (the regeneration pass of the document, as after a drag). Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "document/command_scope.h"
#include "document/root.h"
#include "scene/collections.h"
#include "scene/sweeps.h"

namespace tessane {
namespace {

constexpr int kPathNodes = 10000;
constexpr int kProfileNodes = 50;

std::vector<TV3f> PathPoints() {
  std::vector<TV3f> points;
  for (int i = 0; i < kPathNodes; ++i) {
    const double a = double(i) * 0.01;
    points.push_back({float(double(i) * 0.05), float(std::sin(a) * 3.0), float(double(i) * 1e-4)});
  }
  return points;
}

// A moulding: a wavy closed outline of 50 nodes in the plane x = 0.
std::vector<TV3f> ProfilePoints() {
  std::vector<TV3f> points;
  for (int j = 0; j < kProfileNodes; ++j) {
    const double a = 2.0 * 3.14159265358979323846 * j / kProfileNodes;
    const double r = 0.05 + 0.01 * std::sin(5.0 * a);
    points.push_back({0.0f, float(r * std::cos(a)), float(r * std::sin(a))});
  }
  return points;
}

TLineGL* AddLine(TRootGL& root, const std::vector<TV3f>& points, std::uint8_t kind) {
  auto line = TLineGL::New();
  line->Kind = kind;
  for (const TV3f& p : points) line->AddNode(root.Nodes().Add(std::make_unique<TVertexGL>(p)));
  return root.Lines().Add(std::move(line));
}

void BM_SweepRings(benchmark::State& state) {
  TSweepInput input;
  input.Path = PathPoints();
  input.Profile = ProfilePoints();
  input.ProfileClosed = true;
  for (auto _ : state) {
    TSweepRings rings = BuildSweepRings(input);
    benchmark::DoNotOptimize(rings.Points.data());
  }
  state.counters["vertices"] = double(kPathNodes) * kProfileNodes;
}
BENCHMARK(BM_SweepRings)->Unit(benchmark::kMillisecond);

void BM_SweepBuild(benchmark::State& state) {
  TRootGL root(nullptr, "");
  TLineGL* path = AddLine(root, PathPoints(), okOpenLine);
  TLineGL* profile = AddLine(root, ProfilePoints(), okClosedLine);
  root.CommitStep();
  for (auto _ : state) {
    std::unique_ptr<TLoftGL> sweep = BuildSweep(*path, *profile);
    benchmark::DoNotOptimize(sweep->FaceCount());
  }
  state.counters["quads"] = double(kPathNodes - 1) * kProfileNodes;
}
BENCHMARK(BM_SweepBuild)->Unit(benchmark::kMillisecond);

void BM_SweepRebuildAfterNodeMove(benchmark::State& state) {
  TRootGL root(nullptr, "");
  TLineGL* path = AddLine(root, PathPoints(), okOpenLine);
  TLineGL* profile = AddLine(root, ProfilePoints(), okClosedLine);
  {
    TCommandScope scope(root, TLastCommand::ToolOperation);
    root.Meshes().Add(BuildSweep(*path, *profile));
  }
  TVertexGL* node = path->NodeAt(kPathNodes / 2);
  float dz = 0.01f;
  for (auto _ : state) {
    // The move and the regeneration it causes, closed as one step (as a drag's end does).
    TCommandScope scope(root, TLastCommand::ToolOperation);
    node->SetPosition(node->Position() + TV3f{0, 0, dz});
    dz = -dz;
  }
}
BENCHMARK(BM_SweepRebuildAfterNodeMove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessane
