#include "scene/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geometry/matrices.h"
#include "geometry/vectors2d.h"
#include "scene/lines.h"
#include "scene/node_lists.h"
#include "scene_fixture.h"

namespace tessane {
namespace {

using Nodes = SceneFixture;

TM44f Translation(float x, float y, float z) {
  TM44f m = TM44f::Identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// A node twice in one closed line counts twice; the line's removal releases both counts and
// the node leaves the document with its last use.
TEST_F(Nodes, ReferenceCountsFollowLineSlots) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(1, 1);
  TVertexGL* d = Node(0, 1);
  TLineGL* eight = AddLine({a, b, c, a, d}, okClosedLine);
  TLineGL* other = AddLine({c, d});
  EXPECT_EQ(a->RefCount, 2);
  EXPECT_EQ(c->RefCount, 2);
  EXPECT_EQ(nodes.Count(), 4u);
  ExpectConsistent();

  lines.Remove(*eight);
  EXPECT_TRUE(Released(eight));
  EXPECT_TRUE(Released(a));
  EXPECT_TRUE(Released(b));
  EXPECT_EQ(c->RefCount, 1);
  EXPECT_EQ(nodes.Count(), 2u);
  ExpectConsistent();

  lines.Remove(*other);
  EXPECT_EQ(nodes.Count(), 0u);
  ExpectConsistent();
}

// Moving a node moves every line on it; transforming both lines in one pass moves it once.
TEST_F(Nodes, SharedNodeMovesOncePerPass) {
  TVertexGL* shared = Node(1, 0);
  TLineGL* l1 = AddLine({Node(0, 0), shared});
  TLineGL* l2 = AddLine({shared, Node(2, 0)});
  for (auto* n : nodes.Objects()) n->ChangeFlags = 0;
  l1->ChangeFlags = l2->ChangeFlags = 0;
  const TM44f move = Translation(0, 5, 0);
  l1->Transform(move, 0);
  l2->Transform(move, 0);
  EXPECT_EQ(shared->Position(), (TV3f{1, 5, 0}));
  EXPECT_EQ(l2->NodePos(1), (TV3f{2, 5, 0}));
  ExpectConsistent();
}

TEST_F(Nodes, SetRefCountToZeroLeavesTheDocument) {
  TVertexGL* loose = Node(3, 3);
  loose->SetRefCount(1);
  loose->SetRefCount(0);
  EXPECT_FALSE(nodes.Holds(*loose));
  EXPECT_TRUE(Released(loose));
}

// A detached node whose ownership nobody can hand over is refused rather than adopted twice.
TEST_F(Nodes, UnknownOwnershipIsRefused) {
  TVertexGL outside({0, 0, 0});
  EXPECT_THROW(outside.SetCollection(&nodes), std::logic_error);
  EXPECT_EQ(nodes.Count(), 0u);
}

// The list of a node's lines against a plain vector, through every form it takes: empty, one and
// two lines inline, a heap block that grows, and back down to inline. Order is the order the
// slots were counted; removal takes the latest entry of a line.
TEST(NodeUsers, MatchesAPlainListThroughEveryForm) {
  std::vector<std::unique_ptr<TLineGL>> owned;
  for (int i = 0; i < 6; ++i) owned.push_back(TLineGL::New());
  auto line = [&](int i) { return owned[static_cast<std::size_t>(i)].get(); };
  const struct {
    char op;  // '+' add, '-' remove
    int line;
  } steps[] = {{'+', 0}, {'+', 1}, {'-', 0}, {'+', 0}, {'+', 0},   // 1 then 0 0: into a block
               {'+', 2}, {'+', 3}, {'+', 4}, {'+', 5}, {'+', 1},   // the block grows
               {'-', 1}, {'-', 5}, {'-', 0}, {'-', 3}, {'-', 2},   // out of the middle
               {'-', 4}, {'-', 3}, {'-', 1}, {'-', 0}, {'-', 0}};  // inline again; misses fail
  TNodeUsers users;
  std::vector<TLineGL*> model;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(1, step.op) + std::to_string(step.line));
    if (step.op == '+') {
      users.Add(line(step.line));
      model.push_back(line(step.line));
    } else {
      const auto it = std::find(model.rbegin(), model.rend(), line(step.line));
      const bool inModel = it != model.rend();
      if (inModel) model.erase(std::next(it).base());
      EXPECT_EQ(users.RemoveOne(line(step.line)), inModel);
    }
    ASSERT_EQ(users.Count(), model.size());
    for (std::uint32_t i = 0; i < users.Count(); ++i) EXPECT_EQ(users.At(i), model[i]) << i;
    EXPECT_EQ(users.HeapBytes() > 0, model.size() > 2);
  }
  TLineGL onTheStack;
  EXPECT_FALSE(users.RemoveOne(&onTheStack));
  users.Add(line(2));
  users.Add(line(3));
  users.Add(line(4));
  users.Clear();  // the block goes (the leak check would tell)
  EXPECT_EQ(users.Count(), 0u);
}

TEST_F(Nodes, PropertyTable) {
  TVertexGL* n = Node(1.5f, 2, 3);
  TPropertyScratch scratch;
  TOptionItem item;
  GetNodeOption(*n, 2, item, scratch);
  EXPECT_EQ(item.Kind, TOptionKind::Length);
  EXPECT_EQ(item.Caption(), "X");
  EXPECT_EQ(FormatValueItem(item), "1500");
  GetNodeOption(*n, 1, item, scratch);
  EXPECT_EQ(FormatValueItem(item), n->NameText());
  GetNodeOption(*n, 5, item, scratch);
  EXPECT_EQ(item.Kind, TOptionKind::None);

  reports.clear();
  GetNodeOption(*n, 3, item, scratch);
  auto typed = ParseValueItem(item, "2000");
  ASSERT_TRUE(typed);
  EXPECT_TRUE(SetNodeOption(*n, 3, *typed));  // the current value: no change, no report
  EXPECT_EQ(Count('C'), 0u);
  typed = ParseValueItem(item, "2500");
  EXPECT_TRUE(SetNodeOption(*n, 4, *typed));
  EXPECT_EQ(n->GetZ(), 2.5f);
  EXPECT_EQ(Count('C'), 1u);
  EXPECT_FALSE(SetNodeOption(*n, 1, *typed));  // a length is no name
}

// ---- node lists ----

class NodeLists : public ::testing::Test {
 protected:
  TVertexList Make(std::initializer_list<TV3f> points) {
    TVertexList list;
    for (const TV3f& p : points) {
      owned.push_back(std::make_unique<TVertexGL>(p));
      list.push_back(owned.back().get());
    }
    return list;
  }
  std::vector<TV3f> Positions(const TVertexList& list) {
    std::vector<TV3f> out;
    for (auto* n : list) out.push_back(n->Position());
    return out;
  }
  std::vector<std::unique_ptr<TVertexGL>> owned;
};

TEST_F(NodeLists, RotateAndReverse) {
  const TVertexList base = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  for (std::ptrdiff_t k : {-1, 0, 4, 5}) {
    TVertexList list = base;
    RotateStart(list, k);
    EXPECT_EQ(list, base) << k;
  }
  TVertexList list = base;
  RotateStart(list, 3);
  EXPECT_EQ(list, (TVertexList{base[3], base[0], base[1], base[2]}));
  list = base;
  ReverseNodes(list, true);
  EXPECT_EQ(list, (TVertexList{base[0], base[3], base[2], base[1]}));
  ReverseNodes(list, false);
  EXPECT_EQ(list, (TVertexList{base[1], base[2], base[3], base[0]}));
}

TEST_F(NodeLists, RemoveCoincidentComparesTheChosenCoordinatesExactly) {
  TVertexList list = Make({{1, 2, 0}, {1, 2, 5}, {-0.0f, 3, 0}, {0, 3, 9}, {1, 2.0001f, 0}});
  RemoveCoincident(list, true, true, false);
  EXPECT_EQ(Positions(list), (std::vector<TV3f>{{1, 2, 0}, {-0.0f, 3, 0}, {1, 2.0001f, 0}}));
  TVertexList all = Make({{1, 2, 0}, {1, 2, 5}});
  RemoveCoincident(all, true, true, true);
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(NodeLists, NextDistinct) {
  const TVertexList list = Make({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(NextDistinct(list, 0, false), 2);
  EXPECT_EQ(NextDistinct(list, 0, true), 2);
  EXPECT_EQ(NextDistinct(list, 2, false), 3);
  EXPECT_EQ(NextDistinct(list, 4, false), -1);
  EXPECT_EQ(NextDistinct(list, -1, false), -1);
  EXPECT_EQ(NextDistinct(Make({{1, 1, 1}, {1, 1, 1}}), 1, false), -1);
}

// Orientation in both windings, including the axis-aligned rectangles that share coordinates
// with their neighbours, duplicated and collinear nodes, and other axis pairs.
TEST_F(NodeLists, IsCounterClockwise) {
  const struct {
    const char* name;
    std::vector<TV3f> points;
    int a, b;
    bool ccw;
  } cases[] = {
      {"rectangle ccw", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 0, 1, true},
      {"rectangle cw", {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}, 0, 1, false},
      {"rectangle cw from another corner",
       {{2, 1, 0}, {2, 0, 0}, {0, 0, 0}, {0, 1, 0}},
       0,
       1,
       false},
      {"square with midpoints cw",
       {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}},
       0,
       1,
       false},
      {"repeated corner ccw", {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, 0, 1, true},
      {"triangle cw", {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}}, 0, 1, false},
      {"L shape ccw",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       0,
       1,
       true},
      {"XZ rectangle", {{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, {0, 5, 1}}, 0, 2, true},
      {"XZ reversed axes", {{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, {0, 5, 1}}, 2, 0, false},
      {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, 0, 1, true},
      {"coincident", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 0, 1, true},
      {"two nodes", {{0, 0, 0}, {1, 0, 0}}, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVertexList list;
    for (const TV3f& p : c.points) {
      owned.push_back(std::make_unique<TVertexGL>(p));
      list.push_back(owned.back().get());
    }
    EXPECT_EQ(IsCounterClockwise(list, c.a, c.b), c.ccw);
    MakeCounterClockwise(list, c.a, c.b);
    EXPECT_TRUE(IsCounterClockwise(list, c.a, c.b));
  }
}

TEST_F(NodeLists, SegmentHitsPolyline) {
  const TVertexList path = Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  const struct {
    const char* name;
    TV3f a, b;
    bool hit;
  } cases[] = {
      {"crossing", {2, -1, 0}, {2, 1, 0}, true},
      {"apart", {0, 1, 0}, {1, 2, 0}, false},
      {"shares an end only", {4, 4, 0}, {6, 6, 0}, false},
      {"overlaps from a shared end", {0, 0, 0}, {2, 0, 0}, true},
      {"continues from a shared end", {4, 4, 0}, {4, 6, 0}, false},
      {"ends on the polyline", {2, 2, 0}, {4, 2, 0}, true},
      {"z ignored", {2, -1, 7}, {2, 1, -3}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SegmentHitsPolyline(path, c.a, c.b), c.hit);
  }
  EXPECT_FALSE(SegmentHitsPolyline(Make({{0, 0, 0}}), {-1, 0, 0}, {1, 0, 0}));
}

// A bow tie is reordered into a simple quadrilateral, keeping its first node.
TEST_F(NodeLists, OrderAsSimplePolygon) {
  TVertexList bowTie = Make({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  const TVertexList before = bowTie;
  ASSERT_TRUE(OrderAsSimplePolygon(bowTie));
  EXPECT_EQ(bowTie[0], before[0]);
  for (std::size_t i = 0; i < 4; ++i) {
    // No edge of the result crosses the edge two steps away.
    EXPECT_FALSE(SegmentsCross2(bowTie[i]->Position(), bowTie[(i + 1) % 4]->Position(),
                                bowTie[(i + 2) % 4]->Position(), bowTie[(i + 3) % 4]->Position(), 0,
                                1));
  }

  TVertexList onALine = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const TVertexList lineBefore = onALine;
  EXPECT_FALSE(OrderAsSimplePolygon(onALine));
  EXPECT_EQ(onALine, lineBefore);

  TVertexList tooMany;
  for (std::size_t i = 0; i <= kMaxSimplePolygonNodes; ++i)
    tooMany.push_back(Make({{float(i), float(i * i), 0}})[0]);
  EXPECT_FALSE(OrderAsSimplePolygon(tooMany));
}

}  // namespace
}  // namespace tessane
