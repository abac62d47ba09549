#include "document/line_edits.h"

#include <deque>
#include <unordered_map>
#include <utility>

#include "document/root.h"

namespace tessane {

std::unique_ptr<TLineGL> LineStyledAs(const TLineGL& model, std::uint8_t kind) {
  std::unique_ptr<TLineGL> line = TLineGL::New();
  const TObjectName name = line->Name();
  // Assign brings the attributes, the state bits and the model's nodes (a detached line does not
  // count them); the nodes go again.
  line->Assign(model);
  while (line->NodeSlots() > 0) line->DeleteNodeAt(line->NodeSlots() - 1);
  line->SetNameSilently(name);
  line->Kind = kind;
  line->ChangeFlags = 0;
  return line;
}

TVertexGL* NewNodeAt(TRootGL& root, const TV3f& position) {
  return root.Nodes().Add(std::make_unique<TVertexGL>(position));
}

TLineGL* ShapeToClosedLine(TRootGL& root, TLineGL& shape) {
  auto line = std::make_unique<TLineGL>();
  line->Assign(shape);
  line->Kind = okClosedLine;
  line->SetNameSilently(shape.Name());
  TLineGL* added = root.Lines().Add(std::move(line));
  root.ReplaceEverywhere(shape, {added});
  root.Lines().Remove(shape);
  return added;
}

namespace {

// One line of the list while the joins are worked out: its nodes as they will be, whether it
// will close, and whether another line absorbed it.
struct TJoinLine {
  TLineGL* Line = nullptr;
  std::deque<TVertexGL*> Nodes;
  bool Open = false;
  bool Absorbed = false;
  bool Changed = false;
  bool Closes = false;
};

// The open lines of the list by their end nodes. Entries go stale when a line's ends change or it
// is absorbed; every lookup checks them again.
class TEndIndex {
 public:
  explicit TEndIndex(std::vector<TJoinLine>& lines) : lines_(lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Open) Enter(i);
  }
  void Enter(std::size_t i) {
    ends_[lines_[i].Nodes.front()].push_back(i);
    if (lines_[i].Nodes.back() != lines_[i].Nodes.front())
      ends_[lines_[i].Nodes.back()].push_back(i);
  }
  // The latest open line before `limit` that has `node` as an end; `limit` when there is none.
  std::size_t Before(const TVertexGL* node, std::size_t limit) const {
    const auto it = ends_.find(node);
    if (it == ends_.end()) return limit;
    std::size_t best = limit;
    for (std::size_t at : it->second) {
      if (at >= limit || (best != limit && at <= best)) continue;
      const TJoinLine& line = lines_[at];
      if (!line.Open || line.Absorbed) continue;
      if (line.Nodes.front() != node && line.Nodes.back() != node) continue;
      best = at;
    }
    return best;
  }

 private:
  std::vector<TJoinLine>& lines_;
  std::unordered_map<const TVertexGL*, std::vector<std::size_t>> ends_;
};

// An open line whose ends are one node drops its last slot and closes.
bool CloseIfEndsMeet(TJoinLine& line) {
  if (line.Nodes.size() < 2 || line.Nodes.front() != line.Nodes.back()) return false;
  line.Nodes.pop_back();
  line.Closes = true;
  line.Changed = true;
  return true;
}

// Adds `other`'s nodes to `line` where they share an end, without repeating the shared node.
void Absorb(TJoinLine& line, const TJoinLine& other) {
  const std::deque<TVertexGL*>& nodes = other.Nodes;
  const std::size_t n = nodes.size();
  if (line.Nodes.back() == nodes.front()) {
    for (std::size_t k = 1; k < n; ++k) line.Nodes.push_back(nodes[k]);
  } else if (line.Nodes.back() == nodes.back()) {
    for (std::size_t k = n - 1; k-- > 0;) line.Nodes.push_back(nodes[k]);
  } else if (line.Nodes.front() == nodes.back()) {
    for (std::size_t k = n - 1; k-- > 0;) line.Nodes.push_front(nodes[k]);
  } else {
    // First meets first: the other line, reversed, goes before.
    for (std::size_t k = 1; k < n; ++k) line.Nodes.push_front(nodes[k]);
  }
  line.Changed = true;
}

}  // namespace

std::size_t JoinOpenLines(TRootGL& root, const std::vector<TLineGL*>& lines) {
  // Worked out on copies first and applied once per line: a chain of thousands of lines costs by
  // its length, not by its length squared.
  std::vector<TJoinLine> work(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TJoinLine& w = work[i];
    w.Line = lines[i];
    w.Open =
        lines[i]->Kind == okOpenLine && root.Lines().Holds(*lines[i]) && lines[i]->NodeSlots() >= 2;
    if (w.Open) w.Nodes.assign(lines[i]->Nodes().begin(), lines[i]->Nodes().end());
  }
  TEndIndex index(work);
  std::vector<std::pair<std::size_t, std::size_t>> absorbed;  // (absorbed, by)
  for (std::size_t i = work.size(); i-- > 0;) {
    TJoinLine& line = work[i];
    if (!line.Open || line.Absorbed) continue;
    if (CloseIfEndsMeet(line)) continue;
    for (;;) {
      std::size_t other = index.Before(line.Nodes.back(), i);
      if (other == i) other = index.Before(line.Nodes.front(), i);
      if (other == i) break;
      Absorb(line, work[other]);
      work[other].Absorbed = true;
      absorbed.emplace_back(other, i);
      if (CloseIfEndsMeet(line)) break;
      index.Enter(i);
    }
  }
  // The joined lines take their nodes first, so the absorbed ones let none go that stays.
  for (TJoinLine& w : work) {
    if (!w.Changed || w.Absorbed) continue;
    w.Line->ReplaceNodes(TVertexList(w.Nodes.begin(), w.Nodes.end()));
    if (w.Closes) w.Line->SetKind(okClosedLine);
  }
  for (const auto& [gone, by] : absorbed) {
    root.ReplaceEverywhere(*work[gone].Line, {work[by].Line});
    root.Lines().Remove(*work[gone].Line);
  }
  return absorbed.size();
}

}  // namespace tessane
