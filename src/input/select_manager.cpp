/*
 * Keeps the scene selection and the object under the pointer. A pick builds a working list and
 * raises marks in each object's pending SelMode half (chosen, related, complete, part).
 * FilterByAnchor narrows that list to what fits one anchor, Complete pulls in what the entries
 * hold and what uses them, and KeepOne may cut it down to a single object. Commit then folds the
 * list into selection_ according to selection_.Mode: 1 adds, 2 removes, 4 and up ignore it, and
 * any other mode replaces the selection. SelectionChanged records where the mesh, line and node
 * sections start in the sorted selection; TransformSelection walks those ranges. Hover picks into
 * hoverList_, and a single-shot timer later makes the candidate hot.
 */
#include "input/select_manager.h"

#include <algorithm>
#include <cmath>

#include "input/selection_marks.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/nodes.h"

namespace tessane {

namespace {

// The pending half holds the marks of the list being built. Commit moves them into the selected
// half through CommitMark.
std::uint8_t Pending(const TPickAbleObject& o) { return o.SelMode & kPendingHalf; }
void Raise(TPickAbleObject& o, int level) { o.SelMode = RaiseLevel(o.SelMode, level); }
// Passing false clears only the pending half. ClearAll and Validate pass true to clear the
// selected half.
void ClearPending(TPickAbleObject& o) { o.SelMode = ClearHalf(o.SelMode, false); }
bool IsGroup(const TPickAbleObject& o) { return o.Kind == okGroup; }
bool IsNode(const TPickAbleObject& o) { return o.Kind == okNode; }

// The four sections of a list in section order, worked on apart so that insertions at a
// section's start or end cost nothing; joined again at the end.
struct TSections {
  TGLObjectList Composites, Meshes, Lines, Nodes;
  explicit TSections(const TGLObjectList& list) {
    // Each entry keeps its order within its section, so a list already in section order comes back
    // unchanged from JoinInto.
    for (TPickAbleObject* o : list) Of(*o).push_back(o);
  }
  // Nodes are tested before lines and lines before meshes. Anything that is none of these falls
  // into Composites.
  TGLObjectList& Of(const TPickAbleObject& o) {
    if (IsNode(o)) return Nodes;
    if (IsLineKind(o.Kind)) return Lines;
    if (IsMeshKind(o.Kind)) return Meshes;
    return Composites;
  }
  void JoinInto(TGLObjectList& list) const {
    // The list is cleared first, so JoinInto may be given the very list the sections were built
    // from.
    list.clear();
    list.reserve(Composites.size() + Meshes.size() + Lines.size() + Nodes.size());
    list.insert(list.end(), Composites.begin(), Composites.end());
    list.insert(list.end(), Meshes.begin(), Meshes.end());
    list.insert(list.end(), Lines.begin(), Lines.end());
    list.insert(list.end(), Nodes.begin(), Nodes.end());
  }
};

// 0: none of the items counted, 1: some, 2: all. The run starts at the first item that counts
// and ends at the first one after it that does not; `stopsPartial` items end it as partial.
template <class Items, class Counts, class Stops>
int RunCoverage(const Items& items, Counts&& counts, Stops&& stopsPartial) {
  // Example: items [a counts, b counts, c not, d counts]. The run starts at a, grows to 2 at b and
  // ends at c. Since 2 < 4, the result is 1. Null items are skipped but still count in
  // items.size(), so a list holding a null cannot report 2.
  std::size_t run = 0;
  bool started = false;
  for (const auto* item : items) {
    if (item == nullptr) continue;
    // This check comes before counts, so a stopping item returns 1 even when nothing has counted
    // yet.
    if (stopsPartial(*item)) return 1;
    if (counts(*item)) {
      started = true;
      ++run;
    } else if (started) {
      break;
    }
  }
  if (run == 0) return 0;
  return run == items.size() ? 2 : 1;
}

TLineList MeshLines(const TMeshGL& mesh) {
  TLineList lines;
  // Null lines are copied too; RunCoverage skips them.
  for (std::size_t i = 0; i < mesh.LineCount(); ++i) lines.push_back(mesh.Line(i));
  return lines;
}

// How a line's nodes are covered by the marks of one half (`mask` the bits that count).
int NodeCoverage(const TLineGL& line, std::uint8_t mask) {
  // Nothing stops the walk early here. Example: three nodes, all marked, give 2; marks on only the
  // first two give 1.
  return RunCoverage(
      line.Nodes(), [mask](const TVertexGL& n) { return (n.SelMode & mask) != 0; },
      [](const TVertexGL&) { return false; });
}

// How a mesh's lines are covered: complete or chosen lines count, related-only ones end the walk.
int LineCoverage(const TMeshGL& mesh, std::uint8_t counts, std::uint8_t related) {
  const TLineList lines = MeshLines(mesh);
  return RunCoverage(
      lines, [counts](const TLineGL& l) { return (l.SelMode & counts) != 0; },
      [counts, related](const TLineGL& l) {
        // A line with a related mark but no counting mark makes the mesh partial at once. With
        // related 0, as settleMesh passes, nothing stops the walk.
        return (l.SelMode & counts) == 0 && (l.SelMode & related) != 0;
      });
}

}  // namespace

void LeafMembers(const TPickAbleObject& group, TGLObjectList& out) {
  // Groups are entered, not listed, so `out` holds only non-group members at every depth.
  ForEachHeld(group, [&](TPickAbleObject& member) {
    if (IsGroup(member))
      LeafMembers(member, out);
    else
      out.push_back(&member);
  });
}

// ---- the list ----

int TModeGLList::ChosenCount() const {
  return static_cast<int>(std::count_if(begin(), end(), [](const TPickAbleObject* o) {
    // Grouped entries are left out, so a chosen group counts once rather than once for each
    // member.
    return (o->SelMode & kSelectedChosen) != 0 && !o->IsGrouped();
  }));
}

// ---- the manager ----

TSelectManager::TSelectManager(TSelectWiring wiring)
    : wiring_(std::move(wiring)), hoverTimer_(MakeTimer()) {
  // Single-shot: each Start leads to at most one HoverNow.
  hoverTimer_->SetSingleShot(true);
  hoverTimer_->SetCallback([this] { HoverNow(); });
}

TSelectManager::~TSelectManager() {
  hoverTimer_->Stop();
  // The callback captures `this`, so it is dropped here, after the stop, so that it cannot run on
  // a destroyed manager.
  hoverTimer_->SetCallback({});
}

void TSelectManager::Redraw() {
  // Every wiring callback is optional; an empty one is skipped.
  if (wiring_.RequestRedraw) wiring_.RequestRedraw();
}

void TSelectManager::SetCommand(std::uint8_t number) {
  if (wiring_.SetLastCommand) wiring_.SetLastCommand(number);
}

void TSelectManager::Notify(TSelectNotify& args) {
  if (ToolNotify) ToolNotify(args);
}

bool TSelectManager::InShownCollection(const TPickAbleObject& object) const {
  const TbaseColl* coll = object.OwnerCollection();
  // An object with no owning collection counts as shown.
  return coll == nullptr || coll->Shown();
}

TPickAbleObject* TSelectManager::TopGroupOf(const TPickAbleObject& object) const {
  if (!object.IsGrouped() || wiring_.Scene == nullptr) return nullptr;
  const TbaseColl* solids = wiring_.Scene->CollectionOf(TSceneSection::Composites);
  if (solids == nullptr) return nullptr;
  TPickAbleObject* found = nullptr;
  const TPickAbleObject* member = &object;
  // Each round finds the group directly holding `member`; a grouped group goes round again.
  for (int depth = 0; depth < 64; ++depth) {
    TPickAbleObject* holder = nullptr;
    solids->ForEach([&](TPickAbleObject& g) {
      // Skipping `member` itself keeps a group from being found as its own holder.
      if (holder != nullptr || !IsGroup(g) || &g == member) return;
      ForEachHeld(g, [&](TPickAbleObject& m) {
        if (&m == member) holder = &g;
      });
    });
    if (holder == nullptr) break;
    found = holder;
    // The loop climbs until it reaches an ungrouped holder, so `found` is the outermost group.
    // Nesting deeper than 64 levels stops at the group reached by then.
    if (!holder->IsGrouped()) break;
    member = holder;
  }
  return found;
}

bool TSelectManager::GroupContains(const TPickAbleObject& group,
                                   const TPickAbleObject& object) const {
  bool contains = false;
  ForEachHeld(group, [&](TPickAbleObject& m) {
    if (contains) return;
    // Nested groups are searched recursively; the first match stops the rest of the walk.
    contains = &m == &object || (IsGroup(m) && GroupContains(m, object));
  });
  return contains;
}

void TSelectManager::MarkGroupsHit(TGLObjectList& list) {
  if (wiring_.Scene == nullptr) return;
  const TbaseColl* solids = wiring_.Scene->CollectionOf(TSceneSection::Composites);
  if (solids == nullptr) return;
  bool added = false;
  solids->ForEach([&](TPickAbleObject& g) {
    // Only top-level groups are tested; nested ones are reached through LeafMembers.
    if (!IsGroup(g) || g.IsGrouped()) return;
    TGLObjectList leaves;
    LeafMembers(g, leaves);
    if (std::none_of(leaves.begin(), leaves.end(),
                     [](const TPickAbleObject* m) { return Pending(*m) != 0; }))
      return;
    // One pending leaf is enough to pull in the whole group: the group and all of its leaves
    // become chosen and are appended.
    Raise(g, slChosen);
    list.push_back(&g);
    for (TPickAbleObject* m : leaves) {
      Raise(*m, slChosen);
      list.push_back(m);
    }
    added = true;
  });
  if (!added) return;
  // The leaves may already be in the list, so duplicates are dropped. The address sort breaks
  // section order, so the list is sorted by kind again.
  UniqueSortByAddress(list);
  SortObjects(list, SortMode::ByKindDescending);
}

int TSelectManager::GroupCoverage(const TPickAbleObject& group) const {
  int result = -1;
  bool counting = false, stopped = false, some = false, all = true;
  ForEachHeld(group, [&](TPickAbleObject& m) {
    // The first subgroup or shown member that settles `result` ends the walk; later members are
    // ignored.
    if (result >= 0 || stopped) return;
    bool counts = false;
    if (IsGroup(m)) {
      const int c = GroupCoverage(m);
      // A nested group that is not fully covered decides the outer group's result with its own 0
      // or 1.
      if (c < 2) {
        result = c;
        return;
      }
      counts = true;
    } else if ((Pending(m) & ~kPendingRelated) != 0) {
      counts = true;
    } else if (InShownCollection(m)) {
      // A shown member with no mark, or with only a related one, makes the whole group 0, not 1.
      // Example: [chosen line, unmarked shown node] gives 0.
      result = 0;
      return;
    } else {
      return;  // hidden members do not count either way
    }
    if (counts) {
      counting = some = true;
    } else if (counting) {
      stopped = true;
      all = false;
    }
  });
  if (result >= 0) return result;
  if (!some) return 0;
  // Example: [chosen line, hidden node, complete mesh] gives 2, because the hidden node is
  // skipped.
  return all && !stopped ? 2 : 1;
}

void TSelectManager::UnmarkMembers(const TPickAbleObject& group, TGLObjectList& list) {
  TGLObjectList leaves;
  LeafMembers(group, leaves);
  for (TPickAbleObject* m : leaves) {
    // Leaves without a pending mark are left as they are and never searched for in the list.
    if (Pending(*m) == 0) continue;
    ClearPending(*m);
    std::erase(list, m);
  }
}

void TSelectManager::ChooseMembers(const TPickAbleObject& group) {
  TGLObjectList leaves;
  LeafMembers(group, leaves);
  for (TPickAbleObject* m : leaves)
    if (InShownCollection(*m)) Raise(*m, slChosen);
}

void TSelectManager::MarkGroupsInside(TGLObjectList& list) {
  if (wiring_.Scene == nullptr) return;
  const TbaseColl* solids = wiring_.Scene->CollectionOf(TSceneSection::Composites);
  if (solids == nullptr) return;
  bool partial = false;
  solids->ForEach([&](TPickAbleObject& g) {
    if (!IsGroup(g) || g.IsGrouped()) return;
    // A fully covered group becomes chosen. A partly covered group makes itself and every leaf
    // related, so Complete settles them later. An uncovered group takes its leaves' pending marks
    // back out of the list.
    switch (GroupCoverage(g)) {
      case 2:
        Raise(g, slChosen);
        // The group goes to the front, where the composites section begins, so no re-sort is
        // needed for it alone.
        list.insert(list.begin(), &g);
        break;
      case 1: {
        Raise(g, slRelated);
        list.insert(list.begin(), &g);
        TGLObjectList leaves;
        LeafMembers(g, leaves);
        for (TPickAbleObject* m : leaves) {
          Raise(*m, slRelated);
          list.push_back(m);
        }
        partial = true;
        break;
      }
      default:
        UnmarkMembers(g, list);
        break;
    }
  });
  // Only the partial case appends leaves that may repeat or break section order, so only then is
  // the list deduplicated and sorted.
  if (!partial) return;
  UniqueSortByAddress(list);
  SortObjects(list, SortMode::ByKindDescending);
}

void TSelectManager::ClearHoverMarks() {
  // hoverList_ keeps its entries; only their pending marks are cleared.
  for (TPickAbleObject* o : hoverList_) ClearPending(*o);
}

// ---- the steps ----

void TSelectManager::PickAt(int x, int y, TGLObjectList& list) {
  list.clear();
  if (wiring_.Picks == nullptr) return;
  // The box runs from x-2 to x+4 and from y-2 to y+4, given as left, top, right, bottom like the
  // rectangle picks in Pick.
  wiring_.Picks->ObjectsInRect({x - 2, y - 2, x + 4, y + 4}, list);
  for (TPickAbleObject* o : list) Raise(*o, slChosen);
  MarkGroupsHit(list);
  // MarkGroupsHit sorts only when it added a group, so the list is sorted here in every case.
  SortObjects(list, SortMode::ByKindDescending);
}

void TSelectManager::FilterByAnchor(TGLObjectList& list, TPickAbleObject* anchor) {
  // An anchor that is not in the list is ignored, and one is derived from the list instead.
  if (anchor != nullptr && std::find(list.begin(), list.end(), anchor) == list.end())
    anchor = nullptr;
  if (anchor == nullptr) {
    std::ptrdiff_t chosen = -1;
    // This finds the last entry that is already selected as chosen.
    for (std::ptrdiff_t i = std::ptrdiff_t(list.size()); i-- > 0;)
      if ((list[std::size_t(i)]->SelMode & kSelectedChosen) != 0) {
        chosen = i;
        break;
      }
    if (chosen >= 0) {
      // When removing (Mode 2), the selected entry itself is the anchor.
      if (selection_.Mode == 2) {
        anchor = list[std::size_t(chosen)];
      } else {
        // Otherwise the anchor is the nearest complete pending entry before it. Failing that, it
        // is the last complete one from the end of the list down to it.
        for (std::ptrdiff_t i = chosen; i-- > 0 && anchor == nullptr;)
          if ((list[std::size_t(i)]->SelMode & kPendingComplete) != 0)
            anchor = list[std::size_t(i)];
        for (std::ptrdiff_t i = std::ptrdiff_t(list.size()); anchor == nullptr && i-- > chosen;)
          if ((list[std::size_t(i)]->SelMode & kPendingComplete) != 0)
            anchor = list[std::size_t(i)];
      }
    } else {
      // With nothing selected, the last pending chosen entry wins. After a PickAt, every hit is
      // chosen, so this is the last entry in section order, a node when one was hit.
      for (std::size_t i = list.size(); i-- > 0;)
        if ((list[i]->SelMode & kPendingChosen) != 0) {
          anchor = list[i];
          break;
        }
    }
    // A list with no chosen and no complete entry is left untouched.
    if (anchor == nullptr) return;
  }
  // A grouped anchor is replaced by its outermost group, so filtering keeps the group's members.
  if (anchor->IsGrouped())
    if (TPickAbleObject* top = TopGroupOf(*anchor)) anchor = top;

  // A mesh under a node or line anchor: all its lines picked -> complete, none -> out, else
  // related.
  auto settleMesh = [](TPickAbleObject& mesh) {
    // Example: for a mesh with four lines, of which only the first two are picked, LineCoverage
    // gives 1, so the mesh stays as related.
    const int c = LineCoverage(static_cast<const TMeshGL&>(mesh), kPendingChosen, 0);
    ClearPending(mesh);
    if (c == 2) mesh.SelMode |= kPendingComplete;
    if (c == 1) mesh.SelMode |= kPendingRelated;
    return c != 0;
  };
  const TObjectKind a = anchor->Kind;
  for (std::size_t i = list.size(); i-- > 0;) {
    TPickAbleObject& o = *list[i];
    if (&o == anchor) continue;
    const TObjectKind k = o.Kind;
    bool keep = true;
    if (a == okNode) {
      // Under a node anchor, other nodes and models or copies go. A line stays, as related, only
      // when the anchor is one of its nodes. Other composite kinds stay unchanged.
      if (k == okNode || (k >= okModel && k <= okCopy)) {
        ClearPending(o);
        keep = false;
      } else if (IsLineKind(k)) {
        ClearPending(o);
        const auto& nodes = static_cast<const TLineGL&>(o).Nodes();
        keep = std::find(nodes.begin(), nodes.end(), anchor) != nodes.end();
        if (keep) o.SelMode |= kPendingRelated;
      } else if (IsMeshKind(k)) {
        keep = settleMesh(o);
      }
    } else if (IsLineKind(a)) {
      // Under a line anchor, kinds from okNode to okCircle and models or copies go. Meshes are
      // settled, and other composites stay.
      if ((k >= okNode && k <= okCircle) || (k >= okModel && k <= okCopy)) {
        ClearPending(o);
        keep = false;
      } else if (IsMeshKind(k)) {
        keep = settleMesh(o);
      }
    } else if (!(IsGroup(*anchor) && GroupContains(*anchor, o))) {
      ClearPending(o);
      keep = false;
    }
    // The walk runs backward, so erasing at i leaves the indexes still to visit unchanged.
    if (!keep) list.erase(list.begin() + std::ptrdiff_t(i));
  }
}

void TSelectManager::Complete(TGLObjectList& list) {
  TSections s(list);
  // Pass 1: entries that are only related settle (lines before the meshes that use them).
  auto settle = [](TGLObjectList& section, auto&& coverage) {
    for (std::size_t i = section.size(); i-- > 0;) {
      TPickAbleObject& o = *section[i];
      // Only entries whose pending half is exactly related are settled. Lines go first because the
      // mesh coverage reads the lines' marks.
      if (Pending(o) != kPendingRelated) continue;
      const int c = coverage(o);
      if (c == 2) {
        Raise(o, slComplete);
      } else if (c == 0) {
        ClearPending(o);
        section.erase(section.begin() + std::ptrdiff_t(i));
      }
    }
  };
  settle(s.Lines, [](TPickAbleObject& o) {
    return NodeCoverage(static_cast<const TLineGL&>(o), kPendingHalf);
  });
  settle(s.Meshes, [](TPickAbleObject& o) {
    return LineCoverage(static_cast<const TMeshGL&>(o), kPendingComplete | kPendingChosen,
                        kPendingRelated);
  });
  for (std::size_t i = s.Composites.size(); i-- > 0;) {
    TPickAbleObject& o = *s.Composites[i];
    // Related models and copies leave the list; related groups are settled at the end of Complete.
    if (Pending(o) == kPendingRelated && (o.Kind == okModel || o.Kind == okCopy)) {
      ClearPending(o);
      s.Composites.erase(s.Composites.begin() + std::ptrdiff_t(i));
    }
  }

  // Pass 2: what the entries hold comes in as parts.
  constexpr std::uint8_t kHolds = kPendingPart | kPendingComplete | kPendingChosen;
  for (std::size_t i = 0; i < s.Meshes.size(); ++i) {
    const auto& mesh = static_cast<const TMeshGL&>(*s.Meshes[i]);
    if ((mesh.SelMode & kHolds) == 0) continue;
    for (std::size_t k = 0; k < mesh.LineCount(); ++k) {
      if (mesh.Kind == okSweep && k == 1) continue;  // the profile stays out
      TLineGL* line = mesh.Line(k);
      if (line == nullptr) continue;
      // A line already in the list is not appended again, but its Tag still counts each listed
      // mesh that holds it.
      if (Pending(*line) == 0) s.Lines.push_back(line);
      Raise(*line, slPart);
      ++line->Tag;
    }
  }
  TGLObjectList newNodes;
  for (std::size_t i = 0; i < s.Lines.size(); ++i) {
    const auto& line = static_cast<const TLineGL&>(*s.Lines[i]);
    if ((line.SelMode & kHolds) == 0) continue;
    for (TVertexGL* node : line.Nodes()) {
      if (Pending(*node) == 0) {
        newNodes.push_back(node);
        Raise(*node, slPart);
      }
      // Tag counts how many listed lines hold this node. Pass 3 compares it with RefCount.
      ++node->Tag;
    }
  }
  // Each new node went to the front of the node section.
  if (!newNodes.empty()) {
    // Reversing and then prepending gives the same order as inserting each new node at the front
    // in turn.
    std::reverse(newNodes.begin(), newNodes.end());
    newNodes.insert(newNodes.end(), s.Nodes.begin(), s.Nodes.end());
    s.Nodes = std::move(newNodes);
  }

  // Pass 3: every use of a node (a line) not in the list brings the user in as related.
  for (std::size_t i = s.Nodes.size(); i-- > 0;) {
    auto& node = static_cast<TVertexGL&>(*s.Nodes[i]);
    // Example: a node used by three lines, two of them in the list, has Tag 2 against RefCount 3,
    // so the third line joins as related. Tag is reset so that the next Complete counts from zero.
    const bool all = node.Tag == std::int32_t(node.RefCount);
    node.Tag = 0;
    if (all) continue;
    const TNodeUsers& users = node.Users();
    for (std::uint32_t u = 0; u < users.Count(); ++u) {
      TLineGL* line = users.At(u);
      if (line == nullptr || Pending(*line) != 0) continue;
      Raise(*line, slRelated);
      s.Lines.push_back(line);
    }
  }
  const auto* meshes =
      wiring_.Scene
          ? static_cast<const TMeshsGL*>(wiring_.Scene->CollectionOf(TSceneSection::Meshes))
          : nullptr;
  for (std::size_t i = s.Lines.size(); i-- > 0;) {
    TPickAbleObject& line = *s.Lines[i];
    const bool all = line.Tag == std::int32_t(line.RefCount);
    line.Tag = 0;
    // Only plain line kinds look for meshes that use them. Lines added in pass 3 have Tag 0, so
    // they are checked too.
    if (all || !IsPlainLineKind(line.Kind) || meshes == nullptr) continue;
    for (TPickAbleObject* mesh : meshes->MeshesWithLine(line)) {
      if (Pending(*mesh) != 0) continue;
      Raise(*mesh, slRelated);
      s.Meshes.push_back(mesh);
    }
  }
  for (std::size_t i = s.Composites.size(); i-- > 0;) {
    TPickAbleObject& g = *s.Composites[i];
    if (!IsGroup(g) || (g.SelMode & kPendingRelated) == 0) continue;
    // A related group whose members are now fully covered becomes chosen. Otherwise the group and
    // its pending leaves leave the list.
    if (GroupCoverage(g) == 2) {
      Raise(g, slChosen);
      continue;
    }
    TGLObjectList rest;
    s.JoinInto(rest);
    UnmarkMembers(g, rest);
    ClearPending(g);
    std::erase(rest, &g);
    // UnmarkMembers works on a flat list, so the sections are joined, trimmed and split again for
    // the groups still to visit.
    s = TSections(rest);
  }
  s.JoinInto(list);
}

void TSelectManager::KeepOne(TGLObjectList& list) {
  TPickAbleObject* winner = nullptr;
  bool demoted = false;
  // The scan runs from the end. The first pending chosen entry that is shown and plain wins, and
  // every chosen entry before it is demoted to related.
  for (std::size_t i = list.size(); i-- > 0;) {
    TPickAbleObject& o = *list[i];
    if ((o.SelMode & kPendingChosen) == 0) continue;
    if (winner == nullptr) {
      if (!InShownCollection(o) || !o.IsPlain()) continue;
      winner = &o;
      if (o.IsGrouped()) {
        TPickAbleObject* top = TopGroupOf(o);
        if (top != nullptr && std::find(list.begin(), list.end(), top) != list.end()) {
          // When the winner's top group is in the list, its members become chosen and the scan
          // stops. The entries not yet visited keep their marks.
          ChooseMembers(*top);
          break;
        }
      }
      continue;
    }
    ClearPending(o);
    o.SelMode |= kPendingRelated;
    demoted = true;
  }
  if (winner == nullptr) {
    for (TPickAbleObject* o : list) ClearPending(*o);
    list.clear();
    return;
  }
  // The demoted entries are now only related, so Complete settles or drops them and the things
  // they pulled in.
  if (demoted) Complete(list);
}

// ---- choosing ----

bool TSelectManager::Pick(int x1, int y1, int x2, int y2, int kind) {
  // Kind 0 is a click and 1 a rectangle. Any other kind does nothing and returns true. Otherwise
  // the result says whether anything was committed.
  if (kind != 0 && kind != 1) return true;
  SetCommand(kPickCommand);
  ClearHoverMarks();
  TGLObjectList list;
  if (kind == 0) {
    PickAt(x1, y1, list);
    FilterByAnchor(list, nullptr);
    Complete(list);
    if (!list.empty()) {
      // With a tool listening, the tool gets the whole list; only without one is the list cut down
      // to one object.
      if (ToolNotify) {
        TSelectNotify args{TSelectNotifyCode::Picked, &list, false, false, nullptr};
        Notify(args);
      } else {
        KeepOne(list);
      }
    }
  } else if (wiring_.Picks != nullptr && wiring_.Camera != nullptr) {
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // A zero-height rectangle is widened to one row.
    if (top == bottom) ++bottom;
    const TPickMarker mark = [](TPickAbleObject& o, TPickMark m) {
      Raise(o, m == TPickMark::Chosen ? slChosen : slRelated);
    };
    // With x2 < x1 the rectangle takes hits through MarkHitsInRect and group hit marking.
    // Otherwise it uses MarkInsideRect and group coverage.
    if (x2 < x1) {
      wiring_.Picks->MarkHitsInRect({x2, top, x1, bottom}, *wiring_.Camera, list, mark);
      MarkGroupsHit(list);
    } else {
      wiring_.Picks->MarkInsideRect({x1, top, x2 == x1 ? x1 + 1 : x2, bottom}, *wiring_.Camera,
                                    list, mark);
      MarkGroupsInside(list);
    }
    // The hits come in creation order: put them in section order, creation order within.
    SortObjects(list, SortMode::ByKindDescending);
    Complete(list);
    if (!list.empty()) {
      TSelectNotify args{TSelectNotifyCode::Picked, &list, true, false, nullptr};
      Notify(args);
    }
  }
  const bool picked = !list.empty();
  if (picked)
    Commit(&list);
  else
    for (TPickAbleObject* o : list) ClearPending(*o);
  SetCommand(0);
  return picked;
}

void TSelectManager::SelectByText(std::string_view text) {
  if (text.empty() || wiring_.Scene == nullptr) return;
  // Longer text is cut to its first 255 characters.
  if (text.size() > 255) text = text.substr(0, 255);
  SetCommand(kPickCommand);
  ClearHoverMarks();
  TGLObjectList list;
  for (TSceneSection section : {TSceneSection::Composites, TSceneSection::Meshes,
                                TSceneSection::Lines, TSceneSection::Nodes}) {
    const TbaseColl* coll = wiring_.Scene->CollectionOf(section);
    if (coll == nullptr || !coll->Shown()) continue;
    coll->ForEach([&](TPickAbleObject& o) {
      // Objects with any state bit are skipped, and so are grouped ones; grouped objects come in
      // only through a matching group.
      if (o.StateBits != 0 || o.IsGrouped()) return;
      if (o.NameText().find(text) == std::string::npos) return;
      Raise(o, slChosen);
      list.push_back(&o);
      if (!IsGroup(o)) return;
      // Members of nested groups too; an object met twice is kept once.
      TGLObjectList members;
      // A std::function lets the lambda call itself for nested groups.
      std::function<void(const TPickAbleObject&)> collect = [&](const TPickAbleObject& g) {
        ForEachHeld(g, [&](TPickAbleObject& m) {
          members.push_back(&m);
          if (IsGroup(m)) collect(m);
        });
      };
      collect(o);
      for (TPickAbleObject* m : members) {
        Raise(*m, slChosen);
        list.push_back(m);
      }
    });
  }
  UniqueSortByAddress(list);
  SortObjects(list, SortMode::ByKindDescending);
  Complete(list);
  if (!list.empty()) Commit(&list);
  SetCommand(0);
}

void TSelectManager::AddObjects(const TGLObjectList& objects) {
  ClearHoverMarks();
  TGLObjectList scratch(selection_.begin(), selection_.end());
  // Each selected level also marks its pending level.
  for (TPickAbleObject* o : scratch)
    o->SelMode = static_cast<std::uint8_t>(o->SelMode | (o->SelMode >> 1));
  for (TPickAbleObject* o : objects) {
    if (o == nullptr) continue;
    // Any earlier marks on a given object, selected ones included, are replaced by pending chosen
    // alone.
    o->SelMode = kPendingChosen;
    scratch.push_back(o);
  }
  UniqueSortByAddress(scratch);
  SortObjects(scratch, SortMode::ByKindDescending);
  Complete(scratch);
  // Mode 0 makes Commit replace the selection with the merged list. An empty list goes in as
  // nullptr and clears it.
  selection_.Mode = 0;
  Commit(scratch.empty() ? nullptr : &scratch);
}

void TSelectManager::SelectWithAnchor() {
  ClearHoverMarks();
  // The last hover pick is reused, and the hot object serves as anchor.
  TGLObjectList list = hoverList_;
  for (TPickAbleObject* o : list) Raise(*o, slChosen);
  FilterByAnchor(list, hot_);
  Complete(list);
  KeepOne(list);
  if (!list.empty()) Commit(&list);
}

void TSelectManager::ClearSelection() { Commit(nullptr); }

void TSelectManager::ClearAll() {
  for (TPickAbleObject* o : selection_) {
    o->Tag = 0;
    // Only the selected half and Tag are cleared; pending marks stay.
    o->SelMode = ClearHalf(o->SelMode, true);
  }
  selection_.clear();
}

void TSelectManager::Commit(TGLObjectList* picked) {
  if (picked == nullptr) {
    if (selection_.empty()) return;
    ClearAll();
    Redraw();
    SelectionChanged();
    return;
  }
  // An empty list, or Mode 4 or more, returns with the list and its pending marks untouched.
  if (picked->empty() || selection_.Mode >= 4) return;
  if (selection_.Mode == 1) {
    AddPicked(*picked);
  } else if (selection_.Mode == 2) {
    RemovePicked(*picked);
  } else {
    ClearAll();
    selection_.assign(picked->begin(), picked->end());
    for (TPickAbleObject* o : selection_) o->SelMode = CommitMark(o->SelMode);
    Redraw();
  }
  // The caller's list is used up: its pending marks are cleared and it is emptied.
  for (TPickAbleObject* o : *picked) ClearPending(*o);
  picked->clear();
  SelectionChanged();
}

namespace {
// 1 line, 2 rectangle, 3 circle: the class all chosen entries share; 0 when they differ or none.
int CommonLineClass(const TGLObjectList& list, std::uint8_t chosenBit) {
  int common = -1;
  for (const TPickAbleObject* o : list) {
    if ((o->SelMode & chosenBit) == 0) continue;
    const int c = (o->Kind == okOpenLine || o->Kind == okClosedLine) ? 1
                  : o->Kind == okRect                                ? 2
                  : o->Kind == okCircle                              ? 3
                                                                     : 0;
    if (common == -1) common = c;
    if (c != common) return 0;
  }
  return common < 0 ? 0 : common;
}
}  // namespace

void TSelectManager::AddPicked(TGLObjectList& picked) {
  TPickAbleObject* first = nullptr;
  // When the selection and the pick share a line class, the first chosen plain line is remembered,
  // so that after the re-sort it can be swapped back to the first plain-line position.
  if (CommonLineClass(selection_, kSelectedChosen) != 0 &&
      CommonLineClass(selection_, kSelectedChosen) == CommonLineClass(picked, kPendingChosen)) {
    for (TPickAbleObject* o : selection_)
      if ((o->SelMode & kSelectedChosen) != 0 && IsPlainLineKind(o->Kind)) {
        first = o;
        break;
      }
  }
  for (TPickAbleObject* o : picked)
    if (!HasInHalf(o->SelMode, true)) selection_.push_back(o);
  SortObjects(selection_, SortMode::ByKindDescending);
  for (TPickAbleObject* o : selection_) o->SelMode = MergeMarks(o->SelMode);
  // Merged marks may leave related lines and meshes fully covered or uncovered, so they are
  // settled again in the selected half.
  Recheck(selection_, true);
  if (first != nullptr) {
    const auto line =
        std::find_if(selection_.begin(), selection_.end(),
                     [](const TPickAbleObject* o) { return IsPlainLineKind(o->Kind); });
    const auto at = std::find(selection_.begin(), selection_.end(), first);
    if (line != selection_.end() && at != selection_.end()) std::iter_swap(line, at);
  }
  Redraw();
}

void TSelectManager::RemovePicked(TGLObjectList& picked) {
  for (TPickAbleObject* o : picked)
    if (!HasInHalf(o->SelMode, true)) o->SelMode = 0;
  for (std::size_t i = selection_.size(); i-- > 0;) {
    TPickAbleObject& o = *selection_[i];
    const bool chosen = (o.SelMode & kSelectedChosen) != 0;
    // Entries that are unchosen or picked again leave the selection: nodes, models and copies at
    // once, others as pending related for Complete to settle. Chosen entries not picked stay as
    // pending chosen.
    if (!chosen || (o.SelMode & kPendingChosen) != 0) {
      o.Tag = 0;
      if (IsNode(o) || o.Kind == okModel || o.Kind == okCopy) {
        o.SelMode = 0;
        selection_.erase(selection_.begin() + std::ptrdiff_t(i));
      } else {
        o.SelMode = kPendingRelated;
      }
    } else {
      o.SelMode = kPendingChosen;
    }
  }
  TGLObjectList list(selection_.begin(), selection_.end());
  Complete(list);
  selection_.assign(list.begin(), list.end());
  for (TPickAbleObject* o : selection_) o->SelMode = CommitMark(o->SelMode);
  Redraw();
}

void TSelectManager::Recheck(TGLObjectList& list, bool selectedHalf) {
  // Every mask follows `selectedHalf`, so one walk serves both halves.
  const std::uint8_t related = selectedHalf ? kSelectedRelated : kPendingRelated;
  const std::uint8_t half = selectedHalf ? kSelectedHalf : kPendingHalf;
  const std::uint8_t counts = selectedHalf ? 0xA0 : 0x50;
  for (std::size_t i = list.size(); i-- > 0;) {
    TPickAbleObject& o = *list[i];
    if ((o.SelMode & related) == 0) continue;
    int c = 1;
    if (IsLineKind(o.Kind))
      c = NodeCoverage(static_cast<const TLineGL&>(o), half);
    else if (IsMeshKind(o.Kind))
      c = LineCoverage(static_cast<const TMeshGL&>(o), counts, related);
    else
      continue;
    if (c == 2) {
      Raise(o, selectedHalf ? slComplete + 1 : slComplete);
    } else if (c == 0) {
      o.SelMode = static_cast<std::uint8_t>(o.SelMode & ~related);
      // An entry whose related mark is removed leaves the list only when nothing else remains in
      // that half.
      if (!HasInHalf(o.SelMode, selectedHalf)) list.erase(list.begin() + std::ptrdiff_t(i));
    }
  }
}

void TSelectManager::Validate() {
  bool changed = false;
  for (std::size_t i = selection_.size(); i-- > 0;) {
    TPickAbleObject& o = *selection_[i];
    // An entry with no owner leaves the selection with its selected half cleared.
    if (!o.Owner().IsSet()) {
      o.SelMode = ClearHalf(o.SelMode, true);
      selection_.erase(selection_.begin() + std::ptrdiff_t(i));
      changed = true;
      continue;
    }
    if ((o.SelMode & kSelectedChosen) == 0) continue;
    // A chosen entry stays chosen while it has no state bits and is shown. A geometry change still
    // counts as a change, so the flags and listeners are refreshed.
    if (o.StateBits == 0 && InShownCollection(o)) {
      if ((o.ChangeFlags & cfGeometry) != 0) changed = true;
      continue;
    }
    o.SelMode = static_cast<std::uint8_t>((o.SelMode & ~kSelectedChosen) | 0x20);
    changed = true;
  }
  if (!changed) return;
  // When no chosen entry is left, the related rest is cleared too; otherwise related entries are
  // rechecked against what remains.
  if (std::none_of(selection_.begin(), selection_.end(),
                   [](const TPickAbleObject* o) { return (o->SelMode & kSelectedChosen) != 0; }))
    ClearAll();
  else
    Recheck(selection_, true);
  RefreshFlags = 3;
  SelectionChanged();
}

void TSelectManager::SelectionChanged() {
  const std::size_t n = selection_.size();
  meshStart_ = lineStart_ = nodeStart_ = n;
  for (std::size_t i = n; i-- > 0;) {
    const TPickAbleObject& o = *selection_[i];
    if (IsNode(o)) nodeStart_ = lineStart_ = meshStart_ = i;
    if (IsLineKind(o.Kind)) lineStart_ = meshStart_ = i;
    if (IsMeshKind(o.Kind)) meshStart_ = i;
  }
  TSelectNotify args{TSelectNotifyCode::SelectionChanged, nullptr, false, false, nullptr};
  Notify(args);
  if (wiring_.SelectionChanged) wiring_.SelectionChanged();
  RefreshFlags = 3;
  Changed();
}

// ---- the object under the pointer ----

void TSelectManager::Hover(int x, int y) {
  // The first Hover after SuspendHover only ends the suspension and picks nothing.
  if (hoverX_ == kHoverSuspended) {
    hoverX_ = 0;
    return;
  }
  ClearHoverMarks();
  PickAt(x, y, hoverList_);
  TPickAbleObject* candidate = nullptr;
  if (!hoverList_.empty()) {
    bool chosenByTool = false;
    if (ToolNotify) {
      TSelectNotify args{TSelectNotifyCode::Hovered, &hoverList_, false, false, nullptr};
      Notify(args);
      // A tool may supply the candidate, null included, instead of the default choice.
      if (args.Replaced) {
        candidate = args.Candidate;
        chosenByTool = true;
      }
    }
    if (!chosenByTool && !hoverList_.empty()) {
      // The last entry is the default, a node when one was hit, since nodes sort last. A grouped
      // one yields to its top group when that group was hit too.
      candidate = hoverList_.back();
      if (candidate->IsGrouped()) {
        TPickAbleObject* top = TopGroupOf(*candidate);
        if (top != nullptr &&
            std::find(hoverList_.begin(), hoverList_.end(), top) != hoverList_.end())
          candidate = top;
      }
    }
  }
  // The marks served the choice only: none stays behind on the objects.
  ClearHoverMarks();
  hoverX_ = static_cast<std::int16_t>(std::clamp(x, -32768, 32766));
  hoverY_ = static_cast<std::int16_t>(std::clamp(y, -32768, 32767));
  if (candidate != nullptr) {
    hoverCandidate_ = candidate;
    // The candidate becomes hot only when the timer fires HoverNow. With no candidate, the hot
    // object is cleared at once.
    hoverTimer_->Start(kHoverDelayMs);
  } else {
    hoverTimer_->Stop();
    hoverCandidate_ = nullptr;
    SetHot(nullptr);
  }
}

void TSelectManager::HoverNow() {
  TPickAbleObject* candidate = hoverCandidate_;
  hoverTimer_->Stop();
  hoverCandidate_ = nullptr;
  SetHot(candidate);
}

void TSelectManager::SetHot(TPickAbleObject* object) {
  if (object == nullptr) hoverTimer_->Stop();
  if (object == hot_) return;
  // The redraw is requested before hot_ changes. Setting null also stops a pending timer.
  Redraw();
  hot_ = object;
  TSelectNotify args{TSelectNotifyCode::HotChanged, nullptr, false, false, nullptr};
  Notify(args);
}

void TSelectManager::ClearHover() {
  ClearHoverMarks();
  hoverList_.clear();
  hoverCandidate_ = nullptr;
  SetHot(nullptr);
}

void TSelectManager::SuspendHover() {
  ClearHover();
  // The next Hover call is swallowed; see Hover.
  hoverX_ = kHoverSuspended;
}

// ---- the document ----

void TSelectManager::ObjectLeaving(TPickAbleObject& object) {
  // The object is taken out of every list and pointer the manager holds, and SelMode is zeroed
  // last.
  if (!selection_.empty() && HasInHalf(object.SelMode, true)) std::erase(selection_, &object);
  if (!hoverList_.empty()) {
    ClearPending(object);
    std::erase(hoverList_, &object);
  }
  if (hoverCandidate_ == &object) {
    hoverCandidate_ = nullptr;
    hoverTimer_->Stop();
  }
  if (hot_ == &object) SetHot(nullptr);
  object.SelMode = 0;
}

void TSelectManager::Forget() {
  ClearHover();
  const bool had = !selection_.empty();
  ClearAll();
  if (had) SelectionChanged();
}

TGLObjectList TSelectManager::TakeList() {
  // The selection is emptied without clearing marks or calling SelectionChanged, so the objects
  // keep their SelMode.
  TGLObjectList list(selection_.begin(), selection_.end());
  selection_.clear();
  return list;
}

// ---- transforming ----

void TSelectManager::TransformSelection(const TM44f& matrix, int mode) {
  // A matrix with any non-finite value is ignored entirely.
  for (const auto& row : matrix.m)
    for (float v : row)
      if (!std::isfinite(v)) return;
  // A pass moves every node once, and the geometry bit marks what it moved. A bit left from an
  // earlier step (served already: the step closed before this pass began) must not stop it, or a
  // second transform without a paint in between would silently do nothing.
  auto clear = [](TPickAbleObject& o) {
    o.ChangeFlags = static_cast<std::uint8_t>(o.ChangeFlags & ~cfGeometry);
  };
  for (TPickAbleObject* o : selection_) {
    clear(*o);
    ForEachHeld(*o, [&](TPickAbleObject& held) {
      clear(held);
      ForEachHeld(held, clear);
    });
  }
  if (mode == 4) {
    // A mirror reverses the winding of every face: regions mirrored whole turn their triangles
    // and their flip bit over together, so they still face the way they faced (their nodes move
    // here once; the node pass below skips them).
    for (std::size_t i = std::min(meshStart_, selection_.size());
         i < std::min(lineStart_, selection_.size()); ++i) {
      TPickAbleObject& o = *selection_[i];
      if ((o.SelMode & (kSelectedChosen | smComplete)) != 0 && IsMeshKind(o.Kind))
        o.Transform(matrix, mode);
    }
  }
  for (std::size_t i = std::min(lineStart_, selection_.size()); i < selection_.size(); ++i) {
    TPickAbleObject& o = *selection_[i];
    if (IsNode(o)) {
      // A node marked 1 was moved by its rectangle or circle below. It is skipped once and its
      // mark is reset. Lines come before nodes, so the marks are set before the nodes are reached.
      if (o.Mark() == 1) {
        o.SetMark(0);
        continue;
      }
      o.Transform(matrix, mode);
      continue;
    }
    if (!IsLineKind(o.Kind)) continue;
    // A line without a related mark moves whole. A related rectangle or circle is deformed
    // instead, and its selected nodes are marked so the node pass leaves them.
    if ((o.SelMode & kSelectedRelated) == 0) {
      o.Transform(matrix, mode);
    } else if (o.Kind == okRect || o.Kind == okCircle) {
      auto& shape = static_cast<TLineGL&>(o);
      TM44f deformation;
      if (!shape.DeformationMatrix(matrix, deformation)) continue;
      shape.Transform(deformation, 0);
      for (TVertexGL* node : shape.Nodes())
        if (HasInHalf(node->SelMode, true)) node->SetMark(1);
    }
  }
  for (std::size_t i = 0; i < std::min(meshStart_, selection_.size()); ++i) {
    TPickAbleObject& o = *selection_[i];
    // Composites come before meshStart_. Only chosen, ungrouped ones move, so a group's members
    // are not moved twice.
    if ((o.SelMode & kSelectedChosen) != 0 && !o.IsGrouped()) o.Transform(matrix, mode);
  }
}

// ---- the property bar ----

void TSelectManager::GetOption(int index, TOptionItem& item) {
  // With no Options, the item is reset to its default and the string getters return empty strings.
  if (Options != nullptr)
    Options->GetOption(index, item);
  else
    item = TOptionItem();
}

void TSelectManager::SetOption(int index, const TOptionItem& item) {
  if (Options != nullptr) Options->SetOption(index, item);
}

std::string TSelectManager::GetOptionItems(int index) const {
  return Options != nullptr ? Options->GetOptionItems(index) : std::string();
}

std::string TSelectManager::GetPrompt() const {
  return Options != nullptr ? Options->GetPrompt() : std::string();
}

}  // namespace tessane
