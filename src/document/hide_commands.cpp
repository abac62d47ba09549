/*
 * Holds three visibility commands, each of which gathers its objects first and changes visibility
 * only inside one command step, so an empty gathering changes nothing and records no step. Hiding
 * the selection also hides nodes left without a shown user. Hiding the rest builds a keep set and
 * hides every visible object outside it. Showing all also takes in hidden nodes that nothing
 * references. Each command marks the scene for redraw.
 */
#include "document/hide_commands.h"

#include <unordered_set>
#include <vector>

#include "document/command_step.h"
#include "document/root.h"

namespace tessane {

namespace {

// Hidden lines hide the nodes they hold once no shown line holds them any more (lines hidden
// earlier count as hidden uses too, so the last line hidden over a node takes it along).
void HideOrphanNodes(const std::vector<TPickAbleObject*>& lines) {
  for (TPickAbleObject* line : lines) {
    // Only lines that ended up hidden are considered.
    if (line->IsVisible()) continue;
    ForEachHeld(*line, [&](TPickAbleObject& held) {
      auto& node = static_cast<TVertexGL&>(held);
      // A node already hidden is left as it is; otherwise one visible user is enough to keep it
      // shown.
      if (!node.IsVisible()) return;
      const TNodeUsers& users = node.Users();
      for (std::uint32_t i = 0; i < users.Count(); ++i)
        if (users.At(i)->IsVisible()) return;
      node.SetVisible(false);
    });
  }
}

}  // namespace

std::size_t HideSelected(TRootGL& root) {
  std::vector<TPickAbleObject*> objects;
  for (TPickAbleObject* o : root.Selection())
    if (KindCode(o->Kind) > okNode && (o->SelMode & smWhole) != 0 && o->IsVisible())
      objects.push_back(o);
  if (objects.empty()) return 0;
  RunCommandStep(root, TLastCommand::HideSelected, [&] {
    std::vector<TPickAbleObject*> lines;
    for (TPickAbleObject* o : objects) {
      o->SetVisible(false);
      // Nodes are checked only after every object is hidden, so a node used by two selected lines
      // is hidden too.
      if (o->Section() == TSceneSection::Lines) lines.push_back(o);
    }
    HideOrphanNodes(lines);
    root.ClearSelection();
    root.MarkRedraw(rfScene);
  });
  // Counts the selected objects, not the nodes hidden along with them.
  return objects.size();
}

std::size_t HideRest(TRootGL& root) {
  if (root.Selection().empty()) return 0;
  std::unordered_set<const TPickAbleObject*> kept;
  for (TPickAbleObject* o : root.Selection()) {
    // Nodes are never kept for being selected; they stay shown only through a kept line.
    if ((o->SelMode & smWhole) == 0 || KindCode(o->Kind) <= okNode) continue;
    kept.insert(o);
    // A kept mesh also keeps the lines it holds.
    if (o->Section() == TSceneSection::Meshes)
      ForEachHeld(*o, [&](TPickAbleObject& line) { kept.insert(&line); });
  }
  std::size_t hidden = 0;
  auto hide = [&](TPickAbleObject& o) {
    if (kept.count(&o) != 0 || !o.IsVisible()) return;
    o.SetVisible(false);
    ++hidden;
  };
  RunCommandStep(root, TLastCommand::HideRest, [&] {
    std::vector<TPickAbleObject*> shownLines;
    // Kept lines are found by scanning the line collection, and their nodes join the keep set
    // before anything is hidden.
    root.Lines().ForEach([&](TPickAbleObject& line) {
      if (kept.count(&line) != 0) shownLines.push_back(&line);
    });
    for (TPickAbleObject* line : shownLines)
      ForEachHeld(*line, [&](TPickAbleObject& node) { kept.insert(&node); });
    // Every visible object outside the keep set is hidden and counted.
    root.Lines().ForEach(hide);
    root.Meshes().ForEach(hide);
    root.Solids().ForEach(hide);
    root.Nodes().ForEach(hide);
    root.MarkRedraw(rfScene);
  });
  return hidden;
}

std::size_t ShowAllHidden(TRootGL& root) {
  std::vector<TPickAbleObject*> objects;
  for (TPickAbleObject* o : root.HideList().Slots())
    if (o != nullptr && !o->IsVisible()) objects.push_back(o);
  root.Nodes().ForEach([&](TPickAbleObject& node) {
    // Hidden nodes with RefCount zero are gathered as well, so nodes no line references are shown
    // too.
    if (!node.IsVisible() && node.RefCount == 0) objects.push_back(&node);
  });
  if (objects.empty()) return 0;
  RunCommandStep(root, TLastCommand::ShowAllHidden, [&] {
    for (TPickAbleObject* o : objects) o->SetVisible(true);
    root.MarkRedraw(rfScene);
  });
  return objects.size();
}

}  // namespace tessane
