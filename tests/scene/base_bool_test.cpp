/*
 * Tests TBaseBool, which combines a closed outline A with an operand B by union, intersection,
 * difference or cut. SetA and SetB accept an operand only if it suits the chosen Operation. Run
 * returns Done, Apart or Failed and fills Results with node lists of the resulting outlines.
 * Crossing points become new nodes held by the engine until TakeNewNode hands them to the caller
 * and FreeUnusedNodes drops the rest. ExpectUntouched checks that Run itself changes nothing in
 * the document.
 */
#include "scene/base_bool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "scene_fixture.h"

namespace tessane {
namespace {

class BaseBool : public SceneFixture {
 protected:
  TLineGL* Closed(std::vector<TVertexGL*> through) {
    return AddLine(std::move(through), okClosedLine);
  }
  // Corners go counter-clockwise from (x0, y0), so NodeAt(2) is the corner opposite (x0, y0).
  TLineGL* Square(float x0, float y0, float side) {
    return Closed(
        {Node(x0, y0), Node(x0 + side, y0), Node(x0 + side, y0 + side), Node(x0, y0 + side)});
  }
  static bool Holds(const TVertexList& list, const TVertexGL* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
  }
  // The document is as it was: no report since `mark`, every Tag back at 0.
  void ExpectUntouched(std::size_t mark, std::size_t nodeCount) {
    EXPECT_EQ(reports.size(), mark);
    EXPECT_EQ(nodes.Count(), nodeCount);
    for (std::size_t i = 0; i < nodes.Count(); ++i) EXPECT_EQ(nodes.Items(i)->Tag, 0);
    ExpectConsistent();
  }
};

TEST_F(BaseBool, CornerOverlapSharesItsCrossingNodesAndLeavesTheDocumentAlone) {
  TLineGL* a = Square(0, 0, 2);
  TLineGL* b = Square(1, 1, 2);
  // ExpectUntouched wants every Tag at 0 after Run, so this stale 7 must also be cleared by Run.
  b->NodeAt(0)->Tag = 7;  // a mark someone forgot
  const std::size_t mark = reports.size(), count = nodes.Count();
  TBaseBool engine;
  engine.Operation = TBoolOperation::Union;
  engine.SetA(a);
  engine.SetB(b);
  ASSERT_EQ(engine.Run(), TBoolOutcome::Done);
  ExpectUntouched(mark, count);
  ASSERT_EQ(engine.Results.size(), 1u);
  const TVertexList outline = engine.Results[0];
  // Six square corners (A's 0, 1 and 3, B's 1, 2 and 3) plus the two crossings at (2, 1) and (1,
  // 2) give 8 nodes; the area is 4 + 4 - 1 = 7.
  EXPECT_EQ(outline.size(), 8u);
  ASSERT_EQ(engine.NewNodes().size(), 2u);
  for (const auto& fresh : engine.NewNodes()) EXPECT_TRUE(Holds(outline, fresh.get()));
  for (std::size_t k : {0u, 1u, 3u}) EXPECT_TRUE(Holds(outline, a->NodeAt(k)));
  for (std::size_t k : {1u, 2u, 3u}) EXPECT_TRUE(Holds(outline, b->NodeAt(k)));
  // ResultSameAsA returns the index of the result equal to A; here the value 1 equals the result
  // count, since no result is A.
  EXPECT_EQ(engine.ResultSameAsA(), 1u) << "the single result is not A and must be kept";

  // The caller builds the result line; the new nodes join with it.
  auto line = TLineGL::New();
  line->Kind = okClosedLine;
  std::vector<std::unique_ptr<TVertexGL>> fresh;
  for (TVertexGL* node : outline) {
    line->AddNode(node);
    // Only nodes the engine created come back owned; existing document nodes give nullptr, and
    // each new node is handed over once.
    if (auto taken = engine.TakeNewNode(node)) fresh.push_back(std::move(taken));
  }
  EXPECT_EQ(fresh.size(), 2u);
  EXPECT_EQ(engine.TakeNewNode(outline[0]), nullptr);
  lines.Add(std::move(line), nodes, std::move(fresh));
  // Both new nodes now belong to the document, so it grows by exactly two.
  engine.FreeUnusedNodes();
  EXPECT_EQ(nodes.Count(), count + 2);
  EXPECT_NEAR(lines.Last()->Area(), 7.0, 1e-5);
  ExpectConsistent();
}

TEST_F(BaseBool, OperationsOnOneCornerOverlap) {
  TLineGL* a = Square(0, 0, 2);
  TLineGL* b = Square(1, 1, 2);
  struct Want {
    TBoolOperation op;
    double area;
  } wants[] = {{TBoolOperation::Union, 7},
               {TBoolOperation::Intersection, 1},
               {TBoolOperation::Difference, 3}};
  for (const Want& w : wants) {
    TBaseBool engine;
    engine.Operation = w.op;
    engine.SetA(a);
    engine.SetB(b);
    ASSERT_EQ(engine.Run(), TBoolOutcome::Done);
    ASSERT_EQ(engine.Results.size(), 1u);
    // A detached line serves only to measure the area of the result.
    TLineGL probe;
    probe.Kind = okClosedLine;
    for (TVertexGL* node : engine.Results[0]) probe.AddNode(node);
    EXPECT_NEAR(probe.Area(), w.area, 1e-5);
  }
}

TEST_F(BaseBool, ASharedSideIsLeftOutOfTheUnion) {
  // Two 2 x 2 squares sharing the side p1-p4; their union is the 4 x 2 rectangle through all six
  // nodes.
  TVertexGL* p[6] = {Node(0, 0), Node(2, 0), Node(4, 0), Node(4, 2), Node(2, 2), Node(0, 2)};
  TLineGL* a = Closed({p[0], p[1], p[4], p[5]});
  TLineGL* b = Closed({p[1], p[2], p[3], p[4]});
  TBaseBool engine;
  engine.Operation = TBoolOperation::Union;
  engine.SetA(a);
  engine.SetB(b);
  ASSERT_EQ(engine.Run(), TBoolOutcome::Done);
  ASSERT_EQ(engine.Results.size(), 1u);
  const TVertexList& r = engine.Results[0];
  ASSERT_EQ(r.size(), 6u);
  EXPECT_TRUE(engine.NewNodes().empty());
  // p1 and p4 are still corners of the outline, but never next to each other.
  const auto i1 = std::find(r.begin(), r.end(), p[1]) - r.begin();
  const auto i4 = std::find(r.begin(), r.end(), p[4]) - r.begin();
  EXPECT_NE((i1 + 1) % 6, i4);
  EXPECT_NE((i4 + 1) % 6, i1);
}

TEST_F(BaseBool, CutWithAnOpenLineGivesTwoOutlinesSharingTheCut) {
  TLineGL* a = Square(0, 0, 2);
  // The cut crosses the square at (0, 1) and (2, 1); each half keeps two corners and both
  // crossings, 4 nodes, and neither end of the cut.
  TLineGL* cut = AddLine({Node(-1, 1), Node(3, 1)});
  TBaseBool engine;
  engine.Operation = TBoolOperation::Cut;
  engine.SetA(a);
  engine.SetB(cut);
  ASSERT_TRUE(engine.HasB());
  ASSERT_EQ(engine.Run(), TBoolOutcome::Done);
  ASSERT_EQ(engine.Results.size(), 2u);
  ASSERT_EQ(engine.NewNodes().size(), 2u);
  for (const TVertexList& r : engine.Results) {
    EXPECT_EQ(r.size(), 4u);
    for (const auto& fresh : engine.NewNodes()) EXPECT_TRUE(Holds(r, fresh.get()));
    EXPECT_FALSE(Holds(r, cut->NodeAt(0)));
  }
}

TEST_F(BaseBool, OperandKinds) {
  TLineGL* square = Square(0, 0, 2);
  TLineGL* open = AddLine({Node(-1, 1), Node(3, 1)});
  TRectGL* rect = AddRect(1, 1, 2, 2);
  TBaseBool engine;
  engine.SetA(square);
  EXPECT_FALSE(engine.HasA()) << "no operation chosen";
  engine.Operation = TBoolOperation::Union;
  engine.SetA(open);
  EXPECT_FALSE(engine.HasA());
  engine.SetB(open);
  EXPECT_FALSE(engine.HasB()) << "an open line only cuts";
  // With no usable A or B, Run fails.
  EXPECT_EQ(engine.Run(), TBoolOutcome::Failed);
  engine.SetA(square);
  engine.SetB(rect);
  // Crosses only tests for overlap and produces no results or nodes.
  EXPECT_TRUE(engine.Crosses());
  EXPECT_TRUE(engine.Results.empty());
  EXPECT_TRUE(engine.NewNodes().empty());
  engine.Operation = TBoolOperation::Cut;
  engine.SetB(open);
  EXPECT_TRUE(engine.HasB());
  engine.ClearOperands();
  EXPECT_FALSE(engine.HasA() || engine.HasB());
}

TEST_F(BaseBool, MeetingAtOneCornerIsApartAndAFailureLeavesNothing) {
  TLineGL* a = Square(0, 0, 2);
  // B shares only A's corner (2, 2); touching at a single node counts as apart, and Run then
  // returns both outlines as they are.
  TLineGL* b = Closed({a->NodeAt(2), Node(4, 2), Node(4, 4), Node(2, 4)});
  // Three collinear nodes enclose no area, so Run fails and drops the results of the earlier run.
  TLineGL* flat = Closed({Node(0, 0), Node(1, 0), Node(2, 0)});
  const std::size_t mark = reports.size(), count = nodes.Count();
  TBaseBool engine;
  engine.Operation = TBoolOperation::Union;
  engine.SetA(a);
  engine.SetB(b);
  EXPECT_FALSE(engine.Crosses());
  EXPECT_EQ(engine.Run(), TBoolOutcome::Apart);
  EXPECT_EQ(engine.Results.size(), 2u);
  engine.SetA(flat);
  EXPECT_EQ(engine.Run(), TBoolOutcome::Failed);
  EXPECT_TRUE(engine.Results.empty());
  EXPECT_TRUE(engine.NewNodes().empty());
  ExpectUntouched(mark, count);
}

TEST_F(BaseBool, TheResultThatIsAItself) {
  TLineGL* a = Square(0, 0, 2);
  // The triangle lies inside A on A's bottom side, so the union is A itself, found at index 0.
  TLineGL* inner = Closed({a->NodeAt(0), a->NodeAt(1), Node(1, 1)});
  TBaseBool engine;
  engine.Operation = TBoolOperation::Union;
  engine.SetA(a);
  engine.SetB(inner);
  ASSERT_EQ(engine.Run(), TBoolOutcome::Done);
  ASSERT_EQ(engine.Results.size(), 1u);
  EXPECT_EQ(engine.ResultSameAsA(), 0u);
}

}  // namespace
}  // namespace tessane
