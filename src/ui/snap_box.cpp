#include "ui/snap_box.h"

#include <QAction>
#include <QMenu>

#include "document/root.h"
#include "input/snapping.h"
#include "ui/window_actions.h"

namespace tessane {

namespace {

// The box's items: the seven snap kinds, a separator, tracking; each switches a byte of the
// settings' snap switches (the kind's, and after the kinds the tracking switch).
constexpr int kSeparator = -1;
constexpr int kTrackingSwitch = kSnapKinds;
struct TSnapItem {
  const char* Caption;
  int Byte;  // index into TAppOptions::Snap
};
constexpr TSnapItem kSnapItems[] = {
    {"节点", skNode},   {"中点", skMidpoint},  {"交点", skIntersect},
    {"线上", skOnLine}, {"面上", skOnFace},    {"圆心", skCentre},
    {"垂足", skFoot},   {nullptr, kSeparator}, {"追踪", kTrackingSwitch}};

}  // namespace

TSnapBox::TSnapBox(TRootGL& root, QWidget* parent) : QToolButton(parent), root_(root) {
  setObjectName(QStringLiteral("snapBox"));
  setText(QStringLiteral("设置"));
  setToolTip(QStringLiteral("捕捉设置"));
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  for (const TSnapItem& item : kSnapItems) {
    if (item.Byte == kSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromUtf8(item.Caption));
    a->setCheckable(true);
    const auto byte = std::size_t(item.Byte);
    connect(menu, &QMenu::aboutToShow, a,
            [a, byte] { a->setChecked(AppOptions().Snap[byte] != 0); });
    connect(a, &QAction::toggled, this, [this, byte](bool on) {
      AppOptions().Snap[byte] = on ? 1 : 0;
      root_.Snapping().Forget();  // candidates of a kind switched off go
    });
  }
  setMenu(menu);
}

void TSnapBox::HandleCommands(TWindowActions& actions) {
  actions.Handle(TCommandId::Snap, [this, &actions] {
    root_.Snapping().SetSnapping(actions.Action(TCommandId::Snap)->isChecked());
  });
  actions.Handle(TCommandId::Orth, [this, &actions] {
    root_.SetOrtho(actions.Action(TCommandId::Orth)->isChecked());
  });
}

}  // namespace tessane
