/*
 * Holds the boundary that trim and extend cut against. It is either a line projected into window
 * coordinates, with its segments bucketed in a uniform grid, or a mesh kept as a flat list of
 * world-space triangles. SetLine or SetMesh must come first; each starts with Clear, and object_
 * records which object is the boundary. Crossings lists where another line meets the boundary,
 * ordered along that line with near duplicates merged, and Extension finds where a line continued
 * past its end meets it. Line crossings are found in 2D and then lifted back to 3D on the plane
 * through the boundary segment and the sight direction.
 */
#include "tools/trim_boundary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/intersections.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "view/camera.h"

namespace tessane {

namespace {

// Fractions within this of a segment's end still belong to the segment.
constexpr double kEndSlack = 1e-9;
// Crossings closer than this along a line are the same crossing.
constexpr double kSamePlace = 1e-7;

// This is the z part of the 2D cross product; its sign tells which side b lies on from a.
double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool Project(const TCameraGL& camera, const TV3f& p, TScreenPoint& out) {
  float x = 0, y = 0;
  // A point that does not project, or projects to a non-finite place, is dropped by the caller.
  if (!camera.WorldToScreen(p, x, y) || !std::isfinite(x) || !std::isfinite(y)) return false;
  out = {x, y};
  return true;
}

// Window segments P-Q (the line) and R-S (the boundary) as lines: t along P-Q, u along R-S.
// False when they are parallel or one has no length.
bool CrossLines2(const TScreenPoint& p, const TScreenPoint& q, const TScreenPoint& r,
                 const TScreenPoint& s, double& t, double& u) {
  // For example, P(0,0)-Q(2,0) and R(1,-1)-S(1,1) give d = 4, t = 0.5 and u = 0.5, which is the
  // point (1,0).
  const double ex = q.x - p.x, ey = q.y - p.y, fx = s.x - r.x, fy = s.y - r.y;
  const double d = Cross2(ex, ey, fx, fy);
  const double scale = std::hypot(ex, ey) * std::hypot(fx, fy);
  // The parallel test compares d with the product of the lengths, so it works on the sine of the
  // angle and does not depend on screen scale. A NaN length also fails here.
  if (!(scale > 0.0) || std::fabs(d) <= 1e-12 * scale) return false;
  const double wx = r.x - p.x, wy = r.y - p.y;
  t = Cross2(wx, wy, fx, fy) / d;
  u = Cross2(wx, wy, ex, ey) / d;
  return std::isfinite(t) && std::isfinite(u);
}

bool WithinSegment(double f) { return f >= -kEndSlack && f <= 1.0 + kEndSlack; }

void SortAndMerge(std::vector<TLineCrossing>& crossings) {
  // After sorting by Along, any crossing within kSamePlace of the last kept one is removed, so 1.2
  // and 1.20000005 become one.
  std::sort(crossings.begin(), crossings.end(),
            [](const TLineCrossing& a, const TLineCrossing& b) { return a.Along < b.Along; });
  auto same = [](const TLineCrossing& a, const TLineCrossing& b) {
    return std::fabs(a.Along - b.Along) < kSamePlace;
  };
  crossings.erase(std::unique(crossings.begin(), crossings.end(), same), crossings.end());
}

}  // namespace

void TTrimBoundary::Clear() {
  object_ = nullptr;
  isMesh_ = false;
  nodes_.clear();
  screen_.clear();
  segments_.clear();
  triangles_.clear();
  cells_.clear();
  stamps_.clear();
  columns_ = rows_ = 0;
}

bool TTrimBoundary::SetLine(const TLineGL& line, const TCameraGL& camera) {
  // A projection failure empties the boundary again and returns false, so no half-built boundary
  // is left.
  Clear();
  const std::size_t n = line.NodeSlots();
  // Fewer than two node slots form no segment.
  if (n < 2) return false;
  nodes_.reserve(n);
  screen_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    TScreenPoint s;
    if (!Project(camera, line.NodePos(i), s)) {
      Clear();
      return false;
    }
    nodes_.push_back(line.NodePos(i));
    screen_.push_back(s);
  }
  // A closed line adds the segment from the last node back to the first. Each segment keeps its
  // start index for PointOnSightPlane.
  const std::size_t count = line.IsClosedKind() ? n : n - 1;
  segments_.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    segments_.push_back({screen_[i], screen_[(i + 1) % n], i});
  object_ = &line;
  BuildGrid();
  return true;
}

// Faces are read only when the sections are valid and faces have at least three corners. Otherwise
// the mesh is still the boundary but has no triangles, so nothing crosses it.
void TTrimBoundary::SetMesh(const TMeshGL& mesh) {
  Clear();
  const std::size_t corners = mesh.FaceCorners();
  if (mesh.SectionsValid() && corners >= 3) {
    for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
      const std::size_t base = f * corners;
      // A face of more corners is a fan of triangles from its first corner.
      for (std::size_t k = 1; k + 1 < corners; ++k) {
        // For example, a 4-corner face gives triangles (0,1,2) and (0,2,3).
        triangles_.push_back(mesh.VertexPosition(std::size_t(mesh.IndexAt(base))));
        triangles_.push_back(mesh.VertexPosition(std::size_t(mesh.IndexAt(base + k))));
        triangles_.push_back(mesh.VertexPosition(std::size_t(mesh.IndexAt(base + k + 1))));
      }
    }
  }
  object_ = &mesh;
  isMesh_ = true;
}

void TTrimBoundary::BuildGrid() {
  cells_.clear();
  // stamps_ gets one visited mark per segment and is reset together with the stamp counter used by
  // ForSegmentsNear.
  stamps_.assign(segments_.size(), 0);
  stamp_ = 0;
  if (segments_.empty()) return;
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  for (const TScreenPoint& s : screen_) {
    minX_ = std::min(minX_, s.x);
    minY_ = std::min(minY_, s.y);
    maxX = std::max(maxX, s.x);
    maxY = std::max(maxY, s.y);
  }
  // About one segment per cell, at most 256 cells a side.
  const int side = std::clamp(int(std::ceil(std::sqrt(double(segments_.size())))), 1, 256);
  cellSize_ = std::max({(maxX - minX_) / side, (maxY - minY_) / side, 1e-6});
  columns_ = std::max(1, int(std::ceil((maxX - minX_) / cellSize_)));
  rows_ = std::max(1, int(std::ceil((maxY - minY_) / cellSize_)));
  cells_.assign(std::size_t(columns_) * std::size_t(rows_), {});
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const TSegment2& s = segments_[i];
    auto column = [&](double x) {
      return std::clamp(int((x - minX_) / cellSize_), 0, columns_ - 1);
    };
    auto row = [&](double y) { return std::clamp(int((y - minY_) / cellSize_), 0, rows_ - 1); };
    // Every cell of the segment's box: boundary segments are short against the grid.
    for (int c = column(std::min(s.a.x, s.b.x)); c <= column(std::max(s.a.x, s.b.x)); ++c)
      for (int r = row(std::min(s.a.y, s.b.y)); r <= row(std::max(s.a.y, s.b.y)); ++r)
        cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)].push_back(std::uint32_t(i));
  }
}

template <class F>
void TTrimBoundary::ForSegmentsNear(const TScreenPoint& a, const TScreenPoint& b, F&& visit) const {
  if (cells_.empty()) return;
  // Each call takes a new stamp, so a segment listed in several cells is visited once. When the
  // counter wraps to 0, every mark is zeroed and counting restarts at 1, because 0 is the value of
  // an unvisited slot.
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  // This is the grid's box. A-B is clipped to it, so only the cells it crosses are walked, and a
  // probe wholly outside visits nothing.
  const double gx0 = minX_, gx1 = minX_ + columns_ * cellSize_;
  const double gy0 = minY_, gy1 = minY_ + rows_ * cellSize_;
  // The part of A-B inside the grid's box (Liang-Barsky).
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  auto clip = [&](double p, double q) {
    // When p is 0, A-B runs parallel to this side and is kept only if A lies on the inner side.
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!clip(-dx, a.x - gx0) || !clip(dx, gx1 - a.x) || !clip(-dy, a.y - gy0) ||
      !clip(dy, gy1 - a.y))
    return;
  const double ax = a.x + dx * t0, ay = a.y + dy * t0, bx = a.x + dx * t1, by = a.y + dy * t1;
  auto column = [&](double x) { return std::clamp(int((x - minX_) / cellSize_), 0, columns_ - 1); };
  auto row = [&](double y) { return std::clamp(int((y - minY_) / cellSize_), 0, rows_ - 1); };
  const int c0 = column(std::min(ax, bx)), c1 = column(std::max(ax, bx));
  for (int c = c0; c <= c1; ++c) {
    // The rows the segment passes within this column.
    double ya = ay, yb = by;
    // Limiting x to the column's span gives the y range inside that column. A vertical A-B uses
    // its whole y range.
    if (bx != ax) {
      const double xl = std::max(std::min(ax, bx), minX_ + c * cellSize_);
      const double xr = std::min(std::max(ax, bx), minX_ + (c + 1) * cellSize_);
      ya = ay + (by - ay) * (xl - ax) / (bx - ax);
      yb = ay + (by - ay) * (xr - ax) / (bx - ax);
    }
    for (int r = row(std::min(ya, yb)); r <= row(std::max(ya, yb)); ++r)
      for (std::uint32_t i : cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)]) {
        if (stamps_[i] == stamp_) continue;
        stamps_[i] = stamp_;
        visit(segments_[i]);
      }
  }
}

TV3f TTrimBoundary::PointOnSightPlane(std::size_t index, const TV3f& p, const TV3f& q,
                                      double fallback, const TCameraGL& camera) const {
  // Lifts a window-space crossing into 3D. The plane holds the boundary segment and the view
  // direction at its start, and p-q is cut with that plane. If p-q lies nearly in the plane, or
  // the result is not finite, the 2D fraction fallback along p-q is used instead.
  const TV3d r = ToDouble(nodes_[index]);
  const TV3d s = ToDouble(nodes_[(index + 1) % nodes_.size()]);
  const TV3d sight = ToDouble(camera.ViewDirAt(nodes_[index]));
  const TV3d n = Cross(s - r, sight);
  const TV3d dp = ToDouble(p), e = ToDouble(q) - dp;
  const double den = Dot(n, e);
  double t = fallback;
  if (std::fabs(den) > 1e-12 * Length(n) * Length(e)) t = Dot(n, r - dp) / den;
  if (!std::isfinite(t)) t = fallback;
  return ToFloat(dp + e * t);
}

std::vector<TLineCrossing> TTrimBoundary::Crossings(const TLineGL& line,
                                                    const TCameraGL& camera) const {
  std::vector<TLineCrossing> out;
  // With no boundary, or when the line is the boundary itself, there are no crossings.
  if (object_ == nullptr || object_ == &line) return out;
  const std::size_t n = line.NodeSlots();
  if (n < 2) return out;
  if (isMesh_) {
    MeshCrossings(line, camera, out);
    SortAndMerge(out);
    return out;
  }
  const std::size_t count = line.IsClosedKind() ? n : n - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const TV3f& p = line.NodePos(i);
    const TV3f& q = line.NodePos((i + 1) % n);
    TScreenPoint sp, sq;
    // Segments with an end that does not project are skipped.
    if (!Project(camera, p, sp) || !Project(camera, q, sq)) continue;
    ForSegmentsNear(sp, sq, [&](const TSegment2& b) {
      double t = 0, u = 0;
      if (!CrossLines2(sp, sq, b.a, b.b, t, u) || !WithinSegment(t) || !WithinSegment(u)) return;
      // Along is the segment index plus the fraction, and clamping keeps it inside segment i. For
      // example, 2.25 lies a quarter of the way along the segment from node 2.
      t = std::clamp(t, 0.0, 1.0);
      out.push_back({double(i) + t, PointOnSightPlane(b.index, p, q, t, camera)});
    });
  }
  SortAndMerge(out);
  return out;
}

void TTrimBoundary::MeshCrossings(const TLineGL& line, const TCameraGL& camera,
                                  std::vector<TLineCrossing>& out) const {
  const std::size_t n = line.NodeSlots();
  const std::size_t count = line.IsClosedKind() ? n : n - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const TV3f& p = line.NodePos(i);
    const TV3f& q = line.NodePos((i + 1) % n);
    const double length = Length(q - p);
    // Zero-length segments cannot be measured along, so they are skipped.
    if (!(length > 0.0)) continue;
    TScreenPoint sp, sq;
    const bool onScreen = Project(camera, p, sp) && Project(camera, q, sq);
    for (std::size_t k = 0; k + 2 < triangles_.size(); k += 3) {
      TV3f hit, normal;
      if (!SegmentTriangle(p, q, triangles_[k], triangles_[k + 1], triangles_[k + 2], hit, normal))
        continue;
      // The place along the line in the window measure the pointer is given in.
      double f = Length(hit - p) / length;
      TScreenPoint sh;
      // When the ends and the hit all project, the fraction becomes the hit's projection onto the
      // window segment, matching the pointer's measure. Otherwise the 3D length ratio stands.
      if (onScreen && Project(camera, hit, sh)) {
        const double ex = sq.x - sp.x, ey = sq.y - sp.y, ee = ex * ex + ey * ey;
        if (ee > 0.0) f = ((sh.x - sp.x) * ex + (sh.y - sp.y) * ey) / ee;
      }
      out.push_back({double(i) + std::clamp(f, 0.0, 1.0), hit});
    }
  }
}

bool TTrimBoundary::Extension(const TV3f& from, const TV3f& to, const TCameraGL& camera,
                              bool infinite, TV3f& point) const {
  if (object_ == nullptr) return false;
  // For a mesh, the ray from `to` along from-to is tested against every triangle from both sides.
  // The nearest hit strictly beyond `to` wins.
  if (isMesh_) {
    const TV3f d = to - from;
    if (IsExactZero(d)) return false;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 2 < triangles_.size(); k += 3) {
      TV3f hit, normal;
      if (!RayTriangle2Sided(to, d, triangles_[k], triangles_[k + 1], triangles_[k + 2], hit,
                             normal))
        continue;
      const double along = Dot(hit - to, d) / Dot(d, d);
      if (along > kEndSlack && along < best) {
        best = along;
        point = hit;
      }
    }
    return std::isfinite(best);
  }
  TScreenPoint sp, sq;
  if (!Project(camera, from, sp) || !Project(camera, to, sq)) return false;
  double best = std::numeric_limits<double>::infinity();
  std::size_t bestIndex = 0;
  auto test = [&](const TSegment2& b) {
    double t = 0, u = 0;
    if (!CrossLines2(sp, sq, b.a, b.b, t, u)) return;
    // Only crossings beyond Q count, so t = 1.5 lies half the from-to length past `to`. When not
    // infinite, the hit must also fall within the boundary segment's own ends.
    if (!(t > 1.0 + kEndSlack) || (!infinite && !WithinSegment(u))) return;
    if (t < best) {
      best = t;
      bestIndex = b.index;
    }
  };
  if (infinite) {
    // In infinite mode every segment is checked, because the extended boundary lines may cross the
    // ray outside the grid.
    for (const TSegment2& b : segments_) test(b);
  } else {
    // The ray beyond Q, long enough to leave the grid.
    const double dx = sq.x - sp.x, dy = sq.y - sp.y, len = std::hypot(dx, dy);
    if (!(len > 0.0)) return false;
    // reach is the distance from Q to the farthest grid corner plus one cell, so the probe runs
    // through every cell ahead of Q.
    const double reach =
        std::hypot(
            std::max(std::fabs(sq.x - minX_), std::fabs(sq.x - minX_ - columns_ * cellSize_)),
            std::max(std::fabs(sq.y - minY_), std::fabs(sq.y - minY_ - rows_ * cellSize_))) +
        cellSize_;
    const TScreenPoint far{sq.x + dx / len * reach, sq.y + dy / len * reach};
    ForSegmentsNear(sq, far, test);
  }
  if (!std::isfinite(best)) return false;
  // best is a window fraction along from-to, and it also serves as the fallback for the 3D point.
  point = PointOnSightPlane(bestIndex, from, to, best, camera);
  return true;
}

}  // namespace tessane
