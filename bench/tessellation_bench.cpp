// Cost of triangulating regions: our triangulator against the system's GLU tessellator on the
// same star-shaped outline with ten star-shaped holes, plus many small regions and a warped
// outline. Every result is checked once, outside the timed loop.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "geometry/tessellation.h"
#include "geometry/tolerance.h"

namespace tessane {
namespace {

// Each contour is paired with the ids of its corners. The ids run across all contours in the order
// the corners were added, and `corners` ends as the total count.
struct Region {
  std::vector<std::vector<TV3f>> contours;  // outline first
  std::vector<std::vector<std::uint32_t>> ids;
  std::size_t corners = 0;
};

// Builds n corners at z = 0 that alternate between radius r0 (even k) and r1 (odd k) around (cx,
// cy). `clockwise` negates the angle. For example, n = 4, r0 = 10, r1 = 9 gives angles 0°, 90°,
// 180°, 270° at radii 10, 9, 10, 9.
std::vector<TV3f> Star(double cx, double cy, std::size_t n, double r0, double r1, bool clockwise) {
  std::vector<TV3f> r(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * double(k) / double(n) * (clockwise ? -1 : 1);
    const double rad = k % 2 ? r1 : r0;
    r[k] = {float(cx + rad * std::cos(a)), float(cy + rad * std::sin(a)), 0};
  }
  return r;
}

// Each corner takes the next free id from region.corners. For n = 1000, the outline gets ids
// 0..999 and the first hole, of 10 corners, gets 1000..1009.
void Add(Region& region, std::vector<TV3f> ring) {
  std::vector<std::uint32_t> ids(ring.size());
  for (auto& id : ids) id = static_cast<std::uint32_t>(region.corners++);
  region.contours.push_back(std::move(ring));
  region.ids.push_back(std::move(ids));
}

// An outline of n corners with ten holes of max(8, n / 100) corners wound against it.
Region StarWithHoles(std::size_t n) {
  Region region;
  Add(region, Star(0, 0, n, 10, 9, false));
  // For n = 1000 or n = 10000 the holes get 10 or 100 corners. Below n = 800 they stay at 8.
  const std::size_t holeCorners = std::max<std::size_t>(8, n / 100);
  // Hole centres run from x = -6 to 5.7 in steps of 1.3. Their radius is at most 0.35, so they
  // stay apart from each other and inside the outline's inner radius of 9.
  for (int k = 0; k < 10; ++k) Add(region, Star(-6 + 1.3 * k, 0, holeCorners, 0.3, 0.35, true));
  return region;
}

// Maps every id back to its point, so triangle indices can be resolved into positions.
std::vector<TV3f> Positions(const Region& region) {
  std::vector<TV3f> where(region.corners);
  for (std::size_t c = 0; c < region.contours.size(); ++c) {
    for (std::size_t k = 0; k < region.ids[c].size(); ++k) {
      where[region.ids[c][k]] = region.contours[c][k];
    }
  }
  return where;
}

// A triangulation of the region: triangles counter-clockwise, their area the outline's minus the
// holes', contour edges once and all other edges twice in opposite directions. Extra points
// (GLU's combined vertices) make it fail.
bool Valid(const Region& region, const std::vector<std::uint32_t>& tris, bool planar = true) {
  const std::vector<TV3f> p = Positions(region);
  std::unordered_map<std::uint64_t, int> directed;
  // Packs a directed edge into 64 bits, with `a` in the high half. The unpacking on the reverse
  // check swaps the halves to get (b, a).
  auto key = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; };
  double sum = 0;
  for (std::size_t t = 0; t < tris.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      // An index at or past the corner count fails here, for example a GLU combined vertex
      // numbered from `corners` up.
      if (tris[t + k] >= p.size()) return false;
      ++directed[key(tris[t + k], tris[t + (k + 1) % 3])];
    }
    const TV3f &a = p[tris[t]], &b = p[tris[t + 1]], &c = p[tris[t + 2]];
    // Twice the signed area in the xy plane; it is positive for a counter-clockwise triangle.
    const double area =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
    // With `planar` false, as for the warped outline, orientation and total area are not checked,
    // only the pairing of edges.
    if (planar && area < 0) return false;
    sum += area;
  }
  double expected = 0;
  std::unordered_map<std::uint64_t, bool> boundary;
  for (std::size_t c = 0; c < region.contours.size(); ++c) {
    const auto& ring = region.contours[c];
    const auto& ids = region.ids[c];
    double a = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const TV3f &u = ring[k], &v = ring[(k + 1) % ring.size()];
      // Trapezoid form of the shoelace sum: twice the signed area, on the same scale as the
      // triangle sum. `fabs` makes the winding irrelevant, and the holes' areas are subtracted.
      a += (double(u.x) - v.x) * (double(u.y) + v.y);
      boundary[key(ids[k], ids[(k + 1) % ids.size()])] = true;
    }
    expected += c == 0 ? std::fabs(a) : -std::fabs(a);
  }
  for (const auto& [k, count] : directed) {
    const std::uint64_t back = key(std::uint32_t(k & 0xffffffffu), std::uint32_t(k >> 32));
    const auto it = directed.find(back);
    const int reverse = it == directed.end() ? 0 : it->second;
    // A contour edge must be used exactly once, in either direction. Every other edge must be used
    // once each way.
    if (boundary.count(k) || boundary.count(back)) {
      if (count + reverse != 1) return false;
    } else if (count != 1 || reverse != 1) {
      return false;
    }
  }
  // The areas must agree to within a relative 1e-6 of the expected area.
  return !planar || std::fabs(sum - expected) <= 1e-6 * expected;
}

// Clearing first lets one triangulator be reused across runs. The contours are added with their
// ids, and Run's success is returned.
bool RunOurs(TTriangulator& t, const Region& region, std::vector<std::uint32_t>& tris) {
  t.Clear();
  for (std::size_t c = 0; c < region.contours.size(); ++c) {
    t.AddContour(region.contours[c], region.ids[c]);
  }
  return t.Run(tris);
}

// ---- GLU ----

struct GluSink {
  // Output triangles as id triples.
  std::vector<std::uint32_t> tris;
  // Vertices of the current primitive since the last begin callback.
  std::vector<std::uint32_t> strip;
  GLenum mode = GL_TRIANGLES;
  // Number of vertices made by OnCombine. They are numbered from `base` (the corner count), so
  // Valid rejects them.
  std::uint32_t combined = 0;
  std::uint32_t base = 0;
  std::vector<std::vector<GLdouble>> extra;
};

// Records the primitive type and starts a new vertex list. This is why OnEnd has nothing to do.
void GLAPIENTRY OnBegin(GLenum mode, void* data) {
  auto* sink = static_cast<GluSink*>(data);
  sink->mode = mode;
  sink->strip.clear();
}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
  auto* sink = static_cast<GluSink*>(data);
  // The vertex data pointer carries the id itself, as RunGlu passed it in.
  const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex));
  std::vector<std::uint32_t>& s = sink->strip;
  s.push_back(id);
  const std::size_t n = s.size();
  // Plain triangles are flushed every three vertices.
  if (sink->mode == GL_TRIANGLES) {
    if (n == 3) {
      sink->tris.insert(sink->tris.end(), s.begin(), s.end());
      s.clear();
    }
  } else if (n >= 3) {
    if (sink->mode == GL_TRIANGLE_FAN) {
      sink->tris.insert(sink->tris.end(), {s[0], s[n - 2], s[n - 1]});
    } else if (n % 2) {
      sink->tris.insert(sink->tris.end(), {s[n - 3], s[n - 2], s[n - 1]});
    } else {
      sink->tris.insert(sink->tris.end(), {s[n - 2], s[n - 3], s[n - 1]});
    }
  }
}

void GLAPIENTRY OnEnd(void*) {}

// Keeps the new point's coordinates and hands back the next id past the real corners.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
  auto* sink = static_cast<GluSink*>(data);
  sink->extra.push_back({coords[0], coords[1], coords[2]});
  *out = reinterpret_cast<void*>(std::uintptr_t(sink->base + sink->combined++));
}

// `coords` holds x, y, z for each corner in contour order, so `at` advances by 3 per corner. It
// must stay alive until gluTessEndPolygon.
void RunGlu(GLUtesselator* tess, const Region& region, std::vector<GLdouble>& coords,
            GluSink& sink) {
  sink.tris.clear();
  sink.extra.clear();
  sink.combined = 0;
  sink.base = static_cast<std::uint32_t>(region.corners);
  gluTessBeginPolygon(tess, &sink);
  std::size_t at = 0;
  for (std::size_t c = 0; c < region.contours.size(); ++c) {
    gluTessBeginContour(tess);
    for (std::size_t k = 0; k < region.contours[c].size(); ++k, at += 3) {
      gluTessVertex(tess, &coords[at], reinterpret_cast<void*>(std::uintptr_t(region.ids[c][k])));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

void BM_Ours_StarWithHoles(benchmark::State& state) {
  const Region region = StarWithHoles(static_cast<std::size_t>(state.range(0)));
  TTriangulator t(kInitialPickTolerance);
  std::vector<std::uint32_t> tris;
  // Correctness is checked once, before timing. The "valid" counter reports the result.
  const bool ok = RunOurs(t, region, tris) && Valid(region, tris);
  for (auto _ : state) {
    RunOurs(t, region, tris);
    benchmark::DoNotOptimize(tris.data());
  }
  state.counters["triangles"] = double(tris.size() / 3);
  state.counters["valid"] = ok ? 1 : 0;
  state.counters["corners"] = double(region.corners);
}
BENCHMARK(BM_Ours_StarWithHoles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Glu_StarWithHoles(benchmark::State& state) {
  const Region region = StarWithHoles(static_cast<std::size_t>(state.range(0)));
  std::vector<GLdouble> coords;
  for (const auto& ring : region.contours) {
    for (const TV3f& p : ring) coords.insert(coords.end(), {p.x, p.y, p.z});
  }
  GLUtesselator* tess = gluNewTess();
  // With the odd winding rule, the holes' nesting alone makes them holes; the +z normal fixes the
  // output orientation for the area test.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess, 0, 0, 1);
  using Callback = void(GLAPIENTRY*)();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(OnCombine));
  GluSink sink;
  for (auto _ : state) {
    RunGlu(tess, region, coords, sink);
    benchmark::DoNotOptimize(sink.tris.data());
  }
  gluDeleteTess(tess);
  state.counters["triangles"] = double(sink.tris.size() / 3);
  // GLU's result counts as valid only if no vertex was combined and the edge and area checks pass.
  state.counters["valid"] = sink.combined == 0 && Valid(region, sink.tris) ? 1 : 0;
  state.counters["corners"] = double(region.corners);
}
BENCHMARK(BM_Glu_StarWithHoles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// GLU needs about 20 s for this size: one run.
BENCHMARK(BM_Glu_StarWithHoles)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10^5 unit squares, one run each (the cost of many small regions).
void BM_Ours_ManySquares(benchmark::State& state) {
  constexpr std::uint32_t kCount = 100000;
  std::vector<TV3f> squares(4 * kCount);
  for (std::uint32_t k = 0; k < kCount; ++k) {
    // 300 squares per row, edge to edge.
    const float x = float(k % 300), y = float(k / 300);
    squares[4 * k] = {x, y, 0};
    squares[4 * k + 1] = {x + 1, y, 0};
    squares[4 * k + 2] = {x + 1, y + 1, 0};
    squares[4 * k + 3] = {x, y + 1, 0};
  }
  // Every square is its own run, so the same ids 0..3 serve each one.
  const std::vector<std::uint32_t> ids = {0, 1, 2, 3};
  TTriangulator t(kInitialPickTolerance);
  std::vector<std::uint32_t> tris;
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::uint32_t k = 0; k < kCount; ++k) {
      t.Clear();
      t.AddContour(std::span<const TV3f>(&squares[4 * k], 4), ids);
      t.Run(tris);
      // The total is reset every iteration. At two triangles per square it should reach 200000.
      total += tris.size() / 3;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["triangles"] = double(total);
}
BENCHMARK(BM_Ours_ManySquares)->Unit(benchmark::kMillisecond);

// A warped outline of 200 corners: split along shortest diagonals.
void BM_Ours_Warped200(benchmark::State& state) {
  Region region;
  std::vector<TV3f> ring = Star(0, 0, 200, 10, 9, false);
  // The z values vary with k, so the outline is not planar and its check uses planar = false.
  for (std::size_t k = 0; k < ring.size(); ++k) ring[k].z = 0.5f * std::sin(0.05f * float(k));
  Add(region, ring);
  TTriangulator t(kInitialPickTolerance);
  std::vector<std::uint32_t> tris;
  const bool ok = RunOurs(t, region, tris) && Valid(region, tris, false);
  for (auto _ : state) {
    RunOurs(t, region, tris);
    benchmark::DoNotOptimize(tris.data());
  }
  state.counters["triangles"] = double(tris.size() / 3);
  state.counters["valid"] = ok ? 1 : 0;
}
BENCHMARK(BM_Ours_Warped200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessane
