// The editor used as a designer uses it: a project is opened, "L" and Space typed over the view
// start the line tool, four clicks and Enter draw a closed line, "S" and Space start the sketch
// tool and the mouse draws a sketch, points typed into the value box draw a line, Ctrl+S saves,
// and tessane-cli reads back what was drawn. Pointer moves only ever lead to fast paints.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "document/root.h"
#include "document/work_manager.h"
#include "formats/lit_root.h"
#include "scene/nodes.h"
#include "tools/line_tool.h"
#include "ui/main_window.h"
#include "ui/option_bar_widget.h"
#include "ui/viewer_widget.h"

namespace tessane {
namespace {

// Types text over the view as a user does, one key at a time.
void TypeOverView(QWidget* view, const QString& text) {
  for (QChar c : text) {
    if (c == QLatin1Char(' '))
      QTest::keyClick(view, Qt::Key_Space);
    else
      QTest::keyClicks(view, QString(c));
  }
}

class DrawingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    project_ = dir_.filePath(QStringLiteral("平面.lit"));
    {
      // An empty project to start from.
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
    // Showing the window starts a resize burst, during which pointer moves are not handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Work().InBurst(); }, 2000));
  }
  void TearDown() override { window_.reset(); }

  // Lets timers run and paints happen.
  static void Settle(int ms = 60) { QTest::qWait(ms); }

  // The view pixel of a world point on the ground, in widget coordinates.
  QPoint At(float x, float y) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(window_->Root().Camera().WorldToScreen({x, y, 0}, sx, sy));
    const double ratio = view_->devicePixelRatioF();
    return {int(sx / ratio), int(sy / ratio)};
  }
  void MoveTo(const QPoint& p) {
    QTest::mouseMove(view_, p);
    Settle(25);
  }
  void ClickAt(const QPoint& p) {
    MoveTo(p);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, p);
    Settle(25);
  }

  QTemporaryDir dir_;
  QString project_;
  std::unique_ptr<TForm1> window_;
  TViewerGL* view_ = nullptr;
};

TEST_F(DrawingWindowTest, DrawsWithMouseAndValueBoxSavesAndTheFileHoldsIt) {
  TRootGL& root = window_->Root();
  TypeOverView(view_, QStringLiteral("L "));
  ASSERT_EQ(window_->Work().ToolId(), kToolLine);
  EXPECT_TRUE(window_->Action("ADrawLine")->isChecked());

  // A closed line of four points; moving between clicks paints fast only.
  ClickAt(At(-1, -1));
  const std::uint64_t fullBefore = root.FullPaintCount();
  for (int i = 0; i <= 10; ++i) MoveTo(At(-1.0f + 0.2f * float(i), -1.0f));
  EXPECT_EQ(root.FullPaintCount(), fullBefore) << "a moving rubber band caused full paints";
  EXPECT_GT(root.FastPaintCount(), 0u);
  ClickAt(At(1, -1));
  ClickAt(At(1, 1));
  ClickAt(At(-1, 1));
  QTest::keyClick(view_, Qt::Key_Return);  // the empty value box: close the line
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  EXPECT_EQ(root.Lines().Items(0)->Kind, okClosedLine);
  EXPECT_EQ(root.Lines().Items(0)->NodeCount(), 4u);

  // Undo and redo of the drawing in the window.
  window_->Action("AUndo")->trigger();
  Settle();
  EXPECT_TRUE(root.Lines().Count() == 0u || root.Lines().Items(0)->Kind != okClosedLine)
      << "undo left the closed line as it was";
  window_->Action("ARedo")->trigger();
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  EXPECT_EQ(root.Lines().Items(0)->Kind, okClosedLine);

  // A sketch: pen down, a wavy path, pen up.
  TypeOverView(view_, QStringLiteral("S "));
  ASSERT_EQ(window_->Work().ToolId(), 16);
  // (inside the square: the view shows x from -2 to 2)
  ClickAt(At(-0.8f, 0));
  for (int i = 1; i <= 20; ++i) MoveTo(At(-0.8f + 0.075f * float(i), (i % 4 < 2) ? 0.3f : -0.3f));
  ClickAt(At(0.8f, 0));
  ASSERT_EQ(root.Lines().Count(), 2u);
  EXPECT_GE(root.Lines().Items(1)->NodeCount(), 3u);

  // Points typed into the value box (millimetres), then Esc twice.
  TypeOverView(view_, QStringLiteral("L "));
  TypeOverView(view_, QStringLiteral("0/3000 "));
  TypeOverView(view_, QStringLiteral("2000/3000 "));
  QTest::keyClick(view_, Qt::Key_Escape);
  Settle();
  ASSERT_EQ(root.Lines().Count(), 3u);
  const TLineGL& typed = *root.Lines().Items(2);
  ASSERT_EQ(typed.NodeCount(), 2u);
  EXPECT_FLOAT_EQ(typed.NodePos(1).x, 2.0f);
  EXPECT_FLOAT_EQ(typed.NodePos(1).y, 3.0f);

  // Ctrl+S writes the project; the command-line tool reads it back.
  QTest::keyClick(view_, Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_FALSE(root.Modified());
  QProcess cli;
  cli.start(QStringLiteral(TESSANE_CLI), {QStringLiteral("info"), project_});
  ASSERT_TRUE(cli.waitForFinished(20000));
  const QString info = QString::fromUtf8(cli.readAllStandardOutput());
  EXPECT_EQ(cli.exitCode(), 0) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("\"lines\":3"))) << info.toStdString();
}

TEST_F(DrawingWindowTest, PointerRestingOnANodeShowsItsSnapMarker) {
  TRootGL& root = window_->Root();
  TypeOverView(view_, QStringLiteral("L "));
  ClickAt(At(0, 0));
  ClickAt(At(1, 0));
  QTest::keyClick(view_, Qt::Key_Escape);
  Settle(300);  // the settled full paint builds the pick buffer
  // Near the node at (1, 0), two pixels off: the node snaps.
  const QPoint node = At(1, 0);
  MoveTo(node + QPoint(2, 1));
  Settle();
  const TSnapAbleCoordList& candidates = root.Snapping().Candidates();
  bool nodeShown = false;
  for (const auto& c : candidates)
    if (c->SnapKind() == TSnapKind::skNode && c->Shown()) nodeShown = true;
  EXPECT_TRUE(nodeShown);
  EXPECT_TRUE(root.Tracer().Snapped());
  // Exactly the node drawn at the second click (a click lands on the nearest view pixel).
  ASSERT_EQ(root.Nodes().Count(), 2u);
  const TV3f drawn = root.Nodes().Items(1)->Position();
  EXPECT_NEAR(drawn.x, 1.0f, 0.005f);
  EXPECT_NEAR(drawn.y, 0.0f, 0.005f);
  EXPECT_FLOAT_EQ(root.Tracer().Current().x, drawn.x);
  EXPECT_FLOAT_EQ(root.Tracer().Current().y, drawn.y);
  // The marker is drawn in the snapped colour (magenta) around the node.
  const QImage frame = view_->grabFramebuffer();
  int magenta = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) {
      const QColor c(frame.pixel(node.x() + dx, node.y() + dy));
      if (c.red() == 255 && c.green() == 0 && c.blue() == 255) ++magenta;
    }
  EXPECT_GT(magenta, 8);
  if (const char* shot = std::getenv("TESSANE_SHOT")) window_->grab().save(QString::fromUtf8(shot));
}

}  // namespace
}  // namespace tessane
