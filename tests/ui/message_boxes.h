// Answers the message boxes a window test brings up, and keeps their texts.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace tessane {

// Answers every message box that comes up while it lives, and keeps their texts.
class TMessageBoxAnswerer {
 public:
  TMessageBoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts_.push_back(box->text());
        box->done(QMessageBox::Ok);
      }
    });
    poll_.start(20);
  }
  const QStringList& Texts() const { return texts_; }

 private:
  QTimer poll_;
  QStringList texts_;
};

}  // namespace tessane
