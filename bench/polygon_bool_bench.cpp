// Cost of the polygon booleans: our engine against Clipper 1 (a reference here only) on the same
// inputs in the same run, for union, difference and intersection.
//  - circles: two circles of n corners, radius 10 m, centres half a radius apart (two crossings);
//  - stars: two outlines of n corners at radii 9 m and 10 m in turn, offset by (3 m, 1 m), with
//    thousands of crossings.
// Before timing, each benchmark checks that our result area equals Clipper's (Clipper works in
// integers: coordinates are scaled by 10^6).
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/polygon_bool.h"
#include "geometry/tolerance.h"

namespace tessane {
namespace {

struct Operands {
  std::vector<TV3f> a, b;
  std::vector<std::uint32_t> idsA, idsB;
};

std::vector<TV3f> Ring(std::size_t n, double cx, double cy, double r0, double r1) {
  std::vector<TV3f> ring(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double angle = 2 * std::numbers::pi * double(k) / double(n);
    const double r = k % 2 ? r1 : r0;
    ring[k] = {float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle)), 0};
  }
  return ring;
}

Operands Make(bool stars, std::size_t n) {
  Operands o;
  if (stars) {
    o.a = Ring(n, 0, 0, 9, 10);
    o.b = Ring(n, 3, 1, 9, 10);
  } else {
    o.a = Ring(n, 0, 0, 10, 10);
    o.b = Ring(n, 5, 0, 10, 10);
  }
  for (std::uint32_t k = 0; k < n; ++k) o.idsA.push_back(k);
  for (std::uint32_t k = 0; k < n; ++k) o.idsB.push_back(std::uint32_t(n) + k);
  return o;
}

TBoolOperation OpOf(int op) { return static_cast<TBoolOperation>(op); }

ClipperLib::ClipType ClipOf(int op) {
  switch (op) {
    case 1:
      return ClipperLib::ctUnion;
    case 2:
      return ClipperLib::ctDifference;
    default:
      return ClipperLib::ctIntersection;
  }
}

ClipperLib::Path ToPath(const std::vector<TV3f>& ring) {
  ClipperLib::Path path;
  path.reserve(ring.size());
  for (const TV3f& p : ring)
    path.push_back({ClipperLib::cInt(std::llround(double(p.x) * 1e6)),
                    ClipperLib::cInt(std::llround(double(p.y) * 1e6))});
  return path;
}

// Signed area of our results: outlines wound like A count positive, holes negative.
double OurArea(const TPolygonBool& engine, const Operands& o) {
  std::vector<TV3f> where(o.a.size() + o.b.size());
  for (std::size_t k = 0; k < o.a.size(); ++k) where[o.idsA[k]] = o.a[k];
  for (std::size_t k = 0; k < o.b.size(); ++k) where[o.idsB[k]] = o.b[k];
  for (const TBoolCrossing& c : engine.Crossings()) {
    if (where.size() <= c.Id) where.resize(c.Id + 1);
    where[c.Id] = c.Point;
  }
  double sum = 0;
  for (std::size_t r = 0; r < engine.ResultCount(); ++r) {
    const auto ids = engine.Result(r);
    for (std::size_t i = 0, k = ids.size() - 1; i < ids.size(); k = i++)
      sum += double(where[ids[k]].x) * where[ids[i]].y - double(where[ids[i]].x) * where[ids[k]].y;
  }
  return sum / 2;
}

double ClipperArea(const ClipperLib::Paths& paths) {
  double sum = 0;
  for (const ClipperLib::Path& p : paths) sum += ClipperLib::Area(p);
  return sum / 1e12;
}

double ClipperRun(int op, const ClipperLib::Path& a, const ClipperLib::Path& b,
                  ClipperLib::Paths& out) {
  ClipperLib::Clipper clipper;
  clipper.AddPath(a, ClipperLib::ptSubject, true);
  clipper.AddPath(b, ClipperLib::ptClip, true);
  clipper.Execute(ClipOf(op), out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return ClipperArea(out);
}

// Arguments: operation (1 union, 2 difference, 3 intersection), stars (0/1), n.
void BM_Ours(benchmark::State& state) {
  const int op = int(state.range(0));
  const Operands o = Make(state.range(1) != 0, std::size_t(state.range(2)));
  const TBoolOperand a{o.a, o.idsA, true}, b{o.b, o.idsB, true};
  TPolygonBool engine(kInitialPickTolerance);
  if (engine.Run(OpOf(op), a, b) != TBoolOutcome::Done) {
    state.SkipWithError("the engine did not finish");
    return;
  }
  const double ours = OurArea(engine, o);
  ClipperLib::Paths paths;
  const double theirs = ClipperRun(op, ToPath(o.a), ToPath(o.b), paths);
  if (std::fabs(ours - theirs) > 1e-5 * std::fabs(theirs) + 1e-6) {
    state.SkipWithError(
        ("area " + std::to_string(ours) + " against Clipper's " + std::to_string(theirs)).c_str());
    return;
  }
  state.counters["results"] = double(engine.ResultCount());
  state.counters["crossings"] = double(engine.Crossings().size());
  state.counters["area"] = ours;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.Run(OpOf(op), a, b));
    benchmark::ClobberMemory();
  }
}

void BM_Clipper(benchmark::State& state) {
  const int op = int(state.range(0));
  const Operands o = Make(state.range(1) != 0, std::size_t(state.range(2)));
  const ClipperLib::Path a = ToPath(o.a), b = ToPath(o.b);
  ClipperLib::Paths out;
  state.counters["area"] = ClipperRun(op, a, b, out);
  state.counters["results"] = double(out.size());
  for (auto _ : state) {
    ClipperRun(op, a, b, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"op", "stars", "n"});
  for (int op = 1; op <= 3; ++op) {
    for (std::int64_t n : {1000, 10000, 100000}) bench->Args({op, 0, n});
    for (std::int64_t n : {1000, 10000}) bench->Args({op, 1, n});
  }
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Ours)->Apply(Sizes);
BENCHMARK(BM_Clipper)->Apply(Sizes);

}  // namespace
}  // namespace tessane
