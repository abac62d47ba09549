// Questions asked of the selection: its points and a viewing basis for align view, its average
// point, whether align view has something to look at, the region a tool takes over, and the
// vertex colour of a node in a selected or hovered region.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/vector_types.h"
#include "input/select_manager.h"
#include "view/camera.h"

namespace tessane {

class TRootGL;
class TContourGL;
class TLoftGL;

// The points of the selection, last entry first: every node, and the bounding corners of a
// chosen sweep or composite. Lines and regions count through their nodes.
std::vector<TV3f> SelectionPoints(const TModeGLList& selection);

// The viewing basis for those points: two points look horizontally at right angles to the line
// between them; more points look along the normal of the first triangle that is not tiny (twice
// its area above 1/99.5), turned to face the way the camera looks; otherwise the camera's own
// basis.
TViewBasis AlignBasis(const std::vector<TV3f>& points, const TCameraGL& camera);

// The average of the composites' corners, the chosen sweeps' corners and every node; the zero
// vector for an empty selection.
TV3f SelectionAverage(const TModeGLList& selection);

// Align view is enabled: more than 2 node entries are not merely parts, or a model or copy is
// selected.
bool AlignViewEnabled(const TModeGLList& selection);

// Align view: the camera fits the selection's points seen along their basis. False when there
// are fewer than two points.
bool AlignViewToSelection(TRootGL& root);

// The first chosen region (SelMode exactly 0x80) when all chosen objects are regions; the
// selection is cleared in every case.
TContourGL* TakeRegion(TSelectManager& manager);
// The same for sweeps.
TLoftGL* TakeSweep(TSelectManager& manager);

// The vertex-colour cell of the node in a selected region or sweep in vertex-colour mode (only
// those holding `line` when it is given), else in a hovered one; none when none holds it.
std::optional<std::int32_t> VertexColourOf(const TSelectManager& manager, const TVertexGL& node,
                                           const TLineGL* line = nullptr);

}  // namespace tessane
