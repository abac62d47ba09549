/*
 * Loads the editor's bundled SVG icons and cursors from Qt resources by path. Every public entry,
 * and each helper that touches the resource, first calls EnsureRegistered so the resource is
 * registered before any lookup. Drawn cursors are rendered at the primary screen's pixel ratio,
 * and their hot spots come from a text table that is read once and then reused.
 */
#include "ui/action_icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QTextStream>
#include <optional>

// The bundled pictures live in a static library: their resource is registered by hand, once,
// before the first picture is asked for.
static void RegisterEditorIcons() { Q_INIT_RESOURCE(editor_icons); }

namespace tessane {

namespace {

void EnsureRegistered() {
  // A function-local static runs its initializer only once, even with concurrent first callers, so
  // the resource is registered exactly once however many callers come first.
  static const bool registered = [] {
    RegisterEditorIcons();
    return true;
  }();
  (void)registered;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

struct THotSpot {
  int X = 0;
  int Y = 0;
};

// "name x y" per line, on the cursor's 32 x 32 grid.
const QHash<QString, THotSpot>& HotSpots() {
  static const QHash<QString, THotSpot> spots = [] {
    EnsureRegistered();
    QHash<QString, THotSpot> read;
    QFile file(QStringLiteral(":/cursors/hotspots.txt"));
    // An unreadable table leaves the map empty; HotSpots().value then gives a default THotSpot, so
    // every cursor's hot spot becomes 0, 0.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return read;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // Lines without exactly three fields are skipped, and a field that is not a number reads as
      // 0.
      if (parts.size() == 3) read.insert(parts[0], {parts[1].toInt(), parts[2].toInt()});
    }
    return read;
  }();
  return spots;
}

// A drawn cursor at the screen's pixel ratio; none when its picture is missing.
std::optional<QCursor> DrawnCursor(const QString& name) {
  EnsureRegistered();
  QSvgRenderer svg(QStringLiteral(":/cursors/%1.svg").arg(name));
  if (!svg.isValid()) return std::nullopt;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  constexpr int kSize = 32;
  // At ratio 2 the picture is 64 x 64 pixels; setting the ratio after drawing makes Qt treat it as
  // 32 x 32 logical pixels, which matches the hot spot grid.
  QPixmap picture(int(kSize * ratio), int(kSize * ratio));
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    svg.render(&painter);
  }
  picture.setDevicePixelRatio(ratio);
  const THotSpot spot = HotSpots().value(name);
  return QCursor(picture, spot.X, spot.Y);
}

}  // namespace

QIcon ActionIcon(std::string_view actionName) {
  EnsureRegistered();
  // The identifier is lower-cased, so "ADrawLine" looks for ":/icons/actions/adrawline.svg".
  const QString file = QStringLiteral(":/icons/actions/%1.svg").arg(FromUtf8(actionName).toLower());
  return QFile::exists(file) ? QIcon(file) : QIcon();
}

QIcon PropertiesIcon() {
  EnsureRegistered();
  return QIcon(QStringLiteral(":/icons/head/properties.svg"));
}

QCursor ViewCursor(TViewCursor cursor) {
  const char* drawn = nullptr;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
    case TViewCursor::Draw:
      drawn = "draw";
      break;
    case TViewCursor::Select:
      drawn = "select";
      break;
    case TViewCursor::Move:
      drawn = "move";
      break;
    case TViewCursor::Rotate:
      drawn = "rotate";
      break;
    case TViewCursor::Scale:
      drawn = "scale";
      break;
    case TViewCursor::Mirror:
      drawn = "mirror";
      break;
    case TViewCursor::Measure:
      drawn = "measure";
      break;
    case TViewCursor::AreaZoom:
      drawn = "areazoom";
      break;
    case TViewCursor::Pan:
      shape = Qt::OpenHandCursor;
      break;
    case TViewCursor::Orbit:
    case TViewCursor::Roll:
      shape = Qt::SizeAllCursor;
      break;
    case TViewCursor::UpDown:
      shape = Qt::SizeVerCursor;
      break;
    // Cursor kinds not listed keep the arrow shape.
    default:
      break;
  }
  if (drawn != nullptr) {
    if (const std::optional<QCursor> c = DrawnCursor(QString::fromLatin1(drawn))) return *c;
    // A drawn cursor whose picture is missing or invalid falls back to the system cross.
    return QCursor(Qt::CrossCursor);
  }
  return QCursor(shape);
}

}  // namespace tessane
