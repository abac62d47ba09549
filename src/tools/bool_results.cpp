#include "tools/bool_results.h"

#include <memory>

#include "document/root.h"

namespace tessane {

namespace {

// The Newell normal of an outline (not normalised).
TV3d OutlineNormal(const TVertexList& nodes) {
  TV3d n{0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TV3d p = ToDouble(nodes[i]->Position());
    const TV3d q = ToDouble(nodes[(i + 1) % nodes.size()]->Position());
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
  }
  return n;
}

}  // namespace

TBoolStep ApplyBoolStep(TRootGL& root, TBaseBool& engine, TLineGL& a, std::vector<TLineGL*>& made) {
  made.clear();
  const TBoolOutcome outcome = engine.Run();
  if (outcome != TBoolOutcome::Done) {
    engine.FreeUnusedNodes();
    return outcome == TBoolOutcome::Apart ? TBoolStep::Apart : TBoolStep::Failed;
  }
  // Only the outline that is A itself is dropped: a single result that differs from A is the
  // answer and must stay.
  const std::size_t same = engine.ResultSameAsA();
  const TV3d aNormal = OutlineNormal(a.Nodes());
  std::vector<TPickAbleObject*> holes;
  for (std::size_t r = engine.Results.size(); r-- > 0;) {
    if (r == same) continue;
    const TVertexList& outline = engine.Results[r];
    if (outline.size() < 3) continue;
    std::unique_ptr<TLineGL> line = TLineGL::New();
    line->SetNameSilently(a.Name());
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    for (TVertexGL* node : outline) {
      if (std::unique_ptr<TVertexGL> owned = engine.TakeNewNode(node))
        fresh.push_back(std::move(owned));
      line->AddNode(node);
    }
    line->SetKind(okClosedLine);
    TLineGL* added = root.Lines().Add(std::move(line), root.Nodes(), std::move(fresh));
    made.push_back(added);
    // An outline wound against A is a hole the answer leaves inside another outline.
    if (Dot(OutlineNormal(added->Nodes()), aNormal) < 0.0) holes.push_back(added);
  }
  engine.FreeUnusedNodes();
  if (made.empty()) return TBoolStep::Empty;
  // Regions over A: the line made last takes A's place, the holes join as further contours
  // (other pieces of a split are outlines of their own, not holes of the region).
  if (a.RefCount > 0) {
    std::vector<TPickAbleObject*> with{made.back()};
    for (TPickAbleObject* hole : holes)
      if (hole != made.back()) with.push_back(hole);
    root.ReplaceEverywhere(a, with);
  }
  root.Lines().Remove(a);
  return TBoolStep::Replaced;
}

std::string BoolStepNotice(TBoolStep step) {
  switch (step) {
    case TBoolStep::Apart:
      return "两个对象没有相交，集合运算未执行";
    case TBoolStep::Empty:
      return "集合运算结果为空，对象保持不变";
    case TBoolStep::Failed:
      return "集合运算失败，对象保持不变";
    default:
      return {};
  }
}

}  // namespace tessane
