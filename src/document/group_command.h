// "组合": the selected objects become the members of a new group.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;
class TGroupGL;

// The status-bar text when nothing selected can be grouped.
inline constexpr const char* kNothingToGroupText = "请先选择要组合的对象";

// Group (last command 31, one undo step): the wholly selected objects that are not members of a
// group already (nodes excepted: they go with their lines) become the members of a new group
// named "组" + 0..999, which joins the document and the selection. Null, with a notice, when
// nothing selected can be grouped.
TGroupGL* GroupSelection(TRootGL& root);

// Whether the selection holds something GroupSelection takes (the command's enabling rule).
bool SelectionGroupable(const TRootGL& root);

}  // namespace tessane
