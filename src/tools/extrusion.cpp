#include "tools/extrusion.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "document/root.h"
#include "scene/object_factory.h"

namespace tessane {

namespace {

// The copy of one outline line, built outside the document until every target is planned.
struct TPlannedOutline {
  const TExtrudeOutline* Source = nullptr;
  std::unique_ptr<TLineGL> Top;  // none for an open line: its own nodes grow
  std::vector<std::unique_ptr<TVertexGL>> Nodes;
  TVertexList TopNodes;  // the new nodes, node i above the outline's node i
  TLineGL* Joined = nullptr;
};

struct TPlannedTarget {
  const TExtrudeTarget* Target = nullptr;
  std::vector<TPlannedOutline> Outlines;
  // A closed line-type target: its face, triangulated while planning.
  std::unique_ptr<TContourGL> Bottom;
  // The node above each outline node.
  std::unordered_map<const TVertexGL*, TVertexGL*> Above;
};

bool Finite(const TV3f& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

TV3d AreaNormal(const TLineGL& line) {
  TV3d n;
  const std::size_t count = line.NodeSlots();
  for (std::size_t i = 0; i < count; ++i)
    n = n + Cross(ToDouble(line.NodePos(i)), ToDouble(line.NodePos((i + 1) % count)));
  return n;
}

// A new line of the outline's class through the positions (not yet in the document).
std::unique_ptr<TLineGL> NewLineLike(const TLineGL& outline, const TVertexList& nodes) {
  std::unique_ptr<TLineGL> line;
  if (outline.Kind == okRect) {
    line = TRectGL::New();
  } else if (outline.Kind == okCircle) {
    auto circle = TCircleGL::New();
    TV3d centre;
    for (const TVertexGL* n : nodes) centre = centre + ToDouble(n->Position());
    centre = centre * (1.0 / double(nodes.size()));
    circle->SetShape(static_cast<const TCircleGL&>(outline).SegmentCount(), ToFloat(centre));
    line = std::move(circle);
  } else {
    line = TLineGL::New();
  }
  for (TVertexGL* n : nodes) line->AddNode(n);
  // A plain line closes once it has its nodes.
  if (outline.Kind == okClosedLine) line->SetKind(okClosedLine);
  return line;
}

// Triangles over the strip between two rows of nodes (node i of `top` above node i of `bottom`),
// wound like the bottom row; the rungs between the rows as node pairs.
void Band(const TVertexList& bottom, const TVertexList& top, bool closed, TVertexList& triangles,
          TVertexList& rungs) {
  const std::size_t n = bottom.size();
  const std::size_t steps = closed ? n : n - 1;
  for (std::size_t i = 0; i < steps; ++i) {
    const std::size_t j = (i + 1) % n;
    triangles.insert(triangles.end(), {bottom[i], bottom[j], top[j]});
    triangles.insert(triangles.end(), {bottom[i], top[j], top[i]});
  }
  for (std::size_t i = 0; i < n; ++i) rungs.insert(rungs.end(), {bottom[i], top[i]});
}

// The region's triangles as its lines wind them (a flipped region stores them reversed), with
// every node replaced by the node above it; false when a corner has none.
bool MappedTriangles(const TContourGL& region, const TPlannedTarget& plan, TVertexList& out) {
  for (std::size_t f = 0; f < region.FaceCount(); ++f) {
    TVertexGL* corner[3];
    for (std::size_t c = 0; c < 3; ++c) {
      const TVertexGL* node = region.Vertex(static_cast<std::size_t>(region.IndexAt(f * 3 + c)));
      const auto found = plan.Above.find(node);
      if (found == plan.Above.end()) return false;
      corner[c] = found->second;
    }
    if (region.IsFlipped()) std::swap(corner[0], corner[2]);
    out.insert(out.end(), {corner[0], corner[1], corner[2]});
  }
  return true;
}

TVertexList MappedSplits(const TContourGL& region, const TPlannedTarget& plan) {
  TVertexList out;
  for (std::size_t p = 0; p < region.SplitPairCount(); ++p) {
    const auto a = plan.Above.find(region.SplitNode(p, 0));
    const auto b = plan.Above.find(region.SplitNode(p, 1));
    if (a != plan.Above.end() && b != plan.Above.end())
      out.insert(out.end(), {a->second, b->second});
  }
  return out;
}

// Nodes above take the vertex colours of the nodes under them.
void CopyVertexColours(TContourGL& region, const TMeshGL& source, const TPlannedTarget& plan) {
  if (region.ColourMode() != cmVertex || source.ColourMode() != cmVertex) return;
  for (const auto& [below, above] : plan.Above)
    if (region.IndexOfVertex(*above) >= 0)
      region.SetVertexColour(*above, source.VertexColourOf(*below));
}

std::unique_ptr<TContourGL> CloneRegion(const TContourGL& source) {
  return std::unique_ptr<TContourGL>(static_cast<TContourGL*>(CloneObject(source).release()));
}

// The side between an outline and its copy, with the attributes of `source`, facing out of the
// solid.
std::unique_ptr<TContourGL> MakeSide(const TContourGL& source, const TPlannedOutline& outline,
                                     const TPlannedTarget& plan, float height) {
  auto side = CloneRegion(source);
  // Wound like the outline, the side faces along e x d for a rising copy; the region's flip bit
  // turns the stored faces round once more.
  const bool outward = (outline.Source->Outward > 0) == (height > 0.0f);
  const bool lineFirst = outward != side->IsFlipped();
  const TLineGL& line = *outline.Source->Line;
  TVertexList triangles, rungs;
  if (lineFirst)
    Band(line.Nodes(), outline.TopNodes, true, triangles, rungs);
  else
    Band(outline.TopNodes, line.Nodes(), true, triangles, rungs);
  TLineList lines = lineFirst ? TLineList{outline.Source->Line, outline.Joined}
                              : TLineList{outline.Joined, outline.Source->Line};
  side->Rebuild(&lines, std::move(triangles), rungs);
  CopyVertexColours(*side, source, plan);
  if (line.Kind == okCircle) side->SetSmooth(true);
  return side;
}

// Step 1: everything that can fail, outside the document.
std::string Plan(TRootGL& root, const std::vector<TExtrudeTarget>& targets, float height,
                 std::vector<TPlannedTarget>& plans) {
  if (height == 0.0f) return kRefuseZeroHeight;
  if (!std::isfinite(height)) return kRefuseBadHeight;
  for (const TExtrudeTarget& target : targets) {
    if (target.Object->OwnerCollection() == nullptr) return kRefuseGone;
    TPlannedTarget plan;
    plan.Target = &target;
    for (const TExtrudeOutline& outline : target.Outlines) {
      if (outline.Line->OwnerCollection() == nullptr ||
          outline.Line->NodeSlots() != outline.Leans.size())
        return kRefuseGone;
      TPlannedOutline planned;
      planned.Source = &outline;
      for (const TV3f& p : outline.TopPositions(target.Direction, height)) {
        if (!Finite(p)) return kRefuseBadHeight;
        planned.Nodes.push_back(std::make_unique<TVertexGL>(p));
        planned.TopNodes.push_back(planned.Nodes.back().get());
      }
      for (std::size_t i = 0; i < planned.TopNodes.size(); ++i)
        plan.Above.emplace(outline.Line->NodeAt(i), planned.TopNodes[i]);
      if (outline.Line->IsClosedKind()) planned.Top = NewLineLike(*outline.Line, planned.TopNodes);
      plan.Outlines.push_back(std::move(planned));
    }
    if (TLineGL* line = target.LineObject(); line != nullptr && line->IsClosedKind()) {
      bool failed = false;
      plan.Bottom = root.Meshes().BuildRegion({line}, &failed);
      if (!plan.Bottom || failed || plan.Bottom->FaceCount() == 0) return kRefuseNoFace;
    }
    plans.push_back(std::move(plan));
  }
  return {};
}

void JoinTopLines(TRootGL& root, TPlannedTarget& plan, TExtrusionResult& result) {
  for (TPlannedOutline& outline : plan.Outlines) {
    if (!outline.Top) continue;
    outline.Joined =
        root.Lines().Add(std::move(outline.Top), root.Nodes(), std::move(outline.Nodes));
    result.TopLines.push_back(outline.Joined);
  }
}

void ExtrudeRegion(TRootGL& root, TPlannedTarget& plan, float height, TExtrusionResult& result) {
  auto& region = *plan.Target->Region();
  TVertexList top;
  MappedTriangles(region, plan, top);
  const TVertexList topSplits = MappedSplits(region, plan);
  TLineList topLines;
  for (const TPlannedOutline& outline : plan.Outlines) topLines.push_back(outline.Joined);
  for (const TPlannedOutline& outline : plan.Outlines)
    result.Sides.push_back(
        static_cast<TContourGL*>(root.Meshes().Add(MakeSide(region, outline, plan, height))));
  const bool rising = height > 0.0f;
  if (region.IsDoubleSided()) {
    // The copy is the top; the region stays as the bottom, both one-sided, each facing out.
    auto copy = CloneRegion(region);
    copy->Rebuild(&topLines, std::move(top), topSplits);
    CopyVertexColours(*copy, region, plan);
    copy->SetDoubleSided(false);
    if (!rising) copy->SetFlip(!copy->IsFlipped());
    region.SetDoubleSided(false);
    if (rising) region.SetFlip(!region.IsFlipped());
    result.Tops.push_back(static_cast<TContourGL*>(root.Meshes().Add(std::move(copy))));
    return;
  }
  // A one-sided region moves up itself.
  std::unordered_map<const TVertexGL*, std::int32_t> colours;
  if (region.ColourMode() == cmVertex)
    for (const auto& [below, above] : plan.Above)
      colours.emplace(above, region.VertexColourOf(*below));
  for (std::size_t i = 0; i < topLines.size(); ++i) region.SetLineAt(i, topLines[i]);
  region.Rebuild(nullptr, std::move(top), topSplits);
  for (const auto& [above, colour] : colours)
    if (region.IndexOfVertex(*above) >= 0) region.SetVertexColour(*above, colour);
  if (!rising) region.SetFlip(!region.IsFlipped());
  result.Tops.push_back(&region);
}

void ExtrudeClosedLine(TRootGL& root, TPlannedTarget& plan, float height,
                       TExtrusionResult& result) {
  TLineGL& line = *plan.Target->LineObject();
  TContourGL& bottom = *plan.Bottom;
  bottom.SetDoubleSided(false);
  TVertexList top;
  MappedTriangles(bottom, plan, top);
  auto side = MakeSide(bottom, plan.Outlines.front(), plan, height);
  auto copy = CloneRegion(bottom);
  TLineList topLines{plan.Outlines.front().Joined};
  copy->Rebuild(&topLines, std::move(top), {});
  // The face is wound like the line: the bottom faces away from the copy, the copy away from
  // the line.
  const bool windsUp = Dot(AreaNormal(line), ToDouble(plan.Target->Direction)) > 0.0;
  const bool up = windsUp == (height > 0.0f);
  bottom.SetFlip(up);
  copy->SetFlip(!up);
  result.Bottoms.push_back(static_cast<TContourGL*>(root.Meshes().Add(std::move(plan.Bottom))));
  result.Sides.push_back(static_cast<TContourGL*>(root.Meshes().Add(std::move(side))));
  result.Tops.push_back(static_cast<TContourGL*>(root.Meshes().Add(std::move(copy))));
}

void ExtrudeOpenLine(TRootGL& root, TPlannedTarget& plan, TExtrusionResult& result) {
  TLineGL& line = *plan.Target->LineObject();
  TPlannedOutline& outline = plan.Outlines.front();
  const TVertexList bottom = line.Nodes();
  TVertexList triangles, rungs;
  Band(bottom, outline.TopNodes, false, triangles, rungs);
  // The outer rungs become the line's own edges once it closes.
  rungs.erase(rungs.end() - 2, rungs.end());
  rungs.erase(rungs.begin(), rungs.begin() + 2);
  for (std::size_t i = outline.Nodes.size(); i-- > 0;) {
    TVertexGL* node = root.Nodes().Add(std::move(outline.Nodes[i]));
    line.AddNode(node);
  }
  line.SetKind(okClosedLine);
  auto wall = TContourGL::New();
  wall->SetSplitPairs(rungs);
  wall->BuildFromTriangles({&line}, triangles);
  result.Bottoms.push_back(static_cast<TContourGL*>(root.Meshes().Add(std::move(wall))));
}

}  // namespace

TExtrusionResult Extrude(TRootGL& root, const std::vector<TExtrudeTarget>& targets, float height) {
  TExtrusionResult result;
  std::vector<TPlannedTarget> plans;
  result.Refusal = Plan(root, targets, height, plans);
  if (!result.Done()) return result;
  // Step 2: nothing below can fail for a reason of the document's.
  for (TPlannedTarget& plan : plans) {
    JoinTopLines(root, plan, result);
    if (plan.Target->Region() != nullptr)
      ExtrudeRegion(root, plan, height, result);
    else if (plan.Target->LineObject()->IsClosedKind())
      ExtrudeClosedLine(root, plan, height, result);
    else
      ExtrudeOpenLine(root, plan, result);
  }
  root.MarkRedraw(rfScene);
  return result;
}

}  // namespace tessane
