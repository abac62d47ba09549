// The composite collection's own operations: copies of a master, copies following their master,
// and groups whose lists must be compiled again.
#include "scene/solids.h"

namespace tessane {

TGLObjectList TSolidsGL::CopiesOf(const TPickAbleObject& master) const {
  TGLObjectList copies;
  if (master.Kind != okModel && master.Kind != okGroup) return copies;
  ForEach([&](TPickAbleObject& o) {
    const auto* copy = dynamic_cast<const TProxyGL*>(&o);
    if (copy != nullptr && copy->Master() == &master) copies.push_back(&o);
  });
  return copies;
}

void TSolidsGL::CopiesFollowTransform(const TPickAbleObject& master, const TM44f& matrix,
                                      int mode) {
  if (master.RefCount == 0) return;
  bool inverted = false;
  TM44f inverse;
  for (TPickAbleObject* o : CopiesOf(master)) {
    if (!inverted) {
      inverse = InverseAffine(matrix);
      inverted = true;
    }
    static_cast<TProxyGL*>(o)->FollowMaster(inverse, mode);
  }
}

void TSolidsGL::UpdateGroups(bool all) {
  for (std::size_t i = 0; i < groupCount_ && i < Count(); ++i) {
    auto* group = dynamic_cast<TGroupGL*>(Items(i));
    if (group == nullptr || group->RefCount == 0) continue;
    if (all || group->MembersChanged()) group->InvalidateList();
  }
}

}  // namespace tessane
