// The move, rotate, scale and mirror tools driven through the work manager over an off-screen
// paint of the default top view (1000 x 800 pixels, 4 mm to the pixel, the origin at pixel
// (500, 400)): the selection is picked with the selection tool, the tool is chosen, and points
// come from pointer moves and presses or from value-box texts. Every operation is one undo step:
// undo and redo bring back the exact picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/command_scope.h"
#include "document/document_fixture.h"
#include "document/work_manager.h"
#include "geometry/matrices.h"
#include "off_screen_top_view.h"
#include "platform/headless_gl.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "tools/mirror_tool.h"
#include "tools/move_tool.h"
#include "tools/rotate_tool.h"
#include "tools/scale_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

using Points = std::vector<std::array<int, 3>>;

class TransformToolsTest : public OffScreenTopView {
 protected:
  void SetUp() override {
    OffScreenTopView::SetUp();
    if (HasFatalFailure()) return;
    // A line from (0, 0) to (1, 0) and a square region over a closed line away from it.
    line = Draw({{0, 0, 0}, {1, 0, 0}});
    square = Draw({{-1.5f, -1.5f, 0}, {-0.5f, -1.5f, 0}, {-0.5f, -0.5f, 0}, {-1.5f, -0.5f, 0}},
                  okClosedLine);
    region = root->Meshes().MakeRegion({square});
    ASSERT_NE(region, nullptr);
    Paint();
  }
  // The document's picture, without the selection highlight (undo forgets the selection) and
  // without snap markers (they belong to the pointer, not to the document).
  std::vector<std::uint8_t> Picture() {
    root->SelectManager().ShowHighlight = false;
    root->Snapping().HideAll();
    Paint();
    root->SelectManager().ShowHighlight = true;
    glFinish();
    return gl_->ReadPixelsRGBA();
  }
  void Move(float wx, float wy) {
    work->Move(Px(wx), Py(wy), 0);
    root->RequestRedraw();
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
  }
  void Left(float wx, float wy) {
    Move(wx, wy);
    work->Press(Px(wx), Py(wy), kLeftButton, kLeftButton);
    work->Release(Px(wx), Py(wy), 0, kLeftButton);
  }
  // Selects what lies under the point with the selection tool, then chooses `tool`.
  template <class T>
  T& PickThenUse(float wx, float wy, std::uint8_t tool) {
    work->SetTool(kToolSelection);
    Left(wx, wy);
    EXPECT_FALSE(root->SelectManager().Selection().empty());
    work->SetTool(tool);
    auto* t = dynamic_cast<T*>(root->Tool());
    EXPECT_NE(t, nullptr);
    return *t;
  }
  static Points Millimetres(const TLineGL& l) {
    Points out;
    for (const TVertexGL* n : l.Nodes())
      out.push_back({int(std::lround(n->Position().x * 1000)),
                     int(std::lround(n->Position().y * 1000)),
                     int(std::lround(n->Position().z * 1000))});
    return out;
  }
  // Undo brings back `before` exactly, redo `after`.
  void ExpectUndoRedoExact(const std::vector<std::uint8_t>& before,
                           const std::vector<std::uint8_t>& after) {
    ASSERT_TRUE(root->Undo());
    const std::vector<std::uint8_t> undone = Picture();
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < undone.size() && i < before.size(); i += 4)
      if (undone[i] != before[i] || undone[i + 1] != before[i + 1] ||
          undone[i + 2] != before[i + 2])
        if (differ++ == 0) first = i / 4;
    EXPECT_TRUE(undone == before) << "undo " << differ << " first " << first % 1000 << ","
                                  << 799 - first / 1000;
    differ = 0;
    ExpectConsistent();
    ASSERT_TRUE(root->Redo());
    const std::vector<std::uint8_t> redone = Picture();
    differ = 0;
    first = 0;
    for (std::size_t i = 0; i < redone.size() && i < after.size(); i += 4)
      if (redone[i] != after[i] || redone[i + 1] != after[i + 1] || redone[i + 2] != after[i + 2])
        if (differ++ == 0) first = i / 4;
    EXPECT_TRUE(redone == after) << "redo " << differ << " first " << first % 1000 << ","
                                 << 799 - first / 1000;
    ExpectConsistent();
  }
  bool AllFinite() {
    bool ok = true;
    Nodes().ForEach([&](TPickAbleObject& o) {
      const TV3f p = static_cast<TVertexGL&>(o).Position();
      ok = ok && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    return ok;
  }

  TLineGL *line = nullptr, *square = nullptr;
  TContourGL* region = nullptr;
};

// Base point, a typed distance along the tracked direction: the line moves by it in one step.
TEST_F(TransformToolsTest, MoveByATypedDistanceIsOneUndoStep) {
  TMoveTool& tool = PickThenUse<TMoveTool>(0.5f, 0, kToolMove);
  const std::vector<std::uint8_t> before = Picture();
  Left(0, 0);
  ASSERT_TRUE(tool.BasePicked);
  Move(0, 0.4f);  // the tracked direction: +Y
  work->Text("1000");
  EXPECT_EQ(Millimetres(*line), (Points{{0, 1000, 0}, {1000, 1000, 0}}));
  EXPECT_FALSE(tool.BasePicked);
  EXPECT_EQ(Millimetres(*square)[0], (std::array<int, 3>{-1500, -1500, 0}));
  ExpectConsistent();
  ExpectUndoRedoExact(before, Picture());
  EXPECT_EQ(Millimetres(*line), (Points{{0, 1000, 0}, {1000, 1000, 0}}));
}

// Two transforms with no paint in between (as in batch work) both move the selection.
TEST_F(TransformToolsTest, TwoPassesWithoutAPaintBetweenBothMove) {
  PickThenUse<TMoveTool>(0.5f, 0, kToolMove);
  TM44f shift = TM44f::Identity();
  shift.m[3][1] = 1.0f;
  for (int i = 0; i < 2; ++i) {
    TCommandScope operation(*root, TLastCommand::ToolOperation);
    root->SelectManager().TransformSelection(shift, 0);
  }
  EXPECT_EQ(Millimetres(*line), (Points{{0, 2000, 0}, {1000, 2000, 0}}));
  ExpectConsistent();
}

// The pointer previews the move (the matrix and the picture), the second click applies it.
TEST_F(TransformToolsTest, MoveFollowsThePointerAndPreviewsTheSelection) {
  TMoveTool& tool = PickThenUse<TMoveTool>(0.5f, 0, kToolMove);
  Left(0, 0);
  Move(0.4f, 0.8f);
  ASSERT_TRUE(tool.Previewing);
  EXPECT_NEAR(tool.Matrix.m[3][0], 0.4f, 1e-5);
  EXPECT_NEAR(tool.Matrix.m[3][1], 0.8f, 1e-5);
  // The preview shows the line where it would go, in the colour of lines being transformed.
  Paint();
  root->RenderFast();
  glFinish();
  const std::vector<std::uint8_t> pixels = gl_->ReadPixelsRGBA();
  const std::size_t at = (std::size_t(799 - Py(0.8f)) * 1000 + std::size_t(Px(0.9f))) * 4;
  const TColourRGB moving = root->DrawSettings().LinesTransforming;
  EXPECT_EQ(TColourRGB({pixels[at], pixels[at + 1], pixels[at + 2]}), moving);
  Left(0.4f, 0.8f);
  EXPECT_EQ(Millimetres(*line), (Points{{400, 800, 0}, {1400, 800, 0}}));
}

// Copy count 3: three copies at one, two and three steps, each with nodes of its own; the
// original stays. A region is copied over its copied outline. Enter with no copy count makes one.
TEST_F(TransformToolsTest, CopiesAreStepsAwayAndTheOriginalsStay) {
  TMoveTool& tool = PickThenUse<TMoveTool>(-1.0f, -1.0f, kToolMove);  // inside the region
  tool.CopyCount = 3;
  const std::size_t nodes = Nodes().Count();
  const std::vector<std::uint8_t> before = Picture();
  Left(-1.5f, -1.5f);
  Move(-1.5f, 0.4f);
  work->Text("2000");
  ASSERT_EQ(Lines().Count(), 5u);
  ASSERT_EQ(root->Meshes().Count(), 4u);
  EXPECT_EQ(Nodes().Count(), nodes + 12);
  EXPECT_EQ(Millimetres(*square)[0], (std::array<int, 3>{-1500, -1500, 0}));
  for (int k = 1; k <= 3; ++k) {
    const auto& copy = *static_cast<TLineGL*>(Lines().Items(std::size_t(k + 1)));
    EXPECT_EQ(Millimetres(copy)[0], (std::array<int, 3>{-1500, -1500 + 2000 * k, 0})) << k;
    for (TVertexGL* n : copy.Nodes())
      for (TVertexGL* m : square->Nodes()) EXPECT_NE(n, m);
  }
  ExpectConsistent();
  ExpectUndoRedoExact(before, Picture());

  // Enter after a base point with no copy count: exactly one copy.
  TMoveTool& again = PickThenUse<TMoveTool>(0.5f, 0, kToolMove);
  Left(0, 0);
  Move(0, 0.2f);
  work->Text("");
  EXPECT_EQ(Lines().Count(), 6u);
  EXPECT_EQ(again.CopyCount, 0);
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {1000, 0, 0}}));
  EXPECT_EQ(Millimetres(*static_cast<TLineGL*>(Lines().Items(5))),
            (Points{{0, 200, 0}, {1000, 200, 0}}));
  ExpectConsistent();
}

// The rotation follows the pointer: with the base at the origin and the pointer straight above
// it, the line along +X turns to +Y (counter-clockwise seen from above); below it, to -Y. A typed
// 90 turns the same way as the pointer would.
TEST_F(TransformToolsTest, RotateFollowsThePointerAndTypedDegreesTurnTheSameWay) {
  struct Case {
    float px, py;
    Points expected;
  };
  for (const Case& c :
       {Case{0, 0.6f, {{0, 0, 0}, {0, 1000, 0}}}, Case{0, -0.6f, {{0, 0, 0}, {0, -1000, 0}}},
        Case{-0.6f, 0, {{0, 0, 0}, {-1000, 0, 0}}}}) {
    TRotateTool& tool = PickThenUse<TRotateTool>(0.5f, 0, kToolRotate);
    const std::vector<std::uint8_t> before = Picture();
    Left(0, 0);
    Move(c.px, c.py);
    ASSERT_TRUE(tool.Previewing);
    Left(c.px, c.py);
    EXPECT_EQ(Millimetres(*line), c.expected) << c.px << "," << c.py;
    ExpectUndoRedoExact(before, Picture());
    ASSERT_TRUE(root->Undo());
    Paint();
  }
  TRotateTool& tool = PickThenUse<TRotateTool>(0.5f, 0, kToolRotate);
  const std::vector<std::uint8_t> before = Picture();
  Left(0, 0);
  work->Text("90");
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {0, 1000, 0}}));
  EXPECT_FLOAT_EQ(tool.RelativeAngle, 90.0f);
  ExpectConsistent();
  ExpectUndoRedoExact(before, Picture());
}

// Two-points scale: 500 mm from the base is factor 1; typed 2 doubles about the base; a factor of
// 0 typed or clicked is refused with a message and changes nothing; a flat selection keeps its
// flat axis and no node gets a value that is not finite.
TEST_F(TransformToolsTest, ScaleByTypedTwoAndFactorZeroIsRefused) {
  TScaleTool& tool = PickThenUse<TScaleTool>(0.5f, 0, kToolScale);
  const std::vector<std::uint8_t> before = Picture();
  Left(0, 0);
  Move(0.5f, 0);
  EXPECT_NEAR(tool.ScaleFactor, 1.0f, 1e-4);
  work->Text("2");
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {2000, 0, 0}}));
  ExpectConsistent();
  ExpectUndoRedoExact(before, Picture());

  for (const char* zero : {"0", "0*5"}) {
    PickThenUse<TScaleTool>(1.0f, 0, kToolScale);
    messages.clear();
    Left(0, 0);
    work->Text(zero);
    EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {2000, 0, 0}})) << zero;
    ASSERT_FALSE(messages.empty()) << zero;
    EXPECT_EQ(messages.back(), HostMessage::Notice);
    EXPECT_EQ(HostText(), "缩放比例不能为0");
  }
  // The pointer on the base point asks for factor 0 too: the click is refused.
  TScaleTool& onBase = PickThenUse<TScaleTool>(1.0f, 0, kToolScale);
  Left(0, 0);
  messages.clear();
  Left(0, 0);
  EXPECT_TRUE(onBase.BasePicked);
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {2000, 0, 0}}));
  EXPECT_EQ(messages.back(), HostMessage::Notice);
  EXPECT_TRUE(AllFinite());

  // Three points 1000 mm apart: typed 250 is a quarter.
  AppOptions().ScaleMethod = 1;
  PickThenUse<TScaleTool>(1.0f, 0, kToolScale);
  Left(0, 0);
  Left(1.0f, 0);
  work->Text("250");
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {500, 0, 0}}));
  EXPECT_TRUE(AllFinite());
  ExpectConsistent();
}

// The scale matrix never collapses an axis nor carries a value that is not finite.
TEST(ScaleMatrixTest, FactorsThatWouldCollapseOrOverflowLeaveTheAxisUnscaled) {
  const TV3f base{1, 2, 3};
  for (float bad : {0.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
    EXPECT_TRUE(IsIdentityMatrix(ScaleMatrix(base, bad, {}, {}, {})));
  const TM44f m = ScaleMatrix(base, 2.0f, {}, {}, {});
  const TV3f p = TransformPoint({2, 2, 3}, m);
  EXPECT_FLOAT_EQ(p.x, 3.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, 3.0f);
  // Along one axis only: the others keep their coordinates.
  const TV3f q = TransformPoint({2, 4, 5}, ScaleMatrix(base, 3.0f, {0, 0, 1}, {}, {}));
  EXPECT_FLOAT_EQ(q.x, 2.0f);
  EXPECT_FLOAT_EQ(q.y, 4.0f);
  EXPECT_FLOAT_EQ(q.z, 9.0f);
}

// The region's triangles must face the way its outline winds (negated when flipped).
void ExpectFacesFollowOutline(const TContourGL& r) {
  ASSERT_GT(r.FaceCount(), 0u);
  const TLineGL& outline = *r.Line(0);
  TV3d newell{};
  for (std::size_t i = 0; i < outline.NodeSlots(); ++i) {
    const TV3d a = ToDouble(outline.NodePos(i));
    const TV3d b = ToDouble(outline.NodePos((i + 1) % outline.NodeSlots()));
    newell = newell + Cross(a, b);
  }
  if (r.IsFlipped()) newell = -newell;
  for (std::size_t f = 0; f < r.FaceCount(); ++f) {
    const TV3d a = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3))));
    const TV3d b = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 1))));
    const TV3d c = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 2))));
    EXPECT_GT(Dot(Cross(b - a, c - a), newell), 0.0) << "face " << f;
  }
}

// The z of the summed face normals (by their triangles' order).
double FacingZ(const TContourGL& r) {
  double z = 0;
  for (std::size_t f = 0; f < r.FaceCount(); ++f) {
    const TV3d a = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3))));
    const TV3d b = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 1))));
    const TV3d c = ToDouble(r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 2))));
    z += Cross(b - a, c - a).z;
  }
  return z;
}

// One point, the pointer and Enter mirror in the vertical plane through them (the line of sight
// in the top view): the line at x 0..1 goes to x -1..0, the region's faces still follow its
// outline; undo and redo are exact.
TEST_F(TransformToolsTest, MirrorInThePlaneThroughAPointThePointerAndTheLineOfSight) {
  TMirrorTool& tool = PickThenUse<TMirrorTool>(0.5f, 0, kToolMirror);
  const std::vector<std::uint8_t> before = Picture();
  Left(0, 0);
  EXPECT_EQ(tool.PointCount, 1);
  Move(0, 0.6f);
  ASSERT_TRUE(tool.Previewing);
  work->Text("");
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {-1000, 0, 0}}));
  ExpectConsistent();
  ExpectUndoRedoExact(before, Picture());

  // A mirrored copy faces up as well.
  TMirrorTool& copying = PickThenUse<TMirrorTool>(-1.0f, -1.0f, kToolMirror);
  copying.CopyCount = 1;
  Left(0, 0);
  Move(0, 0.6f);
  work->Text("");
  ASSERT_EQ(root->Meshes().Count(), 2u);
  Paint();
  auto& mirrored = *static_cast<TContourGL*>(root->Meshes().Items(1));
  EXPECT_GT(FacingZ(mirrored), 0.0);
  ExpectFacesFollowOutline(mirrored);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Paint();
  // The region faces up (+Z) before; a mirror in an upright plane keeps it facing up: its
  // triangles and its flip bit turn over together.
  PickThenUse<TMirrorTool>(-1.0f, -1.0f, kToolMirror);
  EXPECT_GT(FacingZ(*region), 0.0);
  const bool flipped = region->IsFlipped();
  // Typed points: the plane through the origin, (0, 1, 0) and (0, 0, 1) is x = 0.
  Left(0, 0);
  work->Text("0/1000/0");
  work->Text("0/0/1000");
  EXPECT_EQ(Millimetres(*square)[0], (std::array<int, 3>{1500, -1500, 0}));
  Paint();
  ASSERT_TRUE(root->Meshes().Holds(*region));
  ExpectFacesFollowOutline(*region);
  EXPECT_GT(FacingZ(*region), 0.0);
  EXPECT_NE(region->IsFlipped(), flipped);
  ExpectConsistent();
  // Undo puts both back.
  ASSERT_TRUE(root->Undo());
  Paint();
  EXPECT_EQ(region->IsFlipped(), flipped);
  EXPECT_GT(FacingZ(*region), 0.0);
  ExpectFacesFollowOutline(*region);
}

// A mirror with no plane yet (Enter before the pointer gave one) changes nothing: no region turns
// over without its nodes.
TEST_F(TransformToolsTest, MirrorWithoutAPlaneChangesNothing) {
  TMirrorTool& tool = PickThenUse<TMirrorTool>(-1.0f, -1.0f, kToolMirror);
  const bool flipped = region->IsFlipped();
  tool.Apply();
  tool.Apply(true);
  EXPECT_EQ(region->IsFlipped(), flipped);
  EXPECT_EQ(Millimetres(*square)[0], (std::array<int, 3>{-1500, -1500, 0}));
}

// A matrix that is not finite never reaches a node.
TEST_F(TransformToolsTest, TransformSelectionRefusesAMatrixThatIsNotFinite) {
  PickThenUse<TMoveTool>(0.5f, 0, kToolMove);
  TM44f bad = TM44f::Identity();
  bad.m[0][0] = std::nanf("");
  root->SelectManager().TransformSelection(bad, 2);
  EXPECT_TRUE(AllFinite());
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {1000, 0, 0}}));
}

// With nothing selected the tool picks first: a press on the line selects it and is the base
// point at once; Ctrl adds without picking, so the next plain press is the base point.
TEST_F(TransformToolsTest, ThePressThatPicksIsTheBasePoint) {
  work->SetTool(kToolMove);
  auto& tool = *static_cast<TMoveTool*>(root->Tool());
  Left(0.5f, 0);
  ASSERT_EQ(root->SelectManager().Selection().ChosenCount(), 1);
  EXPECT_EQ(line->SelMode, smWhole);
  EXPECT_TRUE(tool.BasePicked);
  EXPECT_NEAR(tool.BasePoint.x, 0.5f, 0.01f);
  Left(0.5f, 1.0f);
  EXPECT_EQ(Millimetres(*line)[1][1], 1000);
  ExpectConsistent();
}

// Right button: the base point goes first, then the selection, and with nothing selected the
// tool is left.
TEST_F(TransformToolsTest, RightButtonStepsBack) {
  TRotateTool& tool = PickThenUse<TRotateTool>(0.5f, 0, kToolRotate);
  auto right = [&] { work->Press(Px(0), Py(0), kRightButton, kRightButton); };
  Left(0, 0);
  ASSERT_TRUE(tool.BasePicked);
  right();
  EXPECT_FALSE(tool.BasePicked);
  EXPECT_FALSE(root->Tracer().HasBase());
  EXPECT_FALSE(root->SelectManager().Selection().empty());
  right();
  EXPECT_TRUE(root->SelectManager().Selection().empty());
  messages.clear();
  right();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), HostMessage::SelectionTool);
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {1000, 0, 0}}));
}

// Rotate with Enter after the pointer gave a turn: one turned copy, the line stays; a copy count
// of 2 with a typed angle makes two copies at one and two turns.
TEST_F(TransformToolsTest, RotateCopiesTurnStepByStep) {
  TRotateTool& tool = PickThenUse<TRotateTool>(0.5f, 0, kToolRotate);
  Left(0, 0);
  Move(0, 0.6f);
  work->Text("");
  ASSERT_EQ(Lines().Count(), 3u);
  EXPECT_EQ(Millimetres(*line), (Points{{0, 0, 0}, {1000, 0, 0}}));
  EXPECT_EQ(Millimetres(*static_cast<TLineGL*>(Lines().Items(2))),
            (Points{{0, 0, 0}, {0, 1000, 0}}));
  (void)tool;
  TRotateTool& again = PickThenUse<TRotateTool>(0.5f, 0, kToolRotate);
  again.CopyCount = 2;
  Left(0, 0);
  work->Text("45");
  ASSERT_EQ(Lines().Count(), 5u);
  EXPECT_EQ(Millimetres(*static_cast<TLineGL*>(Lines().Items(3))),
            (Points{{0, 0, 0}, {707, 707, 0}}));
  EXPECT_EQ(Millimetres(*static_cast<TLineGL*>(Lines().Items(4))),
            (Points{{0, 0, 0}, {0, 1000, 0}}));
  ExpectConsistent();
}

// The name option leads while objects are selected and the others follow without a gap; a name
// chosen from the list goes to every selected object, an edited one to the first only.
TEST_F(TransformToolsTest, TheNameOptionComesAndGoesWithTheSelection) {
  work->SetTool(kToolMove);
  auto& tool = *static_cast<TMoveTool*>(root->Tool());
  EXPECT_EQ(tool.OptionCount(), 5);
  TOptionItem item;
  tool.GetOption(1, item);
  EXPECT_EQ(item.Kind, TOptionKind::Int);  // the copy count
  tool.SetOption(1, TOptionItem(TOptionKind::Int, "复制数量", std::int32_t(300)));
  EXPECT_EQ(tool.CopyCount, 255);

  line->SetNameSilently(TObjectName::FromText("甲"));
  square->SetNameSilently(TObjectName::FromText("乙"));
  work->SetTool(kToolSelection);
  Left(0.5f, 0);
  Left(-0.5f, -1.0f);  // the square's outline, added with Ctrl below
  work->Press(Px(0.5f), Py(0), kLeftButton | kCtrlKey, kLeftButton);
  work->SetTool(kToolMove);
  auto& named = *static_cast<TMoveTool*>(root->Tool());
  ASSERT_EQ(root->SelectManager().Selection().ChosenCount(), 2);
  EXPECT_EQ(named.OptionCount(), 6);
  named.GetOption(1, item);
  EXPECT_EQ(item.Kind, TOptionKind::List);
  EXPECT_EQ(named.GetOptionItems(1), std::string("乙") + '\0' + "甲");
  named.GetOption(2, item);
  EXPECT_EQ(item.Kind, TOptionKind::Int);
  named.SetOption(1, TOptionItem(TOptionKind::List, "名称", TListIndex{2}));
  EXPECT_EQ(line->NameText(), "甲");
  EXPECT_EQ(square->NameText(), "甲");
  std::string edited = "丙";
  named.SetOption(1, TOptionItem(TOptionKind::ShortString, "名称", &edited));
  EXPECT_EQ(square->NameText(), "丙");
  EXPECT_EQ(line->NameText(), "甲");
}

// The drawing plane follows a flat line under the pointer: an upright square seen edge-on from
// above gives its plane x = 2; a locked plane stays.
TEST_F(TransformToolsTest, TheDrawingPlaneFollowsTheHotLine) {
  Draw({{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}, okClosedLine);
  Paint();
  work->SetTool(kToolMove);
  const TPlane4f ground = root->Tracer().Plane();
  Move(2, 0.5f);
  static_cast<TManualTimer&>(root->SelectManager().HoverTimer()).Fire();
  ASSERT_NE(root->SelectManager().HotObject(), nullptr);
  const TPlane4f p = root->Tracer().Plane();
  EXPECT_NEAR(std::fabs(p.a), 1.0f, 1e-5);
  EXPECT_NEAR(p.d / p.a, -2.0f, 1e-5);

  root->Tracer().SetPlane(ground);
  root->Tracer().SetPlaneLock(true);
  root->SelectManager().SetHot(nullptr);
  Move(2, 0.5f);
  static_cast<TManualTimer&>(root->SelectManager().HoverTimer()).Fire();
  EXPECT_TRUE(root->Tracer().Plane() == ground);
  root->Tracer().SetPlaneLock(false);
}

// The four actions follow the selection.
TEST_F(TransformToolsTest, TheFourActionsAreEnabledWithASelection) {
  for (TCommandId c :
       {TCommandId::Move, TCommandId::Rotate, TCommandId::Scale, TCommandId::Mirror}) {
    TActionState state;
    EXPECT_FALSE(ActionEnabled(ActionOf(c), state));
    state.Selected = true;
    EXPECT_TRUE(ActionEnabled(ActionOf(c), state));
  }
}

}  // namespace
}  // namespace tessane
