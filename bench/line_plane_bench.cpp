// The plane of a long line (TLineGL::GetPlane): the plane of its largest triangle, on jittered
// outlines of 64, 256 and 1024 nodes that are not quite flat, on a saddle that is not flat at
// all, and on a line that is straight but for the rounding of its coordinates. Beside it the
// exhaustive walk over every triple that the result must equal. Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "geometry/planes.h"
#include "scene/lines.h"

namespace {

using namespace tessane;

enum Shape { kStar, kSaddle, kStraight };

// A line outside any collection, its nodes jittered in and out of the shape's plane, turned and
// moved away from the origin.
struct Outline {
  Outline(Shape shape, std::size_t n) : line(TLineGL::New()) {
    line->Kind = shape == kStraight ? okOpenLine : okClosedLine;
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = double(i) / double(n);
      const double a = 2 * std::numbers::pi * t;
      TV3d q;
      switch (shape) {
        case kStar: {
          const double r = 2 + 0.8 * std::cos(5 * a) + 0.03 * unit(random);
          q = {r * std::cos(a), r * std::sin(a), 0.05 * unit(random)};
          break;
        }
        case kSaddle:
          q = {2 * std::cos(a), 2 * std::sin(a), 0.6 * std::cos(2 * a) + 0.02 * unit(random)};
          break;
        case kStraight:
          q = {100 * t, 30 * t, -70 * t};
          break;
      }
      const TV3f p = ToFloat(TV3d{q.x * 0.8 - q.z * 0.6 + 40, q.y + 25, q.x * 0.6 + q.z * 0.8});
      nodes.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(nodes.back().get());
    }
  }
  std::vector<std::unique_ptr<TVertexGL>> nodes;
  std::unique_ptr<TLineGL> line;
};

void GetPlane(benchmark::State& state, Shape shape) {
  const Outline outline(shape, static_cast<std::size_t>(state.range(0)));
  TPlane4f plane;
  for (auto _ : state) {
    benchmark::DoNotOptimize(outline.line->GetPlane(plane));
    benchmark::DoNotOptimize(plane);
  }
  state.SetComplexityN(state.range(0));
}

void BM_GetPlaneJitteredStar(benchmark::State& state) { GetPlane(state, kStar); }
void BM_GetPlaneSaddle(benchmark::State& state) { GetPlane(state, kSaddle); }
void BM_GetPlaneStraight(benchmark::State& state) { GetPlane(state, kStraight); }
BENCHMARK(BM_GetPlaneJitteredStar)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPlaneSaddle)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPlaneStraight)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Every triple i < j < k: what the search spares.
void BM_ExhaustiveLargestTriangle(benchmark::State& state) {
  const Outline outline(kStar, static_cast<std::size_t>(state.range(0)));
  std::vector<TV3d> p;
  for (TVertexGL* node : outline.line->Nodes()) p.push_back(ToDouble(node->Position()));
  for (auto _ : state) {
    double best = 0;
    std::size_t bi = 0, bj = 0, bk = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
      for (std::size_t j = i + 1; j < p.size(); ++j)
        for (std::size_t k = j + 1; k < p.size(); ++k)
          if (const double a = Length(Cross(p[j] - p[i], p[k] - p[i])); a > best)
            best = a, bi = i, bj = j, bk = k;
    benchmark::DoNotOptimize(bi + bj + bk);
  }
}
BENCHMARK(BM_ExhaustiveLargestTriangle)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
