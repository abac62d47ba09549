// The break commands: "打断" breaks lines at their selected nodes, "打散" gives every line that
// shares a selected node a node of its own.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;

// Break (last command 15, one undo step): every open or closed line holding a selected node is
// broken there. A closed line opens at the node: it starts there and ends at a new node in the
// same place. An open line broken at an inner node keeps the nodes up to it; a new open line with
// its style starts at a new node in the same place and takes the nodes after it. The ends of an
// open line are not broken. Answers the number of breaks made (0: nothing happened).
std::size_t BreakLines(TRootGL& root);

// Split node (last command 16, one undo step): every selected node that more than one line slot
// holds (from the last selected) is replaced, line by line, by a new node in the same place until
// only the last line holds it. The selection is emptied. Answers the number of new nodes.
std::size_t SplitNodes(TRootGL& root);

}  // namespace tessane
