// The line order commands: "首节点" makes a selected node the first of its line, "反转线条" turns
// the selected lines round.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;

// First node (last command 18, one undo step): every line, rectangle or circle of the selection
// (or holding a selected node) takes its first selected node at position 1 or later as its first
// node, as the line's own rule allows (closed kinds rotate; an open line only turns round when
// the node is its last). Answers the number of lines looked at with such a node.
std::size_t MakeFirstNode(TRootGL& root);

// Reverse line (last command 19, one undo step): every wholly selected line, rectangle or circle
// reverses its node order (closed kinds keep their first node). Answers the number reversed.
std::size_t ReverseLines(TRootGL& root);

}  // namespace tessane
