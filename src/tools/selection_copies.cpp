#include "tools/selection_copies.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/root.h"
#include "geometry/matrices.h"
#include "input/select_manager.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/object_factory.h"
#include "scene/solids.h"

namespace tessane {

namespace {

constexpr std::uint8_t kWholeModes = smWhole | smComplete | smPart;

// A copy of a selected composite, placed by `step`: a group or a model gets a copy showing it, a
// copy a new copy of the same master, a billboard a clone.
std::unique_ptr<TPickAbleObject> PlacedCopy(TPickAbleObject& object, const TM44f& step) {
  if (object.Kind == okBoard) {
    std::unique_ptr<TPickAbleObject> clone = CloneObject(object);
    auto& board = static_cast<TBoardGL&>(*clone);
    board.Placement = board.Placement * step;
    return clone;
  }
  auto copy = TProxyGL::New();
  copy->SetMaster(&object);
  if (copy->Master() == nullptr) return nullptr;
  copy->Matrix = object.Kind == okCopy ? copy->Matrix * step : step;
  if (TurnsOver(step)) copy->RefCount ^= kCopyMirrored;
  return copy;
}

}  // namespace

std::size_t AddTransformedCopies(TRootGL& root, const TM44f& matrix, int count) {
  std::vector<TLineGL*> lines;
  std::vector<TContourGL*> regions;
  std::vector<TPickAbleObject*> composites;
  for (TPickAbleObject* o : root.SelectManager().Selection()) {
    // Members of a selected group come along with it (as a copy of the group).
    if ((o->SelMode & kWholeModes) == 0 || o->IsGrouped()) continue;
    if (o->Section() == TSceneSection::Composites) {
      if ((o->SelMode & smWhole) != 0) composites.push_back(o);
      continue;
    }
    if (IsLineKind(o->Kind))
      lines.push_back(static_cast<TLineGL*>(o));
    else if (o->Kind == okRegion)
      if (auto* region = dynamic_cast<TContourGL*>(o)) regions.push_back(region);
  }
  std::size_t added = 0;
  TM44f step = matrix;
  for (int k = 1; k <= count; ++k, step = step * matrix) {
    std::unordered_map<const TVertexGL*, TVertexGL*> nodeCopies;
    std::unordered_map<const TLineGL*, TLineGL*> lineCopies;
    for (TLineGL* line : lines) {
      std::unique_ptr<TPickAbleObject> clone = CloneObject(*line);
      auto* copy = dynamic_cast<TLineGL*>(clone.get());
      if (copy == nullptr) continue;
      std::vector<std::unique_ptr<TVertexGL>> fresh;
      for (std::size_t i = 0; i < copy->NodeSlots(); ++i) {
        const TVertexGL* node = line->NodeAt(i);
        TVertexGL*& mapped = nodeCopies[node];
        if (mapped == nullptr) {
          fresh.push_back(std::make_unique<TVertexGL>(TransformPoint(node->Position(), step)));
          mapped = fresh.back().get();
        }
        copy->SetNode(i, mapped);
      }
      if (auto* circle = dynamic_cast<TCircleGL*>(copy)) circle->RecomputeCentre();
      clone.release();
      lineCopies[line] =
          root.Lines().Add(std::unique_ptr<TLineGL>(copy), root.Nodes(), std::move(fresh));
      ++added;
    }
    for (TContourGL* region : regions) {
      TLineList over;
      for (std::size_t i = 0; i < region->LineCount(); ++i) {
        const auto found = lineCopies.find(region->Line(i));
        if (found == lineCopies.end()) break;
        over.push_back(found->second);
      }
      if (over.size() != region->LineCount() || over.empty()) continue;
      TContourGL* copy = root.Meshes().MakeRegion(over);
      if (copy == nullptr) continue;
      // The copy faces the way the original faces: a mirrored outline winds the other way, so
      // its faces are turned over with the flip bit.
      copy->SetFlip(region->IsFlipped() != TurnsOver(step));
      ++added;
    }
    for (TPickAbleObject* composite : composites) {
      std::unique_ptr<TPickAbleObject> copy = PlacedCopy(*composite, step);
      if (!copy) continue;
      root.Solids().Add(std::move(copy));
      ++added;
    }
  }
  return added;
}

}  // namespace tessane
