// Drawing nodes: the collection's point batch in the node colour, hidden nodes left out, change
// bits cleared whether drawn or not, and the highlighted node.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "scene/nodes.h"

namespace tessane {
namespace {

using NodeDrawing = DrawingFixture;

constexpr TColourRGB kNodeColour{200, 0, 100};

// Each plain node is a 3 x 3 square in the node colour, whatever lighting and blending the
// state held before; hidden and excluded nodes leave the frame white.
TEST_F(NodeDrawing, TheCollectionDrawsPlainNodesAsSquaresOfThreeInTheNodeColour) {
  settings.NodeColour = kNodeColour;
  TVertexGL* a = NodeAt(10, 10);
  TVertexGL* b = NodeAt(30, 40);
  TVertexGL* hidden = NodeAt(50, 50);
  TVertexGL* excluded = NodeAt(50, 20);
  hidden->SetVisible(false);
  excluded->StateBits |= 4;
  b->SetX(At(31));  // marks a change that drawing clears
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glColor3ub(0, 255, 0);

  nodes.Draw(settings);
  ReadFrame();

  for (const auto& [x, row] : {std::pair{10, 10}, std::pair{31, 40}}) {
    SCOPED_TRACE(testing::Message() << "node at " << x << ", " << row);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        EXPECT_TRUE(Is(x + dx, row + dy, kNodeColour)) << Pixel(x + dx, row + dy);
    EXPECT_TRUE(Is(x + 2, row, kWhite));
    EXPECT_TRUE(Is(x, row - 2, kWhite));
  }
  EXPECT_TRUE(Is(50, 50, kWhite));
  EXPECT_TRUE(Is(50, 20, kWhite));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  for (const TVertexGL* n : {a, b, hidden, excluded}) EXPECT_EQ(n->ChangeFlags, 0);
}

TEST_F(NodeDrawing, AHiddenCollectionDrawsNothingButStillClearsTheChangeBits) {
  TVertexGL* a = NodeAt(20, 20);
  a->SetY(At(21));
  ASSERT_NE(a->ChangeFlags, 0);
  nodes.SetShown(false);

  nodes.Draw(settings);
  ReadFrame();

  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) EXPECT_TRUE(Is(20 + dx, 21 + dy, kWhite));
  EXPECT_EQ(a->ChangeFlags, 0);
}

// The highlight is a 5 x 5 square in the caller's colour; the plain drawing one point in the
// caller's point size.
TEST_F(NodeDrawing, HighlightIsAFiveSquareInTheCurrentColour) {
  TVertexGL* a = NodeAt(20, 20);
  TVertexGL* b = NodeAt(40, 40);
  constexpr TColourRGB kRed{255, 0, 0};
  glColor3ub(255, 0, 0);
  a->DrawHighlight();
  glPointSize(1.0f);
  b->DrawPlain();
  ReadFrame();

  int lit = 0;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) lit += Is(20 + dx, 20 + dy, kRed);
  EXPECT_EQ(lit, 25);
  EXPECT_TRUE(Is(18, 18, kRed));
  EXPECT_TRUE(Is(22, 22, kRed));
  EXPECT_TRUE(Is(40, 40, kRed));
  EXPECT_TRUE(Is(41, 40, kWhite));
}

}  // namespace
}  // namespace tessane
