// Edits of line-type objects that several editing commands share: a new line styled as another,
// a new node at a position, a rectangle or circle turned into a closed line, and the joining of
// open lines that share end nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/vector_types.h"
#include "scene/lines.h"

namespace tessane {

class TRootGL;

// A detached line of `kind` with the colour, width and dash of `model`, its visibility, no nodes
// and a generated name.
std::unique_ptr<TLineGL> LineStyledAs(const TLineGL& model, std::uint8_t kind);

// A new node at `position` in the document's node collection (no line holds it yet).
TVertexGL* NewNodeAt(TRootGL& root, const TV3f& position);

// A rectangle or circle becomes a closed line with its attributes, name and nodes: the line joins
// the document, whatever held the shape (regions) holds the line instead, and the shape leaves.
// Answers the new line.
TLineGL* ShapeToClosedLine(TRootGL& root, TLineGL& shape);

// Joins open lines that share end nodes, walking `lines` from the last to the first: an open line
// whose first and last node are the same loses its last slot and becomes closed; otherwise the
// nearest earlier open line of the list that shares an end node is added to it in the order that
// continues it, leaves the document (what held it holds the joined line instead), and the search
// goes on with the new ends until no earlier line shares one or both ends met (the line closes).
// Lines of the list that are not open lines of the document are passed over. Answers the number
// of lines absorbed.
std::size_t JoinOpenLines(TRootGL& root, const std::vector<TLineGL*>& lines);

}  // namespace tessane
