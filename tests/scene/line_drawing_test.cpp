// Drawing lines, the exact pixel rules: widths, dash patterns and their scale, excluded lines and
// change bits, the highlight, and the selected drawing with and without a drag preview (partly
// selected lines, rectangles and circles deformed as a whole). How whole scenes look is checked by
// the reference scenes in tests/scenes.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "drawing_fixture.h"
#include "geometry/matrices.h"
#include "scene/lines.h"

namespace tessane {
namespace {

using LineDrawing = DrawingFixture;

constexpr TColourRGB kRed{255, 0, 0};
constexpr TColourRGB kGreen{0, 255, 0};
constexpr TColourRGB kBlue{0, 0, 255};
constexpr TColourRGB kOrange{240, 130, 10};

TM44f Translation(float x, float y, float z) {
  TM44f m = TM44f::Identity();
  m.m[3] = {x, y, z, 1.0f};
  return m;
}

// A horizontal line drawn with width w covers w pixels of every column it crosses.
TEST_F(LineDrawing, EachWidthCoversThatManyPixelsAcross) {
  TLineGL* line = AddLine({NodeAt(4, 32), NodeAt(60, 32)});
  line->SetColour(kOrange);
  for (int width = 1; width <= 8; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    line->SetWidth(width);
    ClearFrame();
    lines.Draw();
    ReadFrame();
    EXPECT_EQ(CountInColumn(32, kOrange), width);
    EXPECT_EQ(CountInColumn(32, kWhite), kSize - width);
  }
}

// Every standard pattern, and two scales, against the bits of the pattern read from the first
// pixel of the line (bit 0 first, each bit repeated `scale` times). A solid line drawn after a
// dashed one is solid again, and the collection leaves stippling off.
TEST_F(LineDrawing, DashPatternsFollowTheirBitsAndScale) {
  struct Case {
    std::uint16_t pattern;
    int scale;
  };
  const Case cases[] = {{0xCCCC, 1}, {0xE4E4, 1}, {0x8FF8, 1}, {0x9FE4, 1},
                        {0x8888, 1}, {0xCCCC, 2}, {0x8FF8, 3}};
  TLineGL* dashed = AddLine({NodeAt(2, 20), NodeAt(62, 20)});
  TLineGL* solid = AddLine({NodeAt(2, 40), NodeAt(62, 40)});
  dashed->SetColour(kBlue);
  solid->SetColour(kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << "pattern 0x" << c.pattern << std::dec << " scale " << c.scale);
    dashed->SetStylePattern(static_cast<std::int16_t>(c.pattern));
    dashed->SetStyleScale(c.scale);
    ClearFrame();
    lines.Draw();
    ReadFrame();
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    int first = 0;
    while (first < kSize && !Lit(first, 40)) ++first;
    int last = kSize - 1;
    while (last > first && !Lit(last, 40)) --last;
    ASSERT_GE(last - first, 50);
    for (int x = first; x <= last; ++x) {
      EXPECT_TRUE(Is(x, 40, kBlue)) << "solid line at column " << x;
      const int bit = ((x - first) / c.scale) % 16;
      const bool on = ((c.pattern >> bit) & 1) != 0;
      EXPECT_EQ(Is(x, 20, kBlue), on) << "column " << x;
      EXPECT_EQ(Is(x, 20, kWhite), !on) << "column " << x;
    }
  }
}

// Drawing leaves out lines excluded from drawing, turns lighting off and clears every line's change
// bits, drawn or not, also when the collection is not shown. How open and closed outlines,
// rectangles, colours and hidden lines look is checked by the reference scenes in tests/scenes.
TEST_F(LineDrawing, DrawingLeavesOutExcludedLinesAndClearsChangeBits) {
  TLineGL* open = AddLine({NodeAt(10, 10), NodeAt(50, 10)});
  open->SetColour(kRed);
  TLineGL* hidden = AddLine({NodeAt(2, 62), NodeAt(62, 62)});
  hidden->SetColour(kOrange);
  hidden->SetVisible(false);
  TLineGL* excluded = AddLine({NodeAt(2, 5), NodeAt(62, 5)});
  excluded->SetColour(kOrange);
  excluded->StateBits |= 2;
  glEnable(GL_LIGHTING);

  lines.Draw();
  ReadFrame();

  EXPECT_TRUE(Is(30, 10, kRed));
  EXPECT_TRUE(Is(32, 62, kWhite)) << "hidden line drawn";
  EXPECT_TRUE(Is(32, 5, kWhite)) << "excluded line drawn";
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  for (const TLineGL* line : {open, hidden, excluded}) EXPECT_EQ(line->ChangeFlags, 0);

  // A collection that is not shown draws nothing and still clears the bits.
  open->SetColour(kGreen);
  ASSERT_NE(open->ChangeFlags, 0);
  lines.SetShown(false);
  ClearFrame();
  lines.Draw();
  ReadFrame();
  EXPECT_TRUE(Is(30, 10, kWhite));
  EXPECT_EQ(open->ChangeFlags, 0);
}

// The highlight keeps the dash pattern, widens by one and takes the caller's colour.
TEST_F(LineDrawing, HighlightIsOneWiderInTheCurrentColour) {
  TLineGL* line = AddLine({NodeAt(2, 30), NodeAt(62, 30)});
  line->SetColour(kGreen);
  line->SetWidth(2);
  line->SetStylePattern(static_cast<std::int16_t>(0xFF00));
  glColor3ub(255, 0, 0);
  line->DrawHighlight();
  ReadFrame();
  int lit = 0, red = 0;
  for (int x = 0; x < kSize; ++x) {
    lit += Lit(x, 30);
    red += Is(x, 30, kRed);
  }
  EXPECT_EQ(red, lit) << "highlight drawn in the line's own colour";
  EXPECT_GT(lit, 20);
  EXPECT_LT(lit, 40) << "the dash pattern was dropped";
  int widest = 0;
  for (int x = 0; x < kSize; ++x) widest = std::max(widest, CountInColumn(x, kRed));
  EXPECT_EQ(widest, 3);
}

// A wholly selected line is the bare strip in the caller's colour and width.
TEST_F(LineDrawing, AWhollySelectedLineIsTheBareStrip) {
  TLineGL* line = AddLine({NodeAt(2, 30), NodeAt(62, 30)});
  line->SetColour(kGreen);
  line->SetWidth(5);
  line->SetStylePattern(static_cast<std::int16_t>(0xCCCC));
  for (std::uint8_t mode : {smWhole, smComplete, smPart}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{mode});
    line->SelMode = mode;
    ClearFrame();
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
    glColor3ub(255, 0, 0);
    line->DrawSelected();
    ReadFrame();
    for (int x = 4; x < 60; ++x) EXPECT_TRUE(Is(x, 30, kRed)) << x;
    EXPECT_EQ(CountInColumn(30, kRed), 1);
  }
}

// While a drag preview runs, a partly selected line draws only the segments that move, with its
// selected ends dragged, under the camera matrix; the model-view matrix is left as it was.
TEST_F(LineDrawing, APartlySelectedLineDrawsOnlyItsMovingSegments) {
  TVertexGL* a = NodeAt(8, 10);
  TVertexGL* b = NodeAt(30, 10);
  TVertexGL* c = NodeAt(50, 10);
  TLineGL* line = AddLine({a, b, c});
  c->SelMode = smWhole;
  line->SelMode = 0;
  const TM44f drag = Translation(0, 20 * kPixel, 0);
  BeginDragPreview(drag, TM44f::Identity());
  // The preview multiplies the drag into the model-view matrix, as for wholly selected objects.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  GlMultMatrix(drag);
  std::array<float, 16> before{}, after{};
  glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
  glColor3ub(255, 0, 0);
  line->DrawSelected();
  glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
  glPopMatrix();
  ReadFrame();

  EXPECT_EQ(after, before);
  EXPECT_TRUE(NearRow(40, 20, kRed)) << "segment from b to the dragged c";
  EXPECT_TRUE(NearRow(48, 28, kRed));
  EXPECT_TRUE(Is(20, 10, kWhite)) << "segment a-b does not move";
  EXPECT_TRUE(Is(20, 30, kWhite)) << "segment a-b drawn under the drag";
  EXPECT_TRUE(Is(45, 10, kWhite)) << "c drawn where it was";
  EXPECT_TRUE(Is(40, 40, kWhite)) << "drag applied twice";
}

// On a closed line the segment back to node 0 moves with node 0.
TEST_F(LineDrawing, APartlySelectedClosedLineMovesItsClosingSegment) {
  TVertexGL* a = NodeAt(10, 10);
  TLineGL* line = AddLine({a, NodeAt(40, 10), NodeAt(40, 40)}, okClosedLine);
  a->SelMode = smWhole;
  BeginDragPreview(Translation(-5 * kPixel, 0, 0), TM44f::Identity());
  glColor3ub(255, 0, 0);
  line->DrawSelected();
  ReadFrame();
  EXPECT_TRUE(Is(20, 10, kRed)) << "segment from the dragged node 0";
  EXPECT_TRUE(Is(40, 25, kWhite)) << "segment between unselected nodes";
  EXPECT_TRUE(Is(5, 10, kRed)) << "node 0 dragged";
  EXPECT_TRUE(Lit(20, 21) || Lit(20, 22) || Lit(20, 23)) << "closing segment to the dragged node";
}

// Lines below two nodes (being built, or broken input) draw nothing in any of the ways.
TEST_F(LineDrawing, ALineWithOneNodeDrawsNothing) {
  auto line = TLineGL::New();
  line->AddNode(NodeAt(20, 20));
  line->SelMode = smRelated;
  line->NodeAt(0)->SelMode = smWhole;
  BeginDragPreview(Translation(kPixel, 0, 0), TM44f::Identity());
  glPointSize(9.0f);
  line->Draw();
  line->DrawPlain();
  line->DrawHighlight();
  line->DrawSelected();
  ReadFrame();
  for (int x = 0; x < kSize; ++x)
    for (int row = 0; row < kSize; ++row) ASSERT_FALSE(Lit(x, row)) << x << ", " << row;
}

// A rectangle with a dragged corner stretches along both sides with the opposite corner fixed.
TEST_F(LineDrawing, ARectangleWithADraggedCornerStretchesFromTheOppositeCorner) {
  TRectGL* rect = AddRect(At(10), At(10), 20 * kPixel, 20 * kPixel);
  rect->NodeAt(2)->SelMode = smWhole;
  rect->SelMode = smRelated;
  const TM44f drag = Translation(20 * kPixel, 10 * kPixel, 0);

  TM44f deformation;
  ASSERT_TRUE(rect->DeformationMatrix(drag, deformation));
  const std::array<std::pair<int, int>, 4> expected = {std::pair{10, 10}, std::pair{10, 40},
                                                       std::pair{50, 40}, std::pair{50, 10}};
  for (std::size_t i = 0; i < 4; ++i) {
    const TV3f p = TransformPoint(rect->NodePos(i), deformation);
    EXPECT_NEAR(p.x, At(expected[i].first), 1e-4) << "corner " << i;
    EXPECT_NEAR(p.y, At(expected[i].second), 1e-4) << "corner " << i;
    EXPECT_NEAR(p.z, 0.0f, 1e-5) << "corner " << i;
  }

  BeginDragPreview(drag, TM44f::Identity());
  glColor3ub(255, 0, 0);
  rect->DrawSelected();
  ReadFrame();
  EXPECT_TRUE(Is(50, 25, kRed)) << "stretched right side";
  EXPECT_TRUE(Is(30, 40, kRed)) << "stretched top side";
  EXPECT_TRUE(Is(10, 25, kRed)) << "fixed left side";
  EXPECT_TRUE(Is(30, 20, kWhite)) << "old right side";

  rect->NodeAt(2)->SelMode = 0;
  EXPECT_FALSE(rect->DeformationMatrix(drag, deformation)) << "no corner is dragged";
}

// A circle whose node is dragged scales about its centre and turns in its plane so that the
// node follows the drag; a drag off the plane counts only within it.
TEST_F(LineDrawing, ACircleWithADraggedNodeScalesAndTurnsAboutItsCentre) {
  auto made = TCircleGL::New();
  TVertexGL* n0 = NodeAt(42, 32);
  for (TVertexGL* n : {n0, NodeAt(32, 42), NodeAt(22, 32), NodeAt(32, 22)}) made->AddNode(n);
  made->SetShape(4, {At(32), At(32), 0.0f});
  TCircleGL* circle = static_cast<TCircleGL*>(lines.Add(std::move(made)));
  n0->SelMode = smWhole;
  // Takes node 0 (10 pixels right of the centre) to 20 pixels above it, 0.3 m off the plane.
  const TM44f drag = Translation(-10 * kPixel, 20 * kPixel, 0.3f);

  TM44f deformation;
  ASSERT_TRUE(circle->DeformationMatrix(drag, deformation));
  const std::array<std::pair<int, int>, 4> expected = {std::pair{32, 52}, std::pair{12, 32},
                                                       std::pair{32, 12}, std::pair{52, 32}};
  for (std::size_t i = 0; i < 4; ++i) {
    const TV3f p = TransformPoint(circle->NodePos(i), deformation);
    EXPECT_NEAR(p.x, At(expected[i].first), 1e-4) << "node " << i;
    EXPECT_NEAR(p.y, At(expected[i].second), 1e-4) << "node " << i;
    EXPECT_NEAR(p.z, 0.0f, 1e-4) << "node " << i;
  }
  const TV3f centre = TransformPoint(circle->Centre(), deformation);
  EXPECT_NEAR(centre.x, At(32), 1e-4);
  EXPECT_NEAR(centre.y, At(32), 1e-4);
}

}  // namespace
}  // namespace tessane
