// The editor's window as a user meets it: shown at its own size with an empty document, the view
// holding the keyboard, input typed over the view one key at a time.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>

#include "document/work_manager.h"
#include "ui/main_window.h"
#include "ui/viewer_widget.h"

// Rectangles and sizes in failure messages.
inline void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }

namespace tessane {

// Types text over a widget as a user does: a space is the Space key, "\n" Enter, "\x1b" Esc.
inline void TypeOver(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c == QLatin1Char(' '))
      QTest::keyClick(widget, Qt::Key_Space);
    else if (c == QLatin1Char('\n'))
      QTest::keyClick(widget, Qt::Key_Return);
    else if (c == QChar(0x1b))
      QTest::keyClick(widget, Qt::Key_Escape);
    else
      QTest::keyClicks(widget, QString(c));
  }
}

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    window_ = std::make_unique<TForm1>(nullptr, dir_.filePath("run.ini").toStdString());
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    view_ = window_->Viewer();
    view_->setFocus();
    Settle();
    // Showing the window starts a resize burst, during which pointer moves are not handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Work().InBurst(); }, 2000));
  }
  void TearDown() override { window_.reset(); }

  // Lets timers run, layouts settle and paints happen.
  static void Settle(int ms = 60) { QTest::qWait(ms); }

  QTemporaryDir dir_;
  std::unique_ptr<TForm1> window_;
  TViewerGL* view_ = nullptr;
};

}  // namespace tessane
