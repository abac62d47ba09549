// The trim and extend tools on lines built here, seen from the default top view (4 mm to the
// pixel, the origin at pixel (500, 400)): a click trims or extends the line under the pointer as
// one undo step; a click that finds nothing to do leaves the document as it was and says why in
// the prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/host_contract.h"
#include "scene/app_options.h"
#include "scene/meshes.h"
#include "tool_document_fixture.h"
#include "tools/extend_tool.h"
#include "tools/trim_tool.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;

using Points = std::vector<TV3f>;

class TrimExtendTest : public ToolDocumentFixture {
 protected:
  template <class T>
  T& StartTool(std::uint8_t id, TPickAbleObject* boundary) {
    T& tool = Use<T>(id);
    if (boundary != nullptr) {
      EXPECT_TRUE(tool.SetBoundary(boundary));
    }
    Commit();
    return tool;
  }
  static double Px(float wx) { return 500.0 + double(wx) / kMetresPerPixel; }
  static double Py(float wy) { return 400.0 - double(wy) / kMetresPerPixel; }

  // The plain lines of the document with their node positions, rounded to 0.1 mm.
  std::vector<Points> Shapes() const {
    std::vector<Points> out;
    for (std::size_t i = 0; i < root->Lines().Count(); ++i) {
      const TLineGL* l = root->Lines().Items(i);
      Points p;
      for (const TVertexGL* n : l->Nodes()) {
        const TV3f& v = n->Position();
        auto r = [](float f) { return float(std::round(double(f) * 1e4) / 1e4); };
        p.push_back({r(v.x), r(v.y), r(v.z)});
      }
      out.push_back(p);
    }
    return out;
  }
};

// ---- trim: a table of cases ----

struct TrimCase {
  const char* name;
  Points boundary;
  bool boundaryClosed;
  Points victim;
  std::uint8_t victimKind;
  TV3f pick;
  // Expected victim pieces after the trim (victim first, then a split-off rest); empty: unchanged.
  std::vector<Points> pieces;
  std::uint8_t kindAfter = okOpenLine;
};

const std::vector<TrimCase> kTrimCases = {
    {"PickedSideOfOneCrossing",
     {{0, -1, 0}, {0, 1, 0}},
     false,
     {{-2, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {{{-2, 0, 0}, {0, 0, 0}}}},
    {"OtherSideOfOneCrossing",
     {{0, -1, 0}, {0, 1, 0}},
     false,
     {{-2, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {-1, 0, 0},
     {{{0, 0, 0}, {2, 0, 0}}}},
    {"BetweenTwoCrossingsSplits",
     {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
     true,
     {{-2, 0, 0}, {0, 0.5f, 0}, {2, 0, 0}},
     okOpenLine,
     {0, 0.5f, 0},
     {{{-2, 0, 0}, {-1, 0.25f, 0}}, {{1, 0.25f, 0}, {2, 0, 0}}}},
    {"CrossingAtAnInnerNode",
     {{0, -1, 0}, {0, 1, 0}},
     false,
     {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {{{-2, 0, 0}, {0, 0, 0}}}},
    {"ClosedLineOpensRoundTheOtherWay",
     {{0, -2, 0}, {0, 2, 0}},
     false,
     {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
     okClosedLine,
     {1, 0, 0},
     {{{0, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, -1, 0}}}},
    // The boundary lies along the victim: no crossing, nothing changes.
    {"ParallelBoundary",
     {{-1, 0.5f, 0}, {1, 0.5f, 0}},
     false,
     {{-2, 0.5f, 0}, {2, 0.5f, 0}},
     okOpenLine,
     {1.5f, 0.5f, 0},
     {}},
    {"ParallelBesideTheVictim",
     {{-1, 1, 0}, {1, 1, 0}},
     false,
     {{-2, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {}},
    // A zero-length boundary segment crosses nothing; the other segment still counts.
    {"ZeroLengthBoundarySegment",
     {{0, -1, 0}, {0, -1, 0}, {0, 1, 0}},
     false,
     {{-2, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {{{-2, 0, 0}, {0, 0, 0}}}},
    // The victim only touches the boundary with its end: nothing lies between crossings.
    {"EndOnTheBoundary",
     {{0, -1, 0}, {0, 1, 0}},
     false,
     {{0, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {}},
    {"NoCrossingAtAll",
     {{5, -1, 0}, {5, 1, 0}},
     false,
     {{-2, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1, 0, 0},
     {}},
    {"ClosedLineCrossedOnce",
     {{0, 0, 0}, {0, 2, 0}},
     false,
     {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
     okClosedLine,
     {1, 0, 0},
     {}},
};

class TrimCases : public TrimExtendTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimCases, RemovesThePieceBetweenTheNearestCrossings) {
  const TrimCase& c = GetParam();
  TLineGL* boundary = Draw(c.boundary, c.boundaryClosed ? okClosedLine : okOpenLine);
  TLineGL* victim = Draw(c.victim, c.victimKind);
  Commit();
  const std::string before = Picture();
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  const bool trimmed = tool.ApplyAt(*victim, Px(c.pick.x), Py(c.pick.y));
  Commit();
  ExpectConsistent();
  std::vector<Points> shapes = Shapes();
  shapes.erase(shapes.begin());  // the boundary
  if (c.pieces.empty()) {
    EXPECT_FALSE(trimmed);
    EXPECT_EQ(Picture(), before) << "a click that trims nothing changed the document";
    EXPECT_FALSE(tool.Notice().empty());
    EXPECT_NE(tool.GetPrompt().find(tool.Notice()), std::string::npos);
    return;
  }
  EXPECT_TRUE(trimmed);
  EXPECT_EQ(shapes, c.pieces);
  EXPECT_EQ(victim->Kind, c.kindAfter);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before) << "one undo step gives the line back";
}

INSTANTIATE_TEST_SUITE_P(Table, TrimCases, ::testing::ValuesIn(kTrimCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A rectangle that is trimmed becomes an open line in its place; an open line bounds no region,
// so the region built on it goes with it, and one undo brings both back.
TEST_F(TrimExtendTest, ARectangleOpensIntoALineAndItsRegionGoesWithIt) {
  TLineGL* boundary = Draw({{0, -2, 0}, {0, 2, 0}});
  TRectGL* rect = DrawRect(-1, -1, 2, 2);
  ASSERT_EQ(root->MakeRegionFromLine(*rect, false).Made.size(), 1u);
  Commit();
  ASSERT_EQ(root->Meshes().Count(), 1u);
  const std::string before = Picture();
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  ASSERT_TRUE(tool.ApplyAt(*rect, Px(1), Py(0)));
  Commit();
  ExpectConsistent();
  ASSERT_EQ(root->Lines().Count(), 2u);
  TLineGL* opened = root->Lines().Items(1);
  EXPECT_EQ(opened->Kind, okOpenLine);
  EXPECT_EQ(opened->NodeSlots(), 4u);
  EXPECT_EQ(root->Meshes().Count(), 0u);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
}

// Lines at different heights cross only on screen; the cut lies on the victim, under the
// boundary as seen.
TEST_F(TrimExtendTest, ApparentCrossingLiesOnTheVictimUnderTheBoundary) {
  TLineGL* boundary = Draw({{0, -1, 0}, {0, 1, 0}});
  TLineGL* victim = Draw({{-2, 0, 3}, {2, 0, 1}});
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  ASSERT_TRUE(tool.ApplyAt(*victim, Px(1), Py(0)));
  const TV3f end = victim->NodePos(1);
  EXPECT_NEAR(end.x, 0, 1e-5);
  EXPECT_NEAR(end.y, 0, 1e-5);
  EXPECT_NEAR(end.z, 2, 1e-5);
}

// Zoomed far in, the window positions run to hundreds of thousands of pixels; the crossing is
// found exactly as zoomed out.
TEST_F(TrimExtendTest, WindowPositionsBeyondSixteenBitsAreSafe) {
  root->Camera().SetScale(1000.0f);
  root->Camera().SetupProjection(96.0);
  float x = 0, y = 0;
  ASSERT_TRUE(root->Camera().WorldToScreen({2, 0, 0}, x, y));
  ASSERT_GT(x, 100000.0f);
  TLineGL* boundary = Draw({{0.3f, -40, 0}, {0.3f, 40, 0}});
  TLineGL* victim = Draw({{-50, 0, 0}, {50, 0, 0}});
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  float px = 0, py = 0;
  ASSERT_TRUE(root->Camera().WorldToScreen({0.3005f, 0, 0}, px, py));
  ASSERT_TRUE(tool.ApplyAt(*victim, px, py));
  EXPECT_NEAR(victim->NodePos(0).x, -50, 1e-4);
  EXPECT_NEAR(victim->NodePos(1).x, 0.3f, 1e-5);
}

// A region is met where the line passes through its surface.
TEST_F(TrimExtendTest, TrimAndExtendAgainstARegionUseTheTrueSurfaceCrossing) {
  TLineGL* outline = Draw({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, okClosedLine);
  ASSERT_EQ(root->MakeRegionFromLine(*outline, false).Made.size(), 1u);
  TPickAbleObject* region = root->Meshes().Items(0);
  TLineGL* through = Draw({{0.2f, 0.1f, -1}, {0.2f, 0.4f, 1}});
  TLineGL* below = Draw({{-0.5f, 0.5f, -2}, {-0.5f, 0.5f, -1}});
  Commit();
  {
    auto& tool = StartTool<TExtendTool>(kToolExtend, region);
    EXPECT_EQ(tool.OptionCount(), 1);
    ASSERT_TRUE(tool.ApplyAt(*below, 0, 0));
    EXPECT_NEAR(below->NodePos(1).z, 0, 1e-5);
    EXPECT_NEAR(below->NodePos(0).z, -2, 1e-5) << "the end that points away stays";
    EXPECT_FALSE(tool.EndsOf(*outline).Any()) << "the region's own outline is no target";
  }
  auto& tool = StartTool<TTrimTool>(kToolTrim, region);
  // The upper half of the line, seen from above, lies nearer the top of the window.
  ASSERT_TRUE(tool.ApplyAt(*through, Px(0.2f), Py(0.35f)));
  EXPECT_NEAR(through->NodePos(0).z, -1, 1e-5);
  EXPECT_NEAR(through->NodePos(1).z, 0, 1e-5);
  EXPECT_NEAR(through->NodePos(1).y, 0.25f, 1e-5);
}

// ---- extend ----

struct ExtendCase {
  const char* name;
  Points boundary;
  std::uint8_t method;
  Points victim;
  Points after;  // empty: nothing changes
};

const std::vector<ExtendCase> kExtendCases = {
    {"EndToTheBoundary",
     {{3, -1, 0}, {3, 1, 0}},
     0,
     {{0, 0, 0}, {1, 0, 0}},
     {{0, 0, 0}, {3, 0, 0}}},
    {"StartToTheBoundary",
     {{-3, -1, 0}, {-3, 1, 0}},
     0,
     {{0, 0, 0}, {1, 0, 0}},
     {{-3, 0, 0}, {1, 0, 0}}},
    {"BothEndsToAClosedBoundary",
     {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {-2, -2, 0}},
     0,
     {{-1, 0, 0}, {0, 0.5f, 0}, {1, 0, 0}},
     {{-2, -0.5f, 0}, {0, 0.5f, 0}, {2, -0.5f, 0}}},
    {"BoundaryThatDoesNotReach", {{3, 1, 0}, {3, 2, 0}}, 0, {{0, 0, 0}, {1, 0, 0}}, {}},
    {"ExtendedBoundaryReaches",
     {{3, 1, 0}, {3, 2, 0}},
     1,
     {{0, 0, 0}, {1, 0, 0}},
     {{0, 0, 0}, {3, 0, 0}}},
    {"ParallelBoundary", {{-5, 1, 0}, {5, 1, 0}}, 1, {{0, 0, 0}, {1, 0, 0}}, {}},
    {"ZeroLengthVictimEndSegment",
     {{3, -1, 0}, {3, 1, 0}},
     0,
     {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
     {}},
    {"EndAlreadyOnTheBoundary", {{1, -1, 0}, {1, 1, 0}}, 0, {{0, 0, 0}, {1, 0, 0}}, {}},
};

class ExtendCases : public TrimExtendTest, public ::testing::WithParamInterface<ExtendCase> {};

TEST_P(ExtendCases, MovesTheEndsOutToTheBoundary) {
  const ExtendCase& c = GetParam();
  TLineGL* boundary = Draw(c.boundary);
  TLineGL* victim = Draw(c.victim);
  Commit();
  const std::string before = Picture();
  AppOptions().ExtendMethod = c.method;
  auto& tool = StartTool<TExtendTool>(kToolExtend, boundary);
  EXPECT_EQ(tool.OptionCount(), 2);
  const bool extended = tool.ApplyAt(*victim, 0, 0);
  Commit();
  if (c.after.empty()) {
    EXPECT_FALSE(extended);
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(tool.Notice().empty());
    return;
  }
  ASSERT_TRUE(extended);
  EXPECT_EQ(Shapes()[1], c.after);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, ExtendCases, ::testing::ValuesIn(kExtendCases),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the tool's states ----

TEST_F(TrimExtendTest, TheSelectionGivesTheBoundaryAndCancelStepsBack) {
  TLineGL* boundary = Draw({{0, -1, 0}, {0, 1, 0}});
  root->SelectManager().AddObjects({boundary});
  auto& tool = StartTool<TTrimTool>(kToolTrim, nullptr);
  EXPECT_EQ(tool.BoundaryObject(), boundary);
  EXPECT_TRUE(root->Selection().empty());
  EXPECT_EQ(tool.OptionCount(), 1);
  EXPECT_EQ(tool.GetPrompt(), "拾取目标/栏选");
  tool.Cancel();
  EXPECT_EQ(tool.BoundaryObject(), nullptr);
  EXPECT_EQ(tool.GetPrompt(), "拾取边界");
  EXPECT_EQ(tool.OptionCount(), 0);
}

TEST_F(TrimExtendTest, AFenceTrimsEveryLineItCrossesInOneStep) {
  TLineGL* boundary = Draw({{0, -2, 0}, {0, 2, 0}});
  TLineGL* a = Draw({{-2, 0, 0}, {2, 0, 0}});
  TLineGL* b = Draw({{-2, 1, 0}, {2, 1, 0}});
  TLineGL* away = Draw({{-2, -1, 0}, {2, -1, 0}});
  Commit();
  const std::string before = Picture();
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  TInputEvent press;
  press.Kind = TEventKind::Press;
  press.Shift = kLeftButton;
  press.X = int(Px(1));
  press.Y = int(Py(1.5f));
  tool.HandleEvent(press);
  ASSERT_TRUE(tool.Fencing());
  EXPECT_EQ(tool.GetPrompt(), "栏选<[Enter]确定>");
  TInputEvent move;
  move.Kind = TEventKind::Move;
  move.X = int(Px(1));
  move.Y = int(Py(-0.5f));
  tool.HandleEvent(move);
  TInputEvent enter;
  enter.Kind = TEventKind::Text;
  tool.HandleEvent(enter);
  EXPECT_FALSE(tool.Fencing());
  Commit();
  EXPECT_NEAR(a->NodePos(1).x, 0, 1e-6);
  EXPECT_NEAR(b->NodePos(1).x, 0, 1e-6);
  EXPECT_NEAR(away->NodePos(1).x, 2, 1e-6);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before) << "the fence is one undo step";
}

TEST_F(TrimExtendTest, AFenceExtendsTheOpenLinesItCrosses) {
  TLineGL* boundary = Draw({{3, -2, 0}, {3, 2, 0}});
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Draw({{0, 1, 0}, {1, 1, 0}});
  auto& tool = StartTool<TExtendTool>(kToolExtend, boundary);
  TInputEvent press;
  press.Kind = TEventKind::Press;
  press.Shift = kLeftButton;
  press.X = int(Px(0.5f));
  press.Y = int(Py(1.5f));
  tool.HandleEvent(press);
  TInputEvent move;
  move.Kind = TEventKind::Move;
  move.X = int(Px(0.5f));
  move.Y = int(Py(-0.5f));
  tool.HandleEvent(move);
  TInputEvent enter;
  enter.Kind = TEventKind::Text;
  tool.HandleEvent(enter);
  EXPECT_NEAR(a->NodePos(1).x, 3, 1e-6);
  EXPECT_NEAR(b->NodePos(1).x, 3, 1e-6);
}

// The fence is made of window positions: a full paint (the view may have changed) drops it. A
// boundary that leaves the document is let go.
TEST_F(TrimExtendTest, AFenceIsLostWithTheViewAndABoundaryWithTheDocument) {
  TLineGL* boundary = Draw({{0, -2, 0}, {0, 2, 0}});
  auto& tool = StartTool<TTrimTool>(kToolTrim, boundary);
  TInputEvent press;
  press.Kind = TEventKind::Press;
  press.Shift = kLeftButton;
  press.X = int(Px(1));
  press.Y = int(Py(1.5f));
  tool.HandleEvent(press);
  ASSERT_TRUE(tool.Fencing());
  tool.BeforeFullPaint();
  EXPECT_FALSE(tool.Fencing());
  EXPECT_EQ(tool.BoundaryObject(), boundary);
  root->Lines().Remove(*boundary);
  EXPECT_EQ(tool.BoundaryObject(), nullptr);
  EXPECT_EQ(tool.GetPrompt(), "拾取边界");
}

}  // namespace
}  // namespace tessane
