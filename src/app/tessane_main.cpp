// tessane: the interactive editor.
#include <QApplication>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "ui/main_window.h"
#include "ui/viewer_widget.h"

namespace {

constexpr const char* kUsage =
    "用法: tessane [选项] [工程文件.lit]\n"
    "Usage: tessane [options] [project.lit]\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "  --screenshot FILE    save a picture of the window once it has painted, then quit\n";

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tessane %s\n", TESSANE_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--screenshot") == 0) {
      if (i + 1 >= argc) {
        std::fputs("tessane: --screenshot 需要文件名 (needs a file name)\n", stderr);
        return 2;
      }
      screenshot = argv[++i];
    }
  }

  QSurfaceFormat::setDefaultFormat(tessane::TViewerGL::DefaultFormat());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessane"));
  QApplication::setApplicationVersion(QStringLiteral(TESSANE_VERSION));
  tessane::TForm1::ApplyInterfaceFont(app);

  // Without OpenGL there is nothing to draw on: say so before any document exists.
  QOpenGLContext probe;
  if (!probe.create()) {
    const QString message = QStringLiteral("无法创建 OpenGL 环境，程序不能运行。");
    if (screenshot != nullptr) {
      std::fprintf(stderr, "tessane: %s\n", message.toUtf8().constData());
    } else {
      QMessageBox::critical(nullptr, QStringLiteral("Tessane"), message);
    }
    return 1;
  }

  tessane::TForm1 window;
  window.show();

  int status = 0;
  if (screenshot != nullptr) {
    // Grab once the view has shown its first frame; give up after ten seconds.
    const QString file = QString::fromLocal8Bit(screenshot);
    auto grab = [&window, &status, file] {
      if (!window.grab().save(file)) {
        std::fprintf(stderr, "tessane: 无法保存截图 %s\n", file.toLocal8Bit().constData());
        status = 1;
      }
      QApplication::quit();
    };
    QObject::connect(window.Viewer(), &QOpenGLWidget::frameSwapped, &window,
                     [grab] { QTimer::singleShot(300, grab); }, Qt::SingleShotConnection);
    QTimer::singleShot(10000, &window, [&status] {
      std::fputs("tessane: 窗口没有绘制 (the view never painted)\n", stderr);
      status = 1;
      QApplication::quit();
    });
  }
  const int result = app.exec();
  return status != 0 ? status : result;
}
