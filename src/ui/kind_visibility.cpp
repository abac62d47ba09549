/*
 * Binds the four hide-by-kind check actions to the document's node, line, mesh and solid
 * collections. It also answers the override messages with which a tool holds one of the first
 * three kinds shown. The hidden state is saved in AppOptions().SavedKindHidden, one byte per
 * holdable kind: Begin writes it and End reads it back. ShowAll clears those bytes, so a hold that
 * ends after New leaves its kind shown.
 */
#include "ui/kind_visibility.h"

#include <QAction>

#include "document/host_contract.h"
#include "document/root.h"
#include "ui/host_router.h"
#include "ui/window_actions.h"

namespace tessane {

namespace {

// The hide-by-kind actions in HideKindOf order.
constexpr TCommandId kHideCommands[kHideKindCount] = {
    TCommandId::HidePoints, TCommandId::HideLines, TCommandId::HideMeshes, TCommandId::HideSolids};

// The kinds a tool can hold shown (nodes, lines, meshes): their begin and end messages.
struct TKindHold {
  HostMessage Begin;
  HostMessage End;
};
constexpr TKindHold kHolds[] = {
    {HostMessage::NodesOverrideBegin, HostMessage::NodesOverrideEnd},
    {HostMessage::LinesOverrideBegin, HostMessage::LinesOverrideEnd},
    {HostMessage::MeshesOverrideBegin, HostMessage::MeshesOverrideEnd},
};

}  // namespace

// Index 0 to 3 picks nodes, lines, meshes and solids, in the same order as kHideCommands; the
// index must stay below kHideKindCount.
TbaseColl& TKindVisibility::Collection(std::size_t kind) {
  TbaseColl* const collections[kHideKindCount] = {&root_.Nodes(), &root_.Lines(), &root_.Meshes(),
                                                  &root_.Solids()};
  return *collections[kind];
}

void TKindVisibility::HandleCommands() {
  for (std::size_t kind = 0; kind < kHideKindCount; ++kind) {
    const TCommandId command = kHideCommands[kind];
    actions_.Handle(command, [this, kind, command] {
      // Checked means hidden: the collection is shown exactly when its action is unchecked.
      Collection(kind).SetShown(!actions_.Action(command)->isChecked());
      root_.MarkRedraw(rfDisplay);
    });
  }
}

void TKindVisibility::AnswerHostCodes(THostRouter& router) {
  for (std::size_t kind = 0; kind < std::size(kHolds); ++kind) {
    router.On(kHolds[kind].Begin, [this, kind] {
      std::uint8_t& saved = AppOptions().SavedKindHidden[kind];
      // Example: lines hidden at Begin store 1 and are shown for the tool; End shows them only if
      // the byte is still 0, so here they come back hidden.
      saved = Collection(kind).Shown() ? 0 : 1;
      Collection(kind).SetShown(true);
      actions_.SetKindHeld(kind, true);
      root_.MarkRedraw(rfDisplay);
    });
    router.On(kHolds[kind].End, [this, kind] {
      // The shown state comes only from the saved byte, so any change made to the collection
      // during the hold is overwritten here.
      Collection(kind).SetShown(AppOptions().SavedKindHidden[kind] == 0);
      actions_.SetKindHeld(kind, false);
      root_.MarkRedraw(rfDisplay);
    });
  }
}

void TKindVisibility::ShowAll() {
  for (std::size_t kind = 0; kind < kHideKindCount; ++kind) {
    QAction* hide = actions_.Action(kHideCommands[kind]);
    if (!hide->isChecked()) continue;
    hide->setChecked(false);
    Collection(kind).SetShown(true);
    // A tool holding the kind shown gives it back shown as well.
    if (kind < std::size(kHolds)) AppOptions().SavedKindHidden[kind] = 0;
  }
  root_.MarkRedraw(rfDisplay);
}

}  // namespace tessane
