// Break, split node, first node and reverse line: the lines each leaves, the undo step each
// makes, and the selections that leave the document alone.
#include "command_fixture.h"
#include "document/break_commands.h"
#include "document/line_order_commands.h"

namespace tessane {
namespace {

class LineCommandsTest : public CommandFixture {
 protected:
  // Four nodes in drawing order: (0,0), (1,0), (1,1), (0,1).
  TLineGL* Square() { return Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, okClosedLine); }
  std::vector<TLineGL*> AllLines() const {
    std::vector<TLineGL*> out;
    // Collects lines in the collection's own order; tests that depend on it sort the result first.
    root->Lines().ForEach([&](TPickAbleObject& o) { out.push_back(static_cast<TLineGL*>(&o)); });
    return out;
  }
};

TEST_F(LineCommandsTest, BreakingAClosedLineOpensItAtTheNodeWithTwoEndsInOnePlace) {
  TLineGL* square = Square();
  Commit();
  const std::string before = Picture();
  // Node 2 is the corner at (1,1).
  TVertexGL* at = square->NodeAt(2);
  Select({at});

  EXPECT_EQ(BreakLines(*root), 1u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::Break));
  EXPECT_EQ(square->Kind, okOpenLine);
  // The closed line is rotated to start at the break node and closed off by a new node in the same
  // place. That gives at, (0,1), (0,0), (1,0), copy of (1,1): five slots.
  ASSERT_EQ(square->NodeSlots(), 5u);
  EXPECT_EQ(square->FirstNode(), at);
  EXPECT_NE(square->LastNode(), at);
  EXPECT_TRUE(SamePoint(square->LastNode()->Position(), at->Position()));
  EXPECT_TRUE(SamePoint(square->NodeAt(1)->Position(), {0, 1, 0}));
  ExpectUndoRedo(before);
}

TEST_F(LineCommandsTest, BreakingAnOpenLineAtInnerNodesMakesANewLinePerBreak) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  line->SetColour({0, 120, 0});
  Commit();
  const std::string before = Picture();
  // The ends are not broken.
  Select({line, line->NodeAt(0), line->NodeAt(1), line->NodeAt(3), line->NodeAt(4)});

  // The line and both end nodes are selected, but only inner nodes 1 and 3 break it. That makes
  // two breaks and three open lines with xs {0,1}, {1,2,3}, {3,4}, each keeping the colour.
  EXPECT_EQ(BreakLines(*root), 2u);
  const std::vector<TLineGL*> lines = AllLines();
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::vector<float>> want{{0, 1}, {1, 2, 3}, {3, 4}};
  std::vector<std::vector<float>> got;
  for (TLineGL* l : lines) {
    std::vector<float> xs;
    for (const TV3f& p : PositionsOf(l)) xs.push_back(p.x);
    got.push_back(xs);
    EXPECT_EQ(l->Colour(), (TColourRGB{0, 120, 0}));
    EXPECT_EQ(l->Kind, okOpenLine);
  }
  // Sorted because the lines' order in the collection is not part of the expectation.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  // Each break leaves two different nodes in one place.
  EXPECT_EQ(Nodes().Count(), 7u);
  ExpectUndoRedo(before);
}

TEST_F(LineCommandsTest, BreakingAtAnEndOrWithNothingSelectedChangesNothing) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  // With nothing selected, and then with only the end node selected, there is nothing to break.
  // The picture and the step count must stay as they were.
  EXPECT_EQ(BreakLines(*root), 0u);
  Select({line->NodeAt(2)});
  EXPECT_EQ(BreakLines(*root), 0u);
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(root->Recycle().StepCount(), steps);
}

TEST_F(LineCommandsTest, ASplitNodeLeavesItWithTheLastLineAndGivesTheOthersTheirOwn) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Through({a->NodeAt(1), LooseNode(2, 1)});
  TLineGL* c = Through({a->NodeAt(1), LooseNode(2, -1)});
  TVertexGL* shared = a->NodeAt(1);
  Commit();
  const std::string before = Picture();
  Select({shared});

  // The node at (1,0) is held by a, b and c. c, the last line added, keeps it, and a and b each
  // get a new node in the same place, so the count is 2 and RefCount drops to 1.
  EXPECT_EQ(SplitNodes(*root), 2u);
  EXPECT_EQ(shared->RefCount, 1);
  EXPECT_EQ(c->NodeAt(0), shared);
  EXPECT_NE(a->NodeAt(1), shared);
  EXPECT_NE(b->NodeAt(0), shared);
  EXPECT_NE(a->NodeAt(1), b->NodeAt(0));
  EXPECT_TRUE(SamePoint(a->NodeAt(1)->Position(), shared->Position()));
  EXPECT_TRUE(root->Selection().empty());
  ExpectUndoRedo(before);
}

TEST_F(LineCommandsTest, FirstNodeFollowsEachKindsRule) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::size_t pick;
    std::vector<float> xs;  // x of the nodes afterwards
  } cases[] = {
      {"a closed line rotates", okClosedLine, 2, {2, 3, 0, 1}},
      {"an open line turns round at its last node", okOpenLine, 3, {3, 2, 1, 0}},
      {"an open line keeps its shape for an inner node", okOpenLine, 1, {0, 1, 2, 3}},
  };
  // Each case starts from a cleared document with nodes at x 0..3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, c.kind);
    Commit();
    const std::string before = Picture();
    Select({line->NodeAt(c.pick)});
    EXPECT_EQ(MakeFirstNode(*root), 1u);
    std::vector<float> xs;
    for (const TV3f& p : PositionsOf(line)) xs.push_back(p.x);
    EXPECT_EQ(xs, c.xs);
    // The inner-node case leaves the order unchanged yet still returns 1, so the undo check is
    // only made when the nodes moved.
    if (xs != std::vector<float>{0, 1, 2, 3}) ExpectUndoRedo(before);
    root->ClearSelection();
  }
}

TEST_F(LineCommandsTest, ReverseTurnsEveryWhollySelectedLineRound) {
  TLineGL* open = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TLineGL* closed = Draw({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}}, okClosedLine);
  TRectGL* rect = DrawRect(10, 10, 2, 1);
  TLineGL* untouched = Draw({{0, 9, 0}, {1, 9, 0}});
  Commit();
  const std::string before = Picture();
  const TVertexGL* rectFirst = rect->NodeAt(0);
  const TVertexGL* rectSecond = rect->NodeAt(1);
  Select({open, closed, rect});
  // A line that only touches the selection is left alone.
  SelectPart(untouched);

  // Only the three wholly selected lines count. The open line turns end for end and starts at x=2.
  EXPECT_EQ(ReverseLines(*root), 3u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::ReverseLine));
  EXPECT_TRUE(SamePoint(open->NodeAt(0)->Position(), {2, 0, 0}));
  // The closed line keeps its first node (0,5) and runs the other way, so its second node becomes
  // (1,6).
  EXPECT_TRUE(SamePoint(closed->NodeAt(0)->Position(), {0, 5, 0}));
  EXPECT_TRUE(SamePoint(closed->NodeAt(1)->Position(), {1, 6, 0}));
  // The rectangle likewise keeps its first node and changes only the order after it.
  EXPECT_EQ(rect->NodeAt(0), rectFirst);
  EXPECT_NE(rect->NodeAt(1), rectSecond);
  EXPECT_TRUE(SamePoint(untouched->NodeAt(0)->Position(), {0, 9, 0}));
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace tessane
