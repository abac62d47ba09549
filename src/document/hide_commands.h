// The hide commands: "隐藏选择" hides the selection, "隐藏其余" hides everything but the selection,
// "全部可见" shows everything the hide list holds.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;

// Hide selected (last command 26, one undo step): every wholly selected object above the node
// kind is hidden; a node hides with the hidden lines once all its uses are hidden ones. The
// selection is emptied. Answers the number of objects hidden.
std::size_t HideSelected(TRootGL& root);

// Hide the rest (last command 27, one undo step): the selected composites, line-type objects and
// meshes stay shown with the lines of those meshes and the nodes of all those lines; every other
// line, mesh, composite and node is hidden (a selected node no shown line holds too). Answers the
// number of objects hidden.
std::size_t HideRest(TRootGL& root);

// Show all hidden (last command 28, one undo step): every object of the hide list is shown (a
// line with its nodes), and so is every hidden node that no line holds. Answers the number shown.
std::size_t ShowAllHidden(TRootGL& root);

}  // namespace tessane
