// tessane: the interactive editor.
#include <QApplication>
#include <QFileInfo>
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
  const char* project = nullptr;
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
    } else if (argv[i][0] != '-' && project == nullptr) {
      project = argv[i];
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
  if (project != nullptr) {
    // A project named on the command line opens once the window is up; a file that does not
    // exist is simply not opened.
    const QString name = QString::fromLocal8Bit(project);
    if (QFileInfo(name).isFile())
      QTimer::singleShot(0, &window, [&window, name] { window.OpenProject(name); });
  }

  int status = 0;
  if (screenshot != nullptr) {
    // Grab once the view has shown its first frame; give up after ten seconds.
    const QString file = QString::fromLocal8Bit(screenshot);
    // A message box still open when the picture is taken (a refused file) is closed with it.
    auto closeBoxes = [] {
      for (int i = 0; i < 8; ++i) {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) break;
        box->close();
      }
    };
    auto grab = [&window, &status, file, closeBoxes] {
      if (!window.grab().save(file)) {
        std::fprintf(stderr, "tessane: 无法保存截图 %s\n", file.toLocal8Bit().constData());
        status = 1;
      }
      closeBoxes();
      QApplication::quit();
    };
    QObject::connect(
        window.Viewer(), &QOpenGLWidget::frameSwapped, &window,
        [grab] { QTimer::singleShot(300, grab); }, Qt::SingleShotConnection);
    QTimer::singleShot(10000, &window, [&status, closeBoxes] {
      std::fputs("tessane: 窗口没有绘制 (the view never painted)\n", stderr);
      status = 1;
      closeBoxes();
      QApplication::quit();
    });
  }
  const int result = app.exec();
  return status != 0 ? status : result;
}
