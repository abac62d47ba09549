#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "ui/viewer_widget.h"

namespace tessane {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Tessane"));
  resize(1024, 720);

  viewer_ = new TViewerGL(this);
  setCentralWidget(viewer_);

  CreateMenus();

  prompt_ = new QLabel(QStringLiteral("就绪"), this);
  statusBar()->addWidget(prompt_, 1);
}

void TForm1::ApplyInterfaceFont(QApplication& app) {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}) {
    const QString name = QString::fromUtf8(wanted);
    if (families.contains(name)) {
      QFont font(name);
      font.setPointSize(10);
      app.setFont(font);
      return;
    }
  }
}

void TForm1::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  QAction* quit = file->addAction(QStringLiteral("退出(&X)"));
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  QAction* about = help->addAction(QStringLiteral("关于(&A)"));
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, QStringLiteral("关于 Tessane"),
                       QStringLiteral("Tessane %1\n三维建模与室内设计绘图")
                           .arg(QApplication::applicationVersion()));
  });
}

}  // namespace tessane
