// The view works in device pixels: on a screen with a pixel ratio of 2 (QT_SCALE_FACTOR=2, run as
// its own CTest entry) and of 1 alike, the camera's viewport is the framebuffer, what is drawn
// where the camera puts it is found there by the pick buffer, a pointer resting beside a node
// snaps to it with the marker drawn around the node, the wheel zooms at the pointer, and a
// perspective view shows what it shows on a screen of ratio 1.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWheelEvent>
#include <cstdlib>

#include "document/root.h"
#include "editor_window_fixture.h"
#include "input/pick_buffer.h"
#include "input/snapping.h"
#include "view/camera.h"

namespace tessane {
namespace {

class DevicePixelsTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->Action("Atopview")->trigger();
    Settle();
  }

  // Where a ground point shows, in device pixels (y down).
  QPointF DeviceAt(float x, float y) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(window_->Root().Camera().WorldToScreen({x, y, 0}, sx, sy));
    return {sx, sy};
  }
  // The pointer position over a device pixel, in the widget's (logical) coordinates.
  QPoint PointerAt(const QPointF& device) {
    const double ratio = view_->devicePixelRatioF();
    return {int(device.x() / ratio), int(device.y() / ratio)};
  }
  // Draws a line between typed points (millimetres) and lets the settled full paint build the
  // pick buffer.
  void DrawLine(const char* from, const char* to) {
    TypeOver(view_, QStringLiteral("L "));
    TypeOver(view_, QString::fromUtf8(from) + QLatin1Char('\n'));
    TypeOver(view_, QString::fromUtf8(to) + QLatin1Char('\n'));
    TypeOver(view_, QStringLiteral("\x1b"));
    Settle(300);
  }
  // Counts pixels of a colour in a square around a device pixel of a frame.
  static int CountAround(const QImage& frame, const QPointF& centre, int half, QRgb colour) {
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        const QPoint p(int(centre.x()) + dx, int(centre.y()) + dy);
        if (frame.rect().contains(p) && (frame.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
      }
    return n;
  }
};

TEST_F(DevicePixelsTest, ViewportPictureAndPickBufferAgreeInDevicePixels) {
  if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
    ASSERT_DOUBLE_EQ(view_->devicePixelRatioF(), std::atof(factor)) << "the 2x run is not at 2x";
  }
  // Far right and low in the view, where device pixels lie beyond the widget's logical size.
  DrawLine("800/-600", "1600/-600");
  TRootGL& root = window_->Root();
  ASSERT_EQ(root.Lines().Count(), 1u);

  const QImage frame = view_->grabFramebuffer();
  const QSize device = view_->DeviceSize();
  EXPECT_EQ(frame.size(), device);
  EXPECT_EQ(QSize(root.Camera().ViewportWidth(), root.Camera().ViewportHeight()), device);
  EXPECT_EQ(QSize(root.PickTable().Width(), root.PickTable().Height()), device);

  // The line shows where the camera puts it, and the pick buffer finds it there.
  const QPointF middle = DeviceAt(1.2f, -0.6f);
  const QPointF end = DeviceAt(1.6f, -0.6f);
  // (in the lower right quarter: on a 2x screen beyond the widget's logical size)
  ASSERT_GT(middle.x(), device.width() / 2);
  ASSERT_GT(middle.y(), device.height() / 2);
  const QRgb background = QColor(Qt::white).rgb();
  EXPECT_LT(CountAround(frame, middle, 1, background), 9) << "nothing drawn at the line";
  const int square = kSnapPickSquare;
  EXPECT_NE(root.PickTable().PickSquare(int(middle.x()), int(middle.y()), square), nullptr);
  EXPECT_EQ(root.PickTable().PickSquare(int(middle.x()), int(middle.y()) - 40, square), nullptr);

  // The pointer one logical pixel beside the end node: it snaps, and the marker is drawn around
  // the node's device pixel.
  QTest::mouseMove(view_, PointerAt(end) + QPoint(1, 1));
  // (the move comes back from the X server; on a busy one that takes a while)
  EXPECT_TRUE(QTest::qWaitFor([&] { return root.Tracer().Snapped(); }, 5000));
  Settle();
  EXPECT_FLOAT_EQ(root.Tracer().Current().x, 1.6f);
  EXPECT_FLOAT_EQ(root.Tracer().Current().y, -0.6f);
  const QImage marked = view_->grabFramebuffer();
  EXPECT_GT(CountAround(marked, end, 8, qRgb(255, 0, 255)), 8) << "no snap marker at the node";
}

TEST_F(DevicePixelsTest, WheelZoomKeepsThePointUnderThePointer) {
  DrawLine("800/-600", "1600/-600");
  const QPointF before = DeviceAt(1.6f, -0.6f);
  const float scale = window_->Root().Camera().Scale();
  const QPoint pointer = PointerAt(before);
  QTest::mouseMove(view_, pointer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Root().Tracer().Snapped(); }, 5000));
  QWheelEvent wheel(QPointF(pointer), QPointF(view_->mapToGlobal(pointer)), QPoint(),
                    QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_, &wheel);
  Settle(300);
  const QPointF after = DeviceAt(1.6f, -0.6f);
  const double ratio = view_->devicePixelRatioF();
  EXPECT_NEAR(after.x(), before.x(), ratio + 1);
  EXPECT_NEAR(after.y(), before.y(), ratio + 1);
  EXPECT_NE(window_->Root().Camera().Scale(), scale) << "the wheel did not zoom";
}

TEST_F(DevicePixelsTest, PerspectiveShowsWhatAScreenOfRatioOneShows) {
  window_->Action("Aperspective")->trigger();
  Settle(300);
  TCameraGL& camera = window_->Root().Camera();
  ASSERT_FALSE(camera.Parallel());
  // A point up and to the right of the centre of view.
  const float d = float(0.1 * Length(camera.Centre() - camera.Eye()));
  const TV3f p = camera.Centre() + camera.Right() * d + camera.Up() * d;
  float sx = 0, sy = 0;
  ASSERT_TRUE(camera.WorldToScreen(p, sx, sy));
  const std::int32_t w = camera.ViewportWidth(), h = camera.ViewportHeight();

  // The same view on a screen of ratio 1 and the view's logical size.
  TCameraGL reference;
  reference.SetViewState(camera.ViewState());
  reference.SetViewportWidth(view_->width());
  reference.SetViewportHeight(view_->height());
  const bool projected = reference.SetupProjection(view_->screen()->logicalDotsPerInchY());
  float rx = 0, ry = 0;
  const bool seen = reference.WorldToScreen(p, rx, ry);
  camera.SetupProjection(view_->Dpi());
  ASSERT_TRUE(projected && seen);

  EXPECT_NEAR(sx / double(w), rx / double(view_->width()), 2.0 / w);
  EXPECT_NEAR(sy / double(h), ry / double(view_->height()), 2.0 / h);
}

}  // namespace
}  // namespace tessane
