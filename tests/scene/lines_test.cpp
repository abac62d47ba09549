#include "scene/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/matrices.h"
#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "scene_fixture.h"

namespace tessane {
namespace {

using Lines = SceneFixture;

// The slot at the index goes, not the first slot of its node (a figure of eight holds node a
// at 0 and 2).
TEST_F(Lines, DeleteNodeAtDeletesTheSlotAtTheIndex) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(1, 1);
  TVertexGL* d = Node(0, 1);
  TLineGL* eight = AddLine({a, b, a, c, d}, okClosedLine);
  eight->DeleteNodeAt(2);
  EXPECT_EQ(eight->Nodes(), (TVertexList{a, b, c, d}));
  EXPECT_EQ(a->RefCount, 1);
  ExpectConsistent();
}

TEST_F(Lines, SetStartNodeNeverRotatesAnOpenLine) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(2, 0);
  TLineGL* open = AddLine({a, b, c});
  open->SetStartNode(b);
  EXPECT_EQ(open->Nodes(), (TVertexList{a, b, c}));
  open->SetStartNode(c);
  EXPECT_EQ(open->Nodes(), (TVertexList{c, b, a}));

  TVertexGL* d = Node(1, 1);
  TLineGL* closed = AddLine({a, b, c, d}, okClosedLine);
  closed->SetStartNode(c);
  EXPECT_EQ(closed->Nodes(), (TVertexList{c, d, a, b}));
  closed->SetStartNode(c);  // already first
  EXPECT_EQ(closed->Nodes(), (TVertexList{c, d, a, b}));
  ExpectConsistent();
}

// The sketch tool builds a line outside the scene and then adds it with its new nodes: each
// slot counts once.
TEST_F(Lines, LineBuiltOutsideCountsEachSlotOnce) {
  auto line = TLineGL::New();
  std::vector<std::unique_ptr<TVertexGL>> fresh;
  for (int i = 0; i < 3; ++i) {
    fresh.push_back(std::make_unique<TVertexGL>(TV3f{float(i), 0, 0}));
    line->AddNode(fresh.back().get());
  }
  line->AddNode(fresh.front().get());
  EXPECT_EQ(fresh[0]->RefCount, 0) << "a detached line counts nothing";
  TVertexGL* first = fresh[0].get();
  TLineGL* raw = lines.Add(std::move(line), nodes, std::move(fresh));
  EXPECT_EQ(first->RefCount, 2);
  EXPECT_EQ(raw->NodeAt(1)->RefCount, 1);
  EXPECT_EQ(nodes.Count(), 3u);
  ExpectConsistent();
}

// Node loss: a closed line of three falls to an open line of two, then leaves with its last
// node; a figure of eight loses both slots of a node in one call; shapes leave whole.
TEST_F(Lines, NodeLossRules) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(1, 1);
  TLineGL* tri = AddLine({a, b, c}, okClosedLine);
  nodes.Remove(*a);
  EXPECT_EQ(tri->Kind, okOpenLine);
  EXPECT_EQ(tri->Nodes(), (TVertexList{b, c}));
  ExpectConsistent();
  nodes.Remove(*b);
  EXPECT_FALSE(lines.Holds(*tri));
  EXPECT_FALSE(nodes.Holds(*c)) << "the remaining node lost its last use";
  ExpectConsistent();

  TVertexGL* p = Node(0, 0);
  TVertexGL* q = Node(1, 0);
  TVertexGL* r = Node(1, 1);
  TVertexGL* s = Node(0, 1);
  TLineGL* eight = AddLine({p, q, r, p, s}, okClosedLine);
  eight->RemoveNodeAll(p);
  EXPECT_EQ(eight->Nodes(), (TVertexList{q, r, s}));
  EXPECT_FALSE(nodes.Holds(*p));
  ExpectConsistent();

  TRectGL* rect = AddRect(5, 5, 2, 1);
  TVertexGL* corner = rect->NodeAt(2);
  TVertexGL* other = rect->NodeAt(0);
  nodes.Remove(*corner);
  EXPECT_FALSE(lines.Holds(*rect));
  EXPECT_FALSE(nodes.Holds(*other));
  ExpectConsistent();

  TCircleGL* circle = AddLine<TCircleGL>({Node(1, 0), Node(-1, 1), Node(-1, -1)});
  circle->SetShape(3, {0, 0, 0});
  nodes.Remove(*circle->NodeAt(1));
  EXPECT_FALSE(lines.Holds(*circle));
  ExpectConsistent();

  // Deleting a slot of a shape by index takes the whole shape out too; a circle's own segment
  // count change keeps it.
  TRectGL* byIndex = AddRect(9, 9, 1, 1);
  byIndex->DeleteNodeAt(1);
  EXPECT_FALSE(lines.Holds(*byIndex));
  TCircleGL* round = AddLine<TCircleGL>({Node(1, 0), Node(0, 1), Node(-1, 0), Node(0, -1)});
  round->SetShape(4, {0, 0, 0});
  round->SetSegmentCount(3);
  ASSERT_TRUE(lines.Holds(*round));
  EXPECT_EQ(round->NodeSlots(), 3u);
  round->DeleteNodeAt(0);
  EXPECT_FALSE(lines.Holds(*round));
  ExpectConsistent();
}

TEST_F(Lines, RemoveNodeTakesTheLastOccurrence) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(2, 0);
  TLineGL* line = AddLine({a, b, a, c});
  EXPECT_TRUE(line->RemoveNode(a));
  EXPECT_EQ(line->Nodes(), (TVertexList{a, b, c}));
  EXPECT_TRUE(line->RemoveNode(c));
  EXPECT_FALSE(line->RemoveNode(b));
  EXPECT_FALSE(lines.Holds(*line));
  ExpectConsistent();
}

TEST_F(Lines, KindRules) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TLineGL* two = AddLine({a, b});
  two->SetKind(okClosedLine);
  EXPECT_EQ(two->Kind, okOpenLine);
  two->AddNode(Node(1, 1));
  two->SetKind(okClosedLine);
  EXPECT_EQ(two->Kind, okClosedLine);
  two->SetKind(okRect);  // a plain line never takes a shape's kind
  EXPECT_EQ(two->Kind, okClosedLine);
  TRectGL* rect = AddRect(0, 0, 1, 1);
  rect->SetKind(okClosedLine);
  EXPECT_EQ(rect->Kind, okRect);
  EXPECT_EQ(two->NextIndex(2), 0);
  two->SetKind(okOpenLine);
  EXPECT_EQ(two->NextIndex(2), -1);
  EXPECT_EQ(two->PrevIndex(0), -1);
  EXPECT_EQ(two->NextNode(0), b);
  ExpectConsistent();
}

// Editing one rectangle's width makes the next rectangle use it, not the next plain line.
TEST_F(Lines, StickyDefaultsPerGroup) {
  TRectGL* rect = AddRect(0, 0, 1, 1);
  rect->SetWidth(5);
  rect->SetColour({9, 9, 9});
  EXPECT_EQ(TRectGL::New()->Width(), 5);
  EXPECT_EQ((TRectGL::New()->Colour()), (TColourRGB{9, 9, 9}));
  EXPECT_EQ(TLineGL::New()->Width(), 1);
  EXPECT_EQ(TCircleGL::New()->Width(), 1);
  rect->SetWidth(40);
  EXPECT_EQ(rect->Width(), 8);
  rect->SetStyleScale(0);
  EXPECT_EQ(rect->StyleScale(), 1);
  rect->SetStylePattern(0);
  EXPECT_EQ(rect->StylePattern(), -1);
  ResetLineDefaults();
  EXPECT_EQ(TRectGL::New()->Width(), 1);
}

TEST_F(Lines, MeasuresAndPlanes) {
  TRectGL* rect = AddRect(0, 0, 3, 2);
  EXPECT_DOUBLE_EQ(rect->Area(), 6.0);
  EXPECT_DOUBLE_EQ(rect->Length(), 10.0);
  EXPECT_DOUBLE_EQ(rect->RectWidth(), 3.0);
  EXPECT_DOUBLE_EQ(rect->RectHeight(), 2.0);
  TM44f twice = TM44f::Identity();
  twice.m[0][0] = twice.m[1][1] = 2;
  EXPECT_DOUBLE_EQ(rect->Length(&twice), 20.0);
  TPlane4f plane;
  ASSERT_TRUE(rect->GetPlane(plane));
  EXPECT_NEAR(std::fabs(plane.c), 1.0, 1e-6);
  TV3f centre;
  float radius;
  ASSERT_TRUE(rect->BoundingSphere(centre, radius));
  EXPECT_EQ(centre, (TV3f{1.5f, 1, 0}));
  EXPECT_NEAR(radius, std::sqrt(1.5 * 1.5 + 1.0), 1e-6);

  TLineGL* open = AddLine({Node(0, 0, 1), Node(3, 4, 1)});
  EXPECT_DOUBLE_EQ(open->Length(), 5.0);
  EXPECT_EQ(open->Area(), 0.0);
  // On one line: the plane passes node 0, its normal square to the line.
  ASSERT_TRUE(open->GetPlane(plane));
  EXPECT_NEAR(plane.a * 3 + plane.b * 4, 0.0, 1e-6);
  EXPECT_NEAR(PlaneEval(plane, {0, 0, 1}), 0.0, 1e-6);

  TVertexGL* same = Node(2, 2);
  TLineGL* dot = AddLine({same, same});
  EXPECT_FALSE(dot->GetPlane(plane));

  TVertexGL* e1 = Node(1, -1);
  TVertexGL* e2 = Node(1, 5);
  TEdgeGL edge(e1, e2);
  const auto hits = rect->IntersectEdge(edge);
  ASSERT_EQ(hits.size(), 2u);  // the bottom side (ends at node 3... ) and the top side
  for (const auto& h : hits) EXPECT_NEAR(h.Point.x, 1.0f, 1e-5);
  EXPECT_EQ(TEdgeGL(e1, e2), TEdgeGL(e2, e1));
  ExpectConsistent();
}

// Outlines of many nodes, drawn by hand and not quite flat: a shape in its own plane, nodes
// jittered in it and out of it, then turned and moved anywhere.
struct JitteredOutline {
  const char* name;
  std::uint8_t kind;
  // The point of a shape at t in [0, 1) before jitter, in the shape's own plane (z = 0) or
  // off it for the shapes that are not flat at all.
  TV3d (*shape)(double t);
  double inPlane;   // jitter within the plane, in units of the shape's size
  double outPlane;  // jitter across it
};

TV3d Ellipse(double t) {
  const double a = 2 * std::numbers::pi * t;
  return {3 * std::cos(a), 1.2 * std::sin(a), 0};
}
TV3d Star(double t) {
  const double a = 2 * std::numbers::pi * t;
  const double r = 2 + 0.8 * std::cos(5 * a);
  return {r * std::cos(a), r * std::sin(a), 0};
}
TV3d RectangleSides(double t) {  // nodes along the sides of a 4 x 2 rectangle
  const double s = 12 * t;
  if (s < 4) return {s, 0, 0};
  if (s < 6) return {4, s - 4, 0};
  if (s < 10) return {10 - s, 2, 0};
  return {0, 12 - s, 0};
}
TV3d Saddle(double t) {
  const double a = 2 * std::numbers::pi * t;
  return {2 * std::cos(a), 2 * std::sin(a), 0.6 * std::cos(2 * a)};
}
TV3d Wave(double t) {  // an open line
  return {8 * t, std::sin(9 * t), 0.3 * std::sin(23 * t)};
}
TV3d Hexagon(double t) {  // nodes repeated: every corner five times over
  const double a = 2 * std::numbers::pi * std::floor(t * 6) / 6;
  return {2 * std::cos(a), 2 * std::sin(a), 0};
}

// The exhaustive rule: the plane through the first triple i < j < k of largest area.
bool ExhaustivePlane(const std::vector<TV3f>& p, TPlane4f& plane) {
  double best = 0;
  std::size_t bi = 0, bj = 0, bk = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = i + 1; j < p.size(); ++j)
      for (std::size_t k = j + 1; k < p.size(); ++k) {
        const double a =
            Length(Cross(ToDouble(p[j]) - ToDouble(p[i]), ToDouble(p[k]) - ToDouble(p[i])));
        if (a > best) best = a, bi = i, bj = j, bk = k;
      }
  return best > 0 && PlaneFrom3Points(p[bi], p[bj], p[bk], plane);
}

// A line outside any collection through nodes at the points.
struct FreeLine {
  explicit FreeLine(const std::vector<TV3f>& points, std::uint8_t kind) : line(TLineGL::New()) {
    line->Kind = kind;
    for (const TV3f& p : points) {
      nodes.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(nodes.back().get());
    }
  }
  std::vector<std::unique_ptr<TVertexGL>> nodes;
  std::unique_ptr<TLineGL> line;
};

// The plane of a long line is the plane of its largest triangle, found without trying every
// triple and yet the very triple the exhaustive rule takes: the same plane to the last bit, on
// 200 outlines of 65 to 84 nodes (and a few longer ones), jittered or exactly regular, flat and
// not.
TEST(LinePlane, ManyNodesGiveTheLargestTrianglesPlane) {
  const JitteredOutline outlines[] = {
      {"ellipse", okClosedLine, Ellipse, 0.02, 0.05},
      {"star", okClosedLine, Star, 0.03, 0.08},
      {"rectangle sides", okClosedLine, RectangleSides, 0.0, 0.03},
      {"flat ellipse", okClosedLine, Ellipse, 0.02, 0.0},
      {"saddle", okClosedLine, Saddle, 0.02, 0.02},
      {"wave", okOpenLine, Wave, 0.01, 0.05},
      // Many triangles of equal area: the first triple must still win.
      {"flat rectangle sides", okClosedLine, RectangleSides, 0.0, 0.0},
      {"hexagon of repeated nodes", okClosedLine, Hexagon, 0.0, 0.0},
  };
  std::mt19937 random(4711);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int instance = 0; instance < 200; ++instance) {
    const JitteredOutline& o = outlines[instance % std::size(outlines)];
    const std::size_t n = instance < 195 ? 65 + static_cast<std::size_t>(instance) % 20
                                         : 100 + 37 * static_cast<std::size_t>(instance - 195);
    SCOPED_TRACE(std::string(o.name) + " #" + std::to_string(instance) + ", " + std::to_string(n) +
                 " nodes");
    // A random turn (axis and angle) and a shift far from the origin.
    const TV3d axis = Normalize(TV3d{unit(random), unit(random), unit(random) + 1.5});
    // Regular shapes stay unturned every other time, so that their equal areas stay exactly
    // equal.
    const bool regular = o.inPlane == 0 && o.outPlane == 0;
    const double angle = regular && instance % 2 == 0 ? 0.0 : std::numbers::pi * unit(random);
    const TV3d shift = angle == 0.0
                           ? TV3d{16, -8, 4}
                           : TV3d{100 * unit(random), 100 * unit(random), 10 * unit(random)};
    std::vector<TV3f> points;
    for (std::size_t i = 0; i < n; ++i) {
      TV3d q = o.shape(double(i) / double(n));
      q = q + TV3d{o.inPlane * unit(random), o.inPlane * unit(random), o.outPlane * unit(random)};
      // Rodrigues' rotation.
      const TV3d turned = q * std::cos(angle) + Cross(axis, q) * std::sin(angle) +
                          axis * (Dot(axis, q) * (1 - std::cos(angle)));
      points.push_back(ToFloat(turned + shift));
    }
    FreeLine free(points, o.kind);
    TPlane4f expected, actual;
    ASSERT_TRUE(ExhaustivePlane(points, expected));
    ASSERT_TRUE(free.line->GetPlane(actual));
    EXPECT_EQ(actual.a, expected.a);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.c, expected.c);
    EXPECT_EQ(actual.d, expected.d);
  }
}

// A crown with four equal largest triangles in four different planes (a square ring of whole
// coordinates, the same heights along every side, so the areas are exactly equal): the first
// triple i < j < k decides, whichever node the line starts at.
TEST(LinePlane, EqualLargestTrianglesInDifferentPlanes) {
  const float heights[8] = {0, 3, 1, 0, 2, 0, 1, 0};
  std::vector<TV3f> ring;
  for (int side = 0; side < 4; ++side)
    for (int s = 0; s < 8; ++s) {
      const float along = float(s - 4), z = heights[s];
      const TV3f p[4] = {{along, -4, z}, {4, along, z}, {-along, 4, z}, {-4, -along, z}};
      ring.push_back(p[side]);
    }
  for (std::size_t start = 0; start < ring.size(); start += 5) {
    SCOPED_TRACE(start);
    std::vector<TV3f> turned(ring.begin() + std::ptrdiff_t(start), ring.end());
    turned.insert(turned.end(), ring.begin(), ring.begin() + std::ptrdiff_t(start));
    FreeLine free(turned, okClosedLine);
    TPlane4f expected, actual;
    ASSERT_TRUE(ExhaustivePlane(turned, expected));
    ASSERT_TRUE(free.line->GetPlane(actual));
    EXPECT_EQ(actual.a, expected.a);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.c, expected.c);
    EXPECT_EQ(actual.d, expected.d);
  }
}

// Long lines on one straight line: exactly straight, the plane holds the line and passes node 0
// as the rule for straight lines says; straight to within the rounding of the coordinates, the
// plane holds every node.
TEST(LinePlane, LongStraightLines) {
  std::vector<TV3f> axis, slanted;
  for (int i = 0; i < 300; ++i) {
    axis.push_back({0.5f * float(i), 2, 3});
    const double t = 0.37 * i;
    slanted.push_back(ToFloat(TV3d{1000 + t, 2000 + 0.3 * t, 5 - 0.7 * t}));
  }
  FreeLine onAxis(axis, okOpenLine);
  TPlane4f plane;
  ASSERT_TRUE(onAxis.line->GetPlane(plane));
  EXPECT_EQ(plane.a, 0.0f);  // the normal is square to the x axis
  EXPECT_NEAR(PlaneEval(plane, axis[0]), 0.0, 1e-4);
  FreeLine nearlyStraight(slanted, okOpenLine);
  ASSERT_TRUE(nearlyStraight.line->GetPlane(plane));
  for (const TV3f& p : slanted) EXPECT_NEAR(PlaneEval(plane, p), 0.0, 1e-2);
}

TEST_F(Lines, RectangleSidesKeepTheCentroid) {
  TRectGL* rect = AddRect(0, 0, 4, 2);
  reports.clear();
  rect->SetRectWidth(2);
  EXPECT_NEAR(rect->RectWidth(), 2.0, 1e-6);
  EXPECT_NEAR(rect->RectHeight(), 2.0, 1e-6);
  TV3f centre;
  ASSERT_TRUE(rect->GetCenter(centre));
  EXPECT_NEAR(centre.x, 2.0f, 1e-6);
  EXPECT_NEAR(centre.y, 1.0f, 1e-6);
  EXPECT_GE(Count('C'), 5u);  // the rectangle and its four nodes
  reports.clear();
  rect->SetRectHeight(0);
  rect->SetRectHeight(2);
  EXPECT_EQ(Count('C'), 0u);

  // Corner 2 dragged to (5, 3): corner 0 stays, 1 and 3 follow along the old sides.
  TRectGL* drag = AddRect(0, 0, 4, 2);
  const std::array<TV3f, 4> old = {drag->NodePos(0), drag->NodePos(1), drag->NodePos(2),
                                   drag->NodePos(3)};
  drag->NodeAt(2)->SelMode = smWhole;
  drag->NodeAt(2)->SetPosition({5, 3, 0});
  drag->RefitAfterNodeEdit(old);
  EXPECT_EQ(drag->NodePos(0), (TV3f{0, 0, 0}));
  EXPECT_EQ(drag->NodePos(1), (TV3f{0, 3, 0}));
  EXPECT_EQ(drag->NodePos(3), (TV3f{5, 0, 0}));
  ExpectConsistent();
}

class CircleEdits : public SceneFixture {
 protected:
  TCircleGL* MakeCircle(int n, float r) {
    std::vector<TVertexGL*> ring;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * std::numbers::pi * i / n;
      ring.push_back(Node(float(r * std::cos(t)) + 10, float(r * std::sin(t))));
    }
    TCircleGL* circle = AddLine<TCircleGL>(ring);
    circle->SetShape(static_cast<std::uint8_t>(n), {10, 0, 0});
    return circle;
  }
  // Every node at the radius and the nodes turning counter-clockwise about +z.
  void ExpectRegular(const TCircleGL& c, float r) {
    for (std::size_t i = 0; i < c.NodeSlots(); ++i) {
      const TV3d d = ToDouble(c.NodePos(i)) - ToDouble(c.Centre());
      EXPECT_NEAR(Length(d), r, 1e-4) << i;
    }
    const TV3d d0 = ToDouble(c.NodePos(0)) - ToDouble(c.Centre());
    const TV3d d1 = ToDouble(c.NodePos(1)) - ToDouble(c.Centre());
    EXPECT_GT(Cross(d0, d1).z, 0.0);
  }
};

TEST_F(CircleEdits, SegmentCountIsClampedAndKeepsTheTurningSense) {
  TCircleGL* c = MakeCircle(8, 2);
  EXPECT_TRUE(c->SetSegmentCount(40).empty());
  EXPECT_EQ(c->SegmentCount(), 36);
  EXPECT_EQ(c->NodeSlots(), 36u);
  ExpectRegular(*c, 2);
  ExpectConsistent();
  c->SetSegmentCount(2);
  EXPECT_EQ(c->SegmentCount(), 3);
  EXPECT_EQ(nodes.Count(), 3u);
  ExpectRegular(*c, 2);
  ExpectConsistent();
}

TEST_F(CircleEdits, RadiusAndCentre) {
  TCircleGL* c = MakeCircle(12, 2);
  c->SetRadius(3);
  EXPECT_NEAR(c->Radius(), 3.0, 1e-5);
  ExpectRegular(*c, 3);
  c->SetRadius(0);
  c->SetRadius(-1);
  EXPECT_NEAR(c->Radius(), 3.0, 1e-5);

  // The centre follows the change protocol: the circle reports before its centre moves.
  TV3f seen;
  onChanged = [&](TPickAbleObject& o) {
    if (&o == c) seen = c->Centre();
  };
  c->SetCentre({0, 0, 1});
  EXPECT_EQ(seen, (TV3f{10, 0, 0}));
  EXPECT_EQ(c->Centre(), (TV3f{0, 0, 1}));
  EXPECT_NEAR(c->NodePos(0).x, 3.0f, 1e-5);
  EXPECT_NEAR(c->NodePos(0).z, 1.0f, 1e-6);
  TV3f normal;
  ASSERT_TRUE(c->Normal(normal));
  EXPECT_NEAR(std::fabs(normal.z), 1.0f, 1e-6);

  c->NodeAt(3)->SelMode = smWhole;
  c->NodeAt(3)->SetPosition({0, 5, 1});
  c->RefitAfterNodeEdit();
  ExpectRegular(*c, 5);
  EXPECT_EQ(c->NodePos(3), (TV3f{0, 5, 1}));
  ExpectConsistent();
}

// Exchanging a document line with a detached copy (what undo does) moves the counts with the
// node lists.
TEST_F(Lines, ExchangeMovesCountsWithTheNodes) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(2, 0);
  TLineGL* line = AddLine({a, b});
  TLineGL snapshot;
  snapshot.Assign(*line);
  line->AddNode(c);
  line->SetWidth(6);
  EXPECT_EQ(c->RefCount, 1);
  snapshot.Exchange(*line);
  EXPECT_EQ(line->Nodes(), (TVertexList{a, b}));
  EXPECT_EQ(line->Width(), 1);
  EXPECT_EQ(c->RefCount, 0);
  EXPECT_TRUE(nodes.Holds(*c)) << "exchanging counts directly: nobody leaves";
  EXPECT_TRUE(line->ChangeFlags & cfGeometry);
  snapshot.Exchange(*line);
  EXPECT_EQ(c->RefCount, 1);
  ExpectConsistent();
}

// Property tables of the three classes.
TEST_F(Lines, PropertyTables) {
  TLineGL* line = AddLine({Node(0, 0), Node(1, 0), Node(1, 1)});
  TRectGL* rect = AddRect(0, 0, 2, 1);
  TCircleGL* circle = AddLine<TCircleGL>({Node(1, 0), Node(-1, 1), Node(-1, -1)});
  circle->SetShape(3, {0, 0, 0});
  EXPECT_EQ(LineOptionCount(*line), 6);
  EXPECT_EQ(LineOptionCount(*rect), 7);
  EXPECT_EQ(LineOptionCount(*circle), 8);

  const struct {
    TLineGL* object;
    int index;
    const char* caption;
    TOptionKind kind;
    const char* shown;
  } rows[] = {
      {line, 2, "类型", TOptionKind::List, "1"},     {line, 3, "颜色", TOptionKind::List, "1"},
      {line, 4, "线型", TOptionKind::List, "1"},     {line, 5, "线型比例", TOptionKind::Int, "1"},
      {line, 6, "线宽", TOptionKind::Int, "1"},      {rect, 6, "宽", TOptionKind::Length, "2000"},
      {rect, 7, "高", TOptionKind::Length, "1000"},  {circle, 6, "段数", TOptionKind::Int, "3"},
      {circle, 7, "半径", TOptionKind::Length, "1000"},
      {circle, 8, "圆心", TOptionKind::Point, "0/0/0"},
  };
  TPropertyScratch scratch;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    TOptionItem item;
    GetLineOption(*r.object, r.index, item, scratch);
    EXPECT_EQ(item.Caption(), r.caption);
    EXPECT_EQ(item.Kind, r.kind);
    EXPECT_EQ(FormatValueItem(item), r.shown);
  }

  auto set = [&](TLineGL& l, int index, std::string_view text) {
    TOptionItem item;
    GetLineOption(l, index, item, scratch);
    const auto input = ParseValueItem(item, text);
    return input && SetLineOption(l, index, *input);
  };
  EXPECT_TRUE(set(*line, 2, "1\x01"));  // list choice: item 2 of "开放线","闭合线"
  EXPECT_EQ(line->Kind, okClosedLine);
  EXPECT_TRUE(set(*line, 3, "6\x01"));  // item 7: red
  EXPECT_EQ(line->Colour(), (TColourRGB{255, 0, 0}));
  EXPECT_TRUE(set(*line, 4, "1\x01"));  // item 2: dashed
  EXPECT_EQ(line->StylePattern(), static_cast<std::int16_t>(0xCCCC));
  EXPECT_TRUE(set(*line, 6, "12"));
  EXPECT_EQ(line->Width(), 8);
  EXPECT_TRUE(set(*rect, 6, "3000"));
  EXPECT_NEAR(rect->RectWidth(), 3.0, 1e-5);
  EXPECT_TRUE(set(*circle, 7, "2000"));
  EXPECT_NEAR(circle->Radius(), 2.0, 1e-5);
  EXPECT_TRUE(set(*circle, 6, "4"));
  EXPECT_EQ(circle->NodeSlots(), 4u);

  // The last colour item asks the window's colour picker; the answer is taken when accepted.
  onEvent = [](SceneEvent e, const TSceneEventArgs& args) {
    if (e != SceneEvent::PickColour) return false;
    *args.colour = {1, 2, 3};
    return true;
  };
  EXPECT_TRUE(set(*line, 3, "8\x01"));  // item 9: "自定义..." without custom colours
  EXPECT_EQ(line->Colour(), (TColourRGB{1, 2, 3}));
  onEvent = nullptr;
  ExpectConsistent();
}

// A pattern the style list does not know gets a user slot; a fifth shifts the list.
TEST(LineStyles, UnknownPatternsGetUserSlots) {
  AppOptions() = TAppOptions{};
  EXPECT_EQ(LineStyleItem(-1), 1);
  EXPECT_EQ(LineStyleItem(static_cast<std::int16_t>(0x8888)), 6);
  EXPECT_EQ(LineStyleItem(0x0101), 7);
  EXPECT_EQ(LineStyleItem(0x0101), 7);
  for (int p : {0x0202, 0x0303, 0x0404}) LineStyleItem(static_cast<std::int16_t>(p));
  EXPECT_EQ(AppOptions().CustomPatternCount, 4);
  EXPECT_EQ(LineStyleItem(0x0505), 10);
  EXPECT_EQ(AppOptions().CustomPatterns[0], 0x0202);
  const std::string list = LineStyleList();
  EXPECT_NE(list.find("线型4"), std::string::npos);
  EXPECT_EQ(list.substr(list.size() - std::string("自定义...").size()), "自定义...");
  AppOptions() = TAppOptions{};
}

}  // namespace
}  // namespace tessane
