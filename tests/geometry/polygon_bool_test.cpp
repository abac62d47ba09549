/*
 * Checks TPolygonBool, which combines two outlines by union, intersection, difference or cut. Each
 * operand gives its points with caller-chosen ids, and each result comes back as a list of ids.
 * BoolRun runs one operation and maps every id back to its point, whether it comes from an operand
 * or from a new crossing. That lets results be measured by signed area against A's normal. A table
 * of touching, sharing and nesting cases runs in three placements with A wound both ways. Further
 * tests cover crossing ids, id limits, cleanup after failure and tolerance, and random stars and
 * convex lattice outlines are checked against area identities and a separate convex clipper.
 */
#include "geometry/polygon_bool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry_test_support.h"

namespace tessane {
namespace {

// The model tolerance for every engine here except the narrow one in ToleranceIsAModelDistance.
constexpr float kTol = kInitialPickTolerance;

// A test operand: points and ids in parallel, one id per point, and whether the outline closes
// back to its first point.
struct Outline {
  std::vector<TV3f> points;
  std::vector<std::uint32_t> ids;
  bool closed = true;
  TBoolOperand Operand() const { return {points, ids, closed}; }
};

// Flat outline in the x-y plane, ids from `firstId` on.
Outline Flat(std::vector<TV2f> corners, std::uint32_t firstId, bool closed = true) {
  // Points get z = 0 and consecutive ids, so Flat({...}, 10) with four corners numbers them 10 to
  // 13.
  Outline o;
  o.closed = closed;
  for (const TV2f& c : corners) {
    o.points.push_back({c.x, c.y, 0});
    o.ids.push_back(firstId++);
  }
  return o;
}

// Runs an operation and keeps every point it knows by id, to measure the results.
struct BoolRun {
  TPolygonBool engine{kTol};
  // Maps each id, from either operand or from any crossing, to its point. Newell looks result ids
  // up here, and std::map::at throws for an id that nothing supplied.
  std::map<std::uint32_t, TV3f> where;
  TV3d normal{};
  TBoolOutcome outcome{};

  // Runs op once at construction; the outcome, results and crossings then stay in engine for the
  // checks.
  BoolRun(TBoolOperation op, const Outline& a, const Outline& b) {
    outcome = engine.Run(op, a.Operand(), b.Operand());
    for (std::size_t i = 0; i < a.ids.size(); ++i) where[a.ids[i]] = a.points[i];
    // try_emplace keeps A's point wherever B reuses one of A's ids, as in the
    // side-of-the-same-nodes case.
    for (std::size_t i = 0; i < b.ids.size(); ++i) where.try_emplace(b.ids[i], b.points[i]);
    // Each crossing carries a new id together with its own point, and that point is stored under
    // it.
    for (const TBoolCrossing& c : engine.Crossings()) where[c.Id] = c.Point;
    // A's own unit normal fixes the sign of every area, so a result wound like A counts as
    // positive whichever way A itself is wound.
    normal = Newell(a.ids);
    const double l = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    normal = normal * (1.0 / l);
  }
  // Computes Newell's vector area: half a sum over each side. Its length is the enclosed area and
  // its direction is the normal given by the winding. For kSquare only z gets a term, (2-0)*(2+2)
  // = 8 from the side (2,2)-(0,2), giving (0,0,4).
  TV3d Newell(std::span<const std::uint32_t> ids) const {
    TV3d n{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // The index wraps with %, so the last side closes back to the first id.
      const TV3d p = ToDouble(where.at(ids[i])), q = ToDouble(where.at(ids[(i + 1) % ids.size()]));
      n.x += (p.y - q.y) * (p.z + q.z);
      n.y += (p.z - q.z) * (p.x + q.x);
      n.z += (p.x - q.x) * (p.y + q.y);
    }
    return n * 0.5;
  }
  // Area of result k in A's plane, positive when wound like A.
  double Area(std::size_t k) const {
    const TV3d n = Newell(engine.Result(k));
    return n.x * normal.x + n.y * normal.y + n.z * normal.z;
  }
  double TotalArea() const {
    double sum = 0;
    for (std::size_t k = 0; k < engine.ResultCount(); ++k) sum += Area(k);
    return sum;
  }
  // Sorted ascending, so a table row can list its areas without knowing the engine's result order.
  std::vector<double> Areas() const {
    std::vector<double> out;
    for (std::size_t k = 0; k < engine.ResultCount(); ++k) out.push_back(Area(k));
    std::sort(out.begin(), out.end());
    return out;
  }
  // True when the id appears anywhere in result k, in any position.
  bool Holds(std::size_t k, std::uint32_t id) const {
    const auto r = engine.Result(k);
    return std::find(r.begin(), r.end(), id) != r.end();
  }
};

// A is the 2 by 2 square with ids 0 to 3, wound counter-clockwise about +Z, with area 4.
const Outline kSquare = Flat({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0);

// ---- the table of special positions ----

struct Case {
  std::string name;
  Outline b;
  TBoolOperation op;
  TBoolOutcome outcome;
  std::vector<double> areas;             // of each result, ascending
  std::vector<std::uint32_t> sharedIds;  // ids of the operands that every result must hold
  std::size_t newIds;                    // proper crossings
};

std::vector<Case> Cases() {
  using O = TBoolOperation;
  using R = TBoolOutcome;
  // Every B below is set against kSquare, with ids from 10 on, apart from the two ids reused from
  // A.
  const Outline corner = Flat({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 10);
  const Outline sideSameNodes = [] {
    // B shares A's right side and takes A's ids 1 and 2 for its nodes there, so both operands name
    // the same nodes.
    Outline o = Flat({{2, 0}, {4, 0}, {4, 2}, {2, 2}}, 10);
    o.ids[0] = 1;
    o.ids[3] = 2;
    return o;
  }();
  // The same shared side, but with B's own ids 10 and 13, so only positions tie the operands
  // together.
  const Outline sideSamePlace = Flat({{2, 0}, {4, 0}, {4, 2}, {2, 2}}, 10);
  // B covers x from 1 to 3, so A's bottom and top sides each run along one of B's sides for a
  // length of 1.
  const Outline overlapRun = Flat({{1, 0}, {3, 0}, {3, 2}, {1, 2}}, 10);
  const Outline atCorner = Flat({{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 10);
  const Outline inside = Flat({{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}}, 10);
  const Outline around = Flat({{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}, 10);
  const Outline same = Flat({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 10);
  const Outline sameReversed = Flat({{0, 2}, {2, 2}, {2, 0}, {0, 0}}, 10);
  const Outline apart = Flat({{5, 0}, {6, 0}, {6, 1}, {5, 1}}, 10);
  const Outline cornerClockwise = Flat({{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 10);
  // B's corners with consecutive repeats and with the first point repeated at the end, each under
  // its own id.
  const Outline repeated = Flat({{1, 1}, {1, 1}, {3, 1}, {3, 3}, {3, 3}, {1, 3}, {1, 1}}, 10);
  const Outline across = Flat({{-1, 1}, {3, 1}}, 10, false);
  const Outline partly = Flat({{-1, 1}, {1, 1}}, 10, false);
  const Outline notAcross = Flat({{-1, -1}, {-1, 3}}, 10, false);
  // This open path enters at y = 0.5, leaves on the right, comes back in at y = 1.5 and leaves on
  // the left. That makes four crossings and cuts strips of area 1, 2 and 1.
  const Outline backAndForth = Flat({{-1, 0.5f}, {3, 0.5f}, {3, 1.5f}, {-1, 1.5f}}, 10, false);
  const Outline alongSide = Flat({{-1, 0}, {3, 0}}, 10, false);
  // In the corner rows, B overlaps A in the unit square [1,2]x[1,2]. So the union is 4 + 4 - 1 =
  // 7, the intersection 1 and the difference 3, with crossings at (2,1) and (1,2). B inside A
  // leaves a difference of A plus B wound the other way, areas 4 and -1. Touching only along a
  // side or at a node gives no intersection result.
  return {
      {"corner union", corner, O::Union, R::Done, {7}, {}, 2},
      {"corner intersection", corner, O::Intersection, R::Done, {1}, {}, 2},
      {"corner difference", corner, O::Difference, R::Done, {3}, {}, 2},
      {"clockwise B union", cornerClockwise, O::Union, R::Done, {7}, {}, 2},
      {"B repeats nodes", repeated, O::Union, R::Done, {7}, {}, 2},
      {"side of the same nodes union", sideSameNodes, O::Union, R::Done, {8}, {1, 2}, 0},
      {"side of the same nodes intersection", sideSameNodes, O::Intersection, R::Done, {}, {}, 0},
      {"side of the same nodes difference", sideSameNodes, O::Difference, R::Done, {4}, {1, 2}, 0},
      {"side at the same place union", sideSamePlace, O::Union, R::Done, {8}, {1, 2}, 0},
      {"collinear run union", overlapRun, O::Union, R::Done, {6}, {1, 2, 10, 13}, 0},
      {"collinear run intersection", overlapRun, O::Intersection, R::Done, {2}, {1, 2, 10, 13}, 0},
      {"collinear run difference", overlapRun, O::Difference, R::Done, {2}, {10, 13}, 0},
      {"one node union", atCorner, O::Union, R::Apart, {4, 4}, {}, 0},
      {"one node intersection", atCorner, O::Intersection, R::Apart, {}, {}, 0},
      {"one node difference", atCorner, O::Difference, R::Apart, {4}, {}, 0},
      {"B inside union", inside, O::Union, R::Apart, {4}, {}, 0},
      {"B inside intersection", inside, O::Intersection, R::Apart, {1}, {}, 0},
      {"B inside difference", inside, O::Difference, R::Apart, {-1, 4}, {}, 0},
      {"A inside union", around, O::Union, R::Apart, {16}, {}, 0},
      {"A inside difference", around, O::Difference, R::Apart, {}, {}, 0},
      {"identical union", same, O::Union, R::Done, {4}, {0, 1, 2, 3}, 0},
      {"identical intersection", same, O::Intersection, R::Done, {4}, {0, 1, 2, 3}, 0},
      {"identical difference", same, O::Difference, R::Done, {}, {}, 0},
      {"identical reversed union", sameReversed, O::Union, R::Done, {4}, {0, 1, 2, 3}, 0},
      {"disjoint union", apart, O::Union, R::Apart, {1, 4}, {}, 0},
      {"disjoint intersection", apart, O::Intersection, R::Apart, {}, {}, 0},
      {"disjoint difference", apart, O::Difference, R::Apart, {4}, {}, 0},
      {"cut across", across, O::Cut, R::Done, {2, 2}, {}, 2},
      {"cut partly across", partly, O::Cut, R::Apart, {4}, {0, 1, 2, 3}, 0},
      {"cut not across", notAcross, O::Cut, R::Apart, {4}, {0, 1, 2, 3}, 0},
      {"cut across and back", backAndForth, O::Cut, R::Done, {1, 1, 2}, {}, 4},
      {"cut along a side", alongSide, O::Cut, R::Done, {4}, {0, 1, 2, 3}, 0},
  };
}

// The same cases on the square turned into the x-z plane, onto a tilted wall, and wound the
// other way: the answers must not change.
TV3f Place(const TV3f& p, int placement) {
  switch (placement) {
    case 1:  // x-z plane
      return {p.x, 0, p.y};
    case 2: {  // a wall tilted 30 degrees off the vertical, away from the origin
      // Both placements are rigid: here the x and y axes map to (0.8,0.6,0) and (-0.6s,0.8s,c),
      // which are unit length and perpendicular. So areas and distances, and with them the
      // tolerance, are unchanged.
      const float c = std::cos(0.5236f), s = std::sin(0.5236f);
      return {p.x * 0.8f - p.y * s * 0.6f + 3, p.x * 0.6f + p.y * s * 0.8f - 1, p.y * c + 2};
    }
    default:
      return p;
  }
}

// Reverses points and ids together so each id keeps its point; open outlines are left in order.
Outline Placed(Outline o, int placement, bool reversed) {
  for (TV3f& p : o.points) p = Place(p, placement);
  if (reversed && o.closed) {
    std::reverse(o.points.begin(), o.points.end());
    std::reverse(o.ids.begin(), o.ids.end());
  }
  return o;
}

TEST(PolygonBool, SpecialPositionsInEveryPlacement) {
  for (int placement = 0; placement < 3; ++placement)
    for (bool reversed : {false, true})
      for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name + " placement " + std::to_string(placement) +
                     (reversed ? " A reversed" : ""));
        // Only A is ever reversed; the expected areas stay the same because Area measures against
        // A's own normal.
        BoolRun run(c.op, Placed(kSquare, placement, reversed), Placed(c.b, placement, false));
        ASSERT_EQ(run.outcome, c.outcome);
        const std::vector<double> areas = run.Areas();
        ASSERT_EQ(areas.size(), c.areas.size());
        for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.areas[k], 1e-4);
        // newIds is compared with the number of crossings the engine created.
        EXPECT_EQ(run.engine.Crossings().size(), c.newIds);
        for (std::size_t k = 0; k < run.engine.ResultCount(); ++k) {
          for (std::uint32_t id : c.sharedIds) EXPECT_TRUE(run.Holds(k, id)) << "id " << id;
          const auto r = run.engine.Result(k);
          // A closed result must not repeat its first id at the end.
          EXPECT_NE(r.front(), r.back()) << "first id repeated";
        }
      }
}

TEST(PolygonBool, CrossingsAreSharedAndNewIdsFollowTheCallers) {
  const Outline b = Flat({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 10);
  BoolRun uni(TBoolOperation::Union, kSquare, b);
  BoolRun inter(TBoolOperation::Intersection, kSquare, b);
  ASSERT_EQ(uni.engine.Crossings().size(), 2u);
  // New ids start one above the largest operand id, here B's 13.
  EXPECT_EQ(uni.engine.FirstNewId(), 14u);
  ASSERT_EQ(uni.engine.ResultCount(), 1u);
  // The union holds A's corners 0, 1 and 3, B's 11, 12 and 13, and the two crossings.
  EXPECT_EQ(uni.engine.Result(0).size(), 8u);
  for (const TBoolCrossing& c : uni.engine.Crossings()) {
    EXPECT_GE(c.Id, 14u);
    EXPECT_TRUE(uni.Holds(0, c.Id));
    // Both engines give a crossing the same id, so results of different operations on one pair
    // share those nodes.
    EXPECT_TRUE(inter.Holds(0, c.Id));
  }
  // The crossing on A's right side (2,0)-(2,2) with B's bottom (1,1)-(3,1).
  const auto hit = std::find_if(uni.engine.Crossings().begin(), uni.engine.Crossings().end(),
                                [](const TBoolCrossing& c) { return c.FromA == 1; });
  ASSERT_NE(hit, uni.engine.Crossings().end());
  // A crossing names the end ids of the side it lies on in each operand: A's side 1 to 2 and B's
  // side 10 to 11.
  EXPECT_EQ(hit->ToA, 2u);
  EXPECT_EQ(hit->FromB, 10u);
  EXPECT_EQ(hit->ToB, 11u);
  EXPECT_TRUE(Near(hit->Point, {2, 1, 0}, 1e-6));
  // A single result is not A itself, so a caller keeps it.
  EXPECT_EQ(uni.engine.ResultSameAsA(), 1u);
}

TEST(PolygonBool, LargeIdsAreTheCallersToChoose) {
  Outline a = kSquare, b = Flat({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0);
  for (std::uint32_t& id : a.ids) id += 4000000000u;
  for (std::uint32_t& id : b.ids) id += 3000000000u;
  BoolRun run(TBoolOperation::Union, a, b);
  ASSERT_EQ(run.outcome, TBoolOutcome::Done);
  // 4000000003 is the largest id of either operand, so new ids begin at 4000000004 even though B's
  // ids are lower.
  EXPECT_EQ(run.engine.FirstNewId(), 4000000004u);
  EXPECT_NEAR(run.TotalArea(), 7, 1e-5);
  // Ids up to the largest one leave no room for new ones: a failure, not a wrong answer.
  a.ids[2] = 0xFFFFFFFFu;
  TPolygonBool engine(kTol);
  // 0xFFFFFFFF leaves no id above it for a crossing, so Run fails and keeps no results.
  EXPECT_EQ(engine.Run(TBoolOperation::Union, a.Operand(), b.Operand()), TBoolOutcome::Failed);
  EXPECT_EQ(engine.ResultCount(), 0u);
}

TEST(PolygonBool, OnlyTheResultThatIsAItselfCountsAsA) {
  const Outline same = Flat({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 10);
  BoolRun run(TBoolOperation::Union, kSquare, same);
  ASSERT_EQ(run.engine.ResultCount(), 1u);
  // The test expects 0 when the only result is A's own outline.
  EXPECT_EQ(run.engine.ResultSameAsA(), 0u);
  // B inside A along A's bottom side: the union is A's shape, but with B's nodes spliced into
  // the side it is a different outline.
  const Outline touching = Flat({{0.5f, 0}, {1.5f, 0}, {1, 1}}, 10);
  BoolRun spliced(TBoolOperation::Union, kSquare, touching);
  ASSERT_EQ(spliced.engine.ResultCount(), 1u);
  // The result holds A's four corners plus B's 10 and 11 on the bottom side; B's apex (1,1) lies
  // inside and drops out.
  EXPECT_EQ(spliced.engine.Result(0).size(), 6u);
  // The single result differs from A, so the test expects 1, as for the corner union.
  EXPECT_EQ(spliced.engine.ResultSameAsA(), 1u);
}

TEST(PolygonBool, FailuresLeaveNothingBehind) {
  TPolygonBool engine(kTol);
  const Outline b = Flat({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 10);
  // A successful run comes first, so each failure below must also clear what that run left behind.
  ASSERT_EQ(engine.Run(TBoolOperation::Union, kSquare.Operand(), b.Operand()), TBoolOutcome::Done);
  const Outline line = Flat({{-1, 1}, {3, 1}}, 10, false);
  const Outline flat = Flat({{0, 0}, {1, 0}, {2, 0}}, 20);
  const Outline twoPoints = Flat({{0, 0}, {1, 0}}, 20);
  // Four points but only two distinct positions, so the outline has no area.
  const Outline pointTwice = Flat({{0, 0}, {0, 0}, {0, 0}, {1, 1}}, 20);
  struct Bad {
    const char* name;
    TBoolOperation op;
    const Outline& a;
    const Outline& b;
  } bad[] = {
      {"no operation", TBoolOperation::None, kSquare, b},
      {"open B for a union", TBoolOperation::Union, kSquare, line},
      {"A without area", TBoolOperation::Union, flat, b},
      {"B without area", TBoolOperation::Difference, kSquare, flat},
      {"A of two points", TBoolOperation::Intersection, twoPoints, b},
      {"A of repeated points", TBoolOperation::Union, pointTwice, b},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.name);
    // An open B fails for a union, though Cut accepts one. The other rows lack an operation or an
    // outline with area.
    EXPECT_EQ(engine.Run(c.op, c.a.Operand(), c.b.Operand()), TBoolOutcome::Failed);
    EXPECT_EQ(engine.ResultCount(), 0u);
    EXPECT_TRUE(engine.Crossings().empty());
  }
}

TEST(PolygonBool, OutlinesAtDifferentHeightsDoNotTouch) {
  Outline b = Flat({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 10);
  // B's plane z = 1 is parallel to A's, so nothing touches even though the outlines overlap seen
  // from above.
  for (TV3f& p : b.points) p.z = 1.0f;
  BoolRun run(TBoolOperation::Union, kSquare, b);
  EXPECT_EQ(run.outcome, TBoolOutcome::Apart);
  EXPECT_TRUE(run.engine.Crossings().empty());
}

TEST(PolygonBool, ToleranceIsAModelDistance) {
  // B's corner lies 1e-5 m above A's top side: within a tolerance of 4.3e-5 m it touches the
  // side (A gets B's node; only the crossing of the right side is new); with a tolerance of
  // 1e-6 m B's last side crosses the top side properly just beside it.
  const Outline b = Flat({{1, 2.00001f}, {1, 3}, {3, 3}, {3, 1}}, 10);
  TPolygonBool wide(kTol), narrow(1e-6f);
  // The wide run is only required not to fail; its single crossing is what shows B's corner
  // snapping onto the side.
  ASSERT_NE(wide.Run(TBoolOperation::Union, kSquare.Operand(), b.Operand()), TBoolOutcome::Failed);
  EXPECT_EQ(wide.Crossings().size(), 1u);
  ASSERT_EQ(narrow.Run(TBoolOperation::Union, kSquare.Operand(), b.Operand()), TBoolOutcome::Done);
  EXPECT_EQ(narrow.Crossings().size(), 2u);
}

// ---- random stars against an area oracle ----

Outline Star(std::mt19937& rng, std::uint32_t firstId, float cx, float cy) {
  // Builds a random outline with 3 to 40 corners at equal angle steps around (cx, cy), with radii
  // from 0.5 to 2. Rising angles keep it from crossing itself, and it winds counter-clockwise.
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<float> radius(0.5f, 2.0f);
  const int n = count(rng);
  std::vector<TV2f> corners;
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * std::numbers::pi * k / n;
    const float r = radius(rng);
    corners.push_back({cx + r * static_cast<float>(std::cos(angle)),
                       cy + r * static_cast<float>(std::sin(angle))});
  }
  return Flat(corners, firstId);
}

TEST(PolygonBool, RandomStarsMatchTheAreaOracle) {
  // A fixed seed makes every trial repeatable.
  std::mt19937 rng(1234);
  // Offsets up to 3 against radii up to 2 let B overlap A or lie wholly apart from it.
  std::uniform_real_distribution<float> offset(-3.0f, 3.0f);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Outline a = Star(rng, 0, 0, 0);
    const Outline b = Star(rng, 100, offset(rng), offset(rng));
    BoolRun uni(TBoolOperation::Union, a, b);
    BoolRun inter(TBoolOperation::Intersection, a, b);
    BoolRun diff(TBoolOperation::Difference, a, b);
    // Union with itself yields A's own outline, so A's area is measured by the same Newell sum as
    // the results.
    BoolRun self(TBoolOperation::Union, a, a);  // area of A as the engine measures it
    ASSERT_NE(uni.outcome, TBoolOutcome::Failed);
    ASSERT_NE(inter.outcome, TBoolOutcome::Failed);
    ASSERT_NE(diff.outcome, TBoolOutcome::Failed);
    const double areaA = self.TotalArea();
    Outline bAsA = b;
    BoolRun selfB(TBoolOperation::Union, bAsA, bAsA);
    const double areaB = selfB.TotalArea();
    const double i = inter.TotalArea();
    // Checks inclusion and exclusion: union = A + B - intersection and difference = A -
    // intersection, within a tolerance scaled to the areas.
    EXPECT_NEAR(uni.TotalArea(), areaA + areaB - i, 1e-4 * (areaA + areaB));
    EXPECT_NEAR(diff.TotalArea(), areaA - i, 1e-4 * (areaA + areaB));
    EXPECT_GE(i, -1e-6);
    // A cut along a line that runs left to right (it never crosses itself) divides A into
    // pieces that together are A.
    std::vector<TV2f> cutLine;
    std::uniform_real_distribution<float> height(-2.5f, 2.5f);
    // x runs from -2.5 in steps of 0.7 up to 2.4, giving eight points, each at a random height.
    for (float x = -2.5f; x <= 2.5f; x += 0.7f) cutLine.push_back({x, height(rng)});
    BoolRun cut(TBoolOperation::Cut, a, Flat(cutLine, 200, false));
    ASSERT_NE(cut.outcome, TBoolOutcome::Failed);
    // Whether the line cuts A or misses it, the pieces together must keep A's area.
    EXPECT_NEAR(cut.TotalArea(), areaA, 1e-4 * areaA);
    for (double piece : cut.Areas()) EXPECT_GT(piece, 0);
  }
}

// ---- convex outlines on a coarse lattice: shared corners, corners on sides, common runs ----

std::vector<TV2f> Hull(std::vector<TV2f> pts) {
  // Uses Andrew's monotone chain: sort by x then y, drop duplicates, then build the lower chain
  // left to right and the upper chain right to left. Popping on turn <= 0 also drops collinear
  // points, so the hull is strictly convex and counter-clockwise.
  std::sort(pts.begin(), pts.end(),
            [](const TV2f& p, const TV2f& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() < 3) return {};
  auto turn = [](const TV2f& o, const TV2f& a, const TV2f& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<TV2f> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // i starts one below the last point, which already ends the lower chain; t keeps the upper chain
  // from popping into the lower one.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain ends on the first point again; dropping it leaves each corner once.
  hull.resize(k - 1);
  if (hull.size() < 3) hull.clear();  // collinear points enclose nothing
  return hull;
}

double Area2d(const std::vector<TV2f>& poly) {
  double sum = 0;
  // Shoelace sum with k one step behind i, wrapping from the last point to the first; positive for
  // counter-clockwise outlines.
  for (std::size_t i = 0, k = poly.size() - 1; i < poly.size(); k = i++)
    sum += double(poly[k].x) * poly[i].y - double(poly[i].x) * poly[k].y;
  return sum / 2;
}

// The intersection of two convex outlines by clipping one with each side of the other.
double ConvexIntersectionArea(std::vector<TV2f> subject, const std::vector<TV2f>& clip) {
  // Sutherland–Hodgman clipping: each side of the counter-clockwise clip keeps the part of subject
  // on its left, where side() is non-negative. Clipping stops once nothing is left.
  for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
    const TV2f a = clip[i], b = clip[(i + 1) % clip.size()];
    auto side = [&](const TV2f& p) {
      return double(b.x - a.x) * (p.y - a.y) - double(b.y - a.y) * (p.x - a.x);
    };
    std::vector<TV2f> out;
    for (std::size_t k = 0; k < subject.size(); ++k) {
      const TV2f p = subject[k], q = subject[(k + 1) % subject.size()];
      const double sp = side(p), sq = side(q);
      if (sp >= 0) out.push_back(p);
      // Only a strict change of sign adds a crossing point, at t = sp / (sp - sq); a point exactly
      // on the side was already kept.
      if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
        const double t = sp / (sp - sq);
        out.push_back({float(p.x + t * (q.x - p.x)), float(p.y + t * (q.y - p.y))});
      }
    }
    subject = std::move(out);
  }
  // Fewer than three points left means the overlap has no area.
  return subject.size() < 3 ? 0 : Area2d(subject);
}

TEST(PolygonBool, ConvexLatticeOutlinesMatchClipping) {
  std::mt19937 rng(99);
  // Integer corners from 0 to 5 make shared corners, corners on sides and common runs frequent.
  std::uniform_int_distribution<int> coord(0, 5), count(3, 8);
  int done = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    auto shape = [&] {
      std::vector<TV2f> pts;
      for (int k = count(rng); k > 0; --k) pts.push_back({float(coord(rng)), float(coord(rng))});
      return Hull(pts);
    };
    const std::vector<TV2f> pa = shape(), pb = shape();
    // Hulls of collinear or repeated points come back empty, and the trial is skipped.
    if (pa.empty() || pb.empty()) continue;
    SCOPED_TRACE("trial " + std::to_string(trial));
    const Outline a = Flat(pa, 0), b = Flat(pb, 100);
    const double areaA = Area2d(pa), areaB = Area2d(pb);
    const double i = ConvexIntersectionArea(pa, pb);
    BoolRun uni(TBoolOperation::Union, a, b);
    BoolRun inter(TBoolOperation::Intersection, a, b);
    BoolRun diff(TBoolOperation::Difference, a, b);
    ASSERT_NE(uni.outcome, TBoolOutcome::Failed);
    ASSERT_NE(inter.outcome, TBoolOutcome::Failed);
    ASSERT_NE(diff.outcome, TBoolOutcome::Failed);
    // Counts the trials where the outlines met rather than stayed apart; the count is checked at
    // the end.
    done += uni.outcome == TBoolOutcome::Done;
    // A cut with a closed outline divides A into pieces, none of them empty or turned over.
    BoolRun cut(TBoolOperation::Cut, a, b);
    ASSERT_NE(cut.outcome, TBoolOutcome::Failed);
    // Lattice areas are at most 25, so fixed absolute tolerances are enough.
    EXPECT_NEAR(cut.TotalArea(), areaA, 1e-5);
    for (double piece : cut.Areas()) EXPECT_GT(piece, 0);
    EXPECT_NEAR(inter.TotalArea(), i, 1e-5);
    EXPECT_NEAR(uni.TotalArea(), areaA + areaB - i, 1e-5);
    EXPECT_NEAR(diff.TotalArea(), areaA - i, 1e-5);
    // Every result is a proper outline: no id twice in a row, none repeated at the end.
    for (const BoolRun* run : {&uni, &inter, &diff, &cut})
      for (std::size_t k = 0; k < run->engine.ResultCount(); ++k) {
        const auto r = run->engine.Result(k);
        ASSERT_GE(r.size(), 3u);
        // The index wraps, so the last id must also differ from the first.
        for (std::size_t j = 0; j < r.size(); ++j) EXPECT_NE(r[j], r[(j + 1) % r.size()]);
      }
  }
  EXPECT_GT(done, 100) << "the lattice should make many meeting outlines";
}

}  // namespace
}  // namespace tessane
