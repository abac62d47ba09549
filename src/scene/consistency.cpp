#include "scene/consistency.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace tessane {

namespace {

std::string Describe(const TPickAbleObject& o) {
  return "kind " + std::to_string(o.Kind) + " '" + o.NameText() + "' #" +
         std::to_string(o.Serial());
}

bool KindBelongs(const TbaseColl& coll, const TSceneCollections& s, const TPickAbleObject& o) {
  if (&coll == &s.Nodes) return o.Kind == okNode && dynamic_cast<const TVertexGL*>(&o);
  if (&coll == &s.Lines) return IsLineKind(o.Kind) && dynamic_cast<const TLineGL*>(&o);
  if (&coll == &s.Meshes) return IsMeshKind(o.Kind);
  return IsCompositeKind(o.Kind);
}

struct HeldCounts {
  std::unordered_map<const TPickAbleObject*, std::size_t> count;
  // (node, line) -> slots
  std::map<std::pair<std::uint32_t, const TPickAbleObject*>, std::size_t> slots;
};

}  // namespace

std::vector<std::string> CheckSceneConsistency(const TSceneCollections& s) {
  std::vector<std::string> out;
  const std::pair<const TbaseColl*, const char*> colls[] = {
      {&s.Nodes, "nodes"}, {&s.Lines, "lines"}, {&s.Meshes, "meshes"}, {&s.Solids, "solids"}};

  // Membership: owners, positions, kinds, counts.
  for (const auto& [coll, name] : colls) {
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
  auto visit = [](TPickAbleObject& h, void* context) {
    auto* pair = static_cast<std::pair<HeldCounts*, const TPickAbleObject*>*>(context);
    ++pair->first->count[&h];
    ++pair->first->slots[{h.Serial(), pair->second}];
  };
  for (const auto& [coll, name] : colls) {
    coll->ForEach([&](const TPickAbleObject& o) {
      std::pair<HeldCounts*, const TPickAbleObject*> context{&held, &o};
      o.VisitHeld(visit, &context);
    });
  }

  // Line node-count rules.
  s.Lines.ForEach([&](const TPickAbleObject& o) {
    const auto* line = dynamic_cast<const TLineGL*>(&o);
    if (line == nullptr) return;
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
    if (node.Users().Count() != node.RefCount)
      out.push_back(Describe(o) + ": knows " + std::to_string(node.Users().Count()) +
                    " line slots, RefCount " + std::to_string(node.RefCount));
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
  return out;
}

}  // namespace tessane
