#include "ui/snap_box.h"

#include <QAction>
#include <QMenu>

#include "document/root.h"
#include "ui/window_actions.h"

namespace tessane {

namespace {

// The box's items: the seven snap kinds, a separator, tracking; each a byte of the settings.
constexpr int kSeparator = -1;
struct TSnapItem {
  const char* Caption;
  int Byte;  // index into TAppOptions::Snap
};
constexpr TSnapItem kSnapItems[] = {{"节点", 0}, {"中点", 1},           {"交点", 2},
                                    {"线上", 3}, {"面上", 4},           {"圆心", 5},
                                    {"垂足", 6}, {nullptr, kSeparator}, {"追踪", 7}};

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
