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

namespace tessane {

namespace {

constexpr std::uint8_t kWholeModes = smWhole | smComplete | smPart;

// Whether the matrix turns space over (a mirror): its linear part has a negative determinant.
bool TurnsOver(const TM44f& m) {
  const auto& a = m.m;
  const double det = double(a[0][0]) * (double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1]) -
                     double(a[0][1]) * (double(a[1][0]) * a[2][2] - double(a[1][2]) * a[2][0]) +
                     double(a[0][2]) * (double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0]);
  return det < 0.0;
}

}  // namespace

std::size_t AddTransformedCopies(TRootGL& root, const TM44f& matrix, int count) {
  std::vector<TLineGL*> lines;
  std::vector<TContourGL*> regions;
  for (TPickAbleObject* o : root.SelectManager().Selection()) {
    if ((o->SelMode & kWholeModes) == 0) continue;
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
  }
  return added;
}

}  // namespace tessane
