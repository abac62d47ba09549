// Moving as a user does in the editor: a line clicked with the selection tool, "M" and Space, a
// click on the base point and one on the target move it; a typed distance moves it along the
// pointer's direction; Ctrl+Z brings it back.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <cmath>

#include "document/root.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class TransformWindowTest : public TWindowFixture {
 protected:
  // The line's first node, to 1 mm.
  std::array<long, 2> FirstNode(const TPickAbleObject* line) {
    const TV3f p = static_cast<const TLineGL*>(line)->NodePos(0);
    return {std::lround(p.x * 1000), std::lround(p.y * 1000)};
  }
};

TEST_F(TransformWindowTest, MTheBaseAndTheTargetMoveTheClickedLineAndCtrlZBringsItBack) {
  TRootGL& root = window_->Root();
  DrawLine({-1, 0}, {1, 0});
  ASSERT_EQ(root.Lines().Count(), 1u);
  TPickAbleObject* line = root.Lines().Items(0);
  const std::array<long, 2> start = FirstNode(line);
  EXPECT_FALSE(window_->Action("AMove")->isEnabled());
  window_->Action("ASelection")->trigger();
  Settle(150);
  ClickAt(At(0.3f, 0));
  Settle(100);
  ASSERT_EQ(root.Selection().ChosenCount(), 1);
  EXPECT_TRUE(window_->Action("AMove")->isEnabled());

  Type(QStringLiteral("M "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMove);
  ClickAt(At(-1, 0));  // the line's first node: the base point
  QTest::mouseMove(view_, At(-1, 0.5f));
  Settle(50);
  ClickAt(At(-1, 0.5f));
  Settle(100);
  const std::array<long, 2> moved = FirstNode(line);
  EXPECT_EQ(moved[0], start[0]);
  EXPECT_NEAR(double(moved[1]), double(start[1]) + 500.0, 20.0);

  QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
  Settle(100);
  EXPECT_EQ(FirstNode(line), start);

  // Typed: the base point, the pointer above it, 300 and Space.
  window_->Action("ASelection")->trigger();
  Settle(100);
  ClickAt(At(0.3f, 0));
  Settle(100);
  Type(QStringLiteral("M "));
  ClickAt(At(-1, 0));
  QTest::mouseMove(view_, At(-1, 0.4f));
  Settle(50);
  Type(QStringLiteral("300 "));
  Settle(100);
  EXPECT_EQ(FirstNode(line), (std::array<long, 2>{start[0], start[1] + 300}));
}

}  // namespace
}  // namespace tessane
