// The shapes tools show over the scene while they work (rubber bands, the line being sketched,
// the end a drawing will connect to), handed over as plain points. The tools themselves make no
// OpenGL calls; these do, in the overlay pass of a paint.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/vector_types.h"
#include "scene/object_base.h"

namespace tessane {

// The dash pattern of a rubber band.
inline constexpr std::uint16_t kRubberBandPattern = 0xCCCC;

// One square point of `size` pixels (the point size goes back to 1).
void DrawPreviewPoint(const TV3f& point, TColourRGB colour, float size);
// One segment dashed with `pattern`; line stipple stays on.
void DrawPreviewSegment(const TV3f& from, const TV3f& to, TColourRGB colour, std::uint16_t pattern);
// A solid strip through the points, `width` pixels wide; line stipple is on again afterwards and
// the line width back to 1.
void DrawPreviewStrip(std::span<const TV3f> points, TColourRGB colour, float width = 1.0f);

}  // namespace tessane
