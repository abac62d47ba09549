// The rectangle, circle and boolean tools in the editor: "R" and Space draw a rectangle with two
// clicks, "C" and Space a circle over it, "BO" and Space start the boolean tool, a click on each
// outline unites them; undo and redo in the window take the union back and bring it again, and
// tessane-cli reads the saved counts back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "document/root.h"
#include "document/work_manager.h"
#include "formats/lit_root.h"
#include "tools/boolean_tool.h"
#include "ui/main_window.h"
#include "ui/viewer_widget.h"

namespace tessane {
namespace {

void TypeOverView(QWidget* view, const QString& text) {
  for (QChar c : text) {
    if (c == QLatin1Char(' '))
      QTest::keyClick(view, Qt::Key_Space);
    else
      QTest::keyClicks(view, QString(c));
  }
}

class ShapesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    project_ = dir_.filePath(QStringLiteral("形状.lit"));
    {
      TRootGL scratch(nullptr, "");
      ASSERT_TRUE(SaveProject(scratch, project_.toStdString()).Saved);
    }
    window_ = std::make_unique<TForm1>(nullptr, dir_.filePath("run.ini").toStdString());
    window_->resize(1100, 760);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    ASSERT_TRUE(window_->OpenProject(project_));
    window_->Action("Atopview")->trigger();
    view_ = window_->Viewer();
    view_->setFocus();
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Work().InBurst(); }, 2000));
  }
  void TearDown() override { window_.reset(); }

  static void Settle(int ms = 60) { QTest::qWait(ms); }
  QPoint At(float x, float y) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(window_->Root().Camera().WorldToScreen({x, y, 0}, sx, sy));
    const double ratio = view_->devicePixelRatioF();
    return {int(sx / ratio), int(sy / ratio)};
  }
  void ClickAt(const QPoint& p) {
    QTest::mouseMove(view_, p);
    Settle(25);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, p);
    Settle(25);
  }
  // Counts as tessane-cli reads them from the saved project.
  QString Info() {
    QProcess cli;
    cli.start(QStringLiteral(TESSANE_CLI), {QStringLiteral("info"), project_});
    EXPECT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0);
    return QString::fromUtf8(cli.readAllStandardOutput());
  }

  // "R": a rectangle from (-1,-1) to (0.5,0.5); "C": a circle about its upper right corner.
  void DrawRectangleAndCircle() {
    TRootGL& root = window_->Root();
    ASSERT_TRUE(window_->Action("ADrawRect")->isEnabled());
    TypeOverView(view_, QStringLiteral("R "));
    ASSERT_EQ(window_->Work().ToolId(), kToolRect);
    ClickAt(At(-1, -1));
    ClickAt(At(0.5f, 0.5f));
    ASSERT_EQ(root.Lines().Count(), 1u);
    EXPECT_EQ(root.Lines().Items(0)->Kind, okRect);

    TypeOverView(view_, QStringLiteral("C "));
    ASSERT_EQ(window_->Work().ToolId(), kToolCircle);
    ClickAt(At(0.5f, 0.5f));
    ClickAt(At(1.2f, 0.5f));
    ASSERT_EQ(root.Lines().Count(), 2u);
    EXPECT_EQ(root.Lines().Items(1)->Kind, okCircle);
  }
  // "BO" with `method` (1 union, 2 difference, 3 intersection) chosen on the property bar, then a
  // click on the rectangle (A) and one on the circle (B).
  TBoolTool* CombineRectangleWithCircle(int method) {
    TRootGL& root = window_->Root();
    TypeOverView(view_, QStringLiteral("BO "));
    EXPECT_EQ(window_->Work().ToolId(), kToolBoolean);
    auto* tool = dynamic_cast<TBoolTool*>(root.Tool());
    if (tool == nullptr) return nullptr;
    tool->SetOption(1, TOptionItem(TOptionKind::List, "方法", TListIndex{method}));  // "方法"
    if (tool->TargetA() != nullptr) {
      // The shapes drawn last were selected: one of them is A already. Esc lets it go.
      QTest::keyClick(view_, Qt::Key_Escape);
      Settle();
    }
    EXPECT_EQ(tool->TargetA(), nullptr);
    Settle(300);         // a settled full paint builds the pick buffer
    ClickAt(At(-1, 0));  // the rectangle's left side
    EXPECT_NE(tool->TargetA(), nullptr);
    if (tool->TargetA() != nullptr) {
      EXPECT_EQ(tool->TargetA()->Kind, okRect);
    }
    ClickAt(At(1.2f, 0.5f));  // the circle's right-most node
    Settle();
    return tool;
  }

  QTemporaryDir dir_;
  QString project_;
  std::unique_ptr<TForm1> window_;
  TViewerGL* view_ = nullptr;
};

TEST_F(ShapesWindowTest, RectangleAndCircleUnitedUndoneRedoneAndSaved) {
  TRootGL& root = window_->Root();
  DrawRectangleAndCircle();
  TBoolTool* tool = CombineRectangleWithCircle(1);
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(root.Lines().Count(), 1u);
  const TLineGL& united = *root.Lines().Items(0);
  EXPECT_EQ(united.Kind, okClosedLine);
  EXPECT_EQ(tool->TargetA(), &united);
  const std::size_t unitedNodes = root.Nodes().Count();

  window_->Action("AUndo")->trigger();
  Settle();
  ASSERT_EQ(root.Lines().Count(), 2u);
  EXPECT_EQ(tool->TargetA(), nullptr);
  window_->Action("ARedo")->trigger();
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  EXPECT_EQ(root.Nodes().Count(), unitedNodes);

  QTest::keyClick(view_, Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(root.Modified());
  const QString info = Info();
  const QString counts = QStringLiteral(
                             "\"counts\":{\"nodes\":%1,\"lines\":1,\"rectangles\":0,"
                             "\"circles\":0")
                             .arg(unitedNodes);
  EXPECT_TRUE(info.contains(counts)) << info.toStdString() << "\n" << counts.toStdString();
}

}  // namespace
}  // namespace tessane

namespace tessane {
namespace {

// Difference and intersection as a user chooses them on the property bar: the rectangle less the
// quarter disc, and the quarter disc alone; each undone and redone.
TEST_F(ShapesWindowTest, DifferenceAndIntersectionUndoneAndRedone) {
  TRootGL& root = window_->Root();
  DrawRectangleAndCircle();
  const std::size_t nodesBefore = root.Nodes().Count();
  std::size_t differenceNodes = 0;
  for (int method : {2, 3}) {
    SCOPED_TRACE(method);
    TBoolTool* tool = CombineRectangleWithCircle(method);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(root.Lines().Count(), 1u);
    const TLineGL& result = *root.Lines().Items(0);
    EXPECT_EQ(result.Kind, okClosedLine);
    const std::size_t resultNodes = root.Nodes().Count();
    // Both outlines run through the two crossings and along the same arc; the difference keeps
    // three corners of the rectangle, the intersection one.
    if (method == 2)
      differenceNodes = result.NodeSlots();
    else
      EXPECT_EQ(result.NodeSlots() + 2, differenceNodes);

    window_->Action("AUndo")->trigger();
    Settle();
    ASSERT_EQ(root.Lines().Count(), 2u);
    EXPECT_EQ(root.Nodes().Count(), nodesBefore);
    window_->Action("ARedo")->trigger();
    Settle();
    ASSERT_EQ(root.Lines().Count(), 1u);
    EXPECT_EQ(root.Nodes().Count(), resultNodes);
    window_->Action("AUndo")->trigger();
    Settle();
    ASSERT_EQ(root.Lines().Count(), 2u);
    QTest::keyClick(view_, Qt::Key_Escape);
    Settle();
  }
  if (auto* tool = dynamic_cast<TBoolTool*>(root.Tool()))  // the method is a setting: back to union
    tool->SetOption(1, TOptionItem(TOptionKind::List, "方法", TListIndex{1}));
}

}  // namespace
}  // namespace tessane
