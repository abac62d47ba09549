#include "document/line_edits.h"

#include <unordered_map>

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

bool IsOpenInDocument(const TRootGL& root, const TLineGL* line) {
  return line->Kind == okOpenLine && root.Lines().Holds(*line);
}

// The lines of the list by their end nodes. Entries go stale when a line's ends change or it
// leaves; every lookup checks them again.
class TEndIndex {
 public:
  TEndIndex(TRootGL& root, const std::vector<TLineGL*>& lines) : root_(root) {
    position_.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      position_.emplace(lines[i], i);
      if (IsOpenInDocument(root, lines[i])) Enter(*lines[i]);
    }
  }
  void Enter(TLineGL& line) {
    ends_[line.FirstNode()].push_back(&line);
    if (line.LastNode() != line.FirstNode()) ends_[line.LastNode()].push_back(&line);
  }
  // The open line of the list before `limit` that has `node` as an end; the latest such line.
  TLineGL* Before(const TVertexGL* node, std::size_t limit) const {
    const auto it = ends_.find(node);
    if (it == ends_.end()) return nullptr;
    TLineGL* best = nullptr;
    std::size_t bestAt = 0;
    for (TLineGL* line : it->second) {
      const std::size_t at = position_.at(line);
      if (at >= limit || (best != nullptr && at <= bestAt)) continue;
      if (!IsOpenInDocument(root_, line)) continue;
      if (line->FirstNode() != node && line->LastNode() != node) continue;
      best = line;
      bestAt = at;
    }
    return best;
  }

 private:
  TRootGL& root_;
  std::unordered_map<const TLineGL*, std::size_t> position_;
  std::unordered_map<const TVertexGL*, std::vector<TLineGL*>> ends_;
};

// An open line whose ends are one node drops its last slot and closes (when three nodes remain).
bool CloseIfEndsMeet(TLineGL& line) {
  if (line.NodeSlots() < 2 || line.FirstNode() != line.LastNode()) return false;
  line.DeleteNodeAt(line.NodeSlots() - 1);
  line.SetKind(okClosedLine);
  return true;
}

// Adds `other`'s nodes to `line` where they share an end, without repeating the shared node.
void Absorb(TLineGL& line, const TLineGL& other) {
  const TVertexList nodes = other.Nodes();
  const std::size_t n = nodes.size();
  if (line.LastNode() == nodes.front()) {
    for (std::size_t k = 1; k < n; ++k) line.AddNode(nodes[k]);
  } else if (line.LastNode() == nodes.back()) {
    for (std::size_t k = n - 1; k-- > 0;) line.AddNode(nodes[k]);
  } else if (line.FirstNode() == nodes.back()) {
    for (std::size_t k = 0; k + 1 < n; ++k) line.InsertNode(k, nodes[k]);
  } else {
    // First meets first: the other line, reversed, goes before.
    for (std::size_t k = 1; k < n; ++k) line.InsertNode(0, nodes[k]);
  }
}

}  // namespace

std::size_t JoinOpenLines(TRootGL& root, const std::vector<TLineGL*>& lines) {
  TEndIndex index(root, lines);
  std::size_t absorbed = 0;
  for (std::size_t i = lines.size(); i-- > 0;) {
    TLineGL& line = *lines[i];
    if (!IsOpenInDocument(root, &line)) continue;
    if (CloseIfEndsMeet(line)) continue;
    for (;;) {
      TLineGL* other = index.Before(line.LastNode(), i);
      if (other == nullptr) other = index.Before(line.FirstNode(), i);
      if (other == nullptr) break;
      Absorb(line, *other);
      root.ReplaceEverywhere(*other, {&line});
      root.Lines().Remove(*other);
      ++absorbed;
      if (CloseIfEndsMeet(line)) break;
      index.Enter(line);
    }
  }
  return absorbed;
}

}  // namespace tessane
