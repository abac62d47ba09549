// What the hide box on the tool bar shows of the hide list: its title and, after the next paint
// reorganises it, the hidden objects grouped by kind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "document/root.h"

namespace tessane {

// "无隐藏" when nothing is hidden, otherwise "隐藏(n)".
std::string HideBoxTitle(std::size_t count);

// The drop-down entries: empty slots left out, objects ordered by kind code (in their list order
// within a kind), a null entry as the separator between two kinds.
std::vector<TPickAbleObject*> HideBoxEntries(const THideList& list);

}  // namespace tessane
