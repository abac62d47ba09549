#include "scene/lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

// The plane of a long outline is the plane of the largest triangle, found without trying every
// triple: compare with the exhaustive rule on tilted planar outlines of many nodes.
TEST_F(Lines, GetPlaneOfManyNodesMatchesTheLargestTriangle) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    std::vector<TVertexGL*> ring;
    const int n = 90;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * std::numbers::pi * i / n * (clockwise ? -1 : 1);
      const double r = (i % 3 == 0) ? 2.0 : 1.5;  // a star, not convex
      const double x = r * std::cos(t), y = r * std::sin(t);
      ring.push_back(Node(float(x), float(y * 0.8), float(y * 0.6 + 3)));
    }
    TLineGL* line = AddLine(ring, okClosedLine);
    TPlane4f fast;
    ASSERT_TRUE(line->GetPlane(fast));
    // Exhaustive reference.
    double best = 0;
    std::size_t bi = 0, bj = 0, bk = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
      for (std::size_t j = i + 1; j < ring.size(); ++j)
        for (std::size_t k = j + 1; k < ring.size(); ++k) {
          const double a = Length(Cross(ToDouble(ring[j]->Position()) - ToDouble(ring[i]->Position()),
                                        ToDouble(ring[k]->Position()) - ToDouble(ring[i]->Position())));
          if (a > best) best = a, bi = i, bj = j, bk = k;
        }
    TPlane4f exact;
    ASSERT_TRUE(PlaneFrom3Points(ring[bi]->Position(), ring[bj]->Position(),
                                 ring[bk]->Position(), exact));
    EXPECT_NEAR(fast.a, exact.a, 1e-5);
    EXPECT_NEAR(fast.b, exact.b, 1e-5);
    EXPECT_NEAR(fast.c, exact.c, 1e-5);
    EXPECT_NEAR(fast.d, exact.d, 1e-5);
  }
  ExpectConsistent();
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
