// The geometry of the bevel tool: which nodes of a line are corners, how far a chamfer or fillet
// may reach at each, and the points that replace a corner.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

class TLineGL;

inline constexpr int kBevelChamfer = 0;  // "倒角": a straight cut at a distance along both sides
inline constexpr int kBevelFillet = 1;   // "圆角": a circular arc of a radius
// The limit of a corner that puts no bound on the value (its node lies on a straight run).
inline constexpr float kNoBevelLimit = 2147483648.0f;

// One corner of the operation: the line that owns it, the node index and the points that replace
// the node, from the side of node Index + 1 to the side of node Index - 1.
struct TBevelInfo {
  TLineGL* Line = nullptr;
  std::size_t Index = 0;
  std::vector<TV3f> Preview;
};

// A node is a corner unless it is an end of an open line; legends offer no corners.
bool IsBevelCorner(const TLineGL& line, std::size_t i);

// The largest value every corner allows: sides shared by two corners of the operation count half
// (chamfers) or are shared by the two arcs (fillets). 0 without corners, and for fillets when no
// corner bounds the value.
float BevelMaxValue(const std::vector<TBevelInfo>& corners, int method);

// The points that replace the corner for value v; a fillet whose sides run straight on or double
// back is empty. The arc of a fillet has one segment per 15 degrees of turn, rounded, at least 1.
std::vector<TV3f> BevelPreview(const TLineGL& line, std::size_t i, int method, float v);

// Whether the corner node lies on the straight run between its neighbours.
bool CornerIsStraight(const TLineGL& line, std::size_t i);

}  // namespace tessane
