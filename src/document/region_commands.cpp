// The region commands of the document: "面域" and "嵌套面域" over the selection or from one picked
// closed line, and the search for the closed lines inside a contour that become its holes.
#include <cmath>
#include <string>

#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

// Closed lines, rectangles and circles with enough nodes to bound a face.
bool IsClosedOutline(const TPickAbleObject& object) {
  if (!IsPlainLineKind(object.Kind)) return false;
  const auto& line = static_cast<const TLineGL&>(object);
  return line.IsClosedKind() && line.NodeSlots() >= 3;
}

void Notice(std::string text) {
  HostText() = std::move(text);
  SendHostMessage(HostMessage::Notice);
}

// A closed outline seen in the plane of two coordinate axes: the axis pair is the one the plane's
// normal is most nearly perpendicular to, so the outline keeps its shape.
class TFlatOutline {
 public:
  TFlatOutline(const TLineGL& line, const TV3f& normal) {
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ax >= ay && ax >= az) {
      i_ = 1, j_ = 2;
    } else if (ay >= az) {
      i_ = 2, j_ = 0;
    } else {
      i_ = 0, j_ = 1;
    }
    for (const TVertexGL* node : line.Nodes()) {
      nodes_.push_back(node);
      points_.push_back(node->Position());
    }
  }

  // Even-odd test; a node of the outline itself counts as outside (lines that touch the outline
  // are not holes of it).
  bool Contains(const TVertexGL& node) const {
    for (const TVertexGL* own : nodes_)
      if (own == &node) return false;
    const TV3f& p = node.Position();
    const double x = p[i_], y = p[j_];
    bool inside = false;
    for (std::size_t k = 0, prev = points_.size() - 1; k < points_.size(); prev = k++) {
      const double xk = points_[k][i_], yk = points_[k][j_];
      const double xp = points_[prev][i_], yp = points_[prev][j_];
      if ((yk > y) != (yp > y) && x < (xp - xk) * (y - yk) / (yp - yk) + xk) inside = !inside;
    }
    return inside;
  }
  bool ContainsAll(const TLineGL& line) const {
    for (const TVertexGL* node : line.Nodes())
      if (!Contains(*node)) return false;
    return true;
  }

 private:
  int i_ = 0, j_ = 1;
  std::vector<const TVertexGL*> nodes_;
  std::vector<TV3f> points_;
};

}  // namespace

void TRootGL::ClearSelection() { selectManager_->ClearSelection(); }

TRegionResult TRootGL::MakeRegions(bool nested) {
  TRegionResult result;
  if (Selection().empty()) return result;
  std::vector<TContourGL*> regions;
  TLineList outlines;
  for (TPickAbleObject* o : Selection()) {
    if ((o->SelMode & smWhole) == 0 || !InDocument(*o)) continue;
    if (o->Kind == okRegion)
      regions.push_back(static_cast<TContourGL*>(o));
    else if (IsClosedOutline(*o))
      outlines.push_back(static_cast<TLineGL*>(o));
  }
  if (regions.empty() && outlines.empty()) {
    Notice("请选择闭合线");
    return result;
  }

  TCommandScope command(*this, TLastCommand::Region);
  for (TContourGL* region : regions) {
    // The step's closing triangulates it again.
    region->BeginChange(cfGeometry);
    ++result.Retriangulated;
  }
  if (outlines.empty()) return result;

  std::vector<TLineList> jobs;
  if (nested) {
    // The main contour goes first: the outline of largest area (the first of equal ones).
    std::size_t main = 0;
    for (std::size_t k = 1; k < outlines.size(); ++k)
      if (outlines[k]->Area() > outlines[main]->Area()) main = k;
    TLineList job{outlines[main]};
    for (std::size_t k = 0; k < outlines.size(); ++k)
      if (k != main) job.push_back(outlines[k]);
    jobs.push_back(std::move(job));
  } else {
    for (TLineGL* line : outlines) jobs.push_back({line});
  }
  for (const TLineList& job : jobs) {
    bool failed = false;
    if (TContourGL* region = meshes_->MakeRegion(job, &failed)) {
      result.Made.push_back(region);
      if (failed) ++result.Failed;
    }
  }
  ClearSelection();
  TellTriangulationFailures(result.Failed);
  MarkRedraw(rfScene);
  return result;
}

TRegionResult TRootGL::MakeRegionFromLine(TLineGL& line, bool nested) {
  TRegionResult result;
  if (!InDocument(line) || !IsClosedOutline(line)) {
    Notice("这条线不是闭合线");
    return result;
  }
  TLineList job{&line};
  if (nested)
    for (TLineGL* hole : ClosedLinesInside(line)) job.push_back(hole);
  TCommandScope command(*this, TLastCommand::Region);
  bool failed = false;
  if (TContourGL* region = meshes_->MakeRegion(job, &failed)) {
    result.Made.push_back(region);
    if (failed) ++result.Failed;
  }
  TellTriangulationFailures(result.Failed);
  MarkRedraw(rfScene);
  return result;
}

TLineList TRootGL::ClosedLinesInside(const TLineGL& contour) const {
  TLineList inside;
  TPlane4f plane;
  if (!IsClosedOutline(contour) || !contour.GetPlane(plane)) return inside;
  const TFlatOutline outline(contour, plane.Normal());
  lines_->ForEach([&](TPickAbleObject& o) {
    if (&o == &contour || !o.IsVisible() || !IsClosedOutline(o)) return;
    auto& line = static_cast<TLineGL&>(o);
    for (const TVertexGL* node : line.Nodes())
      if (!WithinTol(PlaneEval(plane, node->Position()), 0.0)) return;
    if (outline.ContainsAll(line)) inside.push_back(&line);
  });
  // A line inside another of them is an island in that hole, not a hole of this contour.
  TLineList holes;
  for (TLineGL* line : inside) {
    bool island = false;
    for (TLineGL* other : inside) {
      if (other == line) continue;
      if (TFlatOutline(*other, plane.Normal()).ContainsAll(*line)) {
        island = true;
        break;
      }
    }
    if (!island) holes.push_back(line);
  }
  return holes;
}

}  // namespace tessane
