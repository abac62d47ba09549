/*
 * Derives points, view frames and colours from the selection. SelectionPoints and SelectionAverage
 * gather node positions and the bounding-box corners of sweeps and composites. AlignBasis picks a
 * view frame from those points, and AlignViewToSelection hands both to the camera. TakeRegion and
 * TakeSweep return the first chosen region or sweep when the selection's common class is that
 * class, and clear the selection either way. VertexColourOf finds a node's colour in
 * vertex-coloured meshes, searching a range of the selection first and then the hover list.
 */
#include "tools/selection_queries.h"

#include <cmath>

#include "document/root.h"
#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/nodes.h"
#include "scene/sweeps.h"
#include "tools/selection_options.h"

namespace tessane {

namespace {

constexpr std::uint8_t kChosen = 0x80;
constexpr std::uint8_t kPart = 0x08;

// Corner c takes the maximum on x when bit 0 is set, on y for bit 1 and on z for bit 2. For
// example, c = 5 gives (max.x, min.y, max.z). Empty bounds add nothing.
void AddBoxCorners(const TPickAbleObject& o, std::vector<TV3f>& points) {
  TBoundingBox box;
  o.AddToBounds(box);
  if (box.empty) return;
  for (int c = 0; c < 8; ++c)
    points.push_back({(c & 1) != 0 ? box.max.x : box.min.x, (c & 2) != 0 ? box.max.y : box.min.y,
                      (c & 4) != 0 ? box.max.z : box.min.z});
}

bool IsComposite(const TPickAbleObject& o) { return o.Section() == TSceneSection::Composites; }

double Norm1(const TV3f& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// When a line is given, the mesh must contain it. The node is then searched in all of the mesh's
// lines, not only that one, and null lines are skipped.
bool HoldsNode(const TMeshGL& mesh, const TVertexGL& node, const TLineGL* line) {
  if (line != nullptr && mesh.IndexOfLine(line) < 0) return false;
  for (std::size_t i = 0; i < mesh.LineCount(); ++i)
    if (const TLineGL* l = mesh.Line(i))
      for (const TVertexGL* n : l->Nodes())
        if (n == &node) return true;
  return false;
}

// Scans [from, to), clamped to the list size. The first region or sweep in vertex colour mode that
// holds the node answers, and later meshes are not tried.
std::optional<std::int32_t> ColourIn(const TGLObjectList& list, std::size_t from, std::size_t to,
                                     const TVertexGL& node, const TLineGL* line) {
  for (std::size_t i = from; i < to && i < list.size(); ++i) {
    const TPickAbleObject* o = list[i];
    const std::uint8_t kind = KindCode(o->Kind);
    if (kind != okRegion && kind != okSweep) continue;
    const auto& mesh = static_cast<const TMeshGL&>(*o);
    if (mesh.ColourMode() != cmVertex || !HoldsNode(mesh, node, line)) continue;
    return mesh.VertexColourOf(node);
  }
  return std::nullopt;
}

}  // namespace

// Walks the selection in reverse. Nodes count whatever their SelMode, but sweeps and composites
// count only with bit 0x80 set.
std::vector<TV3f> SelectionPoints(const TModeGLList& selection) {
  std::vector<TV3f> points;
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    const TPickAbleObject& o = **it;
    const std::uint8_t kind = KindCode(o.Kind);
    if (kind == okNode)
      points.push_back(static_cast<const TVertexGL&>(o).Position());
    else if ((o.SelMode & kChosen) != 0 && (kind == okSweep || IsComposite(o)))
      AddBoxCorners(o, points);
  }
  return points;
}

TViewBasis AlignBasis(const std::vector<TV3f>& points, const TCameraGL& camera) {
  const TViewBasis own{camera.Dir(), camera.Right(), camera.Up()};
  if (points.size() == 2 && !PointsCoincide(points[0], points[1])) {
    const TV3f r = Normalize(points[0] - points[1]);
    TViewBasis b;
    b.Dir = PlaneAxisX(r);
    // Right taken from the reversed direction, as for a triangle below: from the direction
    // itself the frame would hold the view upside down.
    b.Right = PlaneAxisX(-b.Dir);
    b.Up = Normalize(Cross(-b.Dir, b.Right));
    return b;
  }
  if (points.size() > 2) {
    // Consecutive point triples are tried in turn, and the first triangle with a usable normal
    // sets the frame.
    for (std::size_t k = 2; k < points.size(); ++k) {
      const TV3f n = Cross(points[k - 2] - points[k - 1], points[k] - points[k - 1]);
      if (IsExactZero(n)) continue;
      // Twice the triangle's area must exceed 1/99.5.
      if (!(std::nearbyint(1.0 / Length(n)) < 100.0)) continue;
      TV3f dir = Normalize(n);
      const TV3f v = camera.Dir();
      // The normal is turned toward the view direction. With a camera direction of (0,0,1) and a
      // normal of (0,0,-1), the sum has an L1 norm of 0, so the normal flips to (0,0,1).
      if (Norm1(v + dir) < 1.0 || Norm1(v + dir) < Norm1(dir)) dir = -dir;
      TViewBasis b;
      b.Dir = dir;
      b.Right = PlaneAxisX(-dir);
      b.Up = Cross(-dir, b.Right);
      return b;
    }
  }
  // The camera's own frame is used when there are fewer than two points, when two points coincide,
  // or when no triangle qualifies.
  return own;
}

TV3f SelectionAverage(const TModeGLList& selection) {
  std::vector<TV3f> points;
  for (const TPickAbleObject* o : selection) {
    const std::uint8_t kind = KindCode(o->Kind);
    // Composites add their box corners whatever their SelMode, sweeps only when chosen, and nodes
    // with any bit set. The sum is taken in double precision.
    if (IsComposite(*o) || (kind == okSweep && (o->SelMode & kChosen) != 0))
      AddBoxCorners(*o, points);
    else if (kind == okNode && o->SelMode != 0)
      points.push_back(static_cast<const TVertexGL*>(o)->Position());
  }
  if (points.empty()) return {};
  TV3d sum{};
  for (const TV3f& p : points) sum = sum + ToDouble(p);
  return ToFloat(sum * (1.0 / double(points.size())));
}

bool AlignViewEnabled(const TModeGLList& selection) {
  int nodes = 0;
  for (const TPickAbleObject* o : selection) {
    const std::uint8_t kind = KindCode(o->Kind);
    if (kind == okModel || kind == okCopy) return true;
    // Nodes count when they carry any bit besides 0x08. Any model or copy enables alignment on its
    // own.
    if (kind == okNode && (o->SelMode & ~kPart) != 0) ++nodes;
  }
  return nodes > 2;
}

bool AlignViewToSelection(TRootGL& root) {
  const std::vector<TV3f> points = SelectionPoints(root.Selection());
  if (points.size() < 2) return false;
  root.Camera().AlignTo(points, AlignBasis(points, root.Camera()));
  return true;
}

// The selection is cleared whether or not a region is found.
TContourGL* TakeRegion(TSelectManager& manager) {
  TContourGL* region = nullptr;
  if (CommonClassAt(manager.Selection(), 7) == TSelClass::Contour)
    for (TPickAbleObject* o : manager.Selection())
      if (KindCode(o->Kind) == okRegion && o->SelMode == kChosen) {
        region = static_cast<TContourGL*>(o);
        break;
      }
  manager.ClearSelection();
  return region;
}

TLoftGL* TakeSweep(TSelectManager& manager) {
  TLoftGL* sweep = nullptr;
  if (CommonClassAt(manager.Selection(), 7) == TSelClass::Loft)
    for (TPickAbleObject* o : manager.Selection())
      if (KindCode(o->Kind) == okSweep && o->SelMode == kChosen) {
        sweep = static_cast<TLoftGL*>(o);
        break;
      }
  manager.ClearSelection();
  return sweep;
}

std::optional<std::int32_t> VertexColourOf(const TSelectManager& manager, const TVertexGL& node,
                                           const TLineGL* line) {
  const TModeGLList& selection = manager.Selection();
  // The selection is searched from MeshStart up to LineStart first; the hover list is searched
  // only when that range gives nothing.
  if (auto cell = ColourIn(selection, manager.MeshStart(), manager.LineStart(), node, line))
    return cell;
  return ColourIn(manager.HoverList(), 0, manager.HoverList().size(), node, line);
}

}  // namespace tessane
