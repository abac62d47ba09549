/*
 * Splits a selected region with a closed line. It looks for the first selected region that
 * contains every node of the line and that does not already use the line. It triangulates that
 * region again with the line added as one more contour, beside the region's own lines and split
 * lines. It then makes a new region on the line and copies onto it the old region's name, facing,
 * smoothing, colour or texture, and transparency.
 */
#include "tools/region_split.h"

#include "document/root.h"
#include "scene/base_tesser.h"
#include "scene/meshes.h"

namespace tessane {

bool SplitRegionBy(TRootGL& root, TLineGL& line) {
  // Only a closed kind with at least three nodes that belongs to a collection can cut; anything
  // else returns false before the selection is read.
  if (!line.IsClosedKind() || line.NodeCount() < 3 || line.OwnerCollection() == nullptr)
    return false;
  TContourGL* region = nullptr;
  for (TPickAbleObject* o : root.Selection()) {
    if (o->Kind != okRegion || o->OwnerCollection() == nullptr) continue;
    auto* candidate = static_cast<TContourGL*>(o);
    // Regions without lines are skipped, and so are regions that already hold this line as a
    // contour, so a region is never cut twice by the same outline.
    if (candidate->LineCount() == 0 || candidate->IndexOfLine(&line) >= 0) continue;
    bool inside = true;
    // A single node outside the region rejects that candidate, and the search goes on to the next
    // selected object.
    for (const TVertexGL* node : line.Nodes())
      if (!candidate->ContainsPoint(node->Position())) {
        inside = false;
        break;
      }
    if (inside) {
      region = candidate;
      break;
    }
  }
  if (region == nullptr) return false;
  // The outline becomes a hole of the region, triangulated with its contours and split lines.
  TBaseTesser tesser;
  for (std::size_t i = 0; i < region->LineCount(); ++i) tesser.Contours.push_back(region->Line(i));
  tesser.Contours.push_back(&line);
  tesser.AddSplitLines(region->SplitNodes());
  // When triangulation fails, the region is left as it was and the call reports that nothing
  // changed.
  if (!tesser.Run()) return false;
  TLineList lines = tesser.Contours;
  region->Rebuild(&lines, std::move(tesser.Result), tesser.UsedSplitLines);
  // The plane of this rebuilt contour stands for the region's facing in the comparison below.
  TLineGL* last = region->Line(region->LineCount() - 2);
  bool failed = false;
  TContourGL* piece = root.Meshes().MakeRegionFromLine(line, &failed);
  // The region has already been rebuilt, so the call still reports a split even when no piece
  // could be made.
  if (piece == nullptr) return true;
  piece->SetName(region->NameText());
  if (region->IsDoubleSided()) {
    piece->SetDoubleSided(true);
  } else {
    // Faces the same way as the region: the piece's outline may run either way round.
    TPlane4f regionPlane, piecePlane;
    if (last->GetPlane(regionPlane) && line.GetPlane(piecePlane)) {
      // Opposite normals mean the two outlines run opposite ways round. For example, a region that
      // is not flipped, with an opposite outline, gives a flipped piece.
      const bool opposite = Dot(regionPlane.Normal(), piecePlane.Normal()) < 0.0;
      piece->SetFlip(region->IsFlipped() != opposite);
    }
  }
  piece->SetSmooth(region->IsSmooth());
  // Single colour and texture carry their value across; any other mode copies only the mode
  // itself.
  switch (region->ColourMode()) {
    case cmSingle:
      piece->SetColour(region->Colour());
      break;
    case cmTexture:
      piece->SetTexture(region->Texture());
      break;
    default:
      piece->SetColourMode(region->ColourMode());
      break;
  }
  piece->SetTransparency(region->Transparency());
  // A piece made despite a triangulation failure is reported as one failure.
  if (failed) root.TellTriangulationFailures(1);
  return true;
}

}  // namespace tessane
