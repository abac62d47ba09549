/*
 * Rebuilds the document's bookkeeping from its objects and reports every place where the stored
 * state disagrees. CheckSceneConsistency first checks each collection's members (count, owner,
 * kind, index), then recounts held references through each object's VisitHeld into a HeldCounts
 * tally, checks line node rules, and compares node and line RefCounts and each node's user list
 * against that tally. CheckComposites runs last and applies the same approach to groups and
 * copies, recounting copy references from the copies themselves. Nothing is changed; the result is
 * only a list of texts.
 */
#include "scene/consistency.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "scene/solids.h"

namespace tessane {

namespace {

// The report name of an object, for example "kind 3 'Wall' #17": kind number, name text, serial.
std::string Describe(const TPickAbleObject& o) {
  return "kind " + std::to_string(o.Kind) + " '" + o.NameText() + "' #" +
         std::to_string(o.Serial());
}

// Nodes and lines must match in both kind and dynamic type, because later checks read them through
// TVertexGL and TLineGL; meshes are judged by kind alone, and any other collection takes
// composites.
bool KindBelongs(const TbaseColl& coll, const TSceneCollections& s, const TPickAbleObject& o) {
  if (&coll == &s.Nodes) return o.Kind == okNode && dynamic_cast<const TVertexGL*>(&o);
  if (&coll == &s.Lines) return IsLineKind(o.Kind) && dynamic_cast<const TLineGL*>(&o);
  if (&coll == &s.Meshes) return IsMeshKind(o.Kind);
  return IsCompositeKind(o.Kind);
}

// count is how often each object is held by anything; slots is keyed by the held object's serial
// and its holder, so a line holding one node twice gives 2 under that pair.
struct HeldCounts {
  std::unordered_map<const TPickAbleObject*, std::size_t> count;
  // (node, line) -> slots
  std::map<std::pair<std::uint32_t, const TPickAbleObject*>, std::size_t> slots;
};

// Groups: members in their own collections, grouped, in one group only. Copies: a model or a
// group of the document as master. Copy counts of models and groups: recounted from the copies
// and the groups' membership (a copy of a group shows every model and group inside it).
void CheckComposites(const TSceneCollections& s, std::vector<std::string>& out) {
  // In the document means owned by one of the four collections; an owner of null or of any other
  // collection fails.
  auto inDocument = [&](const TPickAbleObject& o) {
    const TbaseColl* c = o.OwnerCollection();
    return c == &s.Nodes || c == &s.Lines || c == &s.Meshes || c == &s.Solids;
  };
  // How many groups list each member, so that a member of two groups and a grouped flag with no
  // group can both be found.
  std::unordered_map<const TPickAbleObject*, std::size_t> groupsHolding;
  std::unordered_map<const TPickAbleObject*, std::size_t> copies;
  // Each copy adds one to its master and, through group membership, to every model and group
  // nested below it; a copy of group G holding model M and group H with model N gives 1 to G, M, H
  // and N. The depth limit of 64 stops the walk on cyclic membership.
  std::function<void(const TPickAbleObject&, int)> reach = [&](const TPickAbleObject& o,
                                                               int depth) {
    if (depth > 64 || (o.Kind != okModel && o.Kind != okGroup)) return;
    ++copies[&o];
    if (const auto* group = dynamic_cast<const TGroupGL*>(&o))
      for (const TPickAbleObject* m : group->Members()) reach(*m, depth + 1);
  };
  s.Solids.ForEach([&](const TPickAbleObject& o) {
    if (const auto* group = dynamic_cast<const TGroupGL*>(&o)) {
      if (group->Members().empty()) out.push_back("solids: " + Describe(o) + " has no members");
      for (const TPickAbleObject* m : group->Members()) {
        ++groupsHolding[m];
        if (!inDocument(*m))
          out.push_back("solids: " + Describe(o) + " holds " + Describe(*m) +
                        " which is not in the document");
        if (!m->IsGrouped())
          out.push_back("solids: " + Describe(*m) + " is a member of " + Describe(o) +
                        " without its grouped flag");
      }
    } else if (const auto* copy = dynamic_cast<const TProxyGL*>(&o)) {
      // A copy needs a master that is a model or group held by the solids collection; only then is
      // its weight counted.
      const TSolidGL* master = copy->Master();
      if (master == nullptr || !s.Solids.Holds(*master) ||
          (master->Kind != okModel && master->Kind != okGroup))
        out.push_back("solids: " + Describe(o) + " shows no model or group of the document");
      else
        reach(*master, 0);
    }
  });
  for (const auto& [member, n] : groupsHolding)
    if (n > 1)
      out.push_back(Describe(*member) + " is a member of " + std::to_string(n) + " groups");
  // Runs over all four collections, since members of groups can be nodes, lines, meshes or
  // composites.
  auto groupedCheck = [&](const TPickAbleObject& o) {
    if (o.IsGrouped() && groupsHolding.count(&o) == 0)
      out.push_back(Describe(o) + " is marked grouped but no group holds it");
  };
  for (const TbaseColl* c :
       {static_cast<const TbaseColl*>(&s.Nodes), static_cast<const TbaseColl*>(&s.Lines),
        static_cast<const TbaseColl*>(&s.Meshes), static_cast<const TbaseColl*>(&s.Solids)})
    c->ForEach(groupedCheck);
  // Models and groups never reached by a copy are expected to have RefCount 0.
  s.Solids.ForEach([&](const TPickAbleObject& o) {
    if (o.Kind != okModel && o.Kind != okGroup) return;
    const auto it = copies.find(&o);
    const std::size_t expected = it == copies.end() ? 0 : it->second;
    if (o.RefCount != expected)
      out.push_back(Describe(o) + ": RefCount " + std::to_string(o.RefCount) + ", shown by " +
                    std::to_string(expected) + " copies");
  });
}

}  // namespace

std::vector<std::string> CheckSceneConsistency(const TSceneCollections& s) {
  std::vector<std::string> out;
  const std::pair<const TbaseColl*, const char*> colls[] = {
      {&s.Nodes, "nodes"}, {&s.Lines, "lines"}, {&s.Meshes, "meshes"}, {&s.Solids, "solids"}};

  // Membership: owners, positions, kinds, counts.
  for (const auto& [coll, name] : colls) {
    // Objects() and Count() can drift apart, so both are compared before the per-object checks.
    const auto objects = coll->Objects();
    if (objects.size() != coll->Count())
      out.push_back(std::string(name) + ": Count " + std::to_string(coll->Count()) + " but " +
                    std::to_string(objects.size()) + " objects stored");
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const TPickAbleObject& o = *objects[i];
      if (o.OwnerCollection() != coll)
        out.push_back(std::string(name) + ": " + Describe(o) + " does not name it as owner");
      if (!KindBelongs(*coll, s, o))
        out.push_back(std::string(name) + ": " + Describe(o) + " does not belong here");
      // IndexOf must give back the very position the object was found at.
      if (coll->IndexOf(&o) != static_cast<std::ptrdiff_t>(i))
        out.push_back(std::string(name) + ": " + Describe(o) + " at " + std::to_string(i) +
                      " reports index " + std::to_string(coll->IndexOf(&o)));
    }
  }
  if (s.Meshes.OpaqueCount() > s.Meshes.Count())
    out.push_back("meshes: OpaqueCount above Count");
  if (s.Solids.GroupCount() + s.Solids.ModelCount() > s.Solids.Count())
    out.push_back("solids: group and model counts above Count");

  // Held references, recounted from every document object that holds something.
  HeldCounts held;
  // A lambda without captures, so it converts to the plain function pointer VisitHeld takes; the
  // tally and the holder travel through the context pointer instead.
  auto visit = [](TPickAbleObject& h, void* context) {
    auto* pair = static_cast<std::pair<HeldCounts*, const TPickAbleObject*>*>(context);
    ++pair->first->count[&h];
    ++pair->first->slots[{h.Serial(), pair->second}];
  };
  for (const auto& [coll, name] : colls) {
    // Groups hold their members without counting them.
    if (coll == &s.Solids) continue;
    coll->ForEach([&](const TPickAbleObject& o) {
      std::pair<HeldCounts*, const TPickAbleObject*> context{&held, &o};
      o.VisitHeld(visit, &context);
    });
  }

  // Line node-count rules.
  s.Lines.ForEach([&](const TPickAbleObject& o) {
    const auto* line = dynamic_cast<const TLineGL*>(&o);
    if (line == nullptr) return;
    // An open line needs at least 2 node slots and a closed one at least 3, and any degenerate
    // line is reported regardless of its count.
    const std::size_t n = line->NodeSlots();
    const bool bad = (o.Kind == okOpenLine && n < 2) || (o.Kind == okClosedLine && n < 3) ||
                     line->IsDegenerate();
    if (bad)
      out.push_back("lines: " + Describe(o) + " has " + std::to_string(n) + " nodes");
    for (const TVertexGL* node : line->Nodes())
      if (!s.Nodes.Holds(*node))
        out.push_back("lines: " + Describe(o) + " holds " + Describe(*node) +
                      " which is not in the node collection");
  });

  // Reference counts of nodes and lines against the recount.
  auto checkCount = [&](const TPickAbleObject& o) {
    const auto it = held.count.find(&o);
    const std::size_t expected = it == held.count.end() ? 0 : it->second;
    if (o.RefCount != expected)
      out.push_back(Describe(o) + ": RefCount " + std::to_string(o.RefCount) + ", " +
                    std::to_string(expected) + " references");
  };
  s.Nodes.ForEach([&](const TPickAbleObject& o) {
    checkCount(o);
    const auto& node = static_cast<const TVertexGL&>(o);
    // A node keeps one user entry per line slot holding it, so its list length must equal its
    // RefCount.
    if (node.Users().Count() != node.RefCount)
      out.push_back(Describe(o) + ": knows " + std::to_string(node.Users().Count()) +
                    " line slots, RefCount " + std::to_string(node.RefCount));
    // Counts each line's occurrences in the node's user list and compares them with the slots that
    // line was seen to fill; a closed line holding the node at two places must appear twice.
    std::map<const TPickAbleObject*, std::size_t> users;
    for (std::uint32_t i = 0; i < node.Users().Count(); ++i) ++users[node.Users().At(i)];
    for (const auto& [line, n] : users) {
      const auto it = held.slots.find({o.Serial(), line});
      const std::size_t expected = it == held.slots.end() ? 0 : it->second;
      if (n != expected)
        out.push_back(Describe(o) + ": lists " + Describe(*line) + " " + std::to_string(n) +
                      " times, it holds the node in " + std::to_string(expected) + " slots");
    }
  });
  s.Lines.ForEach([&](const TPickAbleObject& o) { checkCount(o); });
  // Runs last so its reports follow those of the nodes and lines.
  CheckComposites(s, out);
  return out;
}

}  // namespace tessane
