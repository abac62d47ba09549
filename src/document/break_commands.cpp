#include "document/break_commands.h"

#include <algorithm>

#include "document/command_step.h"
#include "document/line_edits.h"
#include "document/root.h"

namespace tessane {

namespace {

bool IsWhollySelected(const TPickAbleObject& o) { return (o.SelMode & smWhole) != 0; }

bool IsOpenOrClosed(const TPickAbleObject& o) {
  return o.Kind == okOpenLine || o.Kind == okClosedLine;
}

// The open and closed lines the command looks at: those of the selection, then those that hold a
// selected node (a node picked alone lists its lines only as touching the selection).
TLineList LinesToBreak(const TRootGL& root) {
  TLineList lines;
  for (TPickAbleObject* o : root.Selection())
    if (IsOpenOrClosed(*o)) lines.push_back(static_cast<TLineGL*>(o));
  for (TPickAbleObject* o : root.Selection()) {
    if (o->Kind != okNode || !IsWhollySelected(*o)) continue;
    const TNodeUsers& users = static_cast<TVertexGL*>(o)->Users();
    for (std::uint32_t i = 0; i < users.Count(); ++i) {
      TLineGL* line = users.At(i);
      if (IsOpenOrClosed(*line) && std::find(lines.begin(), lines.end(), line) == lines.end())
        lines.push_back(line);
    }
  }
  return lines;
}

// Breaks one line at its selected nodes, from the last position to the first.
std::size_t BreakLine(TRootGL& root, TLineGL& line) {
  std::size_t breaks = 0;
  for (std::size_t p = line.NodeSlots(); p-- > 0;) {
    TVertexGL* node = line.NodeAt(p);
    if (!IsWhollySelected(*node)) continue;
    if (line.Kind == okClosedLine) {
      line.SetStartNode(node);
      line.SetKind(okOpenLine);
      line.AddNode(NewNodeAt(root, node->Position()));
      ++breaks;
      // The scan starts again from the new last position.
      p = line.NodeSlots();
      continue;
    }
    if (p == 0 || p + 1 >= line.NodeSlots()) continue;
    std::unique_ptr<TLineGL> rest = LineStyledAs(line, okOpenLine);
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    fresh.push_back(std::make_unique<TVertexGL>(node->Position()));
    rest->AddNode(fresh.back().get());
    for (std::size_t k = p + 1; k < line.NodeSlots(); ++k) rest->AddNode(line.NodeAt(k));
    // The new line holds the nodes after the break before the broken line lets them go.
    root.Lines().Add(std::move(rest), root.Nodes(), std::move(fresh));
    while (line.NodeSlots() > p + 1) line.DeleteNodeAt(line.NodeSlots() - 1);
    ++breaks;
  }
  return breaks;
}

}  // namespace

std::size_t BreakLines(TRootGL& root) {
  const TLineList lines = LinesToBreak(root);
  if (lines.empty()) return 0;
  std::size_t breaks = 0;
  const bool done = RunCommandStep(root, TLastCommand::Break, [&] {
    for (TLineGL* line : lines)
      if (root.Lines().Holds(*line)) breaks += BreakLine(root, *line);
  });
  return done ? breaks : 0;
}

std::size_t SplitNodes(TRootGL& root) {
  TVertexList nodes;
  const auto& selection = root.Selection();
  for (std::size_t i = selection.size(); i-- > 0;)
    if (selection[i]->Kind == okNode && IsWhollySelected(*selection[i]) &&
        selection[i]->RefCount > 1)
      nodes.push_back(static_cast<TVertexGL*>(selection[i]));
  if (nodes.empty()) return 0;
  std::size_t made = 0;
  const bool done = RunCommandStep(root, TLastCommand::SplitNode, [&] {
    for (TVertexGL* node : nodes) {
      // Every line but the last to hold the node gets a node of its own for all its slots; the
      // last keeps it (all its slots, when it holds it more than once).
      const TNodeUsers& users = node->Users();
      if (users.Count() == 0) continue;
      TLineGL* last = users.At(users.Count() - 1);
      TLineList others;
      for (std::uint32_t i = 0; i < users.Count(); ++i)
        if (users.At(i) != last &&
            std::find(others.begin(), others.end(), users.At(i)) == others.end())
          others.push_back(users.At(i));
      for (TLineGL* line : others) {
        TVertexGL* own = NewNodeAt(root, node->Position());
        ++made;
        for (std::size_t p = 0; p < line->NodeSlots(); ++p)
          if (line->NodeAt(p) == node) line->SetNode(p, own);
      }
    }
    root.ClearSelection();
  });
  return done ? made : 0;
}

}  // namespace tessane
