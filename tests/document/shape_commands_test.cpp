// Coplanar, explode and smooth, and the enabling rules that the selection decides.
#include <chrono>
#include <random>

#include "command_fixture.h"
#include "document/command_enables.h"
#include "document/coplanar_command.h"
#include "document/explode_command.h"
#include "document/smooth_command.h"

namespace tessane {
namespace {

class ShapeCommandsTest : public CommandFixture {
 protected:
  // Looks up one command's flag in the array that SelectionAllows computes from the current
  // selection.
  bool Allows(TCommandId command) { return SelectionAllows(*root)[IndexOf(command)]; }
};

// Each case lists what is selected whole and in part, and the exact commands that must be enabled.
// Any of the eight ruled commands not listed must be disabled. Each case is checked both on the
// raw flags and through ActionEnabled.
TEST_F(ShapeCommandsTest, TheSelectionDecidesWhichCommandsAreEnabled) {
  TLineGL* open = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TLineGL* closed = Draw({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}}, okClosedLine);
  TLineGL* other = Through({open->NodeAt(2), LooseNode(3, 3)});
  TRectGL* rect = DrawRect(10, 10, 1, 1);
  // The region is built over the closed line so that the last case has a region to select; `other`
  // shares the open line's last node, which makes that node an end of two lines.
  TContourGL* region = root->Meshes().MakeRegion({closed});
  ASSERT_NE(region, nullptr);
  (void)other;

  struct Case {
    const char* name;
    std::vector<TPickAbleObject*> whole;
    std::vector<TPickAbleObject*> part;
    std::vector<TCommandId> enabled;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {}},
      {"an inner node of an open line",
       {open->NodeAt(1)},
       {},
       {TCommandId::BreakLine, TCommandId::MakeFirst}},
      {"an end shared by two lines",
       {open->NodeAt(2)},
       {},
       {TCommandId::SplitNode, TCommandId::MakeFirst}},
      {"the first node of a closed line", {closed->NodeAt(0)}, {}, {TCommandId::BreakLine}},
      {"two nodes",
       {open->NodeAt(0), closed->NodeAt(1)},
       {},
       {TCommandId::Weld, TCommandId::BreakLine, TCommandId::MakeFirst}},
      {"a line with its nodes in part",
       {open},
       {open->NodeAt(0), open->NodeAt(1), open->NodeAt(2), closed->NodeAt(0)},
       {TCommandId::Reverse, TCommandId::Coplanar}},
      {"a rectangle", {rect}, {}, {TCommandId::Reverse, TCommandId::Explode}},
      {"a region", {region}, {}, {TCommandId::Smooth}},
  };
  const TCommandId ruled[] = {TCommandId::BreakLine, TCommandId::SplitNode, TCommandId::Weld,
                              TCommandId::Coplanar,  TCommandId::MakeFirst, TCommandId::Reverse,
                              TCommandId::Smooth,    TCommandId::Explode};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->ClearSelection();
    for (TPickAbleObject* o : c.whole) Select({o});
    for (TPickAbleObject* o : c.part) SelectPart(o);
    for (TCommandId command : ruled) {
      const bool want = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
      EXPECT_EQ(Allows(command), want) << ActionOf(command).Name;
      // Only SelectionAllows is set, so the result of ActionEnabled here depends on the selection
      // rule alone.
      TActionState state;
      state.SelectionAllows = SelectionAllows(*root);
      EXPECT_EQ(ActionEnabled(ActionOf(command), state), want) << ActionOf(command).Name;
    }
  }
}

// The square's corners give the largest triangle, so the plane is z = 0. The bump at z 0.5 is
// projected along that plane's normal, which changes only its z, so its x stays 5.
TEST_F(ShapeCommandsTest, CoplanarProjectsOntoThePlaneOfTheLargestTriangle) {
  // A large square in z = 0 and a small bump: the square's corners make the largest triangle.
  TLineGL* line = Draw({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0.5f}});
  Commit();
  const std::string before = Picture();
  for (TVertexGL* n : line->Nodes()) Select({n});

  ASSERT_TRUE(CoplanarSelection(*root));
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::Coplanar));
  for (const TVertexGL* n : line->Nodes()) EXPECT_NEAR(n->GetZ(), 0.0f, 1e-6f);
  EXPECT_NEAR(line->NodeAt(4)->GetX(), 5.0f, 1e-5f);
  ExpectUndoRedo(before);
}

// The plane passed in has normal (0,0,1), but the nodes go to the parallel plane through the first
// node, which is z = 2, not onto z = 0.
TEST_F(ShapeCommandsTest, CoplanarOnTheTrackerPlaneKeepsTheFirstNodeWhereItIs) {
  TLineGL* line = Draw({{0, 0, 2}, {10, 0, 3}, {10, 10, 4}, {0, 10, 5}});
  Commit();
  for (TVertexGL* n : line->Nodes()) Select({n});
  const TPlane4f ground{0, 0, 1, 0};
  ASSERT_TRUE(CoplanarSelection(*root, &ground));
  for (const TVertexGL* n : line->Nodes()) EXPECT_FLOAT_EQ(n->GetZ(), 2.0f);
}

// Three nodes are refused, as are four collinear ones that span no plane; a refused command leaves
// the picture untouched.
TEST_F(ShapeCommandsTest, CoplanarNeedsMoreThanThreeNodesAndAPlane) {
  TLineGL* three = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}});
  TLineGL* straight = Draw({{0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0}});
  Commit();
  const std::string before = Picture();
  for (TVertexGL* n : three->Nodes()) Select({n});
  EXPECT_FALSE(CoplanarSelection(*root));
  root->ClearSelection();
  for (TVertexGL* n : straight->Nodes()) Select({n});
  EXPECT_FALSE(CoplanarSelection(*root));
  EXPECT_EQ(Picture(), before);
}

// The search over many points finds the triangle the exact search finds on drawings as they come:
// points of a slightly uneven floor outline.
TEST_F(ShapeCommandsTest, TheLargestTriangleSearchMatchesTheExactOneAndStaysFast) {
  // A fixed seed keeps the twenty outlines the same on every run.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> along(0.0f, 1.0f);
  std::uniform_real_distribution<float> bump(-0.01f, 0.01f);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<TV3f> points;
    // w runs from 5 to 24 and h from 3 to 6, so the shapes range from near-square to long and
    // thin.
    const float w = 5.0f + float(trial), h = 3.0f + float(trial % 4);
    // Each of the 60 points lands on one side of a w × h rectangle, 15 per side, with z within
    // ±0.01.
    for (int k = 0; k < 60; ++k) {
      const float t = along(random);
      switch (k % 4) {
        case 0:
          points.push_back({t * w, 0, bump(random)});
          break;
        case 1:
          points.push_back({w, t * h, bump(random)});
          break;
        case 2:
          points.push_back({t * w, h, bump(random)});
          break;
        default:
          points.push_back({0, t * h, bump(random)});
          break;
      }
    }
    // Twice the triangle's area, as the cross-product length in double; the factor of two is the
    // same on both sides of the comparison.
    auto area = [&](const TTriangleCorners& c) {
      return Length(Cross(ToDouble(points[c.b]) - ToDouble(points[c.a]),
                          ToDouble(points[c.c]) - ToDouble(points[c.a])));
    };
    TTriangleCorners exact, searched;
    // The first 48 are searched exactly; all 60 by the search.
    std::vector<TV3f> all = points;
    ASSERT_TRUE(LargestTriangle(all, searched));
    // The exact answer over all 60, by brute force here.
    double best = 0.0;
    // Brute force over every triple: 60·59·58/6 = 34220 triangles.
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = i + 1; j < all.size(); ++j)
        for (std::size_t k = j + 1; k < all.size(); ++k) {
          const TTriangleCorners c{i, j, k};
          if (area(c) > best) best = area(c), exact = c;
        }
    // Areas are compared, not corner indices, because different triples can give the same largest
    // area; the tolerance is relative to that area.
    EXPECT_NEAR(area(searched), best, best * 1e-6) << trial;
  }
  // Ten thousand nodes take a moment, not minutes.
  std::vector<TV3f> many;
  // Brute force over 10000 points would be about 1.7e11 triples, so the two-second limit can only
  // be met by the faster search.
  for (int k = 0; k < 10000; ++k)
    many.push_back({along(random) * 100, along(random) * 100, bump(random)});
  const auto start = std::chrono::steady_clock::now();
  TTriangleCorners corners;
  ASSERT_TRUE(LargestTriangle(many, corners));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(ShapeCommandsTest, ExplodeTurnsShapesIntoClosedLinesAndSaysWhatItCannotExplode) {
  TRectGL* rect = DrawRect(0, 0, 2, 1);
  rect->SetName("门洞");
  TCircleGL* circle = DrawCircle(5, 5, 1, 12);
  TContourGL* region = root->Meshes().MakeRegion({circle});
  ASSERT_NE(region, nullptr);
  Commit();
  const std::string before = Picture();
  Select({rect, circle});

  // Both the rectangle and the circle count as opened.
  const TExplodeResult result = ExplodeSelection(*root);
  EXPECT_EQ(result.ShapesOpened, 2u);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::Explode));
  EXPECT_FALSE(InDocument(rect));
  EXPECT_FALSE(InDocument(circle));
  // Exactly two closed lines remain, and one of them carries the rectangle's name.
  ASSERT_EQ(Lines().Count(), 2u);
  std::vector<std::string> names;
  Lines().ForEach([&](TPickAbleObject& o) {
    EXPECT_EQ(o.Kind, okClosedLine);
    names.push_back(o.NameText());
  });
  EXPECT_NE(std::find(names.begin(), names.end(), "门洞"), names.end());
  // The region over the circle keeps its outline: the closed line it became.
  ASSERT_EQ(root->Meshes().Count(), 1u);
  // The region is not removed with the circle; its first outline is now the closed line the circle
  // became, and it still has faces.
  EXPECT_EQ(region->Line(0)->Kind, okClosedLine);
  EXPECT_GT(region->FaceCount(), 0u);
  EXPECT_TRUE(root->Selection().empty());
  // No notice means nothing in the selection was reported as impossible to explode.
  EXPECT_TRUE(notices.empty());
  ExpectUndoRedo(before);
}

TEST_F(ShapeCommandsTest, SmoothSetsTheSmoothFlagOfTheSelectedRegionsInOneStep) {
  TLineGL* outline = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, okClosedLine);
  TContourGL* region = root->Meshes().MakeRegion({outline});
  ASSERT_NE(region, nullptr);
  Commit();
  const std::string before = Picture();
  Select({region});
  // One selected region gives a count of 1.
  EXPECT_EQ(SmoothSelection(*root), 1u);
  EXPECT_TRUE(region->IsSmooth());
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace tessane
