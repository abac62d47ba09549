// Questions asked of the selection (its points and viewing basis for align view, its average
// point, align view's enabling, the region a tool takes, a node's vertex colour) and the
// area-zoom tool, over the selection tool's top view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "selection_tool_fixture.h"
#include "tools/area_zoom_tool.h"
#include "tools/selection_queries.h"

namespace tessane {
namespace {

class SelectionQueriesTest : public SelectionToolFixture {
 protected:
  void Choose(const std::vector<TPickAbleObject*>& objects) {
    Manager().ClearSelection();
    Manager().AddObjects(TGLObjectList(objects.begin(), objects.end()));
  }
  TSelectManager& Manager() { return root->SelectManager(); }
};

// Two points: the view looks horizontally across the line between them; a triangle that is not
// tiny: along its normal, the way the camera already looks; a tiny triangle or one point: the
// camera's own basis.
TEST_F(SelectionQueriesTest, AlignBasisFollowsThePoints) {
  const TCameraGL& camera = root->Camera();
  const TViewBasis pair = AlignBasis({{0, 0, 0}, {1, 1, 0}}, camera);
  EXPECT_NEAR(pair.Dir.z, 0.0f, 1e-6f);
  EXPECT_NEAR(Dot(pair.Dir, TV3f{1, 1, 0}), 0.0, 1e-6);
  EXPECT_NEAR(Length(pair.Dir), 1.0, 1e-6);
  EXPECT_NEAR(Dot(pair.Up, pair.Dir), 0.0, 1e-6);
  EXPECT_NEAR(pair.Up.z, 1.0f, 1e-6f);  // upright, not upside down
  // A right-handed frame: right x up looks back at the viewer.
  ExpectNear(Cross(pair.Right, pair.Up), -pair.Dir);

  // The top view looks down: a triangle in the ground keeps looking down.
  const TViewBasis flat = AlignBasis({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, camera);
  ExpectNear(flat.Dir, camera.Dir());
  const TViewBasis reversed = AlignBasis({{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, camera);
  ExpectNear(reversed.Dir, camera.Dir());

  // Twice the area 0.01 (not above 1/99.5): the camera's basis.
  const TViewBasis tiny = AlignBasis({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, camera);
  ExpectNear(tiny.Dir, camera.Dir());
  ExpectNear(tiny.Right, camera.Right());
  ExpectNear(tiny.Up, camera.Up());
  const TViewBasis one = AlignBasis({{3, 3, 3}, {3, 3, 3}}, camera);
  ExpectNear(one.Dir, camera.Dir());
}

// Which selections align view can look at, and the points it uses.
TEST_F(SelectionQueriesTest, AlignViewNeedsMoreThanTwoNodesOfItsOwn) {
  Choose({line});  // its two nodes come in as parts only
  EXPECT_FALSE(AlignViewEnabled(Manager().Selection()));
  EXPECT_EQ(SelectionPoints(Manager().Selection()).size(), 2u);
  ExpectNear(SelectionAverage(Manager().Selection()), {1.5f, 1, 0});

  Choose({square->NodeAt(0), square->NodeAt(1), square->NodeAt(2)});
  EXPECT_TRUE(AlignViewEnabled(Manager().Selection()));
  ExpectNear(SelectionAverage(Manager().Selection()), {-5.0f / 6.0f, -7.0f / 6.0f, 0}, 1e-5f);

  // Two nodes: the camera turns to look horizontally.
  Choose({line->NodeAt(0), line->NodeAt(1)});
  EXPECT_TRUE(AlignViewToSelection(*root));
  EXPECT_NEAR(root->Camera().Dir().z, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(root->Camera().Dir().y), 1.0f, 1e-5f);

  Manager().ClearSelection();
  EXPECT_FALSE(AlignViewEnabled(Manager().Selection()));
  EXPECT_FALSE(AlignViewToSelection(*root));
  ExpectNear(SelectionAverage(Manager().Selection()), {0, 0, 0});
}

// A tool takes the chosen region; anything else gives none; the selection is cleared either way.
TEST_F(SelectionQueriesTest, TakeRegionClearsTheSelection) {
  Choose({region});
  EXPECT_EQ(TakeRegion(Manager()), region);
  EXPECT_TRUE(Manager().Selection().empty());
  Choose({line});
  EXPECT_EQ(TakeRegion(Manager()), nullptr);
  EXPECT_TRUE(Manager().Selection().empty());
}

// A node's vertex colour comes from a selected region in vertex-colour mode that holds it.
TEST_F(SelectionQueriesTest, VertexColourOfANodeInASelectedRegion) {
  TVertexGL* corner = square->NodeAt(2);
  Choose({region});
  EXPECT_FALSE(VertexColourOf(Manager(), *corner).has_value());  // single colour
  region->SetColourMode(cmVertex);
  region->SetVertexColour(*corner, 0x11223344);
  const std::optional<std::int32_t> cell = VertexColourOf(Manager(), *corner);
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(*cell, 0x11223344);
  EXPECT_TRUE(VertexColourOf(Manager(), *corner, square).has_value());
  EXPECT_FALSE(VertexColourOf(Manager(), *corner, line).has_value());
  EXPECT_FALSE(VertexColourOf(Manager(), *line->NodeAt(0)).has_value());
}

// Area zoom: two presses (or a drag) frame a rectangle and the view zooms to it; the right
// button cancels a rectangle, and with none leaves the tool.
TEST_F(SelectionQueriesTest, AreaZoomFramesTheRectangle) {
  work->SetTool(kToolAreaZoom);
  auto* tool = dynamic_cast<TAreaZoomTool*>(root->Tool());
  ASSERT_NE(tool, nullptr);
  const double scaleBefore = root->Camera().Scale();
  Press(1, 1);
  EXPECT_TRUE(tool->Rect().Active());
  Move(2, 0.5f);
  Press(2, 0.5f);
  EXPECT_FALSE(tool->Rect().Active());
  // 250 x 125 pixels of a 1000 x 800 view: four times closer, the rectangle's centre in the
  // middle.
  EXPECT_NEAR(root->Camera().Scale(), scaleBefore * 4.0, 1e-3);
  root->Camera().SetupProjection(96.0);
  float sx = 0, sy = 0;
  ASSERT_TRUE(root->Camera().WorldToScreen({1.5f, 0.75f, 0}, sx, sy));
  EXPECT_NEAR(sx, 500.0f, 2.0f);
  EXPECT_NEAR(sy, 400.0f, 2.0f);

  // A right press cancels the rectangle first, then leaves the tool.
  const double zoomed = root->Camera().Scale();
  Press(1, 1);
  Press(1, 1, 0, kRightButton);
  EXPECT_FALSE(tool->Rect().Active());
  EXPECT_EQ(root->Camera().Scale(), zoomed);
  messages.clear();
  Press(1, 1, 0, kRightButton);
  EXPECT_NE(std::find(messages.begin(), messages.end(), HostMessage::SelectionTool),
            messages.end());
}

}  // namespace
}  // namespace tessane
