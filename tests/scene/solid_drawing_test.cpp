// Composites drawn off-screen: a copy of a group shows the members through the group's display
// list at the copy's place, and billboards face the eye of every pass.
#include <cmath>

#include "drawing_fixture.h"
#include "scene/solids.h"

namespace tessane {

namespace {

class SolidDrawingTest : public DrawingFixture {};

TM44f Shift(float x, float y) {
  TM44f m = TM44f::Identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  return m;
}

}  // namespace

TEST_F(SolidDrawingTest, ACopyOfAGroupDrawsTheMembersAtItsPlaceAndFollowsThemAfterAChange) {
  TLineGL* line = AddLine({NodeAt(2, 10), NodeAt(12, 10)});
  line->SetColour({255, 0, 0});
  auto group = TGroupGL::New();
  group->SetMembers({line});
  TGroupGL* g = static_cast<TGroupGL*>(solids.Add(std::move(group)));
  auto copy = TProxyGL::New();
  copy->SetMaster(g);
  copy->Matrix = Shift(0, 3.0f);  // 30 pixels up
  solids.Add(std::move(copy));
  ASSERT_EQ(g->RefCount, 1u);

  lines.Draw();
  solids.Draw();
  ReadFrame();
  EXPECT_TRUE(Is(7, 10, TColourRGB{255, 0, 0}));
  EXPECT_TRUE(Is(7, 40, TColourRGB{255, 0, 0}));
  EXPECT_NE(g->DisplayList(), 0u);

  // A member changed: the group's list is compiled again before the next paint.
  line->SetColour({0, 0, 255});
  solids.UpdateGroups(false);
  ClearFrame();
  lines.Draw();
  solids.Draw();
  ReadFrame();
  EXPECT_TRUE(Is(7, 40, TColourRGB{0, 0, 255}));
}

TEST_F(SolidDrawingTest, ABillboardFacesTheEyeOfEveryPassThePickPassIncluded) {
  auto made = TBoardGL::New();
  made->Placement = Shift(3.0f, 3.0f);
  TBoardGL* board = static_cast<TBoardGL*>(solids.Add(std::move(made)));
  auto facing = [&] {
    // The panel's front (-y before turning) in world axes.
    return TV3f{-board->Facing.m[1][0], -board->Facing.m[1][1], 0};
  };
  SetViewerEye({3.0f, -10.0f, 1.0f});
  board->Draw();
  EXPECT_NEAR(facing().y, -1.0f, 1e-5);
  // The camera moved: the next pass (here the plain one the pick buffer draws) turns it.
  SetViewerEye({13.0f, 3.0f, 1.0f});
  board->DrawPlain();
  EXPECT_NEAR(facing().x, 1.0f, 1e-5);
  EXPECT_NEAR(facing().y, 0.0f, 1e-5);
  // Straight above the foot point there is nothing to turn to.
  SetViewerEye({3.0f, 3.0f, 20.0f});
  board->DrawPlain();
  EXPECT_NEAR(facing().x, 1.0f, 1e-5);
  ReadFrame();
}

}  // namespace tessane
