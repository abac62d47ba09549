// Trimming, extending, offsetting and filleting as a user does in the editor, seen from the top:
// each tool started by its command code, a click picks the boundary or the target, a typed value
// applies, and Ctrl+Z takes each operation back in one step. With TESSANE_SCREENSHOT_DIR set, the
// view is saved after each operation.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/root.h"
#include "scene/app_options.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class TrimWindowTest : public TWindowFixture {
 protected:
  void Undo() {
    QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
    Settle(200);
  }
};

TEST_F(TrimWindowTest, TrimTheMiddleOfALineCrossingASquare) {
  AddLine({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, okClosedLine, 2);
  TLineGL* across = AddLine({{-3, 0.2f, 0}, {3, 0.2f, 0}}, okOpenLine, 2);
  Repaint();
  Type(QStringLiteral("TR "));
  ASSERT_EQ(window_->Work().ToolId(), kToolTrim);
  ClickAt(At(1, 0.7f));  // the square's right side: the boundary
  ClickAt(At(0, 0.2f));  // the middle of the line inside it
  Settle(100);
  ASSERT_EQ(Root().Lines().Count(), 3u);
  EXPECT_NEAR(across->NodePos(1).x, -1, 1e-4);
  Shot("trim_middle.png");
  Undo();
  ASSERT_EQ(Root().Lines().Count(), 2u);
  EXPECT_NEAR(across->NodePos(1).x, 3, 1e-6);
  Shot("trim_middle_undone.png");
}

TEST_F(TrimWindowTest, ExtendALineToABoundary) {
  AddLine({{1.2f, -1, 0}, {1.2f, 1, 0}}, okOpenLine, 2);
  TLineGL* shortLine = AddLine({{-1.5f, 0.5f, 0}, {0, 0.5f, 0}}, okOpenLine, 2);
  Repaint();
  Type(QStringLiteral("EX "));
  ASSERT_EQ(window_->Work().ToolId(), kToolExtend);
  ClickAt(At(1.2f, -0.5f));  // the boundary
  ClickAt(At(-1, 0.5f));     // the line: its right end reaches the boundary
  Settle(100);
  EXPECT_NEAR(shortLine->NodePos(1).x, 1.2f, 1e-4);
  Shot("extend.png");
  Undo();
  EXPECT_NEAR(shortLine->NodePos(1).x, 0, 1e-6);
}

TEST_F(TrimWindowTest, OffsetARectangleBy200) {
  AddLine({{-1.5f, -1, 0}, {-1.5f, 1, 0}, {1.5f, 1, 0}, {1.5f, -1, 0}}, okClosedLine, 2);
  Repaint();
  Type(QStringLiteral("O "));
  ASSERT_EQ(window_->Work().ToolId(), kToolOffset);
  ClickAt(At(-1.5f, 0.3f));  // selects the rectangle and picks its left side
  Settle(100);
  QTest::mouseMove(view_, At(-2.2f, 0.35f));  // outwards: the preview follows
  Settle(100);
  Type(QStringLiteral("200 "));
  Settle(100);
  ASSERT_EQ(Root().Lines().Count(), 2u);
  const TLineGL* copy = Root().Lines().Items(1);
  ASSERT_EQ(copy->NodeSlots(), 4u);
  EXPECT_NEAR(std::fabs(copy->NodePos(0).x), 1.7f, 1e-4);
  EXPECT_NEAR(std::fabs(copy->NodePos(0).y), 1.2f, 1e-4);
  Shot("offset_rect.png");
  Undo();
  EXPECT_EQ(Root().Lines().Count(), 1u);
}

TEST_F(TrimWindowTest, FilletACornerWithRadius300) {
  AppOptions().BevelMethod = 1;
  TLineGL* ell = AddLine({{-1.5f, -1, 0}, {1, -1, 0}, {1, 1.5f, 0}}, okOpenLine, 2);
  Repaint();
  Type(QStringLiteral("FI "));
  ASSERT_EQ(window_->Work().ToolId(), kToolBevel);
  Repaint();           // the nodes are shown while the tool lives
  ClickAt(At(1, -1));  // the corner node
  Settle(100);
  Type(QStringLiteral("300 "));
  Settle(100);
  EXPECT_EQ(ell->NodeSlots(), 9u);  // the corner gave way to a 6-segment arc
  Shot("fillet.png");
  Undo();
  EXPECT_EQ(ell->NodeSlots(), 3u);
  AppOptions().BevelMethod = 0;
}

}  // namespace
}  // namespace tessane
