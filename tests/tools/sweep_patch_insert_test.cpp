// The sweep, insert and patch tools' operations on a document: what a click on each kind of hot
// object does, each operation one undo step, refusals leaving the document as it was, and the
// faults mended here (sweeps kept when a circle gets nodes, no node doubled at an end, outlines
// off the region's plane refused, a split line reachable under the pointer over its target).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/actions.h"
#include "document/command_scope.h"
#include "document/document_fixture.h"
#include "off_screen_top_view.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/sweeps.h"
#include "tools/insert_tool.h"
#include "tools/patch_tool.h"
#include "tools/sweep_tool.h"

namespace tessane {
namespace {

class SweepPatchInsertTest : public DocumentFixture {
 protected:
  SweepPatchInsertTest() {
    AppOptions() = TAppOptions{};
    MeshSettings() = TMeshSettings{};
  }
  std::size_t Steps() const { return root->Recycle().StepCount(); }
  // A ray straight down onto (x, y).
  static TV3f Above(float x, float y) { return {x, y, 10}; }
  static constexpr TV3f kDown{0, 0, -1};
};

TEST_F(SweepPatchInsertTest, TheSweepToolMakesASweepFromPathAndProfileAndMovesItsAlignmentPoint) {
  TLineGL* path = Draw({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}});
  TLineGL* profile = Draw({{9, 0, 0}, {9, 0.5f, 0}, {9, 0.5f, 0.5f}, {9, 0, 0.5f}}, okClosedLine);
  Commit();
  auto tool = std::make_unique<TLoftTool>(*root);
  const std::size_t steps = Steps();
  ASSERT_TRUE(tool->Apply(*path));
  EXPECT_EQ(tool->Path(), path);
  EXPECT_EQ(tool->GetPrompt(), "拾取轮廓");
  EXPECT_EQ(Steps(), steps);  // picking the path changes nothing
  ASSERT_TRUE(tool->Apply(*profile));
  TLoftGL* sweep = tool->Target();
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(tool->Path(), nullptr);
  EXPECT_TRUE(root->Meshes().Holds(*sweep));
  EXPECT_EQ(sweep->VertexCount(), 12u);
  EXPECT_EQ(Steps(), steps + 1);
  const TV3f start = sweep->VertexPosition(0);

  // A node of the profile becomes its first node: the profile is carried by it now.
  TVertexGL* corner = profile->NodeAt(2);
  EXPECT_FALSE(tool->Apply(*profile->NodeAt(0)));  // the first node already
  ASSERT_TRUE(tool->Apply(*corner));
  Commit();
  EXPECT_EQ(profile->NodeAt(0), corner);
  EXPECT_EQ(Steps(), steps + 2);
  const TV3f moved = sweep->VertexPosition(0);
  EXPECT_NEAR(moved.x, start.x, 1e-5f);  // ring 0 still starts on the path's first node
  EXPECT_NEAR(moved.y, start.y, 1e-5f);
  EXPECT_NEAR(moved.z, start.z, 1e-5f);
  EXPECT_NE(sweep->VertexPosition(2).z, 0.0f);
  ExpectConsistent();

  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(profile->NodeAt(0)->Position().z, 0.0f);
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(root->Meshes().Count(), 0u);
  tool->AfterUndo();
  EXPECT_EQ(tool->Target(), nullptr);
  ExpectConsistent();

  // Esc: the path, then the tool.
  ASSERT_TRUE(tool->Apply(*path));
  tool->Cancel();
  EXPECT_EQ(tool->Path(), nullptr);
  messages.clear();
  tool->Cancel();
  EXPECT_EQ(CountMessages(HostMessage::SelectionTool), 1u);
}

TEST_F(SweepPatchInsertTest, InsertingPlacesNodesByEachMethodAndNeverDoublesAnEndNode) {
  struct Case {
    const char* name;
    TInsertMethod method;
    int count;
    float distance;
    TV3f at;
    std::size_t inserted;
  };
  const Case cases[] = {
      {"nearest point mid-segment", TInsertMethod::NearestPoint, 1, 0.1f, {0.1f, 0.0f, 0}, 1},
      {"nearest point on an end node", TInsertMethod::NearestPoint, 1, 0.1f, {0.25f, 0, 0}, 0},
      {"nearest point past the end", TInsertMethod::NearestPoint, 1, 0.1f, {0.4f, 0, 0}, 0},
      {"space segment: 250 mm by 100 mm", TInsertMethod::SpaceSegment, 5, 0.1f, {0.1f, 0, 0}, 2},
      {"divide segment in four", TInsertMethod::DivideSegment, 3, 0.1f, {0.1f, 0, 0}, 3},
      {"divide line: two per segment", TInsertMethod::DivideLine, 2, 0.1f, {0.1f, 0, 0}, 4},
      {"space line: 100 mm", TInsertMethod::SpaceLine, 9, 0.1f, {0.1f, 0, 0}, 2 + 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 250 mm segment along x, then a 100 mm one up y (too short for a 100 mm step).
    TLineGL* line = Draw({{0, 0, 0}, {0.25f, 0, 0}, {0.25f, 0.1f, 0}});
    Commit();
    const std::string before = Picture();
    const TInsertResult result =
        InsertNodes(*root, *line, Above(c.at.x, c.at.y), kDown, c.method, c.count, c.distance);
    Commit();
    EXPECT_EQ(result.Inserted, c.inserted);
    EXPECT_EQ(line->NodeSlots(), 3 + c.inserted);
    if (c.inserted == 0) {
      EXPECT_FALSE(result.Notice.empty());
      EXPECT_EQ(Picture(), before);
      continue;
    }
    // Nodes in order along the line, none on another.
    for (std::size_t i = 0; i + 1 < line->NodeSlots(); ++i)
      EXPECT_GT(Length(line->NodePos(i + 1) - line->NodePos(i)), 1e-4);
    ExpectConsistent();
    ASSERT_TRUE(root->Undo());
    Commit();
    EXPECT_EQ(Picture(), before);
  }
}

TEST_F(SweepPatchInsertTest, InsertingIntoACircleKeepsTheSweepsAndRegionsOnIt) {
  TCircleGL* circle = DrawCircle(0, 0, 1, 8);
  TLineGL* profile = Draw({{5, 0, 0}, {5, 0.1f, 0}, {5, 0.1f, 0.1f}});
  TLoftGL* sweep = nullptr;
  {
    TCommandScope scope(*root, TLastCommand::None);
    sweep = static_cast<TLoftGL*>(root->Meshes().Add(BuildSweep(*circle, *profile)));
    root->Meshes().MakeRegion({circle});
  }
  Commit();
  const std::string before = Picture();
  const TInsertResult result =
      InsertNodes(*root, *circle, Above(0.35f, 0.85f), kDown, TInsertMethod::NearestPoint, 1, 0.1f);
  Commit();
  ASSERT_EQ(result.Inserted, 1u);
  ASSERT_NE(result.Line, nullptr);
  EXPECT_EQ(result.Line->Kind, okClosedLine);
  EXPECT_EQ(result.Line->NodeSlots(), 9u);
  EXPECT_FALSE(Lines().Holds(*circle));
  ASSERT_TRUE(root->Meshes().Holds(*sweep));
  EXPECT_EQ(sweep->Path(), result.Line);
  EXPECT_EQ(sweep->VertexCount(), 9u * 3u);
  EXPECT_EQ(result.Line->RefCount, 2);  // the sweep and the region
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

// A node inserted into an outline of a vertex-coloured region takes the mean of its segment's
// end colours (alpha included); one undo takes node and colour back.
TEST_F(SweepPatchInsertTest, ANewNodeOnAVertexColouredRegionTakesTheMeanOfItsSegmentsEnds) {
  TLineGL* outline = Draw({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, okClosedLine);
  TContourGL* region = nullptr;
  {
    TCommandScope scope(*root, TLastCommand::None);
    region = root->Meshes().MakeRegion({outline});
    region->SetVertexColouring(true);
    region->SetVertexColour(*outline->NodeAt(0), PackColour({200, 0, 0}, 255));
    region->SetVertexColour(*outline->NodeAt(1), PackColour({0, 0, 100}, 155));
  }
  Commit();
  const std::string before = Picture();
  const TInsertResult result =
      InsertNodes(*root, *outline, Above(1.0f, 0.0f), kDown, TInsertMethod::NearestPoint, 1, 0.1f);
  Commit();
  ASSERT_EQ(result.Inserted, 1u);
  const TVertexGL* made = outline->NodeAt(1);
  EXPECT_NEAR(made->Position().x, 1.0f, 1e-5);
  const std::int32_t cell = region->VertexColourOf(*made);
  EXPECT_EQ(UnpackColour(cell), (TColourRGB{100, 0, 50}));
  EXPECT_EQ(CellAlpha(cell), 205);
  EXPECT_EQ(region->VertexCount(), 5u);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(Picture(), before);
}

class PatchToolTest : public SweepPatchInsertTest {
 protected:
  void SetUp() override {
    outline = Draw({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, okClosedLine);
    {
      TCommandScope scope(*root, TLastCommand::None);
      region = root->Meshes().MakeRegion({outline});
    }
    Commit();
    tool = std::make_unique<TTessTool>(*root);
    tool->SetTarget(region);
  }
  void TearDown() override { tool.reset(); }
  TLineGL* outline = nullptr;
  TContourGL* region = nullptr;
  std::unique_ptr<TTessTool> tool;
};

TEST_F(PatchToolTest, SplitLinesAreAddedBetweenTwoDifferentNodesAndDeletedAgain) {
  const std::size_t steps = Steps();
  ASSERT_TRUE(tool->ChooseNode(*outline->NodeAt(1)));
  EXPECT_EQ(tool->StartNode(), outline->NodeAt(1));
  EXPECT_FALSE(tool->ChooseNode(*outline->NodeAt(1)));  // the same node twice: no split line
  EXPECT_EQ(region->SplitPairCount(), 0u);
  ASSERT_TRUE(tool->ChooseNode(*outline->NodeAt(3)));
  EXPECT_EQ(tool->StartNode(), nullptr);
  ASSERT_EQ(region->SplitPairCount(), 1u);
  TV3f normal;
  EXPECT_GE(region->TriangleWithEdge(*outline->NodeAt(1), *outline->NodeAt(3), normal), 0);
  EXPECT_EQ(Steps(), steps + 1);

  TVertexGL* stranger = LooseNode(9, 9);
  EXPECT_FALSE(tool->ChooseNode(*stranger));
  EXPECT_EQ(tool->Notice(), "节点不在目标面域上");

  ASSERT_TRUE(tool->DeleteSplitLine(0));
  EXPECT_EQ(region->SplitPairCount(), 0u);
  ASSERT_TRUE(root->Undo());
  Commit();
  tool->AfterUndo();
  EXPECT_EQ(region->SplitPairCount(), 1u);
  ExpectConsistent();
}

TEST_F(PatchToolTest, OutlinesAreAttachedInThePlaneOnlyDetachedWithTheirSplitLinesAndPromoted) {
  TLineGL* hole = Draw({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, okClosedLine);
  TLineGL* lifted = Draw({{1, 3, 0}, {2, 3, 0}, {2, 3.5f, 0.2f}}, okClosedLine);
  TLineGL* open = Draw({{3, 3, 0}, {3.5f, 3, 0}});
  Commit();
  const std::string before = Picture();
  EXPECT_FALSE(tool->ApplyLine(*lifted, false));
  EXPECT_EQ(tool->Notice(), "轮廓不在目标面域的平面上, 不能附加");
  EXPECT_FALSE(tool->ApplyLine(*open, false));
  EXPECT_EQ(tool->Notice(), "只能附加闭合线作为轮廓");
  EXPECT_FALSE(tool->ApplyLine(*outline, false));  // the only outline stays
  Commit();
  EXPECT_EQ(Picture(), before);

  // Each outline edit shows the wait cursor around the triangulation (begin and end paired).
  requests.clear();
  ASSERT_TRUE(tool->ApplyLine(*hole, false));
  EXPECT_EQ(CountRequests(HostRequest::BeginLongOperation), 1u);
  EXPECT_EQ(CountRequests(HostRequest::EndLongOperation), 1u);
  EXPECT_EQ(region->LineCount(), 2u);
  EXPECT_EQ(hole->RefCount, 1);
  EXPECT_NEAR(region->Area(), 15.0, 1e-4);
  // A split line from the hole to the outline, then the hole detached: the split line goes too.
  ASSERT_TRUE(tool->ChooseNode(*hole->NodeAt(0)));
  ASSERT_TRUE(tool->ChooseNode(*outline->NodeAt(0)));
  ASSERT_EQ(region->SplitPairCount(), 1u);
  // Ctrl on the hole makes it the main outline.
  ASSERT_TRUE(tool->ApplyLine(*hole, true));
  EXPECT_EQ(region->Line(0), hole);
  ASSERT_TRUE(tool->ApplyLine(*hole, false));
  EXPECT_EQ(region->LineCount(), 1u);
  EXPECT_EQ(region->SplitPairCount(), 0u);
  EXPECT_EQ(hole->RefCount, 0);
  EXPECT_NEAR(region->Area(), 16.0, 1e-4);
  ExpectConsistent();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

// In the window's path: Enter in the value box clicks where the pointer is, over a line and over
// nothing.
class InsertToolEnterTest : public OffScreenTopView {};

TEST_F(InsertToolEnterTest, EnterInTheValueBoxInsertsAtThePointer) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Paint();
  work->SetTool(kToolInsertNodes);
  ASSERT_NE(dynamic_cast<TDefineTool*>(root->Tool()), nullptr);
  auto moveTo = [&](float wx, float wy) {
    work->Move(Px(wx), Py(wy), 0);
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
  };
  moveTo(0.5f, 0.5f);  // over nothing
  work->Text("");
  EXPECT_EQ(line->NodeSlots(), 2u);
  moveTo(0.4f, 0.0f);
  work->Text("");
  ASSERT_EQ(line->NodeSlots(), 3u);
  EXPECT_NEAR(line->NodePos(1).x, 0.4f, 2 * kMetresPerPixel);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(line->NodeSlots(), 2u);
}

}  // namespace
}  // namespace tessane

namespace tessane {
namespace {

// The patch tool under the pointer in a painted top view: a split line lies on its target, so the
// target is under the pointer wherever a split line is; the split line must still be reachable.
class PatchToolViewTest : public OffScreenTopView {
 protected:
  // A pointer move, then the hover delay.
  void Move(float wx, float wy) {
    work->Move(Px(wx), Py(wy), 0);
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
    root->SelectManager().HoverNow();
  }
  void Left(float wx, float wy) {
    Move(wx, wy);
    work->Press(Px(wx), Py(wy), kLeftButton, kLeftButton);
    work->Release(Px(wx), Py(wy), 0, kLeftButton);
    Paint();
  }
};

TEST_F(PatchToolViewTest, ASplitLineOnTheTargetIsHoveredAndDeletedByAClick) {
  TLineGL* outline = Draw({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, okClosedLine);
  TContourGL* region = nullptr;
  {
    TCommandScope scope(*root, TLastCommand::None);
    region = root->Meshes().MakeRegion({outline});
    region->SetSplitPairs({outline->NodeAt(1), outline->NodeAt(3)});
  }
  Paint();
  work->SetTool(kToolPatch);
  auto* tool = dynamic_cast<TTessTool*>(root->Tool());
  ASSERT_NE(tool, nullptr);
  Left(-0.5f, -0.5f);  // the face: the target
  ASSERT_EQ(tool->Target(), region);

  // Away from the split line the target is under the pointer; on it, the split line is.
  Move(-0.5f, -0.6f);
  EXPECT_EQ(root->SelectManager().HotObject(), region);
  EXPECT_EQ(tool->HoverSplit(), -1);
  Move(0.3f, -0.3f);
  EXPECT_EQ(root->SelectManager().HotObject(), nullptr);
  EXPECT_EQ(tool->HoverSplit(), 0);
  EXPECT_EQ(tool->GetPrompt(), "删除分割线<分割线>");
  Left(0.3f, -0.3f);
  EXPECT_EQ(region->SplitPairCount(), 0u);
  EXPECT_EQ(tool->Target(), region);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
