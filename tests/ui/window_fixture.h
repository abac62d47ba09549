// A main window on a project in a temporary folder, driven as a user drives it: keys typed over
// the view, clicks at points of the ground seen from above. Message boxes that come up are
// answered and their texts kept.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/root.h"
#include "document/work_manager.h"
#include "formats/lit_root.h"
#include "message_boxes.h"
#include "ui/crash_handler.h"
#include "ui/main_window.h"
#include "ui/viewer_widget.h"

namespace tessane {

class TWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    project_ = dir_.filePath(QStringLiteral("平面.lit"));
    {
      TRootGL scratch(nullptr, "");
      ASSERT_TRUE(SaveProject(scratch, project_.toStdString()).Saved);
    }
    window_ = std::make_unique<TForm1>(nullptr, dir_.filePath("run.ini").toStdString());
    window_->resize(1100, 760);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(window_->OpenProject(project_));
    window_->Action(TCommandId::TopView)->trigger();
    view_ = window_->Viewer();
    view_->setFocus();
    Settle();
    // Showing the window starts a resize burst, during which pointer moves are not handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Work().InBurst(); }, 2000));
  }
  void TearDown() override {
    window_.reset();
    TCrashHandler::Exit = nullptr;
  }

  TRootGL& Root() { return window_->Root(); }
  QAction* Action(TCommandId command) { return window_->Action(command); }

  // Lets timers run and paints happen.
  static void Settle(int ms = 60) { QTest::qWait(ms); }

  // Types text over the view as a user does, one key at a time.
  void Type(const QString& text) {
    for (QChar c : text) {
      if (c == QLatin1Char(' '))
        QTest::keyClick(view_, Qt::Key_Space);
      else
        QTest::keyClicks(view_, QString(c));
    }
    Settle();
  }
  // The view pixel of a point on the ground, in widget coordinates.
  QPoint At(float x, float y) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(Root().Camera().WorldToScreen({x, y, 0}, sx, sy));
    const double ratio = view_->devicePixelRatioF();
    return {int(sx / ratio), int(sy / ratio)};
  }
  void ClickAt(const QPoint& p) {
    QTest::mouseMove(view_, p);
    Settle(25);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, p);
    Settle(25);
  }
  // A line of `kind` and `width` through new nodes, joining the document as a drawing tool adds
  // it (the step closed).
  TLineGL* AddLine(const std::vector<TV3f>& points, std::uint8_t kind = okOpenLine, int width = 1) {
    auto line = TLineGL::New();
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    for (const TV3f& p : points) {
      fresh.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(fresh.back().get());
    }
    line->Kind = kind;
    line->SetWidth(width);
    TLineGL* raw = Root().Lines().Add(std::move(line), Root().Nodes(), std::move(fresh));
    Root().CommitStep();
    return raw;
  }
  // A full repaint of the scene, waited for.
  void Repaint() {
    Root().MarkRedraw(rfScene);
    view_->update();
    Settle(300);
  }
  // With TESSANE_SCREENSHOT_DIR set, the view repainted and saved there under `name`.
  void Shot(const char* name) {
    Repaint();
    if (const char* dir = std::getenv("TESSANE_SCREENSHOT_DIR"))
      view_->grabFramebuffer().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') +
                                    QString::fromLatin1(name));
  }
  // A drag with the left button, through the middle point.
  void Drag(const QPoint& from, const QPoint& to) {
    QTest::mouseMove(view_, from);
    Settle(50);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, from);
    Settle(25);
    QTest::mouseMove(view_, (from + to) / 2);
    Settle(25);
    QTest::mouseMove(view_, to);
    Settle(50);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, to);
    Settle(100);
  }
  // A line of two clicks with the line tool, ended by Esc.
  void DrawLine(QPointF from, QPointF to) {
    Type(QStringLiteral("L "));
    ClickAt(At(float(from.x()), float(from.y())));
    ClickAt(At(float(to.x()), float(to.y())));
    QTest::keyClick(view_, Qt::Key_Escape);
    Settle();
  }

  QTemporaryDir dir_;
  QString project_;
  std::unique_ptr<TForm1> window_;
  TViewerGL* view_ = nullptr;
};

}  // namespace tessane
