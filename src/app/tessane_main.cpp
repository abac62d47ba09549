// tessane: the interactive editor.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSplashScreen>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "document/settings.h"
#include "ui/desktop_setup_offer.h"
#include "ui/main_window.h"
#include "ui/program_icon.h"
#include "ui/qt_translations.h"
#ifdef TESSANE_LEAK_CHECKS
#include "app/editor_leak_checks.h"
#endif
#include "ui/viewer_widget.h"

namespace {

constexpr const char* kUsage =
    "用法: tessane [选项] [工程文件.lit]\n"
    "Usage: tessane [options] [project.lit]\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "  --screenshot FILE    save a picture of the window once it has painted, then quit\n"
    "  --no-splash          start without the splash picture\n";

// The splash picture: drawn here, so the program needs no picture file to start.
QPixmap SplashPicture() {
  QPixmap picture(480, 280);
  picture.fill(QColor(32, 48, 72));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 480, 0);
  band.setColorAt(0, QColor(0, 160, 120));
  band.setColorAt(1, QColor(40, 110, 200));
  painter.fillRect(0, 200, 480, 6, band);
  // A small room in perspective.
  painter.setPen(QPen(QColor(220, 230, 240), 2));
  const QPolygon floor({QPoint(40, 170), QPoint(150, 140), QPoint(260, 170), QPoint(150, 195)});
  painter.drawPolygon(floor);
  for (const QPoint& p : floor) painter.drawLine(p, p - QPoint(0, 90));
  painter.drawPolyline(QPolygon({QPoint(40, 80), QPoint(150, 50), QPoint(260, 80)}));
  QFont title = painter.font();
  title.setPointSize(30);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(270, 60, 200, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tessane"));
  QFont line = painter.font();
  line.setPointSize(12);
  line.setBold(false);
  painter.setFont(line);
  painter.drawText(QRect(270, 120, 200, 30), Qt::AlignLeft, QStringLiteral("三维建模与室内设计"));
  painter.drawText(QRect(20, 230, 440, 30), Qt::AlignLeft,
                   QStringLiteral("版本 %1  正在启动...").arg(QStringLiteral(TESSANE_VERSION)));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  bool splash = true;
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
    if (std::strcmp(argv[i], "--no-splash") == 0) {
      splash = false;
      continue;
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
  QApplication::setWindowIcon(tessane::ProgramIcon());
  tessane::InstallQtTranslations(app);

  // The splash shows for 2.5 s before the main window exists.
  if (splash) {
    QSplashScreen screen(SplashPicture());
    screen.show();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 2500) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
    screen.close();
  }

  // A run that only takes a picture has nobody to answer message boxes: each one is written to
  // stderr and closed (a refused file, a view without OpenGL).
  QTimer answerBoxes;
  if (screenshot != nullptr) {
    QObject::connect(&answerBoxes, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        std::fprintf(stderr, "tessane: %s\n", box->text().toUtf8().constData());
        box->close();
      }
    });
    answerBoxes.start(50);
  }

  tessane::TForm1 window;
  window.RestoreWindowLayout();
  window.show();
  if (project != nullptr) {
    // A project named on the command line opens once the window is up; a file that does not
    // exist is simply not opened.
    const QString name = QString::fromLocal8Bit(project);
    if (QFileInfo(name).isFile())
      QTimer::singleShot(0, &window, [&window, name] { window.OpenProject(name); });
  }

  // Once, the offer to put the editor into the desktop; never when only taking a picture.
  if (screenshot == nullptr) {
    QTimer::singleShot(0, &window, [&window] {
      tessane::TDesktopSetupOffer offer(window.SettingsFile(), tessane::ExecutableFolder());
      if (offer.Due()) offer.Ask(&window);
    });
  }

  int status = 0;
  if (screenshot != nullptr) {
    // Grab once the view has shown its first frame; give up after ten seconds.
    const QString file = QString::fromLocal8Bit(screenshot);
    // A dialog still open when the picture is taken is closed with it.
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
#ifdef TESSANE_LEAK_CHECKS
  tessane::KeepLoadedLibrariesUntilExit();
#endif
  return status != 0 ? status : result;
}
