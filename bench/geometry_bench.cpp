// Cost of the geometric tests that run for every candidate on every pointer move.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "geometry/intersections.h"
#include "geometry/screen_segments.h"
#include "geometry/tolerance.h"

namespace tessane {
namespace {

// A handful of inputs cycled through, so the branch predictor does not learn one answer.
template <typename T, std::size_t N>
const T& Cycle(const std::array<T, N>& items, std::size_t& i) {
  // Returns the current item and then moves the index on, wrapping at N: with N = 4 and i = 3 it
  // returns items[3] and leaves i at 0. The reference stays valid because every table passed in
  // lives for the whole program.
  const T& item = items[i];
  i = (i + 1) % N;
  return item;
}

struct SegmentPair {
  TV3f p0, p1, q0, q1;
};

// All four pairs meet: an X crossing at (1, 1, 0), the same X shrunk to 0.002 wide, a cross at
// (10, 4, 3), and two tilted segments that meet at (0, 0, 2), halfway along each.
const std::array<SegmentPair, 4> kCrossing = {{
    {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}},
    {{1, 1, 0}, {1.002f, 1.002f, 0}, {1, 1.002f, 0}, {1.002f, 1, 0}},
    {{10, 0, 3}, {10, 8, 3}, {5, 4, 3}, {15, 4, 3}},
    {{-3, -1, 2}, {3, 1, 2}, {0, -5, -1}, {0, 5, 5}},
}};

// All four pairs miss: the X with one segment lifted 1 in z, lines that would meet at (1.5, 1.5)
// beyond both ends, parallel segments 1 apart, and a segment stopping 1 short of the other.
const std::array<SegmentPair, 4> kNotCrossing = {{
    {{0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}},
    {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
    {{10, 0, 3}, {10, 8, 3}, {11, 4, 3}, {15, 4, 3}},
}};

void BM_IntersectSegments3D_Crossing(benchmark::State& state) {
  std::size_t i = 0;
  TV3f hit;
  for (auto _ : state) {
    const SegmentPair& s = Cycle(kCrossing, i);
    // Both the result and `hit` go through DoNotOptimize, so the call cannot be dropped as unused.
    benchmark::DoNotOptimize(IntersectSegments3D(false, s.p0, s.p1, s.q0, s.q1, hit));
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_IntersectSegments3D_Crossing);

void BM_IntersectSegments3D_NotCrossing(benchmark::State& state) {
  std::size_t i = 0;
  TV3f hit;
  for (auto _ : state) {
    const SegmentPair& s = Cycle(kNotCrossing, i);
    benchmark::DoNotOptimize(IntersectSegments3D(false, s.p0, s.p1, s.q0, s.q1, hit));
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_IntersectSegments3D_NotCrossing);

struct PixelSegments {
  TPixel p, q, r, s;
};

// Crossing, beyond Q, touching, shared end, parallel, apart.
const std::array<PixelSegments, 6> kPixelCases = {{
    {{0, 0}, {100, 0}, {50, -50}, {50, 50}},
    {{0, 0}, {100, 40}, {150, -50}, {150, 50}},
    {{0, 0}, {100, 0}, {100, -5}, {100, 5}},
    {{0, 0}, {100, 0}, {100, 0}, {100, 50}},
    {{0, 0}, {100, 0}, {0, 50}, {100, 50}},
    {{0, 0}, {100, 20}, {300, 300}, {350, 280}},
}};

void BM_ScreenSegmentTest(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  std::size_t i = 0;
  TV2f out;
  for (auto _ : state) {
    const PixelSegments& c = Cycle(kPixelCases, i);
    benchmark::DoNotOptimize(ScreenSegmentTest(c.p, c.q, c.r, c.s, mode, out));
    benchmark::DoNotOptimize(out);
  }
}
// DenseRange(0, 3) registers four runs, one for each mode value, each labelled with that mode.
BENCHMARK(BM_ScreenSegmentTest)->DenseRange(0, 3)->ArgName("mode");

struct PointSegment {
  TV3f x, a, b;
};

const std::array<PointSegment, 4> kPointCases = {{
    {{0.5f, 0.5f, 0}, {0, 0, 0}, {1, 1, 0}},
    {{0.5f, 0.50003f, 0}, {0, 0, 0}, {1, 1, 0}},
    {{2, 2, 0}, {0, 0, 0}, {1, 1, 0}},
    {{0.3f, 0.2f, 1.0f}, {0, 0, 0}, {0.6f, 0.4f, 2.0f}},
}};

void BM_PointOnSegment(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const PointSegment& c = Cycle(kPointCases, i);
    benchmark::DoNotOptimize(PointOnSegment(c.x, c.a, c.b));
  }
}
BENCHMARK(BM_PointOnSegment);

void BM_PointOnSegment_AxisPair(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const PointSegment& c = Cycle(kPointCases, i);
    // The same four cases, passing the extra arguments 0 and 1, to compare against the
    // three-argument call.
    benchmark::DoNotOptimize(PointOnSegment(c.x, c.a, c.b, 0, 1));
  }
}
BENCHMARK(BM_PointOnSegment_AxisPair);

void BM_PointsCoincide(benchmark::State& state) {
  // Two of the four points equal `p` exactly. One is 0.00001 off in z and one is 0.1 off in x.
  const std::array<TV3f, 4> points = {{{1, 2, 3}, {1, 2, 3.00001f}, {1.1f, 2, 3}, {1, 2, 3}}};
  std::size_t i = 0;
  const TV3f p{1, 2, 3};
  for (auto _ : state) {
    const TV3f& q = Cycle(points, i);
    benchmark::DoNotOptimize(PointsCoincide(p, q));
  }
}
BENCHMARK(BM_PointsCoincide);

}  // namespace
}  // namespace tessane
