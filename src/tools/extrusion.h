// Creating the solids of an extrusion: for every target the copy of each outline at the height,
// the side between outline and copy, and the top (a copy of a double-sided region, or the region
// itself). Everything that can fail is worked out before the document changes, so a target that
// cannot be extruded leaves the whole document as it was.
#pragma once

#include <string>
#include <vector>

#include "tools/extrude_outlines.h"

namespace tessane {

class TRootGL;

struct TExtrusionResult {
  // Empty on success; else the status-bar text saying why nothing was made.
  std::string Refusal;
  std::vector<TLineGL*> TopLines;
  std::vector<TContourGL*> Sides;
  // The top of every target (a region target that moved up, or a new copy).
  std::vector<TContourGL*> Tops;
  // The bottoms made for line-type targets, and the walls made from open lines.
  std::vector<TContourGL*> Bottoms;
  bool Done() const { return Refusal.empty(); }
};

// The extrusion of the targets at `height` (metres along each target's direction), inside the
// caller's undo step. Refused without any change: a height of 0 or not finite, a target no longer
// in the document, a copy that would lie at positions that are not finite, a closed line whose
// face cannot be triangulated.
TExtrusionResult Extrude(TRootGL& root, const std::vector<TExtrudeTarget>& targets, float height);

// The status-bar texts of a refused extrusion.
inline constexpr const char* kRefuseZeroHeight = "高度为零，没有拉伸";
inline constexpr const char* kRefuseBadHeight = "高度无效，没有拉伸";
inline constexpr const char* kRefuseGone = "拉伸的对象已不存在";
inline constexpr const char* kRefuseNoFace = "闭合线无法生成面域，没有拉伸";

}  // namespace tessane
