#include "ui/window_layout.h"

#include <QByteArray>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <vector>

namespace tessane {

namespace {

QByteArray FromBase64(const std::string& text) {
  return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

std::string ToBase64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// Every bar has a band position: the bars go into rows by their top, left to right by their left.
void ArrangeByPositions(QMainWindow& window, const TToolBars& bars,
                        const std::array<TToolbarPlacement, kToolbarCount>& places) {
  std::map<std::int32_t, std::vector<std::size_t>> rows;
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    if (!places[i].HasPosition()) return;
    rows[places[i].Top].push_back(i);
  }
  // Taken out, the bars leave no empty rows behind; each row starts after a break.
  for (QToolBar* bar : bars) window.removeToolBar(bar);
  bool first = true;
  for (auto& [top, members] : rows) {
    std::stable_sort(members.begin(), members.end(), [&places](std::size_t a, std::size_t b) {
      return places[a].Left < places[b].Left;
    });
    if (!first) window.addToolBarBreak(Qt::TopToolBarArea);
    first = false;
    for (std::size_t i : members) window.addToolBar(Qt::TopToolBarArea, bars[i]);
  }
}

}  // namespace

void TWindowLayout::Restore(QMainWindow& window, const TToolBars& bars,
                            const TRunSettings& settings) {
  const bool arranged =
      !settings.WindowLayout.empty() && window.restoreState(FromBase64(settings.WindowLayout));
  if (!arranged) ArrangeByPositions(window, bars, settings.Toolbars);
  // Shown or hidden as run.ini says, whatever the saved arrangement held.
  for (std::size_t i = 0; i < kToolbarCount; ++i) bars[i]->setVisible(settings.Toolbars[i].Shown);
  const bool framed = !settings.WindowGeometry.empty() &&
                      window.restoreGeometry(FromBase64(settings.WindowGeometry));
  if (!framed && settings.FirstStart)
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool TWindowLayout::Capture(const QMainWindow& window, const TToolBars& bars,
                            TRunSettings& settings) {
  bool changed = false;
  auto keep = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  keep(settings.WindowGeometry, ToBase64(window.saveGeometry()));
  keep(settings.WindowLayout, ToBase64(window.saveState()));
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    const QToolBar* bar = bars[i];
    TToolbarPlacement place;
    place.Shown = !bar->isHidden();
    // A bar that is not docked (floating or hidden) keeps the band position it had.
    const bool docked = !bar->isHidden() && !bar->isFloating();
    place.Left = docked ? bar->x() : settings.Toolbars[i].Left;
    place.Top = docked ? bar->y() : settings.Toolbars[i].Top;
    keep(settings.Toolbars[i], place);
  }
  return changed;
}

}  // namespace tessane
