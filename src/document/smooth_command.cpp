#include "document/smooth_command.h"

#include "document/command_step.h"
#include "document/root.h"
#include "scene/meshes.h"

namespace tessane {

std::size_t SmoothSelection(TRootGL& root) {
  TMeshList meshes;
  for (TPickAbleObject* o : root.Selection())
    if (IsMeshKind(o->Kind) && (o->SelMode & smWhole) != 0) meshes.push_back(o);
  if (meshes.empty()) return 0;
  RunCommandStep(root, TLastCommand::Smooth, [&] {
    root.Meshes().SmoothTogether(meshes);
    root.MarkRedraw(rfScene);
  });
  // The selection's properties changed: the property bar reads them again.
  root.SelectManager().Changed();
  return meshes.size();
}

}  // namespace tessane
