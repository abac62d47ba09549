// The weld commands: "焊接选择" merges the selected nodes into one and joins the lines that then
// share ends; "自动焊接" merges every pair of nodes of the document closer than a threshold, cleans
// the lines up (repeated nodes, spikes, duplicate and contained lines) and joins them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tessane {

class TRootGL;

// Weld selection (last command 20, one undo step): the node selected last is the keeper; it moves
// to the average of the selected nodes and takes the place of the others in every line (an
// occurrence next to the keeper goes instead); open lines that then share end nodes join, and
// rectangles and circles that share a node become closed lines. The selection is emptied.
// Answers false, doing nothing, with fewer than 2 selected nodes (or when the command failed and
// was taken back).
bool WeldSelection(TRootGL& root);

// The threshold typed into the dialog "焊接阈值": a number of millimetres greater than 0, in
// metres; none for any other text.
std::optional<double> WeldThresholdOf(std::string_view text);

// What auto-weld did.
struct TAutoWeldResult {
  std::size_t NodesMerged = 0;   // nodes that took a keeper's place and left
  std::size_t LinesDropped = 0;  // degenerate, duplicate or contained lines that went
  std::size_t LinesJoined = 0;   // open lines absorbed into others
  std::size_t ShapesOpened = 0;  // rectangles and circles become closed lines
};

// Auto-weld over the whole document (last command 21, one undo step, a long operation with
// progress): `threshold` in metres, greater than 0 (otherwise nothing happens). A line dropped as
// a duplicate or as contained in another hands its place in regions to the line kept. The
// selection is emptied. None when nothing was done.
std::optional<TAutoWeldResult> AutoWeld(TRootGL& root, double threshold);

}  // namespace tessane
