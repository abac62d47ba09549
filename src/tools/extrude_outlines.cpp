#include "tools/extrude_outlines.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "geometry/planes.h"

namespace tessane {

namespace {

// Twice the area vector of the polygon through the line's nodes (closed back to the first).
TV3d AreaNormal(const TLineGL& line) {
  TV3d n;
  const std::size_t count = line.NodeSlots();
  for (std::size_t i = 0; i < count; ++i) {
    const TV3d a = ToDouble(line.NodePos(i));
    const TV3d b = ToDouble(line.NodePos((i + 1) % count));
    n = n + Cross(a, b);
  }
  return n;
}

bool Usable(const TV3d& v) { return std::isfinite(Length(v)) && Length(v) > 1e-12; }

// The direction of a line-type object: the normal of its plane turned upwards (a line in an
// upright plane keeps the sense its nodes give); a straight line takes `fallback` unless that
// runs along it, then up, then any perpendicular.
TV3f LineDirection(const TLineGL& line, const TV3f& fallback) {
  const TV3d n = AreaNormal(line);
  if (Usable(n)) {
    TV3d unit = Normalize(n);
    if (unit.z < 0.0) unit = -unit;
    return ToFloat(unit);
  }
  TV3d along;
  for (std::size_t i = 1; i < line.NodeSlots() && !Usable(along); ++i)
    along = ToDouble(line.NodePos(i)) - ToDouble(line.NodePos(0));
  if (!Usable(along)) return {0.0f, 0.0f, 1.0f};
  along = Normalize(along);
  for (const TV3d candidate : {ToDouble(fallback), TV3d{0.0, 0.0, 1.0}}) {
    // The part of the candidate across the line.
    const TV3d across = candidate - along * Dot(candidate, along);
    if (Usable(across) && Length(across) > 1e-3 * Length(candidate))
      return ToFloat(Normalize(across));
  }
  return Normalize(AnyPerpendicular(ToFloat(along)));
}

// The unit edge from node i to node j, or zero when they coincide.
TV3d EdgeBetween(const TLineGL& line, std::size_t i, std::size_t j) {
  const TV3d e = ToDouble(line.NodePos(j)) - ToDouble(line.NodePos(i));
  return Usable(e) ? Normalize(e) : TV3d{};
}

TExtrudeOutline MakeOutline(TLineGL& line, const TV3f& direction, bool hole, int taperDegrees) {
  TExtrudeOutline outline;
  outline.Line = &line;
  outline.Hole = hole;
  const TV3d d = ToDouble(direction);
  const bool counterClockwise = Dot(AreaNormal(line), d) >= 0.0;
  // The solid lies inside a contour and outside a hole.
  outline.Outward = (counterClockwise != hole) ? 1 : -1;
  const std::size_t n = line.NodeSlots();
  outline.Leans.assign(n, TV3f{});
  if (taperDegrees == 0 || std::abs(taperDegrees) >= kMaxTaper) return outline;

  const double lean = std::tan(taperDegrees * std::numbers::pi / 180.0);
  const bool closed = line.IsClosedKind();
  // The in-plane normal of each edge, pointing out of the solid.
  auto outwardOf = [&](const TV3d& edge) {
    const TV3d across = Cross(edge, d);
    return Usable(across) ? Normalize(across) * double(outline.Outward) : TV3d{};
  };
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasPrev = closed || i > 0;
    const bool hasNext = closed || i + 1 < n;
    const TV3d o1 = hasPrev ? outwardOf(EdgeBetween(line, (i + n - 1) % n, i)) : TV3d{};
    const TV3d o2 = hasNext ? outwardOf(EdgeBetween(line, i, (i + 1) % n)) : TV3d{};
    // The corner moves so that both sides meeting there lean by the same angle: the mitre of the
    // two edge normals. A side folding back on itself, or a missing edge, takes the other one.
    TV3d mitre;
    const double denominator = 1.0 + Dot(o1, o2);
    if (Usable(o1) && Usable(o2) && denominator > 1e-3)
      mitre = (o1 + o2) * (1.0 / denominator);
    else if (Usable(o1))
      mitre = o1;
    else
      mitre = o2;
    outline.Leans[i] = ToFloat(mitre * -lean);
  }
  return outline;
}

}  // namespace

std::vector<TV3f> TExtrudeOutline::TopPositions(const TV3f& direction, float height) const {
  std::vector<TV3f> top;
  top.reserve(Leans.size());
  const float magnitude = std::fabs(height);
  for (std::size_t i = 0; i < Leans.size(); ++i)
    top.push_back(Line->NodePos(i) + direction * height + Leans[i] * magnitude);
  return top;
}

std::optional<TExtrudeTarget> MakeExtrudeTarget(TPickAbleObject& object, int taperDegrees,
                                                const TV3f& fallback) {
  TExtrudeTarget target;
  target.Object = &object;
  if (object.Kind == okRegion) {
    auto& region = static_cast<TContourGL&>(object);
    if (region.LineCount() == 0 || region.FaceCount() == 0) return std::nullopt;
    // The region's normal is the one its triangles are wound by: its main contour's.
    const TV3d n = AreaNormal(*region.Line(0));
    if (!Usable(n)) return std::nullopt;
    target.Direction = ToFloat(Normalize(n) * (region.IsFlipped() ? -1.0 : 1.0));
    for (std::size_t i = 0; i < region.LineCount(); ++i) {
      TLineGL* line = region.Line(i);
      if (!line->IsClosedKind() || line->NodeSlots() < 3) return std::nullopt;
      target.Outlines.push_back(MakeOutline(*line, target.Direction, i > 0, taperDegrees));
    }
    return target;
  }
  if (!IsPlainLineKind(object.Kind)) return std::nullopt;
  auto& line = static_cast<TLineGL&>(object);
  const std::size_t needed = line.IsClosedKind() ? 3 : 2;
  if (line.NodeSlots() < needed) return std::nullopt;
  target.Direction = LineDirection(line, fallback);
  target.Outlines.push_back(MakeOutline(line, target.Direction, false, taperDegrees));
  return target;
}

std::vector<TExtrudeTarget> MakeExtrudeTargets(const std::vector<TPickAbleObject*>& selection,
                                               int taperDegrees, const TV3f& fallback) {
  std::unordered_set<const TPickAbleObject*> outlinesOfRegions;
  for (const TPickAbleObject* o : selection)
    if (o->Kind == okRegion && (o->SelMode & smWhole) != 0) {
      const auto* region = static_cast<const TContourGL*>(o);
      for (std::size_t i = 0; i < region->LineCount(); ++i)
        outlinesOfRegions.insert(region->Line(i));
    }
  std::vector<TExtrudeTarget> targets;
  for (TPickAbleObject* o : selection) {
    if ((o->SelMode & smWhole) == 0 || o->IsGrouped() || outlinesOfRegions.contains(o)) continue;
    if (std::optional<TExtrudeTarget> t = MakeExtrudeTarget(*o, taperDegrees, fallback))
      targets.push_back(std::move(*t));
  }
  return targets;
}

}  // namespace tessane
