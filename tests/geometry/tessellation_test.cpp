/*
 * Exercises the polygon triangulator through a small harness. Shapes are built as numbered
 * contours, outline first and then holes, with optional split lines given as id pairs. Each shape
 * is fed to TTriangulator, and the index triangles that come back are checked by Valid against the
 * input. Valid checks how often each edge is used, that used split lines appear as edges, and, for
 * planar input, the winding and total area, so most tests need not fix the exact triangles. Cases
 * cover holes and touching nodes, other axis planes, warped outlines, split lines, degenerate
 * input that must end quickly, and random stars with holes.
 */
#include "geometry/tessellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry_test_support.h"

namespace tessane {
namespace {

// Tolerance passed to every triangulator unless a test gives another.
constexpr float kTol = kInitialPickTolerance;

// Points of one ring, each with the id reported for it; an id may repeat where the ring passes
// through one node twice.
struct Contour {
  std::vector<TV3f> points;
  std::vector<std::uint32_t> ids;
};

// Each split is a pair of ids that the triangulator is asked to keep as an edge if it lies inside.
struct Shape {
  std::vector<Contour> contours;  // outline first
  std::vector<std::pair<std::uint32_t, std::uint32_t>> splits;
};

// Gives the contours ids numbered on from 0 across all of them, unless they have ids already.
Shape Numbered(std::vector<std::vector<TV3f>> rings,
               std::vector<std::pair<std::uint32_t, std::uint32_t>> splits = {}) {
  Shape s;
  std::uint32_t next = 0;
  for (auto& ring : rings) {
    Contour c{std::move(ring), {}};
    // Ids run on across rings, so for a 4-point outline the first hole starts at id 4; ids are
    // always assigned here, and tests that need shared ids overwrite them afterwards.
    for (std::size_t k = 0; k < c.points.size(); ++k) c.ids.push_back(next++);
    s.contours.push_back(std::move(c));
  }
  s.splits = std::move(splits);
  return s;
}

// Result of one run: Run's return value, the flat list of index triples and one flag per split
// line.
struct Outcome {
  bool ok = false;
  std::vector<std::uint32_t> triangles;
  std::vector<bool> used;
};

// Contours are added first and then split lines; Run comes next, and SplitLineUsed is read only
// after it.
Outcome Triangulate(const Shape& s, float tol = kTol) {
  TTriangulator t(tol);
  for (const Contour& c : s.contours) t.AddContour(c.points, c.ids);
  for (const auto& [a, b] : s.splits) t.AddSplitLine(a, b);
  Outcome o;
  o.ok = t.Run(o.triangles);
  o.used = t.SplitLineUsed();
  return o;
}

std::vector<TV3f> Ring2(std::initializer_list<std::pair<float, float>> xy) {
  std::vector<TV3f> r;
  for (const auto& [x, y] : xy) r.push_back({x, y, 0});
  return r;
}

// Reversing the point order flips the ring's winding.
std::vector<TV3f> Reversed(std::vector<TV3f> r) { return {r.rbegin(), r.rend()}; }

// A star of n corners around (cx, cy), counter-clockwise from angle 0, with radius r0 at even k
// and r1 at odd k.
std::vector<TV3f> Star(double cx, double cy, std::size_t n, double r0, double r1) {
  std::vector<TV3f> r;
  for (std::size_t k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * double(k) / double(n);
    const double rad = k % 2 ? r1 : r0;
    r.push_back({float(cx + rad * std::cos(a)), float(cy + rad * std::sin(a)), 0});
  }
  return r;
}

// Twice the signed area of abc, taking coordinate u as x and v as y; it is positive for a
// counter-clockwise turn and computed in double to limit cancellation.
double Area2(const TV3f& a, const TV3f& b, const TV3f& c, int u, int v) {
  return (double(b[u]) - a[u]) * (double(c[v]) - a[v]) -
         (double(c[u]) - a[u]) * (double(b[v]) - a[v]);
}

// A fan from the first point gives twice the ring's signed area even for concave rings, since the
// fan triangles outside the ring cancel; rings of fewer than 3 points give 0.
double RingArea2(const Contour& c, int u, int v) {
  double a = 0;
  for (std::size_t k = 1; k + 1 < c.points.size(); ++k) {
    a += Area2(c.points[0], c.points[k], c.points[k + 1], u, v);
  }
  return a;
}

// Checks a result against its input: ids only from the input, every edge of a contour exactly
// once, every other edge exactly twice in opposite directions, used split lines among the edges,
// and, for planar input, every triangle wound like the outline with the areas adding up to the
// outline's minus the holes'.
::testing::AssertionResult Valid(const Shape& s, const Outcome& o, bool planar = true) {
  if (!o.ok) return ::testing::AssertionFailure() << "Run failed";
  if (o.triangles.size() % 3) return ::testing::AssertionFailure() << "not whole triangles";
  // Maps each id to its point; where an id repeats for one node, the points written are the same.
  std::map<std::uint32_t, TV3f> where;
  for (const Contour& c : s.contours) {
    for (std::size_t k = 0; k < c.ids.size(); ++k) where[c.ids[k]] = c.points[k];
  }
  for (std::uint32_t id : o.triangles) {
    if (!where.count(id)) return ::testing::AssertionFailure() << "unknown id " << id;
  }
  // Counts every directed edge a -> b of every triangle, in the order the triangle lists its
  // corners.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
  for (std::size_t t = 0; t < o.triangles.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ++directed[{o.triangles[t + k], o.triangles[t + (k + 1) % 3]}];
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> boundary;
  for (const Contour& c : s.contours) {
    for (std::size_t k = 0; k < c.ids.size(); ++k) {
      const std::uint32_t a = c.ids[k], b = c.ids[(k + 1) % c.ids.size()];
      // Contour edges are kept undirected; an edge from a node to itself, from the same id twice
      // in a row, is skipped.
      if (a != b) boundary.insert({std::min(a, b), std::max(a, b)});
    }
  }
  for (const auto& [e, count] : directed) {
    const auto key = std::make_pair(std::min(e.first, e.second), std::max(e.first, e.second));
    const auto back = directed.find({e.second, e.first});
    const int reverse = back == directed.end() ? 0 : back->second;
    // A contour edge has triangles on one side only, so across both directions it must appear
    // exactly once.
    if (boundary.count(key)) {
      if (count + reverse != 1) {
        return ::testing::AssertionFailure()
               << "contour edge " << e.first << "-" << e.second << " used " << count + reverse;
      }
    } else if (count != 1 || reverse != 1) {
      return ::testing::AssertionFailure() << "inner edge " << e.first << "-" << e.second
                                           << " used " << count << " times, backwards " << reverse;
    }
  }
  // A missing contour edge has no entry in directed, so the loop above cannot catch it and this
  // one does.
  for (const auto& e : boundary) {
    if (!directed.count(e) && !directed.count({e.second, e.first})) {
      return ::testing::AssertionFailure()
             << "contour edge " << e.first << "-" << e.second << " missing";
    }
  }
  // Bounded by both sizes so that a short used vector is never read past its end.
  for (std::size_t k = 0; k < s.splits.size() && k < o.used.size(); ++k) {
    const auto [a, b] = s.splits[k];
    if (o.used[k] && !directed.count({a, b}) && !directed.count({b, a})) {
      return ::testing::AssertionFailure() << "used split line " << a << "-" << b << " missing";
    }
  }
  if (!planar) return ::testing::AssertionSuccess();

  // Project along the outline's dominant normal axis.
  const Contour& outline = s.contours[0];
  TV3d n;
  // The summed cross products of consecutive points give twice the outline's vector area, a normal
  // that holds for concave rings too.
  for (std::size_t k = 0; k < outline.points.size(); ++k) {
    const TV3d p = ToDouble(outline.points[k]);
    const TV3d q = ToDouble(outline.points[(k + 1) % outline.points.size()]);
    n = n + Cross(p, q);
  }
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // The axis where the normal is largest is dropped: z keeps (x, y), y keeps (z, x), x keeps (y,
  // z). Each kept pair is in cyclic order, so the projected area's sign follows the normal.
  const int u = az >= ax && az >= ay ? 0 : (ay >= ax ? 2 : 1);
  const int v = az >= ax && az >= ay ? 1 : (ay >= ax ? 0 : 2);
  const double outer = RingArea2(outline, u, v);
  // The expected area is the outline's less the holes', each taken by absolute value so that hole
  // winding does not matter; scale makes the tolerances relative to the outline's size.
  double expected = std::fabs(outer), scale = expected;
  for (std::size_t c = 1; c < s.contours.size(); ++c) {
    expected -= std::fabs(RingArea2(s.contours[c], u, v));
  }
  double sum = 0;
  for (std::size_t t = 0; t < o.triangles.size(); t += 3) {
    const double a =
        Area2(where[o.triangles[t]], where[o.triangles[t + 1]], where[o.triangles[t + 2]], u, v);
    // A triangle whose signed area has the opposite sign to the outline's is wound the wrong way;
    // the tiny tolerance lets slivers of near-zero area through.
    if (a * outer < -1e-9 * scale) {
      return ::testing::AssertionFailure() << "triangle " << t / 3 << " wound against the outline";
    }
    sum += std::fabs(a);
  }
  // Overlapping triangles or gaps would make the summed absolute areas differ from the expected
  // area.
  if (std::fabs(sum - expected) > 1e-5 * scale) {
    return ::testing::AssertionFailure() << "area " << sum << " instead of " << expected;
  }
  return ::testing::AssertionSuccess();
}

// Moves a ring from the x-y plane into x-z at y = 0.5 for plane 1, or into y-z at x = -3 for plane
// 2; any other value leaves it as it is.
std::vector<TV3f> Lifted(std::vector<TV3f> r, int plane) {
  for (TV3f& p : r) {
    if (plane == 1) p = {p.x, 0.5f, p.y};   // x-z
    if (plane == 2) p = {-3.0f, p.x, p.y};  // y-z
  }
  return r;
}

const std::vector<TV3f> kSquare = Ring2({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
const std::vector<TV3f> kHole = Ring2({{1, 1}, {1, 3}, {3, 3}, {3, 1}});  // clockwise
// An L of area 3 with one reflex corner at (1, 1); its 6 corners give 4 triangles.
const std::vector<TV3f> kL = Ring2({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});

TEST(Triangulator, ConvexQuadrilateralIsFannedFromItsFirstCorner) {
  const Shape quad = Numbered({Ring2({{0, 0}, {3, 0}, {3.5f, 2}, {0, 2}})});
  const Outcome o = Triangulate(quad);
  ASSERT_TRUE(Valid(quad, o));
  // For this convex ring the expected result is the fan 0-1-2, 0-2-3.
  EXPECT_EQ(o.triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

  // Corners off the plane by less than 20 tolerances count as planar: still the fan.
  Shape warped = quad;
  // These corners sit 10 and 8 tolerances off the plane, under the 20 named above.
  warped.contours[0].points[1].z = 10 * kTol;
  warped.contours[0].points[3].z = -8 * kTol;
  EXPECT_EQ(Triangulate(warped).triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

struct Case {
  std::string name;
  Shape shape;
  // -1 leaves the triangle count unchecked.
  int triangles = -1;  // expected count, -1 when not fixed
};

std::vector<Case> PlanarCases() {
  std::vector<TV3f> comb;  // an axis-aligned comb: equal x and y coordinates everywhere
  for (int k = 0; k < 6; ++k) {
    comb.push_back({float(2 * k), 0, 0});
    comb.push_back({float(2 * k + 1), 0, 0});
  }
  comb.push_back({11, 3, 0});
  for (int k = 5; k >= 0; --k) {
    comb.push_back({float(2 * k), 3, 0});
    // The last tooth closes back to the start at (0, 0), so no notch is added for k = 0.
    if (k == 0) break;
    comb.push_back({float(2 * k), 1, 0});
    comb.push_back({float(2 * k - 1), 1, 0});
    comb.push_back({float(2 * k - 1), 3, 0});
  }
  // Every point of a simple ring without holes is a corner of the result, so its n points give n -
  // 2 triangles, the count checked below.
  std::vector<TV3f> runs;  // a rectangle with points along every side
  for (int k = 0; k < 5; ++k) runs.push_back({float(k), 0, 0});
  for (int k = 0; k < 3; ++k) runs.push_back({5, float(k), 0});
  for (int k = 5; k > 0; --k) runs.push_back({float(k), 3, 0});
  for (int k = 3; k > 0; --k) runs.push_back({0, float(k), 0});
  std::vector<TV3f> grid;  // a staircase with collinear steps
  for (int k = 0; k < 4; ++k) {
    grid.push_back({float(k), float(k), 0});
    grid.push_back({float(k + 1), float(k), 0});
  }
  grid.push_back({4, 6, 0});
  grid.push_back({2, 6, 0});
  grid.push_back({0, 6, 0});
  grid.push_back({0, 3, 0});

  // With no added points, n corners and h holes give n + 2h - 2 triangles: 8 + 2 - 2 = 8 for the
  // square with a hole, and 12 + 4 - 2 = 14 for two holes.
  std::vector<Case> cases = {
      {"L", Numbered({kL}), 4},
      {"L clockwise", Numbered({Reversed(kL)}), 4},
      {"square with hole", Numbered({kSquare, kHole}), 8},
      {"hole wound like the outline", Numbered({kSquare, Reversed(kHole)}), 8},
      {"clockwise outline with hole", Numbered({Reversed(kSquare), kHole}), 8},
      {"two holes",
       Numbered({Ring2({{0, 0}, {6, 0}, {6, 3}, {0, 3}}), Ring2({{1, 1}, {1, 2}, {2, 2}, {2, 1}}),
                 Ring2({{4, 1}, {4, 2}, {5, 2}, {5, 1}})}),
       14},
      {"holes on one line", Numbered({Ring2({{0, 0}, {9, 0}, {9, 2}, {0, 2}}),
                                      Ring2({{1, 1}, {2, 1.5f}, {3, 1}, {2, 0.5f}}),
                                      Ring2({{4, 1}, {5, 1.5f}, {6, 1}, {5, 0.5f}}),
                                      Ring2({{7, 1}, {8, 1.5f}, {8.5f, 1}, {8, 0.5f}})})},
      {"comb", Numbered({comb})},
      {"collinear runs", Numbered({runs}), int(runs.size()) - 2},
      {"staircase", Numbered({grid})},
      {"L in x-z", Numbered({Lifted(kL, 1)}), 4},
      {"square with hole in y-z", Numbered({Lifted(kSquare, 2), Lifted(kHole, 2)}), 8},
      {"star with holes", Numbered({Star(0, 0, 2000, 10, 9), Reversed(Star(-3, 0, 40, 1, 1.2)),
                                    Reversed(Star(3, 0, 40, 1, 1.2)), Star(0, 4, 8, 0.5, 0.7)})},
  };
  // A hole touching the outline at a shared corner, and a figure-eight through one node twice.
  Shape touching = Numbered({kSquare, Ring2({{0, 0}, {2, 3}, {3, 2}})});
  // Giving the hole's first point id 0 makes it the same node as the outline's corner (0, 0).
  touching.contours[1].ids[0] = 0;
  cases.push_back({"hole touching the outline", touching});
  Shape holesTouching =
      Numbered({Ring2({{0, 0}, {6, 0}, {6, 3}, {0, 3}}), Ring2({{1, 1}, {1, 2}, {3, 1.5f}}),
                Ring2({{3, 1.5f}, {5, 2}, {5, 1}})});
  // The third ring starts at (3, 1.5) with id 6, the id the second ring's last point has at that
  // same place.
  holesTouching.contours[2].ids[0] = 6;
  cases.push_back({"holes touching each other", holesTouching});
  Shape eight;
  // Id 2 appears twice at (1, 1): the ring passes that node twice, forming two unit squares of 2
  // triangles each.
  eight.contours.push_back({Ring2({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}),
                            {0, 1, 2, 3, 4, 5, 2, 6}});
  cases.push_back({"figure-eight", eight, 4});
  return cases;
}

TEST(Triangulator, PlanarOutlinesGiveValidTriangulations) {
  for (const Case& c : PlanarCases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = Triangulate(c.shape);
    EXPECT_TRUE(Valid(c.shape, o));
    if (c.triangles >= 0) {
      EXPECT_EQ(o.triangles.size(), 3u * std::size_t(c.triangles));
    }
  }
}

TEST(Triangulator, RepeatedCornerMayEndADiagonalAtEitherOccurrence) {
  // Two lobes meeting at node 9: each lobe is concave, so it needs a diagonal from the shared
  // node in both of them.
  Shape s;
  // Both (0, 0) occurrences get id 9, so the ring touches itself there.
  s.contours.push_back(
      {Ring2({{0, 0}, {-2, -2}, {0, -1}, {2, -2}, {0, 0}, {2, 2}, {0, 1}, {-2, 2}}),
       {9, 1, 2, 3, 9, 5, 6, 7}});
  const Outcome o = Triangulate(s);
  ASSERT_TRUE(Valid(s, o));
  std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (std::size_t t = 0; t < o.triangles.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = o.triangles[t + k], b = o.triangles[t + (k + 1) % 3];
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  }
  // In each lobe the only inside diagonal joins the notch corner, (0, -1) or (0, 1), to the shared
  // node.
  EXPECT_TRUE(edges.count({2, 9}));
  EXPECT_TRUE(edges.count({6, 9}));
}

TEST(Triangulator, WarpedOutlinesSplitAlongShortDiagonals) {
  // A roof: the ridge is the shortest diagonal and must become an edge.
  const Shape roof = Numbered({{{0, 0, 0}, {4, 0, 0}, {4, 2, 1}, {4, 4, 0}, {0, 4, 0}, {0, 2, 1}}});
  Outcome o = Triangulate(roof);
  ASSERT_TRUE(Valid(roof, o, false));
  EXPECT_EQ(o.triangles.size(), 12u);
  bool ridge = false;
  for (std::size_t t = 0; t < o.triangles.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = o.triangles[t + k], b = o.triangles[t + (k + 1) % 3];
      ridge = ridge || (a == 2 && b == 5) || (a == 5 && b == 2);
    }
  }
  EXPECT_TRUE(ridge);

  // A saddle of 8 corners and a large warped star take the other paths.
  const Shape saddle = Numbered(
      {{{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 1, -1}, {2, 2, 0}, {1, 2, 1}, {0, 2, 0}, {0, 1, -1}}});
  o = Triangulate(saddle);
  EXPECT_TRUE(Valid(saddle, o, false));
  // 8 corners give 6 triangles, hence 18 indices.
  EXPECT_EQ(o.triangles.size(), 18u);
  for (std::size_t n : {200u, 600u}) {
    std::vector<TV3f> star = Star(0, 0, n, 10, 9);
    // Small z waves lift the star out of its plane while its plan stays simple, so n - 2 triangles
    // are still expected.
    for (std::size_t k = 0; k < star.size(); ++k) star[k].z = 0.5f * std::sin(0.05f * float(k));
    const Shape s = Numbered({star});
    o = Triangulate(s);
    EXPECT_TRUE(Valid(s, o, false)) << n;
    EXPECT_EQ(o.triangles.size(), 3 * (n - 2));
  }
}

TEST(Triangulator, SplitLinesBecomeEdgesWhenTheyLieInside) {
  struct SplitCase {
    std::string name;
    Shape shape;
    std::vector<bool> used;
  };
  const std::vector<TV3f> rect = Ring2({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {2, 2}, {0, 2}});
  const std::vector<TV3f> u =
      Ring2({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  // used holds one flag per split line, in order. An outline edge, a repeat in either direction or
  // an inside diagonal counts as used. A line crossing an earlier one, leaving the shape, running
  // through another corner or naming an unknown id does not.
  const SplitCase cases[] = {
      {"across a rectangle", Numbered({rect}, {{1, 4}}), {true}},
      {"two crossing ones: the second is dropped",
       Numbered({rect}, {{0, 4}, {1, 5}}),
       {true, false}},
      {"along an edge and repeated",
       Numbered({rect}, {{0, 1}, {1, 4}, {4, 1}}),
       {true, true, true}},
      {"to a hole and between holes",
       Numbered({Ring2({{0, 0}, {6, 0}, {6, 3}, {0, 3}}), Ring2({{1, 1}, {1, 2}, {2, 2}, {2, 1}}),
                 Ring2({{4, 1}, {4, 2}, {5, 2}, {5, 1}})},
                {{0, 4}, {7, 8}, {2, 10}}),
       {true, true, true}},
      {"across the notch of a U, or to an unknown id",
       Numbered({u}, {{3, 6}, {0, 99}, {4, 5}}),
       {false, false, true}},
      {"along two edges", Numbered({rect}, {{0, 2}}), {false}},
      {"through a reflex corner",
       Numbered({Ring2({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}})}, {{0, 2}, {1, 3}}),
       {false, true}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Triangulate(c.shape);
    EXPECT_TRUE(Valid(c.shape, o));
    EXPECT_EQ(o.used, c.used);
  }
  // The warped path keeps them too.
  const Shape roof =
      Numbered({{{0, 0, 0}, {4, 0, 0}, {4, 2, 1}, {4, 4, 0}, {0, 4, 0}, {0, 2, 1}}}, {{0, 3}});
  const Outcome o = Triangulate(roof);
  EXPECT_TRUE(Valid(roof, o, false));
  EXPECT_EQ(o.used, std::vector<bool>{true});
}

TEST(Triangulator, DegenerateInputEndsQuicklyWithSomeResult) {
  std::vector<TV3f> backAndForth = Ring2({{0, 0}, {1, 0}, {2, 0}, {1, 0}});
  // Each case has only to end within 5 seconds with Run returning true, whole triangles and known
  // ids; the triangles themselves are not checked.
  const std::pair<std::string, Shape> cases[] = {
      {"two corners", Numbered({Ring2({{0, 0}, {1, 0}})})},
      {"nothing", Shape{}},
      {"collinear", Numbered({Ring2({{0, 0}, {1, 1}, {2, 2}, {3, 3}})})},
      {"zero area", Numbered({backAndForth})},
      {"all one point", Numbered({Ring2({{1, 1}, {1, 1}, {1, 1}, {1, 1}})})},
      {"bow-tie", Numbered({Ring2({{0, 0}, {2, 2}, {2, 0}, {0, 2}})})},
      {"hole outside", Numbered({kSquare, Ring2({{5, 5}, {5, 6}, {6, 6}, {6, 5}})})},
      {"hole crossing the outline", Numbered({kSquare, Ring2({{3, 3}, {3, 5}, {5, 5}, {5, 3}})})},
      {"same ids everywhere", Shape{{{kSquare, {7, 7, 7, 7}}}, {}}},
      {"non-finite", Numbered({Ring2({{0, 0}, {NAN, 0}, {1, INFINITY}, {0, 1}})})},
      {"large bow-tie", Numbered({[] {
         std::vector<TV3f> r = Star(0, 0, 1000, 10, 9);
         // Swapping two corners far apart makes the outline cross itself.
         std::swap(r[10], r[500]);
         return r;
       }()})},
  };
  for (const auto& [name, shape] : cases) {
    SCOPED_TRACE(name);
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Triangulate(shape);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.triangles.size() % 3, 0u);
    std::set<std::uint32_t> ids;
    for (const Contour& c : shape.contours) ids.insert(c.ids.begin(), c.ids.end());
    for (std::uint32_t id : o.triangles) EXPECT_TRUE(ids.count(id)) << id;
  }
  // Two corners give no triangles at all.
  EXPECT_TRUE(Triangulate(Numbered({Ring2({{0, 0}, {1, 0}})})).triangles.empty());

  // Empty holes (too few corners, no area) are left out and the rest is triangulated.
  const Shape empty = Numbered({kSquare, Ring2({{1, 1}, {2, 2}}), Ring2({{1, 1}, {2, 1}, {3, 1}})});
  const Outcome o = Triangulate(empty);
  // Checked against the square alone: any id from the dropped rings would be unknown and make the
  // check fail.
  EXPECT_TRUE(Valid(Numbered({kSquare}), o));
}

TEST(Triangulator, RandomStarsWithHolesAreValid) {
  // A fixed seed keeps every round repeatable.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 150; ++round) {
    // Between 3 and 300 corners.
    const std::size_t n = 3 + rng() % 298;
    // Corners sorted by angle around the origin; with every gap below half a turn the outline is
    // simple, with every gap below a quarter turn it keeps the holes' area inside.
    const bool holes = n >= 6;
    std::vector<double> angles(n);
    // Angles are drawn again until every gap fits, including the wrap from the last angle back to
    // the first.
    for (bool fits = false; !fits;) {
      for (double& a : angles) a = 2 * std::numbers::pi * unit(rng);
      std::sort(angles.begin(), angles.end());
      fits = true;
      for (std::size_t k = 0; k < n; ++k) {
        const double gap =
            k + 1 == n ? angles[0] + 2 * std::numbers::pi - angles[k] : angles[k + 1] - angles[k];
        fits = fits && gap < (holes ? 0.5 : 0.95) * std::numbers::pi;
      }
    }
    std::vector<TV3f> outline;
    for (double a : angles) {
      // Corner radii run from 5 to 10.
      const double r = 5 + 5 * unit(rng);
      outline.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    std::vector<std::vector<TV3f>> rings{outline};
    // Holes in the cells of a small grid around the origin.
    if (holes) {
      for (int cx = -1; cx <= 1; ++cx) {
        for (int cy = -1; cy <= 1; ++cy) {
          // Each of the nine grid cells gets a hole with probability one half.
          if (unit(rng) < 0.5) continue;
          // Hole centres are 1.2 apart and their radii at most 0.5, so holes in neighbouring cells
          // never touch.
          std::vector<TV3f> hole = Star(1.2 * cx, 1.2 * cy, 3 + rng() % 20, 0.2 + 0.3 * unit(rng),
                                        0.1 + 0.4 * unit(rng));
          // Random winding checks that holes are accepted either way round.
          rings.push_back(unit(rng) < 0.5 ? Reversed(hole) : hole);
        }
      }
    }
    const Shape s = Numbered(rings);
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_TRUE(Valid(s, Triangulate(s)));
  }
}

}  // namespace
}  // namespace tessane
