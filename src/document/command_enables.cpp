/*
 * Works out, in one walk over the selection, which selection-dependent editing commands the
 * current selection suits. Each object adds to a set of facts: nodes add counts and, through the
 * lines that use them, the break and first-node facts, while lines and other objects add facts by
 * their kind. The facts then fill a table indexed by action.
 */
#include "document/command_enables.h"

#include "document/group_command.h"
#include "document/root.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

bool Whole(const TPickAbleObject& o) { return (o.SelMode & smWhole) != 0; }

// What the rules ask of the selection, gathered in one walk over it.
struct TSelectionFacts {
  std::size_t WholeNodes = 0;
  std::size_t NodesWholeOrPart = 0;
  bool SharedNode = false;
  bool Breakable = false;
  bool FirstNodeCandidate = false;
  bool PlainLine = false;
  bool Mesh = false;
  bool Explodable = false;
};

// A line the break and first-node rules look at: listed in the selection, or holding a selected
// node.
void LookAtLine(const TLineGL& line, TSelectionFacts& facts) {
  if (!IsPlainLineKind(line.Kind)) return;
  const bool openOrClosed = line.Kind == okOpenLine || line.Kind == okClosedLine;
  const std::size_t n = line.NodeSlots();
  for (std::size_t p = 0; p < n; ++p) {
    if (!Whole(*line.NodeAt(p))) continue;
    // A selected node at any slot past the first could become the line's first node.
    if (p >= 1) facts.FirstNodeCandidate = true;
    // Matches BreakLines: a closed line breaks at any selected node, an open one only at an inner
    // slot (with 4 slots, p = 1 or 2).
    if (openOrClosed && (line.Kind == okClosedLine || (p > 0 && p + 1 < n))) facts.Breakable = true;
  }
}

}  // namespace

std::array<bool, kActionCount> SelectionAllows(const TRootGL& root) {
  TSelectionFacts facts;
  for (const TPickAbleObject* o : root.Selection()) {
    if (o->Kind == okNode) {
      // Part-selected nodes count here too, unlike WholeNodes; Coplanar needs more than 3, so 4
      // such nodes enable it.
      if ((o->SelMode & (smWhole | smPart)) != 0) ++facts.NodesWholeOrPart;
      if (!Whole(*o)) continue;
      ++facts.WholeNodes;
      if (o->RefCount > 1) facts.SharedNode = true;
      // Once both line facts are true, this node's lines cannot change them, so the walk is
      // skipped.
      if (!facts.Breakable || !facts.FirstNodeCandidate) {
        const TNodeUsers& users = static_cast<const TVertexGL*>(o)->Users();
        for (std::uint32_t i = 0; i < users.Count(); ++i) LookAtLine(*users.At(i), facts);
      }
      continue;
    }
    if (IsLineKind(o->Kind)) LookAtLine(*static_cast<const TLineGL*>(o), facts);
    if (!Whole(*o)) continue;
    if (IsPlainLineKind(o->Kind)) facts.PlainLine = true;
    if (IsMeshKind(o->Kind)) facts.Mesh = true;
    // Grouped objects are never counted as explodable.
    if (!o->IsGrouped()) {
      const std::uint8_t k = o->Kind;
      if (k == okRect || k == okCircle || k == okLegend || k == okSweep || k == okGroup ||
          k == okCopy)
        facts.Explodable = true;
      if (const auto* region = dynamic_cast<const TContourGL*>(o);
          region != nullptr && region->SplitPairCount() > 0)
        facts.Explodable = true;
    }
  }
  std::array<bool, kActionCount> allows{};
  auto set = [&](TCommandId command, bool value) {
    // Actions with another rule stay false even when their fact holds.
    if (ActionOf(command).Rule == TEnableRule::SelectionFits) allows[IndexOf(command)] = value;
  };
  set(TCommandId::BreakLine, facts.Breakable);
  set(TCommandId::SplitNode, facts.SharedNode);
  set(TCommandId::Coplanar, facts.NodesWholeOrPart > 3);
  set(TCommandId::MakeFirst, facts.FirstNodeCandidate);
  set(TCommandId::Reverse, facts.PlainLine);
  set(TCommandId::Smooth, facts.Mesh);
  set(TCommandId::Explode, facts.Explodable);
  set(TCommandId::Weld, facts.WholeNodes >= 2);
  set(TCommandId::Group, SelectionGroupable(root));
  return allows;
}

}  // namespace tessane
