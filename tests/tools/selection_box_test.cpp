// The selection tool's box handles: the box's geometry on its own (handles, constraint lines,
// the matrices of a drag), then drags through the tool over an off-screen top view (1000 x 800
// pixels, 4 mm to the pixel, the origin at pixel (500, 400)) of a square region and a line.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/matrices.h"
#include "selection_tool_fixture.h"
#include "tools/selection_box.h"
#include "tools/transform_tool.h"

namespace tessane {
namespace {

TSelectionBox UnitBox() {
  TSelectionBox box;
  box.Add({0, 0, 0});
  box.Add({2, 4, 6});
  return box;
}

// Every edge number read back from its corner pair, every face's edges among the twelve, and
// the axis of each edge is the one its two corners differ in.
TEST(SelectionBoxGeometry, EdgesAndFacesAgreeWithTheCorners) {
  const TSelectionBox box = UnitBox();
  for (int e = 0; e < 12; ++e) {
    const auto c = TSelectionBox::EdgeCorners(e);
    EXPECT_EQ(TSelectionBox::EdgeOfCorners(c[0], c[1]), e);
    EXPECT_EQ(TSelectionBox::EdgeOfCorners(c[1], c[0]), e);
    const TV3f d = box.Corner(c[1]) - box.Corner(c[0]);
    const int axis = d.x != 0 ? 0 : d.y != 0 ? 1 : 2;
    EXPECT_EQ(TSelectionBox::EdgeAxis(e), axis) << "edge " << e;
  }
  for (int f = 0; f < 6; ++f) {
    const auto q = TSelectionBox::FaceCorners(f);
    // A face's corners share the coordinate of its axis.
    const int axis = TSelectionBox::FaceAxis(f);
    for (int c : q) {
      const TV3f p = box.Corner(c), p0 = box.Corner(q[0]);
      EXPECT_EQ(axis == 0   ? p.x
                : axis == 1 ? p.y
                            : p.z,
                axis == 0   ? p0.x
                : axis == 1 ? p0.y
                            : p0.z);
    }
  }
  ExpectNear(box.Centre(), {1, 2, 3});
}

// The corner table: the factor measured on the corner's line and the axes it scales; the box
// centre stays where it is.
TEST(SelectionBoxGeometry, CornerScalesAlongItsAxesAboutTheCentre) {
  const TSelectionBox box = UnitBox();
  const TV3f pivot = box.Centre();
  struct Case {
    int corner;
    TV3f scaled;  // factor 2 applied to (2, 4, 6)
  };
  const Case cases[] = {
      {0, {3, 4, 6}}, {2, {2, 6, 6}}, {7, {2, 4, 9}}, {1, {2, 6, 9}},
      {4, {3, 6, 6}}, {6, {3, 4, 9}}, {3, {3, 6, 9}}, {5, {3, 6, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.corner);
    // Twice as far from the centre.
    const TV3f corner = box.Corner(k.corner);
    const TV3f twice = pivot + (corner - pivot) * 2.0f;
    const std::optional<float> f = box.CornerFactor(k.corner, pivot, twice);
    ASSERT_TRUE(f.has_value());
    EXPECT_NEAR(*f, 2.0f, 1e-5f);
    const std::optional<TDragResult> r = box.CornerScale(k.corner, pivot, *f);
    ASSERT_TRUE(r.has_value());
    ExpectNear(TransformPoint({2, 4, 6}, r->Matrix), k.scaled);
    ExpectNear(TransformPoint(pivot, r->Matrix), pivot);
  }
}

// A flat selection has nothing to measure along its flat axis: no factor, never 0, NaN or
// infinity; a drag onto the pivot gives no factor either; an axis without extent keeps its size
// in a scale over several axes.
TEST(SelectionBoxGeometry, ScaleNeverWritesZeroOrNonFiniteFactors) {
  TSelectionBox flat;
  flat.Add({0, 0, 0});
  flat.Add({2, 4, 0});
  const TV3f pivot = flat.Centre();
  EXPECT_FALSE(flat.CornerFactor(7, pivot, {2, 4, 5}).has_value());  // z has no extent
  EXPECT_FALSE(flat.CornerFactor(0, pivot, pivot).has_value());      // onto the pivot: 0
  EXPECT_FALSE(flat.CornerScale(0, pivot, 0.0f).has_value());
  EXPECT_FALSE(flat.CornerScale(0, pivot, std::numeric_limits<float>::infinity()).has_value());
  EXPECT_FALSE(flat.CornerScale(0, pivot, std::nanf("")).has_value());
  EXPECT_FALSE(flat.CornerScale(7, pivot, 2.0f).has_value());  // only z, which is flat
  const std::optional<TDragResult> r = flat.CornerScale(3, pivot, 2.0f);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Matrix.m[2][2], 1.0f);
  ExpectNear(TransformPoint({2, 4, 0}, r->Matrix), {3, 6, 0});
}

// A face turn takes the face's reference direction to the pointer's direction, whichever way
// round the pointer lies, and shows that angle in [0, 360).
TEST(SelectionBoxGeometry, FaceRotationFollowsThePointer) {
  const TV3f pivot{1, 1, 1};
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const TV3f axis = TSelectionBox::FaceRotationAxis(face);
    const TV3f ref = TSelectionBox::FaceReference(face);
    const TV3f side = Cross(axis, ref);  // a quarter turn counter-clockwise about the axis
    for (float degrees : {30.0f, 90.0f, 200.0f, 315.0f}) {
      const float a = degrees * std::numbers::pi_v<float> / 180.0f;
      const TV3f dir = ref * std::cos(a) + side * std::sin(a);
      const std::optional<TDragResult> r = TSelectionBox::Rotate(face, pivot, pivot + dir * 3.0f);
      ASSERT_TRUE(r.has_value());
      ExpectNear(TransformPoint(pivot + ref, r->Matrix), pivot + dir, 1e-4f);
      EXPECT_TRUE(std::isfinite(r->Value));
      EXPECT_GE(r->Value, 0.0f);
      EXPECT_LT(r->Value, 360.0f);
      // The typed angle of the value shown is the same turn.
      const TDragResult typed = TSelectionBox::RotateBy(face, pivot, r->Value);
      ExpectNear(TransformPoint(pivot + ref, typed.Matrix), pivot + dir, 1e-4f);
    }
    // On the pivot, or straight along the axis: no turn.
    EXPECT_FALSE(TSelectionBox::Rotate(face, pivot, pivot).has_value());
    EXPECT_FALSE(TSelectionBox::Rotate(face, pivot, pivot + axis).has_value());
  }
}

// Looking straight down at a box: the nearest face is the top; a corner wins over its edges, an
// edge over the face; beside the box nothing.
TEST(SelectionBoxGeometry, HandleUnderTheRayFromAbove) {
  TSelectionBox box;
  box.Add({0, 0, 0});
  box.Add({1, 1, 1});
  // A projection of 100 pixels to the metre, y downwards, seen from above.
  auto toScreen = [](const TV3f& p, float& sx, float& sy) {
    sx = p.x * 100.0f;
    sy = -p.y * 100.0f;
    return true;
  };
  auto at = [&](float x, float y) {
    return box.HandleAt({x / 100.0f, -y / 100.0f, 10}, {0, 0, -1}, x, y, toScreen, 5.0f);
  };
  EXPECT_EQ(at(50, -50), (THandle{THandleKind::Face, 0}));
  EXPECT_EQ(at(2, -97), (THandle{THandleKind::Corner, 0}));  // (min, max, max)
  EXPECT_EQ(at(98, -3), (THandle{THandleKind::Corner, 2}));  // (max, min, max)
  EXPECT_EQ(at(50, -2), (THandle{THandleKind::Edge, 1}));    // along x at min y
  EXPECT_EQ(at(97, -50), (THandle{THandleKind::Edge, 2}));   // along y at max x
  EXPECT_EQ(at(150, -50), THandle{});
}

using SelectionBoxTest = SelectionToolFixture;

// The box follows the selection: shown with its bounds while objects are selected, hidden and
// empty when the selection is cleared.
TEST_F(SelectionBoxTest, TheBoxFollowsTheSelection) {
  EXPECT_FALSE(Tool().ShowBox);
  SelectSquare();
  EXPECT_TRUE(Tool().ShowBox);
  ExpectNear(Tool().Box.Min, {-1.5f, -1.5f, 0});
  ExpectNear(Tool().Box.Max, {-0.5f, -0.5f, 0});
  Move(-1, -1);
  EXPECT_EQ(Tool().Hover, (THandle{THandleKind::Face, 0}));
  EXPECT_EQ(root->SelectManager().GetPrompt(), "移动");
  work->Escape();
  EXPECT_FALSE(Tool().ShowBox);
  EXPECT_TRUE(Tool().Box.Empty());
  EXPECT_EQ(Tool().Hover, THandle{});
  EXPECT_EQ(root->SelectManager().GetPrompt(), "<无选择>");
}

// Corner 0 changes only the X size, symmetrically about the centre; corner 3 scales uniformly.
// Each drag is one undo step.
TEST_F(SelectionBoxTest, CornerDragsScaleAboutTheCentre) {
  SelectSquare();
  Move(-1.5f, -0.5f);  // corner 0 (min x, max y)
  ASSERT_EQ(Tool().Hover, (THandle{THandleKind::Corner, 0}));
  EXPECT_EQ(root->SelectManager().GetPrompt(), "缩放");
  Press(-1.5f, -0.5f);
  ASSERT_TRUE(Tool().Dragging);
  EXPECT_FALSE(Tool().ShowBox);
  Move(-2.0f, -0.3f);  // off the corner's line: only x counts
  EXPECT_TRUE(Tool().Previewing);
  EXPECT_NEAR(Tool().ShownValue, 2.0f, 0.02f);
  EXPECT_EQ(root->SelectManager().GetPrompt().rfind("缩放<比例:2.0", 0), 0u);
  Press(-2.0f, -0.3f);
  EXPECT_FALSE(Tool().Dragging);
  auto [x0, x1] = XRange();
  EXPECT_NEAR(x0, -2.0f, 0.01f);
  EXPECT_NEAR(x1, 0.0f, 0.01f);
  auto [y0, y1] = YRange();
  EXPECT_FLOAT_EQ(y0, -1.5f);
  EXPECT_FLOAT_EQ(y1, -0.5f);
  EXPECT_TRUE(Tool().ShowBox);
  ExpectNear(Tool().Box.Min, {x0, -1.5f, 0});
  ExpectConsistent();

  ASSERT_TRUE(root->Undo());
  Tool().AfterUndo();
  EXPECT_EQ(XRange(), (std::pair<float, float>{-1.5f, -0.5f}));

  // Corner 3 (max, max): uniform, typed factor 0.5 (0 is refused first).
  SelectSquare();
  Move(-0.5f, -0.5f);
  ASSERT_EQ(Tool().Hover, (THandle{THandleKind::Corner, 3}));
  Press(-0.5f, -0.5f);
  Move(-0.3f, -0.3f);
  ASSERT_TRUE(Tool().HasDragPoint);
  work->Text("0");
  EXPECT_TRUE(Tool().Dragging);
  EXPECT_EQ(YRange(), (std::pair<float, float>{-1.5f, -0.5f}));
  work->Text("0.5");
  EXPECT_FALSE(Tool().Dragging);
  EXPECT_EQ(XRange(), (std::pair<float, float>{-1.25f, -0.75f}));
  EXPECT_EQ(YRange(), (std::pair<float, float>{-1.25f, -0.75f}));
  ExpectConsistent();
}

// An edge moves along its axis only; a face moves in its plane; a typed distance moves along
// the pointer's direction; the right button cancels a running drag without a change.
TEST_F(SelectionBoxTest, EdgesAndFacesMove) {
  SelectSquare();
  Move(-1.0f, -1.5f);  // the edge along x at min y
  ASSERT_EQ(Tool().Hover.Kind, THandleKind::Edge);
  EXPECT_EQ(TSelectionBox::EdgeAxis(Tool().Hover.Index), 0);
  Press(-1.0f, -1.5f);
  Move(-0.6f, -1.2f);
  EXPECT_NEAR(Tool().ShownValue, 0.4f, 0.01f);
  Press(-0.6f, -1.2f);
  EXPECT_EQ(YRange(), (std::pair<float, float>{-1.5f, -0.5f}));
  EXPECT_NEAR(XRange().first, -1.1f, 0.01f);

  // The face: anywhere in the plane; a right press first cancels a drag.
  Move(-0.8f, -1.0f);
  ASSERT_EQ(Tool().Hover, (THandle{THandleKind::Face, 0}));
  Press(-0.8f, -1.0f);
  Move(0.0f, 0.0f);
  Press(0.0f, 0.0f, 0, kRightButton);
  EXPECT_FALSE(Tool().Dragging);
  EXPECT_TRUE(Tool().ShowBox);
  EXPECT_NEAR(XRange().first, -1.1f, 0.01f);
  EXPECT_FALSE(root->SelectManager().Selection().empty());

  Move(-0.8f, -1.0f);
  Press(-0.8f, -1.0f);
  Move(-0.8f, -0.6f);  // straight up: then typed 300 mm
  ASSERT_TRUE(Tool().AcceptsText("300"));
  work->Text("300");
  EXPECT_FALSE(Tool().Dragging);
  EXPECT_NEAR(YRange().first, -1.2f, 1e-4f);
  EXPECT_NEAR(XRange().first, -1.1f, 0.01f);
  ExpectConsistent();
}

// A right press over a face switches it to rotate mode (pointer shape and prompt follow); a
// typed 90 turns by exactly 90 degrees about the face's axis through the pressed point.
TEST_F(SelectionBoxTest, RotateModeTurnsByATypedAngle) {
  SelectSquare();
  Move(-1.0f, -1.0f);
  ASSERT_EQ(Tool().Hover, (THandle{THandleKind::Face, 0}));
  messages.clear();
  Press(-1.0f, -1.0f, 0, kRightButton);
  EXPECT_TRUE(Tool().FaceRotate);
  EXPECT_FALSE(root->SelectManager().Selection().empty());
  EXPECT_NE(std::find(messages.begin(), messages.end(), HostMessage::CursorRotate), messages.end());
  EXPECT_EQ(root->SelectManager().GetPrompt(), "旋转");

  // Pressed at the centre; the pointer to the right is the reference: the first move already
  // gives the angle to the pointer.
  Press(-1.0f, -1.0f);
  ASSERT_EQ(Tool().DragKind, TDragKind::Rotate);
  // Angles count clockwise seen from the axis's tip: straight up from the pivot is 270.
  Move(-1.0f, -0.5f);
  EXPECT_NEAR(Tool().ShownValue, 270.0f, 0.5f);
  const TV3f before = square->NodePos(0);  // (-1.5, -1.5)
  work->Text("90");
  EXPECT_FALSE(Tool().Dragging);
  // (-1.5, -1.5) turned clockwise by 90 degrees about (-1, -1): (-1.5, -0.5).
  const TV3f after = square->NodePos(0);
  EXPECT_NEAR(after.x, -1.5f, 1e-4f);
  EXPECT_NEAR(after.y, -0.5f, 1e-4f);
  EXPECT_NE(before.y, after.y);
  EXPECT_TRUE(Tool().ShowBox);
  ExpectConsistent();
}

// A snap point under the pointer wins over the handle's line: an edge dragged onto the line's
// node moves the selection there, off the edge's axis.
TEST_F(SelectionBoxTest, ADragFollowsASnapPointOffItsLine) {
  SelectSquare();
  Move(-1.0f, -1.5f);  // the edge along x at min y
  ASSERT_EQ(Tool().Hover.Kind, THandleKind::Edge);
  Press(-1.0f, -1.5f);
  ASSERT_TRUE(Tool().Dragging);
  Move(1.0f, 1.0f);  // the line's first node
  ASSERT_TRUE(Tool().HasDragPoint);
  ExpectNear(Tool().DragPoint, {1, 1, 0});
  Press(1.0f, 1.0f);
  EXPECT_NEAR(YRange().first, 1.0f, 1e-3f);
  EXPECT_NEAR(XRange().first, -1.5f + 2.0f, 1e-3f);
  ExpectConsistent();
}

// Corner 0 dragged past the centre turns the selection over along X: the region turns its faces
// over with its flip bit as a mirror does, so it still faces the way it faced.
TEST_F(SelectionBoxTest, AScalePastTheCentreTurnsRegionsOverLikeAMirror) {
  SelectSquare();
  const bool flipped = region->IsFlipped();
  Move(-1.5f, -0.5f);
  ASSERT_EQ(Tool().Hover, (THandle{THandleKind::Corner, 0}));
  Press(-1.5f, -0.5f);
  Move(-0.5f, -0.3f);  // factor -1
  EXPECT_NEAR(Tool().ShownValue, -1.0f, 0.02f);
  Press(-0.5f, -0.3f);
  EXPECT_NEAR(XRange().first, -1.5f, 0.01f);
  EXPECT_NEAR(XRange().second, -0.5f, 0.01f);
  EXPECT_NEAR(square->NodePos(0).x, -0.5f, 0.01f);  // the nodes swapped sides
  EXPECT_NE(region->IsFlipped(), flipped);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(region->IsFlipped(), flipped);
  EXPECT_FLOAT_EQ(square->NodePos(0).x, -1.5f);
}

}  // namespace
}  // namespace tessane
