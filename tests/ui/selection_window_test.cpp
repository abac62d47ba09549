// Selecting as a user does in the editor: a click on a line draws it in the selection colour and
// Delete removes it, undo brings it back; a window dragged around two lines selects both.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include "document/root.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class SelectionWindowTest : public TWindowFixture {
 protected:
  QImage Frame() { return view_->grabFramebuffer(); }
  QColor Shown(const QImage& frame, const QPoint& p) {
    const double ratio = view_->devicePixelRatioF();
    return frame.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
  }
};

TEST_F(SelectionWindowTest, AClickedLineIsHighlightedAndDeletedAndAWindowTakesTwoLines) {
  TRootGL& root = window_->Root();
  DrawLine({-1, 0}, {1, 0});
  DrawLine({-1, 0.5}, {1, 0.5});
  ASSERT_EQ(root.Lines().Count(), 2u);
  TPickAbleObject* first = root.Lines().Items(0);
  EXPECT_FALSE(window_->Action("ADelete")->isEnabled());
  window_->Action("ASelection")->trigger();
  Settle(150);
  ASSERT_EQ(window_->Work().ToolId(), kToolSelection);

  ClickAt(At(0.3f, 0));
  Settle(100);
  ASSERT_EQ(root.Selection().ChosenCount(), 1);
  EXPECT_EQ(first->SelMode, 0x80);
  const TColourRGB selected = root.DrawSettings().Selected;
  const QImage frame = Frame();
  frame.save(QStringLiteral("/tmp/tessane_selected_line.png"));
  EXPECT_EQ(Shown(frame, At(0.3f, 0)), QColor(selected.r, selected.g, selected.b));
  EXPECT_TRUE(window_->Action("ADelete")->isEnabled());

  QTest::keyClick(view_, Qt::Key_Delete);
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  EXPECT_FALSE(window_->Action("ADelete")->isEnabled());
  window_->Action("AUndo")->trigger();
  Settle();
  ASSERT_EQ(root.Lines().Count(), 2u);

  // A window dragged from the lower left to the upper right around both lines.
  const QPoint from = At(-1.3f, -0.3f), to = At(1.3f, 0.8f);
  QTest::mouseMove(view_, from);
  Settle(25);
  QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, from);
  Settle(25);
  QTest::mouseMove(view_, (from + to) / 2);
  Settle(25);
  QTest::mouseMove(view_, to);
  Settle(25);
  QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, to);
  Settle(100);
  EXPECT_EQ(root.Selection().ChosenCount() >= 2, true);
  for (std::size_t i = 0; i < root.Lines().Count(); ++i)
    EXPECT_EQ(root.Lines().Items(i)->SelMode, 0x80) << i;
}

}  // namespace
}  // namespace tessane
