/*
 * Groups the selection. The same Groupable test decides whether the command is enabled and which
 * objects become members, so the two always agree. Members are sorted by kind, wrapped in a new
 * group inside one command step, and the group is added to the selection.
 */
#include "document/group_command.h"

#include "document/command_step.h"
#include "document/root.h"
#include "scene/solids.h"

namespace tessane {

namespace {

// Takes whole or complete selections of non-node objects that belong to a collection and are not
// grouped yet.
bool Groupable(const TPickAbleObject& o) {
  return o.Kind != okNode && !o.IsGrouped() && (o.SelMode & (smWhole | smComplete)) != 0 &&
         o.OwnerCollection() != nullptr;
}

}  // namespace

bool SelectionGroupable(const TRootGL& root) {
  for (const TPickAbleObject* o : root.Selection())
    if (Groupable(*o)) return true;
  return false;
}

TGroupGL* GroupSelection(TRootGL& root) {
  TGLObjectList members;
  for (TPickAbleObject* o : root.Selection())
    if (Groupable(*o)) members.push_back(o);
  if (members.empty()) {
    CommandNotice(kNothingToGroupText);
    return nullptr;
  }
  SortObjects(members, SortMode::ByKind);
  TGroupGL* made = nullptr;
  RunCommandStep(root, TLastCommand::Group, [&] {
    auto group = TGroupGL::New();
    group->SetMembers(members);
    made = static_cast<TGroupGL*>(root.Solids().Add(std::move(group)));
    // The members stay selected, now with their group.
    root.SelectManager().AddObjects({made});
  });
  return made;
}

}  // namespace tessane
