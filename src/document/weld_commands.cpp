#include "document/weld_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/command_step.h"
#include "document/line_edits.h"
#include "document/long_operation.h"
#include "document/root.h"
#include "geometry/text_forms.h"

namespace tessane {

namespace {

bool IsShape(const TLineGL& line) { return line.Kind == okRect || line.Kind == okCircle; }

// The lines that hold the node, each once, the latest user first.
TLineList HoldersOf(const TVertexGL& node) {
  TLineList lines;
  const TNodeUsers& users = node.Users();
  for (std::uint32_t i = users.Count(); i-- > 0;) {
    TLineGL* line = users.At(i);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  return lines;
}

// The keeper takes the node's place in every line that holds it; an occurrence next to the keeper
// goes instead (a rectangle or circle that would lose a corner becomes a closed line first, so it
// is not lost whole). Stops once the node has left the document.
void WeldInto(TRootGL& root, TVertexGL& node, TVertexGL& keeper) {
  for (TLineGL* line : HoldersOf(node)) {
    if (node.RefCount == 0) return;
    if (!root.Lines().Holds(*line)) continue;
    for (std::size_t p = line->NodeSlots(); p-- > 0;) {
      if (p >= line->NodeSlots() || line->NodeAt(p) != &node) continue;
      const auto at = static_cast<std::ptrdiff_t>(p);
      if (line->NextNode(at) == &keeper || line->PrevNode(at) == &keeper) {
        if (IsShape(*line)) line = ShapeToClosedLine(root, *line);
        line->DeleteNodeAt(p);
        if (!root.Lines().Holds(*line)) break;
      } else {
        // A line that went may have taken the keeper's last use with it: it comes back.
        if (!root.Nodes().Holds(keeper)) keeper.SetCollection(&root.Nodes());
        line->SetNode(p, &keeper);
      }
      if (node.RefCount == 0) return;
    }
  }
}

bool SharesANode(const TLineGL& line) {
  return std::any_of(line.Nodes().begin(), line.Nodes().end(),
                     [](const TVertexGL* n) { return n->RefCount > 1; });
}

// Every rectangle and circle of the list still in the document that shares a node becomes a
// closed line.
std::size_t OpenSharedShapes(TRootGL& root, const TLineList& lines) {
  std::size_t opened = 0;
  for (TLineGL* line : lines)
    if (IsShape(*line) && root.Lines().Holds(*line) && SharesANode(*line)) {
      ShapeToClosedLine(root, *line);
      ++opened;
    }
  return opened;
}

// ---- auto-weld: merging nodes closer than the threshold ----

// The cells of a grid whose side is the threshold: two nodes closer than it lie in the same or
// neighbouring cells.
struct TCell {
  std::int64_t x, y, z;
  friend bool operator==(const TCell&, const TCell&) = default;
};
struct TCellHash {
  std::size_t operator()(const TCell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

std::int64_t CellOf(float value, double side) {
  const double c = std::floor(static_cast<double>(value) / side);
  // Far-off or broken coordinates share the outermost cells (no overflow).
  if (!(c > -4.0e18)) return std::int64_t{-4000000000000000000};
  if (!(c < 4.0e18)) return std::int64_t{4000000000000000000};
  return static_cast<std::int64_t>(c);
}

double Distance2(const TV3f& a, const TV3f& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Every gathered node's slots hold the keeper instead, until the node has left the document.
void ReplaceEverywhereBy(TRootGL& root, TVertexGL& node, TVertexGL& keeper) {
  while (node.RefCount > 0 && node.Users().Count() > 0) {
    TLineGL* line = node.Users().At(node.Users().Count() - 1);
    bool replaced = false;
    for (std::size_t p = line->NodeSlots(); p-- > 0;)
      if (line->NodeAt(p) == &node) {
        line->SetNode(p, &keeper);
        replaced = true;
      }
    if (!replaced) break;
  }
  (void)root;
}

// Each node in collection order gathers the later nodes closer than the threshold, which then
// give their places to it. The grid holds only nodes not yet visited, so every node is looked at
// a bounded number of times on ordinary drawings.
std::size_t MergeCloseNodes(TRootGL& root, double threshold, TLongOperation& progress) {
  const std::size_t count = root.Nodes().Count();
  std::vector<TVertexGL*> nodes(count);
  for (std::size_t i = 0; i < count; ++i) nodes[i] = root.Nodes().Items(i);
  auto cellOf = [&](const TV3f& p) {
    return TCell{CellOf(p.x, threshold), CellOf(p.y, threshold), CellOf(p.z, threshold)};
  };
  std::unordered_map<TCell, std::vector<std::uint32_t>, TCellHash> cells;
  cells.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    cells[cellOf(nodes[i]->Position())].push_back(static_cast<std::uint32_t>(i));

  const double limit = threshold * threshold;
  std::vector<bool> gathered(count, false);
  std::vector<std::uint32_t> near;
  std::size_t merged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    progress.Report(i, count);
    // A gathered node left the grid when it was gathered.
    if (gathered[i]) continue;
    const TV3f at = nodes[i]->Position();
    const TCell home = cellOf(at);
    // The node leaves the grid: later keepers look only at later nodes.
    std::vector<std::uint32_t>& own = cells[home];
    own.erase(std::find(own.begin(), own.end(), static_cast<std::uint32_t>(i)));
    near.clear();
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells.find({home.x + dx, home.y + dy, home.z + dz});
          if (it == cells.end()) continue;
          std::vector<std::uint32_t>& cell = it->second;
          for (std::size_t k = cell.size(); k-- > 0;) {
            const std::uint32_t j = cell[k];
            if (Distance2(nodes[j]->Position(), at) >= limit) continue;
            near.push_back(j);
            gathered[j] = true;
            cell[k] = cell.back();
            cell.pop_back();
          }
        }
    std::sort(near.begin(), near.end());
    for (std::uint32_t j : near) {
      ReplaceEverywhereBy(root, *nodes[j], *nodes[i]);
      ++merged;
    }
  }
  return merged;
}

// ---- auto-weld: line clean-up ----

// The nodes of an open or closed line without repeated neighbours and without spikes (a node
// whose neighbours are one node), as repeated removal leaves them. A closed line keeps at least
// two nodes this way (it becomes open), rather than losing its last segment.
TVertexList Reduced(const TLineGL& line) {
  TVertexList s;
  s.reserve(line.NodeSlots());
  for (TVertexGL* x : line.Nodes()) {
    if (!s.empty() && s.back() == x) continue;
    if (s.size() >= 2 && s[s.size() - 2] == x) {
      s.pop_back();
      continue;
    }
    s.push_back(x);
  }
  if (line.Kind != okClosedLine) return s;
  for (bool changed = true; changed && s.size() >= 2;) {
    changed = false;
    if (s.front() == s.back()) {
      s.pop_back();
      changed = true;
    } else if (s.size() >= 3 && s[s.size() - 2] == s.front()) {
      s.pop_back();
      changed = true;
    } else if (s.size() >= 3 && s[1] == s.back()) {
      s.erase(s.begin());
      changed = true;
    }
  }
  return s;
}

std::size_t RemoveSpikes(TRootGL& root, TLongOperation& progress) {
  std::vector<TLineGL*> lines;
  root.Lines().ForEach([&](TPickAbleObject& o) {
    if (o.Kind == okOpenLine || o.Kind == okClosedLine) lines.push_back(static_cast<TLineGL*>(&o));
  });
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    progress.Report(i, lines.size(), 0, 20);
    TLineGL& line = *lines[i];
    const TVertexList kept = Reduced(line);
    if (kept.size() == line.NodeSlots()) continue;
    if (kept.size() < 2) {
      root.Lines().Remove(line);
      ++dropped;
      continue;
    }
    line.ReplaceNodes(kept);
    if (kept.size() < 3) line.SetKind(okOpenLine);
  }
  return dropped;
}

using TSegmentKey = std::uint64_t;

TSegmentKey SegmentKey(const TVertexGL* a, const TVertexGL* b) {
  std::uint64_t s = a->Serial(), t = b->Serial();
  if (s > t) std::swap(s, t);
  return (s << 32) | t;
}

// The line's segments, the closing one too on closed kinds, sorted and each once.
std::vector<TSegmentKey> SegmentsOf(const TLineGL& line) {
  std::vector<TSegmentKey> keys;
  const std::size_t n = line.NodeSlots();
  for (std::size_t k = 0; k + 1 < n; ++k)
    keys.push_back(SegmentKey(line.NodeAt(k), line.NodeAt(k + 1)));
  if (line.IsClosedKind() && n > 2) keys.push_back(SegmentKey(line.NodeAt(n - 1), line.NodeAt(0)));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Lines whose segments all lie in another line's segments go; of two lines with the same
// segments, the one fewer regions use goes (the later one on a tie). The line that stays takes
// the place of the one that goes wherever that was held, so no region loses its outline. Only
// lines that share a segment are ever compared.
std::size_t DropDuplicateLines(TRootGL& root, TLongOperation& progress) {
  std::vector<TLineGL*> lines;
  root.Lines().ForEach([&](TPickAbleObject& o) {
    if (IsPlainLineKind(o.Kind)) lines.push_back(static_cast<TLineGL*>(&o));
  });
  const std::size_t n = lines.size();
  std::vector<std::vector<TSegmentKey>> segments(n);
  std::unordered_map<TSegmentKey, std::vector<std::uint32_t>> holders;
  holders.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    segments[i] = SegmentsOf(*lines[i]);
    for (TSegmentKey key : segments[i]) holders[key].push_back(static_cast<std::uint32_t>(i));
  }
  std::vector<bool> dropped(n, false);
  std::size_t count = 0;
  auto drop = [&](std::size_t loser, std::size_t winner) {
    dropped[loser] = true;
    root.ReplaceEverywhere(*lines[loser], {lines[winner]});
    root.Lines().Remove(*lines[loser]);
    ++count;
  };
  for (std::size_t i = n; i-- > 0;) {
    progress.Report(n - 1 - i, n, 20, 100);
    if (dropped[i] || segments[i].empty()) continue;
    // A line holding all of i's segments holds its rarest one.
    const std::vector<std::uint32_t>* rarest = nullptr;
    for (TSegmentKey key : segments[i]) {
      const std::vector<std::uint32_t>& list = holders[key];
      if (rarest == nullptr || list.size() < rarest->size()) rarest = &list;
    }
    for (std::uint32_t j : *rarest) {
      if (j == i || dropped[j]) continue;
      if (!std::includes(segments[j].begin(), segments[j].end(), segments[i].begin(),
                         segments[i].end()))
        continue;
      std::size_t loser = i;
      if (segments[j].size() == segments[i].size()) {
        const auto ri = lines[i]->RefCount, rj = lines[j]->RefCount;
        loser = ri < rj ? i : rj < ri ? j : std::max<std::size_t>(i, j);
      }
      drop(loser, loser == i ? j : i);
      if (loser == i) break;
    }
  }
  return count;
}

TLineList LinesOfKinds(const TRootGL& root, std::uint8_t from, std::uint8_t to) {
  TLineList lines;
  root.Lines().ForEach([&](TPickAbleObject& o) {
    if (o.Kind >= from && o.Kind <= to) lines.push_back(static_cast<TLineGL*>(&o));
  });
  return lines;
}

}  // namespace

bool WeldSelection(TRootGL& root) {
  const auto& selection = root.Selection();
  TVertexList nodes;
  for (std::size_t i = selection.size(); i-- > 0;)
    if (selection[i]->Kind == okNode && (selection[i]->SelMode & smWhole) != 0)
      nodes.push_back(static_cast<TVertexGL*>(selection[i]));
  if (nodes.size() < 2) return false;
  TLineList lines;
  for (TPickAbleObject* o : selection)
    if (IsLineKind(o->Kind)) lines.push_back(static_cast<TLineGL*>(o));

  return RunCommandStep(root, TLastCommand::WeldSelection, [&] {
    TVertexGL& keeper = *nodes.front();
    TV3d sum{};
    for (const TVertexGL* n : nodes) sum = sum + ToDouble(n->Position());
    keeper.SetPosition(ToFloat(sum * (1.0 / static_cast<double>(nodes.size()))));
    for (std::size_t k = 1; k < nodes.size(); ++k)
      if (root.Nodes().Holds(*nodes[k])) WeldInto(root, *nodes[k], keeper);
    // The lines that now hold the keeper take part even when the selection did not list them.
    for (TLineGL* line : HoldersOf(keeper))
      if (std::find(lines.begin(), lines.end(), line) == lines.end())
        lines.insert(lines.begin(), line);
    TLineList present;
    for (TLineGL* line : lines)
      if (root.Lines().Holds(*line)) present.push_back(line);
    JoinOpenLines(root, present);
    OpenSharedShapes(root, present);
    root.ClearSelection();
  });
}

std::optional<double> WeldThresholdOf(std::string_view text) {
  const std::optional<float> value = ParseFloat(text);
  if (!value || !(*value > 0.0f)) return std::nullopt;
  return static_cast<double>(*value) / 1000.0;
}

std::optional<TAutoWeldResult> AutoWeld(TRootGL& root, double threshold) {
  if (!(threshold > 0.0) || !std::isfinite(threshold)) return std::nullopt;
  TAutoWeldResult result;
  const bool done = RunCommandStep(root, TLastCommand::AutoWeld, [&] {
    TLongOperation progress;
    result.NodesMerged = MergeCloseNodes(root, threshold, progress);
    result.LinesDropped = RemoveSpikes(root, progress);
    result.LinesDropped += DropDuplicateLines(root, progress);
    result.LinesJoined = JoinOpenLines(root, LinesOfKinds(root, okOpenLine, okOpenLine));
    result.ShapesOpened = OpenSharedShapes(root, LinesOfKinds(root, okRect, okCircle));
    root.ClearSelection();
  });
  if (!done) return std::nullopt;
  return result;
}

}  // namespace tessane
