/*
 * Presents one mesh's property table to the property bar as an option source, passing reads and
 * edits to the mesh option functions. It listens to the document, drops the mesh pointer when the
 * mesh leaves or the document is cleared, and has the bar read every option again after those
 * events and after history moves.
 */
#include "tools/mesh_options.h"

#include <optional>
#include <variant>

#include "document/command_scope.h"

namespace tessane {

namespace {

// An edited item as the property table takes it; none for a value that does not fit its kind.
std::optional<TOptionInput> InputOf(const TOptionItem& item) {
  // Integer, bool, list and text values convert; a list choice goes in with '\0' as its second
  // field, and a null text pointer or any other value gives no input.
  TOptionInput input;
  input.Kind = item.Kind;
  if (const auto* number = std::get_if<std::int32_t>(&item.Value))
    input.Value = *number;
  else if (const auto* on = std::get_if<bool>(&item.Value))
    input.Value = *on;
  else if (const auto* choice = std::get_if<TListIndex>(&item.Value))
    input.Value = TListChoice{choice->Number, '\0'};
  else if (const auto* text = std::get_if<std::string*>(&item.Value); text != nullptr && *text)
    input.Value = **text;
  else
    return std::nullopt;
  return input;
}

}  // namespace

TMeshOptions::TMeshOptions(TRootGL& root, TMeshGL& mesh) : root_(root), mesh_(&mesh) {
  root_.AddListener(this);
}

TMeshOptions::~TMeshOptions() { root_.RemoveListener(this); }

int TMeshOptions::OptionCount() const { return mesh_ != nullptr ? MeshOptionCount(*mesh_) : 0; }

void TMeshOptions::GetOption(int index, TOptionItem& item) {
  if (mesh_ == nullptr) {
    item = TOptionItem();
    return;
  }
  GetMeshOption(*mesh_, index, item, scratch_);
}

void TMeshOptions::SetOption(int index, const TOptionItem& item) {
  if (mesh_ == nullptr) return;
  const std::optional<TOptionInput> input = InputOf(item);
  if (!input) return;
  // Each accepted edit runs inside one ToolOperation command scope.
  TCommandScope edit(root_, TLastCommand::ToolOperation);
  SetMeshOption(*mesh_, index, *input);
}

std::string TMeshOptions::GetOptionItems(int index) const {
  return mesh_ != nullptr ? GetMeshOptionItems(*mesh_, index) : std::string();
}

void TMeshOptions::Refresh() {
  RefreshFlags |= kRefreshAll;
  // The bar is told only when a handler is set on the root.
  if (root_.OnOptionsChanged) root_.OnOptionsChanged(*this);
}

void TMeshOptions::ObjectLeaving(TPickAbleObject& object) {
  if (&object != mesh_) return;
  mesh_ = nullptr;
  Refresh();
}

void TMeshOptions::DocumentCleared() {
  mesh_ = nullptr;
  Refresh();
}

void TMeshOptions::HistoryMoved() {
  // Undo and redo can change the mesh's values, so the bar reads them again while the mesh is
  // still held.
  if (mesh_ != nullptr) Refresh();
}

}  // namespace tessane
