// Composites drawn off-screen: a copy of a group shows the members through the group's display
// list at the copy's place, and billboards face the eye of every pass.
#include <array>
#include <cmath>

#include "drawing_fixture.h"
#include "scene/meshes.h"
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

// The group's list batches its members by look: each region keeps its own colour and
// transparency, solid and stippled lines their colours, so the copy shows what the members show.
// After the lists are released (the view's context going away), the next paint compiles again.
TEST_F(SolidDrawingTest, ACopyShowsMembersOfDifferentLooksAsTheyAreAndSurvivesReleasedLists) {
  auto square = [&](int x0, int y0) {
    return AddLine({NodeAt(x0, y0), NodeAt(x0 + 8, y0), NodeAt(x0 + 8, y0 + 8), NodeAt(x0, y0 + 8)},
                   okClosedLine);
  };
  TLineGL* a = square(2, 2);
  TLineGL* b = square(14, 2);
  TLineGL* c = square(26, 2);
  TContourGL* red = meshes.MakeRegionFromLine(*a);
  TContourGL* green = meshes.MakeRegionFromLine(*b);
  TContourGL* blue = meshes.MakeRegionFromLine(*c);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  ASSERT_NE(blue, nullptr);
  for (TContourGL* region : {red, green, blue}) region->SetShading(false);
  red->SetColour({220, 30, 30});
  green->SetColour({30, 200, 30});
  green->SetTransparency(50);
  blue->SetColour({30, 30, 220});
  TLineGL* solid = AddLine({NodeAt(2, 14), NodeAt(22, 14)});
  solid->SetColour({0, 0, 255});
  TLineGL* dashed = AddLine({NodeAt(2, 18), NodeAt(22, 18)});
  dashed->SetColour({200, 0, 200});
  dashed->SetStylePattern(0x0F0F);
  auto group = TGroupGL::New();
  group->SetMembers(TGLObjectList{a, b, c, red, green, blue, solid, dashed});
  TGroupGL* g = static_cast<TGroupGL*>(solids.Add(std::move(group)));
  auto copy = TProxyGL::New();
  copy->SetMaster(g);
  copy->Matrix = Shift(0, 3.0f);  // 30 pixels up
  auto* copyOfGroup = static_cast<TProxyGL*>(solids.Add(std::move(copy)));

  auto paint = [&] {
    ClearFrame();
    lines.Draw();
    meshes.DrawOpaque();
    solids.Draw();
    meshes.DrawTransparent();
    ReadFrame();
  };
  auto expectCopyLikeMembers = [&] {
    // Region insides, the solid line, the dashed line's first dash.
    EXPECT_FALSE(Near(Pixel(6, 36), Pixel(30, 36)));
    const int points[][2] = {{6, 6}, {18, 6}, {30, 6}, {12, 14}, {3, 18}};
    for (const auto& p : points) {
      EXPECT_TRUE(Lit(p[0], p[1])) << p[0] << "," << p[1];
      EXPECT_TRUE(Near(Pixel(p[0], p[1] + 30), Pixel(p[0], p[1])))
          << p[0] << "," << p[1] << ": " << Pixel(p[0], p[1] + 30) << " against "
          << Pixel(p[0], p[1]);
    }
    // The translucent region lets the white through on both.
    EXPECT_GT(Pixel(18, 36).r, 100);
  };
  paint();
  expectCopyLikeMembers();
  ASSERT_NE(g->DisplayList(), 0u);

  // The pick pass: the copy's bare geometry in one colour, at the copy's place only.
  ClearFrame();
  glColor3ub(10, 20, 30);
  copyOfGroup->DrawPlain();
  ReadFrame();
  for (const auto& p : {std::array{6, 36}, std::array{18, 36}, std::array{30, 36},
                        std::array{12, 44}, std::array{3, 48}})
    EXPECT_TRUE(Is(p[0], p[1], TColourRGB{10, 20, 30})) << p[0] << "," << p[1];
  EXPECT_FALSE(Lit(6, 6));
  EXPECT_FALSE(Lit(18, 42));  // between the faces and the lines

  solids.ReleaseDisplayLists();
  EXPECT_EQ(g->DisplayList(), 0u);
  paint();
  expectCopyLikeMembers();
  EXPECT_NE(g->DisplayList(), 0u);
  ExpectConsistent();
}

}  // namespace tessane
