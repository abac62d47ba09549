/*
 * Finds the shipped help page by trying three locations in a fixed order, and opens the first one
 * that exists through the desktop's URL handler; when that fails it shows an error box instead.
 */
#include "ui/help_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace tessane {

QString HelpPageFile() {
  const QString program = QCoreApplication::applicationDirPath();
  const QString candidates[] = {
      program + QStringLiteral("/help/index.html"),
      program + QStringLiteral("/../share/tessane/help/index.html"),
      QStringLiteral(TESSANE_SOURCE_ASSETS "/help/index.html"),
  };
  // The first candidate that exists wins, so a copy beside the program hides any installed or
  // source copy; the path returned is absolute and cleaned.
  for (const QString& file : candidates)
    if (QFileInfo(file).isFile()) return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  return {};
}

bool OpenHelpPage(QWidget* parent) {
  const QString file = HelpPageFile();
  if (!file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return true;
  QMessageBox::critical(parent, QStringLiteral("Tessane"), QStringLiteral("无法访问帮助"));
  return false;
}

}  // namespace tessane
