// The selection tool and the transform tools as a user drives them in the editor: a click
// selects a line (drawn in the selection colour), a window selects several, Ctrl adds and Shift
// removes, Delete removes; a box corner dragged scales the selection; then the move tool with a
// typed distance, rotate by a typed 90, scale by a typed 2, a mirror, copies with a count, each
// undone and redone; Ctrl+S and the command-line tool confirm the counts.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <cmath>

#include "document/root.h"
#include "tools/option_bar.h"
#include "tools/transform_tool.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class SelectionBoxWindowTest : public TWindowFixture {
 protected:
  QColor Shown(const QImage& frame, const QPoint& p) {
    const double ratio = view_->devicePixelRatioF();
    return frame.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
  }
  // A node of a line, to 1 mm.
  static std::array<long, 2> Node(const TPickAbleObject* line, std::size_t i) {
    const TV3f p = static_cast<const TLineGL*>(line)->NodePos(i);
    return {std::lround(p.x * 1000), std::lround(p.y * 1000)};
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view_, Qt::Key(key), modifiers);
    Settle(100);
  }
  void ClickWith(const QPoint& p, Qt::KeyboardModifiers modifiers) {
    QTest::mouseMove(view_, p);
    Settle(25);
    QTest::mouseClick(view_, Qt::LeftButton, modifiers, p);
    Settle(50);
  }
  void Select() {
    window_->Action("ASelection")->trigger();
    Settle(150);
    QTest::keyClick(view_, Qt::Key_Escape);
    Settle(50);
  }
  // The node is near `expected` (millimetres); Ctrl+Z brings `before` back exactly, Ctrl+Y the
  // result.
  void UndoRedo(const TPickAbleObject* line, std::size_t i, std::array<long, 2> before,
                std::array<long, 2> expected, long tolerance = 0) {
    const std::array<long, 2> after = Node(line, i);
    EXPECT_NEAR(double(after[0]), double(expected[0]), double(tolerance));
    EXPECT_NEAR(double(after[1]), double(expected[1]), double(tolerance));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Node(line, i), before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Node(line, i), after);
  }
};

TEST_F(SelectionBoxWindowTest, SelectEditTransformUndoRedoAndSave) {
  TRootGL& root = window_->Root();
  DrawLine({-0.5, 0}, {0.5, 0});
  DrawLine({-0.5, 0.3}, {0.5, 0.3});
  DrawLine({-0.5, -0.5}, {0.5, -0.5});
  ASSERT_EQ(root.Lines().Count(), 3u);
  TPickAbleObject* a = root.Lines().Items(0);
  TPickAbleObject* b = root.Lines().Items(1);
  TPickAbleObject* c = root.Lines().Items(2);
  Select();

  // A click: the line in the selection colour, its summary on the property bar.
  ClickAt(At(0.2f, 0));
  Settle(200);
  ASSERT_EQ(root.Selection().ChosenCount(), 1);
  EXPECT_EQ(a->SelMode, 0x80);
  const QImage frame = view_->grabFramebuffer();
  frame.save(QStringLiteral("/tmp/tessane_selbox_selected.png"));
  const TColourRGB selected = root.DrawSettings().Selected;
  EXPECT_EQ(Shown(frame, At(0.2f, 0)), QColor(selected.r, selected.g, selected.b));
  EXPECT_EQ(window_->OptionBar().Prompt(), "<线(1)>");

  // A window around a and b (their nodes come in chosen too); Ctrl adds c, Shift takes b away.
  QTest::keyClick(view_, Qt::Key_Escape);
  Drag(At(-0.8f, -0.2f), At(0.8f, 0.45f));
  EXPECT_EQ(a->SelMode, 0x80);
  EXPECT_EQ(b->SelMode, 0x80);
  EXPECT_EQ(c->SelMode, 0);
  const int window = root.Selection().ChosenCount();
  ClickWith(At(0.2f, -0.5f), Qt::ControlModifier);
  EXPECT_EQ(c->SelMode, 0x80);
  EXPECT_EQ(root.Selection().ChosenCount(), window + 1);
  ClickWith(At(0.2f, 0.3f), Qt::ShiftModifier);
  EXPECT_EQ(b->SelMode & 0x80, 0);
  EXPECT_EQ(a->SelMode, 0x80);
  EXPECT_EQ(c->SelMode, 0x80);

  // Delete c; undo and redo.
  QTest::keyClick(view_, Qt::Key_Escape);
  ClickAt(At(0.2f, -0.5f));
  Key(Qt::Key_Delete);
  EXPECT_EQ(root.Lines().Count(), 2u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(root.Lines().Count(), 3u);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(root.Lines().Count(), 2u);

  // The box corner (0.5, 0.3) of a and b dragged to twice its distance from the centre. The
  // drawn nodes lie where the clicks put them, to a pixel.
  const std::array<long, 2> a0 = Node(a, 0);
  Select();
  Drag(At(-0.8f, -0.2f), At(0.8f, 0.45f));
  ASSERT_EQ(a->SelMode & b->SelMode, 0x80);
  Settle(300);
  // Just inside the corner: the box's top face is under the pointer, the corner within reach.
  QTest::mouseMove(view_, At(0.49f, 0.29f));
  Settle(100);
  auto* tool = dynamic_cast<TTransformTool*>(root.Tool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Hover, (THandle{THandleKind::Corner, 3}));
  view_->grabFramebuffer().save(QStringLiteral("/tmp/tessane_selbox_box.png"));
  Drag(At(0.49f, 0.29f), At(1.0f, 0.45f));
  EXPECT_FALSE(tool->Dragging);
  EXPECT_NEAR(double(Node(a, 0)[0]), -1000.0, 20.0);
  EXPECT_NEAR(double(Node(a, 0)[1]), -150.0, 20.0);
  EXPECT_NEAR(double(Node(b, 1)[0]), 1000.0, 20.0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Node(a, 0), a0);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_NEAR(double(Node(a, 0)[0]), -1000.0, 20.0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Node(a, 0), a0);

  // Move a down by a typed 200 mm.
  Select();
  ClickAt(At(0.2f, 0));
  Type(QStringLiteral("M "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMove);
  ClickAt(At(-0.5f, 0));
  QTest::mouseMove(view_, At(-0.5f, -0.4f));
  Settle(50);
  Type(QStringLiteral("200 "));
  UndoRedo(a, 0, a0, {a0[0], a0[1] - 200});
  const std::array<long, 2> p = Node(a, 0);  // the pivot of the next two

  // Rotate a by a typed 90 degrees about its first node.
  Select();
  ClickAt(At(0.2f, -0.2f));
  Type(QStringLiteral("RO "));
  ASSERT_EQ(window_->Work().ToolId(), kToolRotate);
  ClickAt(At(-0.5f, -0.2f));
  const std::array<long, 2> a1 = Node(a, 1);
  Type(QStringLiteral("90 "));
  // A quarter turn counter-clockwise about the first node.
  const std::array<long, 2> turned{p[0] - (a1[1] - p[1]), p[1] + (a1[0] - p[0])};
  UndoRedo(a, 1, a1, turned, 1);
  EXPECT_EQ(Node(a, 0), p);

  // Scale a by a typed 2 about its first node.
  Select();
  ClickAt(At(-0.5f, 0.1f));
  ASSERT_EQ(a->SelMode, 0x80);
  Type(QStringLiteral("SC "));
  ASSERT_EQ(window_->Work().ToolId(), kToolScale);
  ClickAt(At(-0.5f, -0.2f));
  const std::array<long, 2> a1t = Node(a, 1);
  Type(QStringLiteral("2 "));
  UndoRedo(a, 1, a1t, {p[0] + 2 * (a1t[0] - p[0]), p[1] + 2 * (a1t[1] - p[1])}, 1);

  // Mirror a in the upright plane x = 0: a point, the pointer above it, an empty value.
  Select();
  ClickAt(At(-0.5f, 0.1f));
  Type(QStringLiteral("MI "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMirror);
  ClickAt(At(0, 0));
  QTest::mouseMove(view_, At(0, 0.6f));
  Settle(50);
  Key(Qt::Key_Space);
  UndoRedo(a, 0, p, {-p[0], p[1]}, 12);

  // Two copies of b, 400 mm apart downwards; the original stays.
  const std::array<long, 2> b0 = Node(b, 0);
  Select();
  ClickAt(At(-0.2f, 0.3f));
  ASSERT_EQ(b->SelMode, 0x80);
  Type(QStringLiteral("M "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMove);
  TOptionBar& bar = window_->OptionBar();
  bar.Refresh();
  std::size_t copies = bar.Controls().size();
  for (std::size_t k = 0; k < bar.Controls().size(); ++k)
    if (bar.Controls()[k].Caption == "复制数量") copies = k;
  ASSERT_LT(copies, bar.Controls().size());
  ASSERT_TRUE(bar.ApplyText(copies, "2"));
  // The base on b's middle, the pointer straight below it.
  ClickAt(At(0, 0.3f));
  QTest::mouseMove(view_, At(0, -0.1f));
  Settle(50);
  Type(QStringLiteral("400 "));
  ASSERT_EQ(root.Lines().Count(), 4u);
  EXPECT_EQ(Node(b, 0), b0);
  // Two steps of 400 mm along the pointer's direction (straight down, to a pixel).
  const std::array<long, 2> far = Node(root.Lines().Items(3), 0);
  EXPECT_NEAR(double(far[0]), double(b0[0]), 10.0);
  EXPECT_NEAR(double(far[1]), double(b0[1] - 800), 10.0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(root.Lines().Count(), 2u);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(root.Lines().Count(), 4u);

  // Ctrl+S writes the project; the command-line tool reads back four lines.
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(root.Modified());
  QProcess cli;
  cli.start(QStringLiteral(TESSANE_CLI), {QStringLiteral("info"), project_});
  ASSERT_TRUE(cli.waitForFinished(20000));
  const QString info = QString::fromUtf8(cli.readAllStandardOutput());
  EXPECT_EQ(cli.exitCode(), 0) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("\"lines\":4"))) << info.toStdString();
}

// Align view is enabled once more than two nodes are selected in their own right; area zoom
// frames a dragged rectangle, and Esc goes back to the selection tool.
TEST_F(SelectionBoxWindowTest, AlignViewEnablingAndAreaZoom) {
  TRootGL& root = window_->Root();
  DrawLine({-0.5, 0}, {0.5, 0});
  DrawLine({-0.5, 0.3}, {0.5, 0.3});
  Select();
  ClickAt(At(0.2f, 0));
  Settle(100);
  EXPECT_FALSE(window_->Action("Aalignview")->isEnabled());  // its nodes are only parts
  QTest::keyClick(view_, Qt::Key_Escape);
  Drag(At(-0.8f, -0.2f), At(0.8f, 0.45f));
  EXPECT_TRUE(window_->Action("Aalignview")->isEnabled());
  window_->Action("Aalignview")->trigger();
  Settle(100);
  // Four points in the ground: the view still looks straight down at them.
  EXPECT_NEAR(root.Camera().Dir().z, -1.0f, 1e-5f);

  const double before = root.Camera().Scale();
  ASSERT_TRUE(window_->Action("Aareazoom")->isEnabled());
  window_->Action("Aareazoom")->trigger();
  Settle(150);
  ASSERT_EQ(window_->Work().ToolId(), kToolAreaZoom);
  const QPoint from = At(-0.2f, -0.05f), to = At(0.2f, 0.15f);
  Drag(from, to);
  EXPECT_GT(root.Camera().Scale(), before * 1.5);
  QTest::keyClick(view_, Qt::Key_Escape);
  Settle(150);
  EXPECT_EQ(window_->Work().ToolId(), kToolSelection);
}

}  // namespace
}  // namespace tessane
