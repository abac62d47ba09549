// What the view shows a user about itself: the axis cue at the origin, "全部显示" with every node
// inside the view, and the status bar's coordinates following the view under a still pointer.
#include <QImage>

#include "scene/nodes.h"
#include "ui/option_bar_widget.h"
#include "ui/status_bar.h"
#include "view/axis_cue.h"
#include "window_fixture.h"

namespace tessane {
namespace {

using ViewCuesWindow = TWindowFixture;

bool Reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }
bool Greenish(QRgb c) { return qGreen(c) > 120 && qRed(c) < 100 && qBlue(c) < 100; }
bool Bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 150; }

// Seen from above, X runs right in red and Y up in green from the origin; Z, end-on, is a blue dot
// on it. (Pictures rendered to files leave it out: the reference scenes hold none.)
TEST_F(ViewCuesWindow, AxisCueMarksTheOriginInTheViewOnly) {
  const QImage frame = view_->grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  const double ratio = view_->devicePixelRatioF();
  float sx = 0, sy = 0;
  ASSERT_TRUE(Root().Camera().WorldToScreen({0, 0, 0}, sx, sy));
  const int ox = int(sx), oy = int(sy);
  const int half = int(kAxisCueLength * ratio / 2);
  ASSERT_TRUE(frame.rect().contains(ox + half, oy - half));
  EXPECT_TRUE(Reddish(frame.pixel(ox + half, oy))) << std::hex << frame.pixel(ox + half, oy);
  EXPECT_TRUE(Greenish(frame.pixel(ox, oy - half))) << std::hex << frame.pixel(ox, oy - half);
  EXPECT_TRUE(Bluish(frame.pixel(ox, oy))) << std::hex << frame.pixel(ox, oy);
  // Away from the cue the view is the background.
  EXPECT_EQ(QColor(frame.pixel(ox - half, oy + half)).rgb(), QColor(Qt::white).rgb());
  EXPECT_TRUE(Root().PaintSettings().AxisCue);
}

// After "全部显示" every node lies inside the view with room to spare, for a long thin drawing and
// after the view turned to perspective.
TEST_F(ViewCuesWindow, ZoomExtentsKeepsEveryNodeInsideTheView) {
  // (Ground points in metres.)
  DrawLine({-0.6, -0.05}, {0.5, 0.03});
  DrawLine({-0.6, 0.05}, {0.4, 0.3});
  ASSERT_GE(Root().Nodes().Count(), 4u);
  for (const bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    Action(parallel ? TCommandId::Orthogonal : TCommandId::Perspective)->trigger();
    Settle(300);
    Action(TCommandId::ExtendShow)->trigger();
    Settle(300);
    const int w = Root().Camera().ViewportWidth(), h = Root().Camera().ViewportHeight();
    const float marginX = 0.02f * float(w), marginY = 0.02f * float(h);
    for (std::size_t i = 0; i < Root().Nodes().Count(); ++i) {
      const TV3f p = Root().Nodes().Items(i)->Position();
      float sx = 0, sy = 0;
      ASSERT_TRUE(Root().Camera().WorldToScreen(p, sx, sy));
      EXPECT_GE(sx, marginX) << i;
      EXPECT_LE(sx, float(w) - marginX) << i;
      EXPECT_GE(sy, marginY) << i;
      EXPECT_LE(sy, float(h) - marginY) << i;
    }
  }
}

// The pointer rests over the view while the view zooms: the coordinates in the prompt are those
// of the point now under the pointer, as a move to the same place gives them.
TEST_F(ViewCuesWindow, CoordinatesFollowTheViewUnderAStillPointer) {
  DrawLine({-0.4, -0.2}, {0.5, 0.25});
  Type(QStringLiteral("L "));
  const QPoint p = At(0.2f, 0.3f);
  QTest::mouseMove(view_, p + QPoint(3, 0));
  Settle();
  QTest::mouseMove(view_, p);
  Settle(100);
  auto* prompt = window_->findChild<TPromptLabel*>(QStringLiteral("prompt"));
  ASSERT_NE(prompt, nullptr);
  const QString before = prompt->text();
  ASSERT_TRUE(before.contains(QStringLiteral("坐标"))) << before.toStdString();

  Action(TCommandId::ExtendShow)->trigger();
  Settle(300);
  const QString after = prompt->text();
  EXPECT_NE(after, before);
  // The same pixel reached by a real move shows the same text.
  QTest::mouseMove(view_, p + QPoint(3, 0));
  Settle();
  QTest::mouseMove(view_, p);
  Settle(100);
  EXPECT_EQ(prompt->text().toStdString(), after.toStdString())
      << "before: " << before.toStdString();
  QTest::keyClick(view_, Qt::Key_Escape);
  Settle();
}

}  // namespace
}  // namespace tessane
