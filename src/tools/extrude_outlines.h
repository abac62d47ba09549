// What an extrusion works from: the targets (selected regions and line-type objects), their
// extrusion direction, and for every node of every outline the step its copy takes per unit of
// height. Computed once when the targets or the taper change; the preview and the creation both
// read it.
#pragma once

#include <optional>
#include <vector>

#include "geometry/vector_types.h"
#include "scene/lines.h"
#include "scene/meshes.h"

namespace tessane {

// One outline line of a target.
struct TExtrudeOutline {
  TLineGL* Line = nullptr;
  // Per node slot: the taper's lean in the outline's plane per unit of height, towards the
  // solid for a positive taper whichever way the height goes (zero without a taper).
  std::vector<TV3f> Leans;
  // +1 when e x d (e an edge of the line, d the extrusion direction) points out of the solid, -1
  // when it points in: a side wound like the line faces outwards exactly when this is +1 and the
  // height positive.
  int Outward = 1;
  // A hole of a region: the solid lies outside it.
  bool Hole = false;

  // The copy's node positions at height h along `direction`.
  std::vector<TV3f> TopPositions(const TV3f& direction, float height) const;
};

struct TExtrudeTarget {
  // A region (okRegion) or a line-type object (open line, closed line, rectangle, circle).
  TPickAbleObject* Object = nullptr;
  // Unit; a positive height goes this way.
  TV3f Direction{0.0f, 0.0f, 1.0f};
  std::vector<TExtrudeOutline> Outlines;

  TContourGL* Region() const {
    return Object->Kind == okRegion ? static_cast<TContourGL*>(Object) : nullptr;
  }
  TLineGL* LineObject() const {
    return IsPlainLineKind(Object->Kind) ? static_cast<TLineGL*>(Object) : nullptr;
  }
};

// The taper angles (degrees) that lean the sides; 90 and -90 leave them upright. A positive taper
// leans every side in towards the solid, a negative one out.
inline constexpr int kMaxTaper = 90;

// The extrusion data of one object, or none when it cannot be extruded (another kind, too few
// nodes, a region without lines). `fallback` is the direction for a line with no plane of its
// own (a straight line): the drawing plane's normal.
std::optional<TExtrudeTarget> MakeExtrudeTarget(TPickAbleObject& object, int taperDegrees,
                                                const TV3f& fallback);

// The targets of a selection: its wholly selected regions and line-type objects; a line-type
// object that outlines a selected region is left to that region.
std::vector<TExtrudeTarget> MakeExtrudeTargets(const std::vector<TPickAbleObject*>& selection,
                                               int taperDegrees, const TV3f& fallback);

}  // namespace tessane
