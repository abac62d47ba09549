// Explode of composites, and the deep copy that turns a copy of a group into a group of its own.
#include <memory>
#include <unordered_map>

#include "geometry/matrices.h"
#include "scene/meshes.h"
#include "scene/object_factory.h"
#include "scene/solids.h"

namespace tessane {

namespace {

// Copies members of a group, placed by `matrix`: nodes shared between copied members stay shared
// within the copy; regions are made again over the copied lines with the attributes of the
// originals.
class TDeepCopy {
 public:
  TDeepCopy(TSceneContext& scene, const TM44f& matrix)
      : nodes_(static_cast<TPointsGl&>(*scene.CollectionOf(TSceneSection::Nodes))),
        lines_(static_cast<TLinesGL&>(*scene.CollectionOf(TSceneSection::Lines))),
        meshes_(static_cast<TMeshsGL&>(*scene.CollectionOf(TSceneSection::Meshes))),
        solids_(static_cast<TSolidsGL&>(*scene.CollectionOf(TSceneSection::Composites))),
        matrix_(matrix),
        turnsOver_(TurnsOver(matrix)) {}

  TGroupGL* CopyGroup(const TGroupGL& group, int depth) {
    if (depth > 64) return nullptr;
    TGLObjectList members;
    // Line-type members first, so regions find their lines copied.
    for (TPickAbleObject* m : group.Members())
      if (IsLineKind(m->Kind))
        if (TPickAbleObject* c = CopyLine(*m)) members.push_back(c);
    for (TPickAbleObject* m : group.Members()) {
      if (IsLineKind(m->Kind)) continue;
      TPickAbleObject* c = nullptr;
      if (m->Kind == okNode)
        c = NodeCopy(static_cast<TVertexGL*>(m), nullptr);
      else if (m->Kind == okRegion)
        c = CopyRegion(static_cast<TContourGL&>(*m), members);
      else if (m->Kind == okGroup)
        c = CopyGroup(static_cast<TGroupGL&>(*m), depth + 1);
      else if (m->Kind == okModel || m->Kind == okCopy || m->Kind == okBoard)
        c = CopyPlaced(static_cast<TSolidGL&>(*m));
      // (sweeps and legends are copied with their own classes)
      if (c != nullptr) members.push_back(c);
    }
    if (members.empty()) return nullptr;
    auto copy = TGroupGL::New();
    copy->Pickable = group.Pickable;
    copy->SetMembers(std::move(members));
    return static_cast<TGroupGL*>(solids_.Add(std::move(copy)));
  }

 private:
  // The copy of a node: made (and joining the document with the line that brings it) on first
  // use. `fresh` collects nodes made for a line; a node asked for alone joins at once.
  TVertexGL* NodeCopy(TVertexGL* node, std::vector<std::unique_ptr<TVertexGL>>* fresh) {
    TVertexGL*& mapped = nodeCopies_[node];
    if (mapped != nullptr) return mapped;
    auto made = std::make_unique<TVertexGL>(TransformPoint(node->Position(), matrix_));
    mapped = made.get();
    if (fresh != nullptr)
      fresh->push_back(std::move(made));
    else
      nodes_.Add(std::move(made));
    return mapped;
  }

  TLineGL* CopyLine(TPickAbleObject& object) {
    auto* line = dynamic_cast<TLineGL*>(&object);
    if (line == nullptr || !IsPlainLineKind(line->Kind)) return nullptr;
    if (TLineGL* done = lineCopies_[line]) return done;
    std::unique_ptr<TPickAbleObject> clone = CloneObject(*line);
    auto* copy = dynamic_cast<TLineGL*>(clone.get());
    if (copy == nullptr) return nullptr;
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    for (std::size_t i = 0; i < copy->NodeSlots(); ++i)
      copy->SetNode(i, NodeCopy(line->NodeAt(i), &fresh));
    if (auto* circle = dynamic_cast<TCircleGL*>(copy)) circle->RecomputeCentre();
    clone.release();
    TLineGL* added = lines_.Add(std::unique_ptr<TLineGL>(copy), nodes_, std::move(fresh));
    lineCopies_[line] = added;
    return added;
  }

  TPickAbleObject* CopyRegion(const TContourGL& region, TGLObjectList& members) {
    TLineList over;
    for (std::size_t i = 0; i < region.LineCount(); ++i) {
      TLineGL* line = region.Line(i);
      const bool known = lineCopies_.count(line) != 0;
      TLineGL* copy = CopyLine(*line);
      if (copy == nullptr) return nullptr;
      // An outline that was not a member itself joins the new group with its region.
      if (!known) members.push_back(copy);
      over.push_back(copy);
    }
    std::unique_ptr<TContourGL> copy = meshes_.BuildRegion(over);
    if (!copy) return nullptr;
    copy->SetNameSilently(region.Name());
    copy->StateBits = region.StateBits;
    if (region.ColourMode() == cmSingle) copy->SetColour(region.Colour());
    copy->SetTransparency(region.Transparency());
    copy->SetSelfIllum(region.SelfIllum());
    copy->SetSmooth(region.IsSmooth());
    copy->SetDoubleSided(region.IsDoubleSided());
    copy->SetShading(region.HasShading());
    // A mirrored copy winds the other way: its faces turn over with the flip bit.
    copy->SetFlip(region.IsFlipped() != turnsOver_);
    return meshes_.Add(std::move(copy));
  }

  TPickAbleObject* CopyPlaced(const TSolidGL& solid) {
    std::unique_ptr<TPickAbleObject> clone = CloneObject(solid);
    auto* copy = dynamic_cast<TSolidGL*>(clone.get());
    if (copy == nullptr) return nullptr;
    copy->SetMatrix(solid.GetMatrix() * matrix_);
    if (turnsOver_) {
      if (auto* model = dynamic_cast<TGhostGL*>(copy)) model->Mirrored ^= 1;
      if (copy->Kind == okCopy) copy->RefCount ^= kCopyMirrored;
    }
    return solids_.Add(std::move(clone));
  }

  TPointsGl& nodes_;
  TLinesGL& lines_;
  TMeshsGL& meshes_;
  TSolidsGL& solids_;
  TM44f matrix_;
  bool turnsOver_;
  std::unordered_map<const TVertexGL*, TVertexGL*> nodeCopies_;
  std::unordered_map<const TLineGL*, TLineGL*> lineCopies_;
};

bool ExplodeCopy(TSceneContext& scene, TProxyGL& copy) {
  auto& solids = static_cast<TSolidsGL&>(*scene.CollectionOf(TSceneSection::Composites));
  TSolidGL* master = copy.Master();
  if (master == nullptr) return false;
  if (master->Kind == okModel) {
    std::unique_ptr<TPickAbleObject> clone = CloneObject(*master);
    auto& model = static_cast<TGhostGL&>(*clone);
    model.Matrix = model.Matrix * copy.Matrix;
    if (copy.Mirrored()) model.Mirrored ^= 1;
    if (copy.Renormalises()) model.NeedsNormalize = 1;
    solids.Add(std::move(clone));
  } else {
    TDeepCopy(scene, copy.Matrix).CopyGroup(static_cast<TGroupGL&>(*master), 0);
  }
  solids.Remove(copy);
  return true;
}

}  // namespace

bool ExplodeComposite(TSceneContext& scene, TPickAbleObject& object) {
  auto* solids = dynamic_cast<TSolidsGL*>(scene.CollectionOf(TSceneSection::Composites));
  if (solids == nullptr || !solids->Holds(object)) return false;
  if (object.Kind == okCopy) return ExplodeCopy(scene, static_cast<TProxyGL&>(object));
  if (object.Kind != okGroup) return false;
  // The group's copies are not lost with it: each becomes a group of its own geometry.
  for (TPickAbleObject* copy : solids->CopiesOf(object))
    ExplodeCopy(scene, static_cast<TProxyGL&>(*copy));
  solids->RemoveKeepingMembers(object);
  return true;
}

}  // namespace tessane
