/*
 * Checks that the main window opens titled "Tessane", that its view clears to white and repaints
 * in a newly set background colour, and that the interface font's family name contains "CJK" or
 * "WenQuanYi"; main sets the view's surface format before the application exists and applies the
 * interface font before any test runs.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include "ui/viewer_widget.h"

namespace tessane {
namespace {

// Waits for exposure so the view is painted before the grab; EXPECT is used because ASSERT cannot
// appear in a function that returns a value.
QImage PaintedFrame(TForm1& window) {
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  return window.Viewer()->grabFramebuffer();
}

TEST(MainWindow, OpensWithTitleAndClearsTheViewToTheBackground) {
  TForm1 window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessane"));
  const QImage frame = PaintedFrame(window);
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(window.Viewer()->ContextValid());
  // Halfway between the middle and a corner: the axis cue sits at the origin in the middle.
  const QPoint centre(frame.width() / 4, frame.height() * 3 / 4);
  EXPECT_EQ(QColor(frame.pixel(centre)).rgb(), QColor(Qt::white).rgb());

  // No wait before the grab: grabFramebuffer renders the view again, so the new background shows
  // at once.
  window.Viewer()->SetBackground(QColor(10, 20, 200));
  const QImage repainted = window.Viewer()->grabFramebuffer();
  const QColor pixel(repainted.pixel(centre));
  EXPECT_EQ(pixel.red(), 10);
  EXPECT_EQ(pixel.green(), 20);
  EXPECT_EQ(pixel.blue(), 200);
}

TEST(MainWindow, InterfaceFontShowsChinese) {
  const QFontInfo info(QApplication::font());
  EXPECT_TRUE(info.family().contains(QStringLiteral("CJK")) ||
              info.family().contains(QStringLiteral("WenQuanYi")))
      << info.family().toStdString();
}

}  // namespace
}  // namespace tessane

int main(int argc, char** argv) {
  // Must come before QApplication is constructed so every GL widget gets this format.
  QSurfaceFormat::setDefaultFormat(tessane::TViewerGL::DefaultFormat());
  QApplication app(argc, argv);
  tessane::TForm1::ApplyInterfaceFont(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
