// The camera's per-pointer-move conversions, one orbit step, and its per-frame projection set-up.
#include <benchmark/benchmark.h>

#include <array>

#include "geometry/tolerance.h"
#include "view/camera.h"

namespace tessane {
namespace {

// An oblique camera over a 1280 x 800 viewport, in either projection.
void Prepare(TCameraGL& camera, bool parallel) {
  camera.SetViewportWidth(1280);
  camera.SetViewportHeight(800);
  camera.SetProjection(parallel);
  camera.SetScale(parallel ? 0.5f : 2.0f);
  camera.SetEye({6, -9, 7});
  camera.SetCentre({0.5f, 0.25f, 0});
  camera.SetupProjection(96);
}

void BM_PickRay(benchmark::State& state) {
  TCameraGL camera;
  Prepare(camera, state.range(0) != 0);
  int x = 0, y = 0;
  for (auto _ : state) {
    TRay ray = camera.PickRay(x, y);
    benchmark::DoNotOptimize(ray);
    x = (x + 7) % 1280;
    y = (y + 3) % 800;
  }
  state.SetLabel(state.range(0) != 0 ? "parallel" : "perspective");
}
BENCHMARK(BM_PickRay)->Arg(1)->Arg(0);

void BM_WorldToScreen(benchmark::State& state) {
  TCameraGL camera;
  Prepare(camera, state.range(0) != 0);
  std::array<TV3f, 64> points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float f = static_cast<float>(i);
    points[i] = {f * 0.37f - 10, f * 0.21f - 6, f * 0.05f};
  }
  std::size_t i = 0;
  for (auto _ : state) {
    float sx = 0, sy = 0;
    bool ok = camera.WorldToScreen(points[i], sx, sy);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(sx);
    benchmark::DoNotOptimize(sy);
    i = (i + 1) & 63;
  }
  state.SetLabel(state.range(0) != 0 ? "parallel" : "perspective");
}
BENCHMARK(BM_WorldToScreen)->Arg(1)->Arg(0);

void BM_SegmentToScreen(benchmark::State& state) {
  TCameraGL camera;
  Prepare(camera, false);
  const TV3f a{-3, -2, 0}, b{4, 30, 2};
  for (auto _ : state) {
    TV2f sa, sb;
    bool ok = camera.SegmentToScreen(a, b, sa, sb);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(sa);
    benchmark::DoNotOptimize(sb);
  }
}
BENCHMARK(BM_SegmentToScreen);

// One move of the orbit tool: two rotations of the eye about the centre, the roll kept stable, the
// axes made orthonormal again, and the change reported. Alternating moves keep the view bounded.
void BM_OrbitStep(benchmark::State& state) {
  TCameraGL camera;
  Prepare(camera, state.range(0) != 0);
  camera.OrbitStart(640, 400);
  int step = 0;
  for (auto _ : state) {
    const int dx = (step & 1) != 0 ? -3 : 3;
    const int dy = (step & 2) != 0 ? -2 : 2;
    camera.OrbitDrag(camera.LastX() + dx, camera.LastY() + dy);
    benchmark::DoNotOptimize(camera.ViewState());
    ++step;
  }
  state.SetLabel(state.range(0) != 0 ? "parallel" : "perspective");
}
BENCHMARK(BM_OrbitStep)->Arg(1)->Arg(0);

void BM_SetupProjection(benchmark::State& state) {
  TCameraGL camera;
  Prepare(camera, state.range(0) != 0);
  for (auto _ : state) {
    bool ok = camera.SetupProjection(96);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(PickTolerance);
  }
  state.SetLabel(state.range(0) != 0 ? "parallel" : "perspective");
}
BENCHMARK(BM_SetupProjection)->Arg(1)->Arg(0);

}  // namespace
}  // namespace tessane
