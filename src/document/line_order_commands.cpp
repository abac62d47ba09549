/*
 * Collects the lines a command works on from the selection and applies the change to each inside
 * one RunCommandStep call, so each command is one undo step. MakeFirstNode takes the plain lines
 * selected themselves and the lines that hold a wholly selected node, each kept once; ReverseLines
 * takes only wholly selected plain lines.
 */
#include "document/line_order_commands.h"

#include <algorithm>

#include "document/command_step.h"
#include "document/root.h"

namespace tessane {

namespace {

// The first wholly selected node of the line at position 1 or later; null when none.
TVertexGL* SelectedNodeAfterFirst(const TLineGL& line) {
  // Starts at position 1, so a line whose only wholly selected node is already its first is not a
  // candidate.
  for (std::size_t p = 1; p < line.NodeSlots(); ++p)
    if ((line.NodeAt(p)->SelMode & smWhole) != 0) return line.NodeAt(p);
  return nullptr;
}

TLineList LinesWithFirstCandidate(const TRootGL& root) {
  TLineList lines;
  auto consider = [&](TPickAbleObject* o) {
    if (!IsPlainLineKind(o->Kind)) return;
    auto* line = static_cast<TLineGL*>(o);
    // A line can be met several times, when it is selected itself and also holds selected nodes,
    // or when it holds two selected nodes; the search keeps only its first entry.
    if (SelectedNodeAfterFirst(*line) != nullptr &&
        std::find(lines.begin(), lines.end(), line) == lines.end())
      lines.push_back(line);
  };
  for (TPickAbleObject* o : root.Selection()) consider(o);
  for (TPickAbleObject* o : root.Selection()) {
    if (o->Kind != okNode || (o->SelMode & smWhole) == 0) continue;
    const TNodeUsers& users = static_cast<TVertexGL*>(o)->Users();
    for (std::uint32_t i = 0; i < users.Count(); ++i) consider(users.At(i));
  }
  return lines;
}

}  // namespace

std::size_t MakeFirstNode(TRootGL& root) {
  const TLineList lines = LinesWithFirstCandidate(root);
  if (lines.empty()) return 0;
  RunCommandStep(root, TLastCommand::FirstNode, [&] {
    for (TLineGL* line : lines) line->SetStartNode(SelectedNodeAfterFirst(*line));
  });
  return lines.size();
}

std::size_t ReverseLines(TRootGL& root) {
  TLineList lines;
  for (TPickAbleObject* o : root.Selection())
    if (IsPlainLineKind(o->Kind) && (o->SelMode & smWhole) != 0)
      lines.push_back(static_cast<TLineGL*>(o));
  if (lines.empty()) return 0;
  RunCommandStep(root, TLastCommand::ReverseLine, [&] {
    for (TLineGL* line : lines) line->ReverseLine();
  });
  return lines.size();
}

}  // namespace tessane
