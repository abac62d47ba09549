/*
 * Gathers every mismatch in the document's bookkeeping as text and changes nothing. It starts from
 * the scene recount over the four collections, then walks each undo step entry by entry. Next it
 * checks every object's undo-state byte against the objects the open step touched, and last it
 * checks the hide list, selection and unowned list. Membership in one of the root's four
 * collections, by owner pointer, is the yardstick for every later check.
 */
#include "document/document_consistency.h"

#include <unordered_set>

#include "document/root.h"
#include "scene/consistency.h"

namespace tessane {

namespace {

// Identifies an object in messages by kind number, quoted name text and serial.
std::string Describe(const TPickAbleObject& o) {
  return "kind " + std::to_string(o.Kind) + " '" + o.NameText() + "' #" +
         std::to_string(o.Serial());
}

}  // namespace

std::vector<std::string> CheckConsistency(const TRootGL& root) {
  std::vector<std::string> out =
      CheckSceneConsistency({root.Nodes(), root.Lines(), root.Meshes(), root.Solids()});
  // An object whose owner is null, or is any collection other than the root's four, counts as out
  // of the document.
  auto inDocument = [&](const TPickAbleObject& o) {
    const TbaseColl* c = o.OwnerCollection();
    return c != nullptr &&
           (c == &root.Nodes() || c == &root.Lines() || c == &root.Meshes() || c == &root.Solids());
  };

  // Undo position and steps.
  const TRecycleManager& undo = root.Recycle();
  // Made signed so a negative position is compared as negative rather than wrapping round.
  const auto steps = static_cast<std::int64_t>(undo.StepCount());
  // The position may equal the step count but not exceed it: with 5 steps, 0 to 5 pass and 6 is
  // reported.
  if (undo.Position() < 0 || undo.Position() > steps)
    out.push_back("undo: position " + std::to_string(undo.Position()) + " outside 0.." +
                  std::to_string(steps));
  // One step beyond the undo depth is accepted, so with a depth of d up to d+1 kept steps pass.
  if (static_cast<std::size_t>(steps) > TRecycleManager::kUndoDepth + 1)
    out.push_back("undo: " + std::to_string(steps) + " steps kept");
  // An open step must come directly after the position: with position 3 and a step open, the count
  // must be 4.
  if (undo.StepOpen() && steps != undo.Position() + 1)
    out.push_back("undo: open step is not the step after the position");

  // Every entry: removed objects are owned by their entry and out of the document; the open
  // step's objects carry the state of their entry; every other object carries none.
  std::unordered_set<const TPickAbleObject*> openObjects;
  for (std::size_t s = 0; s < undo.StepCount(); ++s) {
    // Only the last step can be the open one.
    const bool open = undo.StepOpen() && s + 1 == undo.StepCount();
    for (const TRecycleEntry& e : undo.Step(s).Entries()) {
      // Dropped entries are skipped before any check, even when they have no object.
      if (e.EntryType == TRecycleEntry::Dropped) continue;
      const std::string where = "undo step " + std::to_string(s) + ": ";
      if (e.Object == nullptr) {
        out.push_back(where + "entry without object");
        continue;
      }
      if (e.EntryType == TRecycleEntry::Removed) {
        // A removed object must be the very object its entry owns; only in the open step may the
        // entry not own it yet.
        if (e.Owned.get() != e.Object && !(open && e.Owned == nullptr))
          out.push_back(where + Describe(*e.Object) + " removed but not held by its entry");
        if (inDocument(*e.Object))
          out.push_back(where + Describe(*e.Object) + " removed but still in the document");
        // A clone on a removal entry is accepted only while its step is open.
        if (e.Clone && !open)
          out.push_back(where + Describe(*e.Object) + " removal keeps a clone after its step");
      } else if (e.Owned) {
        out.push_back(where + Describe(*e.Object) + " owned by an entry that is not a removal");
      }
      // Only the open step's additions must still be in the document; additions in closed steps
      // are not checked here.
      if (e.EntryType == TRecycleEntry::Added && s + 1 == undo.StepCount() && open &&
          !inDocument(*e.Object))
        out.push_back(where + Describe(*e.Object) + " added but not in the document");
      // Snapshot entries need their clone in every step, open or closed.
      if (e.EntryType == TRecycleEntry::Snapshot && !e.Clone)
        out.push_back(where + Describe(*e.Object) + " snapshot entry without snapshot");
      if (open) {
        // Collected for the sweep below: only objects of the open step may carry an undo state
        // other than usNone.
        openObjects.insert(e.Object);
        // The expected byte follows the entry type, and any type other than Added or Removed
        // expects usSnapshot.
        const std::uint8_t expected = e.EntryType == TRecycleEntry::Added     ? usAdded
                                      : e.EntryType == TRecycleEntry::Removed ? usRemoved
                                                                              : usSnapshot;
        if (e.Object->UndoState != expected)
          out.push_back(where + Describe(*e.Object) + " undo state " +
                        std::to_string(e.Object->UndoState) + ", entry says " +
                        std::to_string(expected));
      }
    }
  }
  auto checkState = [&](const TPickAbleObject& o) {
    if (o.UndoState != usNone && !openObjects.contains(&o))
      out.push_back(Describe(o) + ": undo state " + std::to_string(o.UndoState) +
                    " outside the open step");
  };
  // All four collections are swept, so a leftover undo state on any object outside the open step
  // is reported.
  root.Nodes().ForEach(checkState);
  root.Lines().ForEach(checkState);
  root.Meshes().ForEach(checkState);
  root.Solids().ForEach(checkState);

  // References outside the collections.
  for (const TPickAbleObject* o : root.HideList().Slots())
    if (o != nullptr && !inDocument(*o))
      out.push_back("hide list: " + Describe(*o) + " is not in the document");
  // Every selected object must be in the document; null hide-list slots were skipped just above.
  for (const TPickAbleObject* o : root.Selection())
    if (!inDocument(*o)) out.push_back("selection: " + Describe(*o) + " is not in the document");
  // Unowned objects are the reverse case: each must be out of every collection.
  for (const auto& o : root.Unowned())
    if (inDocument(*o)) out.push_back("unowned: " + Describe(*o) + " is in the document");
  return out;
}

}  // namespace tessane
