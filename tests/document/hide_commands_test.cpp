// Hide selected, hide the rest and show all hidden: what is hidden (nodes by the orphan rule),
// the hide list, and the undo step each makes.
#include "document/hide_commands.h"
#include "command_fixture.h"

namespace tessane {
namespace {

class HideCommandsTest : public CommandFixture {};

TEST_F(HideCommandsTest, HidingALineHidesTheNodesOnlyItUses) {
  // Draws line a through two new nodes at (0,0) and (1,0).
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  // Line b is built over a's second node and a new loose node, so the node at (1,0) is used by two
  // lines and the one at (0,0) by a alone.
  TLineGL* b = Through({a->NodeAt(1), LooseNode(2, 0)});
  Commit();
  // The picture taken after Commit is the text of every field that undoing the hide step must give
  // back.
  const std::string before = Picture();
  Select({a});

  // The command returns 1 here even though it also hides node 0.
  EXPECT_EQ(HideSelected(*root), 1u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::HideSelected));
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(a->NodeAt(0)->IsVisible());
  // Still used by a shown line.
  EXPECT_TRUE(a->NodeAt(1)->IsVisible());
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(root->HideList().Contains(a));
  EXPECT_TRUE(root->Selection().empty());
  // The shared node that stays shown has its Tag back at 0 once the command ends.
  EXPECT_EQ(a->NodeAt(1)->Tag, 0);
  ExpectUndoRedo(before);

  // Hiding the other line too: the shared node has no shown use left.
  root->ClearSelection();
  Select({b});
  EXPECT_EQ(HideSelected(*root), 1u);
  // With b hidden as well, the node at (1,0) has no shown line left, so it follows the lines into
  // hiding.
  EXPECT_FALSE(a->NodeAt(1)->IsVisible());
}

TEST_F(HideCommandsTest, HideTheRestKeepsASelectedLinesNodesButHidesALooseSelectedNode) {
  TLineGL* kept = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* other = Draw({{0, 5, 0}, {1, 5, 0}});
  TVertexGL* loose = LooseNode(9, 9);
  Commit();
  const std::string before = Picture();
  Select({kept, loose});

  // Only a count above zero is required: other line, its two nodes and the loose node all go.
  EXPECT_GT(HideRest(*root), 0u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::HideRest));
  EXPECT_TRUE(kept->IsVisible());
  EXPECT_TRUE(kept->NodeAt(0)->IsVisible());
  EXPECT_TRUE(kept->NodeAt(1)->IsVisible());
  EXPECT_FALSE(other->IsVisible());
  EXPECT_FALSE(other->NodeAt(0)->IsVisible());
  // A node that is selected on its own is not kept; only the nodes of a selected line are.
  EXPECT_FALSE(loose->IsVisible());
  EXPECT_TRUE(root->HideList().Contains(other));
  ExpectUndoRedo(before);
}

TEST_F(HideCommandsTest, HideTheRestKeepsTheLinesOfASelectedRegion) {
  TLineGL* outline = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, okClosedLine);
  TLineGL* other = Draw({{5, 5, 0}, {6, 5, 0}});
  // The region is built over the closed outline, so keeping the region must keep that line and its
  // nodes too.
  TContourGL* region = root->Meshes().MakeRegion({outline});
  ASSERT_NE(region, nullptr);
  Commit();
  Select({region});
  HideRest(*root);
  EXPECT_TRUE(region->IsVisible());
  EXPECT_TRUE(outline->IsVisible());
  EXPECT_TRUE(outline->NodeAt(0)->IsVisible());
  EXPECT_FALSE(other->IsVisible());
}

TEST_F(HideCommandsTest, ShowAllHiddenBringsBackEveryHiddenObjectWithItsNodes) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Draw({{0, 5, 0}, {1, 5, 0}});
  TVertexGL* loose = LooseNode(9, 9);
  // Hide the rest hides b and the loose node, then hide selected hides a; the single Commit
  // afterwards closes the step.
  Select({a, loose});
  HideRest(*root);
  root->ClearSelection();
  Select({a});
  HideSelected(*root);
  Commit();
  ASSERT_FALSE(a->IsVisible());
  ASSERT_FALSE(b->IsVisible());
  const std::string before = Picture();

  // Three objects come back, and the nodes of a and b are shown along with their lines.
  EXPECT_EQ(ShowAllHidden(*root), 3u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::ShowAllHidden));
  for (const TPickAbleObject* o :
       {static_cast<TPickAbleObject*>(a), static_cast<TPickAbleObject*>(b),
        static_cast<TPickAbleObject*>(a->NodeAt(0)), static_cast<TPickAbleObject*>(b->NodeAt(1)),
        static_cast<TPickAbleObject*>(loose)})
    EXPECT_TRUE(o->IsVisible());
  EXPECT_EQ(root->HideList().Count(), 0u);
  ExpectUndoRedo(before);
  // Nothing hidden: nothing to do, no step.
  const std::size_t steps = root->Recycle().StepCount();
  EXPECT_EQ(ShowAllHidden(*root), 0u);
  EXPECT_EQ(root->Recycle().StepCount(), steps);
}

}  // namespace
}  // namespace tessane
