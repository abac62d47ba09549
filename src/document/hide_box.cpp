/*
 * Builds the hide box's title and its drop-down entries from the hide list.
 */
#include "document/hide_box.h"

#include <algorithm>

namespace tessane {

std::string HideBoxTitle(std::size_t count) {
  if (count == 0) return "无隐藏";
  return "隐藏(" + std::to_string(count) + ")";
}

std::vector<TPickAbleObject*> HideBoxEntries(const THideList& list) {
  std::vector<TPickAbleObject*> objects;
  for (TPickAbleObject* o : list.Slots())
    if (o != nullptr) objects.push_back(o);
  // The stable sort keeps list order within one kind code.
  std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
    return KindCode(a->Kind) < KindCode(b->Kind);
  });
  std::vector<TPickAbleObject*> entries;
  // Room for every object plus one separator per object.
  entries.reserve(objects.size() * 2);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // A null separator goes in only where the kind code changes, so codes 2, 2, 5 give a, b, null,
    // c.
    if (i > 0 && KindCode(objects[i]->Kind) != KindCode(objects[i - 1]->Kind))
      entries.push_back(nullptr);
    entries.push_back(objects[i]);
  }
  return entries;
}

}  // namespace tessane
