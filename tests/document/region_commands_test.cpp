// The region commands over the selection and from one picked line: what they make, the undo step
// they make it in, the selection they leave, and what the status bar is told.
#include <string>

#include "document_fixture.h"
#include "geometry/tolerance.h"
#include "scene/collections.h"
#include "scene/meshes.h"

namespace tessane {
namespace {

class RegionCommandsTest : public DocumentFixture {
 protected:
  ~RegionCommandsTest() override { PickTolerance = kInitialPickTolerance; }

  TLineGL* Square(float x, float y, float size, float z = 0) {
    return Draw({{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}},
                okClosedLine);
  }
  void Select(std::initializer_list<TPickAbleObject*> objects) {
    for (TPickAbleObject* o : objects) {
      o->SelMode = smWhole;
      root->Selection().push_back(o);
    }
  }
  std::vector<std::string> Notices() const { return notices; }
  TContourGL* OnlyRegion() {
    EXPECT_EQ(root->Meshes().Count(), 1u);
    return root->Meshes().Count() == 1 ? static_cast<TContourGL*>(root->Meshes().Items(0))
                                       : nullptr;
  }

  RegionCommandsTest() {
    // Notices carry their text in HostText at the moment they are sent.
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
  }
  std::vector<std::string> notices;
};

TEST_F(RegionCommandsTest, ASelectedClosedLineBecomesARegionInOneUndoStep) {
  TLineGL* outline = Square(0, 0, 2);
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  Select({outline});

  const TRegionResult result = root->MakeRegions(false);
  ASSERT_EQ(result.Made.size(), 1u);
  EXPECT_EQ(result.Failed, 0u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::Region));
  EXPECT_EQ(root->Recycle().StepCount(), steps + 1);
  TContourGL* region = OnlyRegion();
  ASSERT_EQ(region, result.Made[0]);
  EXPECT_EQ(region->Line(0), outline);
  EXPECT_GT(region->FaceCount(), 0u);
  EXPECT_EQ(outline->RefCount, 1);
  // The lines are used up: the selection is empty and nothing is left marked selected.
  EXPECT_TRUE(root->Selection().empty());
  EXPECT_EQ(outline->SelMode, 0);
  EXPECT_EQ(CountMessages(HostMessage::SelectionChanged), 1u);
  EXPECT_TRUE(notices.empty());
  ExpectConsistent();

  const std::string after = Picture();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(root->Meshes().Count(), 0u);
  EXPECT_EQ(outline->RefCount, 0);
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Picture(), after);
  EXPECT_EQ(outline->RefCount, 1);
  ExpectConsistent();
}

TEST_F(RegionCommandsTest, OneRegionPerClosedLineOrOneNestedRegionWithTheLargestAsMainContour) {
  // Rectangles and circles are closed outlines too; an open line among them is passed over.
  struct Case {
    bool nested;
    std::size_t regions;
  };
  for (const Case c : {Case{false, 3}, Case{true, 1}}) {
    SCOPED_TRACE(c.nested ? "nested" : "one per line");
    root->Clear();
    Commit();
    TLineGL* hole1 = Square(1, 1, 2);
    TRectGL* outline = DrawRect(0, 0, 10, 10);
    TCircleGL* hole2 = DrawCircle(7, 7, 1, 12);
    TLineGL* open = Draw({{20, 0, 0}, {21, 0, 0}, {21, 1, 0}});
    Commit();
    const std::size_t steps = root->Recycle().StepCount();
    Select({hole1, outline, open, hole2});

    const TRegionResult result = root->MakeRegions(c.nested);
    EXPECT_EQ(result.Made.size(), c.regions);
    EXPECT_EQ(root->Meshes().Count(), c.regions);
    EXPECT_EQ(root->Recycle().StepCount(), steps + 1);
    EXPECT_TRUE(root->Selection().empty());
    EXPECT_EQ(open->RefCount, 0);
    if (c.nested) {
      const TContourGL& region = *result.Made[0];
      ASSERT_EQ(region.LineCount(), 3u);
      EXPECT_EQ(region.Line(0), outline);  // the largest, though selected second
      EXPECT_EQ(region.Line(1), hole1);
      EXPECT_EQ(region.Line(2), hole2);
    } else {
      EXPECT_EQ(result.Made[0]->Line(0), hole1);
      EXPECT_EQ(result.Made[1]->Line(0), outline);
      EXPECT_EQ(result.Made[2]->Line(0), hole2);
    }
    for (TLineGL* line : std::initializer_list<TLineGL*>{hole1, outline, hole2})
      EXPECT_EQ(line->RefCount, 1);
    ExpectConsistent();
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(root->Meshes().Count(), 0u);
    ExpectConsistent();
  }
}

TEST_F(RegionCommandsTest, ASelectedRegionTriangulatesAgainInsideTheCommandsStep) {
  // A region without faces, as a failed triangulation (or a file) leaves it: the command must
  // triangulate it from its lines.
  TLineGL* outline = Square(0, 0, 2);
  auto faceless = TContourGL::New();
  faceless->BuildFromTriangles({outline}, {});
  auto* region = static_cast<TContourGL*>(root->Meshes().Add(std::move(faceless)));
  Commit();
  ASSERT_EQ(region->FaceCount(), 0u);
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  Select({region});

  const TRegionResult result = root->MakeRegions(false);
  EXPECT_EQ(result.Retriangulated, 1u);
  EXPECT_TRUE(result.Made.empty());
  EXPECT_EQ(root->Recycle().StepCount(), steps + 1);
  EXPECT_EQ(region->FaceCount(), 2u);
  EXPECT_TRUE(region->SectionsValid());
  EXPECT_EQ(region->NormalCount(), 2u);
  // Regions alone keep their selection.
  EXPECT_EQ(root->Selection(), TGLObjectList{region});
  EXPECT_TRUE(notices.empty());
  ExpectConsistent();
  // The rebuild undoes with the command.
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

TEST_F(RegionCommandsTest, NothingClosedSelectedMakesNothingAndSaysSo) {
  TLineGL* open = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TVertexGL* node = LooseNode(5, 5);
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  Select({open, node});
  const TRegionResult result = root->MakeRegions(true);
  EXPECT_FALSE(result.DidSomething());
  EXPECT_EQ(notices, std::vector<std::string>{"请选择闭合线"});
  EXPECT_EQ(root->Selection().size(), 2u);  // kept: the user may add a closed line
  Commit();
  EXPECT_EQ(root->Recycle().StepCount(), steps);
  EXPECT_EQ(Picture(), before);

  // An empty selection is not an error: the editor lets the user pick a line instead.
  root->ClearSelection();
  notices.clear();
  EXPECT_FALSE(root->MakeRegions(false).DidSomething());
  EXPECT_TRUE(notices.empty());
}

TEST_F(RegionCommandsTest, APickedLineWithTheClosedLinesInsideItAsHoles) {
  PickTolerance = 0.001f;
  TLineGL* outline = Square(0, 0, 10);
  TLineGL* hole = Square(1, 1, 3);
  TLineGL* island = Square(2, 2, 1);  // inside the hole: not a hole of the outline
  TRectGL* rectHole = DrawRect(6, 6, 2, 2);
  Square(20, 0, 1);                         // outside
  Square(9, 9, 3);                          // crosses the border
  Square(5, 1, 1, 0.5f);                    // above the plane
  Draw({{1, 6, 0}, {2, 6, 0}, {2, 7, 0}});  // open
  Through({outline->NodeAt(0), hole->NodeAt(0), hole->NodeAt(3)}, okClosedLine);  // touches
  TLineGL* hidden = Square(1, 8, 1);
  hidden->SetVisible(false);
  Commit();

  EXPECT_EQ(root->ClosedLinesInside(*outline), (TLineList{hole, rectHole}));
  EXPECT_EQ(root->ClosedLinesInside(*hole), (TLineList{island}));

  const std::size_t steps = root->Recycle().StepCount();
  TRegionResult result = root->MakeRegionFromLine(*outline, true);
  ASSERT_EQ(result.Made.size(), 1u);
  const TContourGL& region = *result.Made[0];
  ASSERT_EQ(region.LineCount(), 3u);
  EXPECT_EQ(region.Line(0), outline);
  EXPECT_EQ(region.Line(1), hole);
  EXPECT_EQ(region.Line(2), rectHole);
  EXPECT_EQ(root->Recycle().StepCount(), steps + 1);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::Region));
  ExpectConsistent();

  // Without nesting the line alone; an open line makes nothing and the status bar says why.
  result = root->MakeRegionFromLine(*hole, false);
  ASSERT_EQ(result.Made.size(), 1u);
  EXPECT_EQ(result.Made[0]->LineCount(), 1u);
  TLineGL* open = Draw({{30, 0, 0}, {31, 0, 0}, {31, 1, 0}});
  Commit();
  const std::size_t meshes = root->Meshes().Count();
  EXPECT_FALSE(root->MakeRegionFromLine(*open, true).DidSomething());
  EXPECT_EQ(root->Meshes().Count(), meshes);
  EXPECT_EQ(notices, std::vector<std::string>{"这条线不是闭合线"});
  ExpectConsistent();
}

TEST_F(RegionCommandsTest, HolesAreFoundInTheContoursOwnPlane) {
  // A contour standing upright in the xz plane with a hole in it, and a line of the same
  // footprint lying flat that must not count.
  PickTolerance = 0.001f;
  TLineGL* wall = Draw({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, okClosedLine);
  TLineGL* window = Draw({{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}}, okClosedLine);
  Draw({{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}}, okClosedLine);
  Commit();
  EXPECT_EQ(root->ClosedLinesInside(*wall), (TLineList{window}));
}

}  // namespace
}  // namespace tessane
