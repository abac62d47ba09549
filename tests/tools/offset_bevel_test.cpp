// The offset and bevel tools on lines built here: the copy of a line at a distance and angle, the
// chamfer and fillet of corner nodes, each applied as one undo step; whatever cannot be computed
// changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/app_options.h"
#include "scene/meshes.h"
#include "tool_document_fixture.h"
#include "tools/bevel_geometry.h"
#include "tools/bevel_tool.h"
#include "tools/offset_geometry.h"
#include "tools/offset_tool.h"

namespace tessane {
namespace {

using Points = std::vector<TV3f>;

Points Rounded(const Points& in) {
  Points out;
  for (const TV3f& v : in) {
    auto r = [](float f) {
      const float x = float(std::round(double(f) * 1e4) / 1e4);
      return x == 0.0f ? 0.0f : x;  // no negative zero
    };
    out.push_back({r(v.x), r(v.y), r(v.z)});
  }
  return out;
}

Points NodesOf(const TLineGL& line) {
  Points p;
  for (const TVertexGL* n : line.Nodes()) p.push_back(n->Position());
  return Rounded(p);
}

class OffsetBevelTest : public ToolDocumentFixture {
 protected:
  void SetUp() override {
    ToolDocumentFixture::SetUp();
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
  }
  template <class T>
  T& StartTool(std::uint8_t id) {
    T& tool = Use<T>(id);
    Commit();
    return tool;
  }
  // The offset tool with `lines` selected and picked on `ref` at its segment ending at node k.
  TOutLineTool& OffsetTool(const std::vector<TLineGL*>& lines, TLineGL& ref, std::size_t k,
                           int angle) {
    std::vector<TPickAbleObject*> objects(lines.begin(), lines.end());
    root->SelectManager().AddObjects(objects);
    auto& tool = StartTool<TOutLineTool>(kToolOffset);
    EXPECT_EQ(tool.Lines.size(), lines.size());
    tool.Picked = true;
    tool.RefLine = &ref;
    const std::size_t n = ref.NodeSlots();
    tool.RefDir = Normalize(ref.NodePos(k) - ref.NodePos(k == 0 ? n - 1 : k - 1));
    EXPECT_TRUE(SegmentNormal(ref, k, tool.RefNormal));
    tool.SegmentIndex.assign(lines.size(), k);
    tool.Angle = {true, angle};
    return tool;
  }
  // The bevel tool with the nodes at `corners` (indices into `line`) selected.
  TBevelTool& BevelTool(TLineGL& line, const std::vector<std::size_t>& corners, int method) {
    AppOptions().BevelMethod = static_cast<std::uint8_t>(method);
    std::vector<TPickAbleObject*> nodes;
    for (std::size_t i : corners) nodes.push_back(line.NodeAt(i));
    root->SelectManager().AddObjects(nodes);
    return StartTool<TBevelTool>(kToolBevel);
  }
  std::vector<std::string> notices;
};

// ---- offset ----

// A two-node open line offset in its plane becomes one closed four-node band: its two nodes, then
// the two copied ones in reverse order.
TEST_F(OffsetBevelTest, AnOpenLineClosesIntoABandWithItsCopy) {
  TLineGL* line = Draw({{0, 0, 0}, {2, 0, 0}});
  Commit();
  const std::string before = Picture();
  auto& tool = OffsetTool({line}, *line, 1, 0);
  ASSERT_TRUE(tool.Apply(0.2f));
  Commit();
  ExpectConsistent();
  EXPECT_EQ(line->Kind, okClosedLine);
  // The normal of a straight line is any perpendicular; the band lies beside it at 0.2.
  ASSERT_EQ(line->NodeSlots(), 4u);
  EXPECT_NEAR(Length(line->NodePos(3) - line->NodePos(0)), 0.2, 1e-6);
  EXPECT_NEAR(Length(line->NodePos(2) - line->NodePos(1)), 0.2, 1e-6);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
}

// A closed rectangle offset outwards by 200 mm: a new closed shape of the same kind beside it,
// 0.4 wider and higher, with the original untouched.
TEST_F(OffsetBevelTest, ARectangleGetsACopyAroundIt) {
  TRectGL* rect = DrawRect(0, 0, 2, 1);
  Commit();
  // The rectangle runs (0,0) (0,1) (2,1) (2,0), clockwise seen from above: its normal points down
  // and angle 0 (direction x normal) points out of it.
  auto& tool = OffsetTool({rect}, *rect, 1, 0);
  std::vector<TV3f> points = OffsetPoints(*rect, 1, 0, 0.2f);
  ASSERT_EQ(points.size(), 4u);
  ASSERT_TRUE(tool.Apply(0.2f));
  Commit();
  ExpectConsistent();
  ASSERT_EQ(Lines().Count(), 2u);
  TLineGL* copy = Lines().Items(1);
  EXPECT_EQ(copy->Kind, okRect);
  EXPECT_EQ(copy->NameText(), rect->NameText());
  Points expected{{-0.2f, -0.2f, 0}, {-0.2f, 1.2f, 0}, {2.2f, 1.2f, 0}, {2.2f, -0.2f, 0}};
  EXPECT_EQ(NodesOf(*copy), expected);
  EXPECT_EQ(NodesOf(*rect), (Points{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}));
}

// Angle 90 lifts the copy out of the line's plane along its normal.
TEST_F(OffsetBevelTest, AngleNinetyLiftsTheCopyAlongTheNormal) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, okClosedLine);
  TV3f n;
  ASSERT_TRUE(SegmentNormal(*line, 1, n));
  const std::vector<TV3f> points = OffsetPoints(*line, 1, 90, 0.5f);
  ASSERT_EQ(points.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const TV3f d = points[i] - line->NodePos(i);
    EXPECT_NEAR(std::fabs(d.z), 0.5f, 1e-6);
    EXPECT_NEAR(d.z, n.z * 0.5f, 1e-6);
  }
}

// A failed compute changes nothing: distance 0, a reference segment without length, a line that
// doubles back on itself.
TEST_F(OffsetBevelTest, AnOffsetThatCannotBeComputedChangesNothing) {
  TLineGL* line = Draw({{0, 0, 0}, {2, 0, 0}});
  TLineGL* back = Draw({{0, 1, 0}, {2, 1, 0}, {1, 1, 0}});
  Commit();
  const std::string before = Picture();
  {
    auto& tool = OffsetTool({line}, *line, 1, 0);
    EXPECT_FALSE(tool.Apply(0.0f));
    EXPECT_FALSE(tool.Apply(-1.0f));
  }
  {
    auto& tool = OffsetTool({line, back}, *line, 1, 0);
    EXPECT_TRUE(OffsetPoints(*back, 1, 0, 0.2f).empty());
    EXPECT_FALSE(tool.Apply(0.2f)) << "one copy that fails stops them all";
  }
  Commit();
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(line->Kind, okOpenLine);
  EXPECT_EQ(notices.size(), 3u);
}

// Angles always land in 0..359, whole degrees, rounded.
TEST(OffsetAngles, AreRoundedAndKeptInTheirRange) {
  struct Case {
    double in;
    int out;
  };
  for (const Case& c : std::vector<Case>{{-360, 0},
                                         {360, 0},
                                         {-90, 270},
                                         {359.6, 0},
                                         {89.9999, 90},
                                         {-0.2, 0},
                                         {725, 5},
                                         {std::nan(""), 0}})
    EXPECT_EQ(NormalizeDegrees(c.in), c.out) << c.in;
  const TV3f d{1, 0, 0}, n{0, 0, 1};
  for (int a : {0, 45, 90, 180, 269, 270, 359}) {
    const TV3f s = OffsetDirection(d, n, a);
    EXPECT_EQ(OffsetAngleOf(d, n, s), a);
  }
  // 0 lies beside the segment in the plane (d x n), 270 below it.
  const TV3f zero = OffsetDirection(d, n, 0);
  EXPECT_NEAR(zero.y, -1, 1e-6);
  EXPECT_NEAR(OffsetDirection(d, n, 270).z, -1, 1e-6);
}

// ---- bevel ----

struct BevelCase {
  const char* name;
  Points line;
  std::uint8_t kind;
  std::vector<std::size_t> corners;
  int method;
  float value;
  Points after;  // empty: unchanged
};

const std::vector<BevelCase> kBevelCases = {
    {"ChamferOfARightAngle",
     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
     okOpenLine,
     {1},
     kBevelChamfer,
     0.5f,
     {{0, 0, 0}, {1.5f, 0, 0}, {2, 0.5f, 0}, {2, 2, 0}}},
    // The value is held to what the legs allow: the chamfer reaches the ends, which it reuses.
    {"ChamferLargerThanTheLegs",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
     okOpenLine,
     {1},
     kBevelChamfer,
     5.0f,
     {{0, 0, 0}, {1, 1, 0}}},
    // Two corners that share a side get half of it each.
    {"TwoCornersShareASide",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}},
     okOpenLine,
     {1, 2},
     kBevelChamfer,
     5.0f,
     {{0, 0, 0}, {0.5f, 0, 0}, {1, 0.5f, 0}, {1.5f, 1, 0}, {2, 1, 0}}},
    {"FilletLargerThanTheLegs",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
     okOpenLine,
     {1},
     kBevelFillet,
     5.0f,
     {}},  // checked below: 7 points on the unit arc
    {"StraightCornerTakesNoFillet",
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
     okOpenLine,
     {1},
     kBevelFillet,
     0.3f,
     {}},
    {"ZeroLengthSide",
     {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}},
     okOpenLine,
     {1},
     kBevelChamfer,
     0.3f,
     {}},
};

class BevelCases : public OffsetBevelTest, public ::testing::WithParamInterface<BevelCase> {};

TEST_P(BevelCases, ReplaceTheCornerWithinWhatTheLegsAllow) {
  const BevelCase& c = GetParam();
  TLineGL* line = Draw(c.line, c.kind);
  Commit();
  const std::string before = Picture();
  auto& tool = BevelTool(*line, c.corners, c.method);
  AppOptions().BevelValue.Value = c.value;
  const bool applied = tool.Apply();
  Commit();
  ExpectConsistent();
  const std::string name = c.name;
  if (name == "FilletLargerThanTheLegs") {
    ASSERT_TRUE(applied);
    const Points got = NodesOf(*line);
    // A right angle is 6 arc segments; the radius the legs allow makes the arc end on the line's
    // own end nodes, which it reuses.
    ASSERT_EQ(got.size(), 7u);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(Length(got[i] - TV3f{0, 1, 0}), 1.0, 1e-4);
  } else if (c.after.empty()) {
    EXPECT_FALSE(applied);
    EXPECT_EQ(Picture(), before);
    return;
  } else {
    ASSERT_TRUE(applied);
    EXPECT_EQ(NodesOf(*line), c.after);
  }
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, BevelCases, ::testing::ValuesIn(kBevelCases),
                         [](const auto& p) { return std::string(p.param.name); });

// An open line's ends are never corners.
TEST_F(OffsetBevelTest, TheEndsOfAnOpenLineAreNoCorners) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TLineGL* loop = Draw({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, okClosedLine);
  EXPECT_FALSE(IsBevelCorner(*line, 0));
  EXPECT_TRUE(IsBevelCorner(*line, 1));
  EXPECT_FALSE(IsBevelCorner(*line, 2));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(IsBevelCorner(*loop, i));
}

// The number of arc segments: one per 15 degrees of turn, rounded (a right angle is 6, not the
// 5 a turn a hair under 90 degrees would give when cut off).
TEST_F(OffsetBevelTest, FilletArcsHaveOneSegmentPerFifteenDegrees) {
  TLineGL* right = Draw({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}});
  TLineGL* wide = Draw({{0, 0, 1}, {3, 0, 1}, {3 + 3 / std::sqrt(2.0f), 3 / std::sqrt(2.0f), 1}});
  TLineGL* skew = Draw({{0, 0, 2}, {3, 0, 2}, {3.0f + 1e-6f, 3, 2}});
  EXPECT_EQ(BevelPreview(*right, 1, kBevelFillet, 0.3f).size(), 7u);
  EXPECT_EQ(BevelPreview(*wide, 1, kBevelFillet, 0.3f).size(), 4u);
  EXPECT_EQ(BevelPreview(*skew, 1, kBevelFillet, 0.3f).size(), 7u);
  for (const TV3f& p : BevelPreview(*right, 1, kBevelFillet, 0.3f))
    EXPECT_NEAR(Length(p - TV3f{2.7f, 0.3f, 0}), 0.3, 1e-5);
}

// A rectangle chamfered at one corner becomes a five-node closed line, and every region on it
// follows, selected or not.
TEST_F(OffsetBevelTest, AChamferedRectangleIsALineEveryRegionOnItFollows) {
  TRectGL* rect = DrawRect(0, 0, 2, 2);
  ASSERT_EQ(root->MakeRegionFromLine(*rect, false).Made.size(), 1u);
  Commit();
  const std::string before = Picture();
  auto& tool = BevelTool(*rect, {2}, kBevelChamfer);
  ASSERT_EQ(tool.Corners.size(), 1u);
  EXPECT_EQ(tool.MaxValue, 2.0f);  // the full sides: no other corner shares them
  AppOptions().BevelValue.Value = 0.5f;
  ASSERT_TRUE(tool.Apply());
  Commit();
  ExpectConsistent();
  ASSERT_EQ(Lines().Count(), 1u);
  TLineGL* line = Lines().Items(0);
  EXPECT_EQ(line->Kind, okClosedLine);
  EXPECT_EQ(line->NodeSlots(), 5u);
  ASSERT_EQ(root->Meshes().Count(), 1u);
  EXPECT_EQ(static_cast<TMeshGL*>(root->Meshes().Items(0))->Line(0), line);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
}

// Locking the value with corners selected applies it at once.
TEST_F(OffsetBevelTest, LockingTheValueAppliesIt) {
  TLineGL* line = Draw({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  auto& tool = BevelTool(*line, {1}, kBevelChamfer);
  TLockedFloat value{true, 0.5f};
  tool.SetOption(3, TOptionItem(TOptionKind::LockedLength, "距离", &value));
  EXPECT_EQ(line->NodeSlots(), 4u);
  EXPECT_TRUE(AppOptions().BevelValue.Lock);
}

}  // namespace
}  // namespace tessane
