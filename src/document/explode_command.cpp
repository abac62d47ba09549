/*
 * Collects the explodable objects from the selection, then breaks them apart inside one command
 * step, counting each outcome in a TExplodeResult. Candidates are chosen before the step, so
 * nothing changes and no step is recorded when none qualify. Legends are only counted, and their
 * notice is sent after the step whether or not anything else exploded.
 */
#include "document/explode_command.h"

#include "document/command_step.h"
#include "document/line_edits.h"
#include "document/root.h"
#include "scene/meshes.h"
#include "scene/solids.h"
#include "scene/sweep_explode.h"
#include "scene/sweeps.h"

namespace tessane {

TExplodeResult ExplodeSelection(TRootGL& root) {
  TExplodeResult result;
  std::vector<TPickAbleObject*> objects;
  const auto& selection = root.Selection();
  // Walks the selection from the last entry back, so objects explode in reverse selection order.
  for (std::size_t i = selection.size(); i-- > 0;) {
    TPickAbleObject* o = selection[i];
    // Part-selected objects and group members are never candidates.
    if ((o->SelMode & smWhole) == 0 || o->IsGrouped()) continue;
    const std::uint8_t k = o->Kind;
    if (k == okRect || k == okCircle) {
      objects.push_back(o);
    } else if (const auto* region = dynamic_cast<const TContourGL*>(o)) {
      // A region is taken only when it has split pairs; one without them is left alone and not
      // counted.
      if (region->SplitPairCount() > 0) objects.push_back(o);
    } else if (k == okSweep || k == okGroup || k == okCopy) {
      objects.push_back(o);
    } else if (k == okLegend) {
      ++result.NotExploded;
    }
  }
  if (!objects.empty()) {
    RunCommandStep(root, TLastCommand::Explode, [&] {
      for (TPickAbleObject* o : objects) {
        // Skips an object that is no longer owned by a collection when its turn comes.
        if (o->OwnerCollection() == nullptr) continue;
        if (o->Kind == okRect || o->Kind == okCircle) {
          ShapeToClosedLine(root, static_cast<TLineGL&>(*o));
          ++result.ShapesOpened;
        } else if (auto* sweep = dynamic_cast<TLoftGL*>(o)) {
          if (ExplodeSweep(*sweep, root.Meshes(), root.Lines(), root.Nodes()) > 0)
            ++result.SweepsExploded;
        } else if (IsCompositeKind(o->Kind)) {
          if (ExplodeComposite(root, *o)) ++result.CompositesExploded;
        } else if (root.Meshes().Explode(static_cast<TMeshGL&>(*o), root.Lines()) > 0) {
          ++result.RegionsSplit;
        }
      }
      root.ClearSelection();
    });
  }
  if (result.NotExploded > 0) CommandNotice(kNotExplodedText);
  return result;
}

}  // namespace tessane
