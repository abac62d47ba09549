/*
 * Sets the application-wide font to the first of three CJK families that is installed, at 10
 * points, checking them in list order.
 */
#include "ui/interface_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace tessane {

namespace {
constexpr int kInterfacePointSize = 10;
}  // namespace

void ApplyInterfaceFont(QApplication& app) {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}) {
    const QString name = QString::fromUtf8(wanted);
    // Only an exact family name matches; when none is found the application keeps its default
    // font.
    if (families.contains(name)) {
      QFont font(name);
      font.setPointSize(kInterfacePointSize);
      app.setFont(font);
      return;
    }
  }
}

}  // namespace tessane
