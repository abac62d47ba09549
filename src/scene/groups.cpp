// Groups: members, the grouped flags they set, and what a group passes on to its members.
#include <algorithm>
#include <unordered_set>

#include "scene/meshes.h"
#include "scene/solids.h"

namespace tessane {

TGroupGL::TGroupGL() { Kind = okGroup; }

std::unique_ptr<TGroupGL> TGroupGL::New() {
  auto group = std::make_unique<TGroupGL>();
  group->SetNameSilently(TObjectName::Generated(TObjectName::Group, NextNameNumber(999)));
  return group;
}

void TGroupGL::CountHeld(bool raise, bool cascade) {
  (void)cascade;
  for (TPickAbleObject* m : members_) m->SetGrouped(raise);
}

bool TGroupGL::DropHeld(TPickAbleObject& held) {
  if (std::find(members_.begin(), members_.end(), &held) == members_.end()) return false;
  BeginChange(cfGeometry);
  // The copies that showed this group no longer show the member.
  AddCopyWeight(held, -int(RefCount));
  std::erase(members_, &held);
  if (OwnerCollection() != nullptr) {
    held.SetGrouped(false);
    // A group without members leaves the document.
    if (members_.empty()) OwnerCollection()->RemoveObject(*this);
  }
  return true;
}

void TGroupGL::VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const {
  for (TPickAbleObject* m : members_) visit(*m, context);
}

void TGroupGL::SetVisible(bool visible) {
  TPickAbleObject::SetVisible(visible);
  for (TPickAbleObject* m : members_) m->SetVisible(visible);
}

void TGroupGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  if (const auto* group = dynamic_cast<const TGroupGL*>(&source)) {
    Pickable = group->Pickable;
    Padding = group->Padding;
    members_ = group->members_;
  }
}

void TGroupGL::Exchange(TPickAbleObject& other) {
  auto* group = dynamic_cast<TGroupGL*>(&other);
  if (group == nullptr) {
    ExchangeBase(other);
    return;
  }
  // The one of the two that the document holds changes its members: the old ones are no longer
  // grouped nor shown by its copies, the new ones are.
  TGroupGL* held = OwnerCollection() != nullptr         ? this
                   : other.OwnerCollection() != nullptr ? group
                                                        : nullptr;
  if (held != nullptr)
    for (TPickAbleObject* m : held->members_) {
      m->SetGrouped(false);
      AddCopyWeight(*m, -int(held->RefCount));
    }
  ExchangeBase(other);
  std::swap(Pickable, group->Pickable);
  std::swap(Padding, group->Padding);
  members_.swap(group->members_);
  if (held != nullptr)
    for (TPickAbleObject* m : held->members_) {
      m->SetGrouped(true);
      AddCopyWeight(*m, int(held->RefCount));
    }
}

void TGroupGL::Transform(const TM44f& matrix, int mode) {
  if (ChangeFlags & cfGeometry) return;
  // Marked without a report: the members report their own changes, and the mark keeps a group
  // held twice in one pass from moving twice.
  ChangeFlags |= cfGeometry;
  for (TPickAbleObject* m : members_) m->Transform(matrix, mode);
  if (auto* solids = dynamic_cast<TSolidsGL*>(OwnerCollection()))
    solids->CopiesFollowTransform(*this, matrix, mode);
}

void TGroupGL::AppendCorners(std::vector<TV3f>& points) const {
  std::unordered_set<const TPickAbleObject*> nodes;
  const std::size_t start = points.size();
  for (const TPickAbleObject* m : members_) {
    if (m->Kind == okNode) {
      if (nodes.insert(m).second) points.push_back(static_cast<const TVertexGL*>(m)->Position());
    } else if (const auto* line = dynamic_cast<const TLineGL*>(m)) {
      for (const TVertexGL* n : line->Nodes())
        if (nodes.insert(n).second) points.push_back(n->Position());
    } else if (const auto* mesh = dynamic_cast<const TMeshGL*>(m)) {
      for (std::size_t i = 0; i < mesh->VertexCount(); ++i)
        points.push_back(mesh->VertexPosition(i));
    } else if (const auto* solid = dynamic_cast<const TSolidGL*>(m)) {
      solid->AppendCorners(points);
    }
  }
  // Vertices shared between members (regions over the same nodes) count once.
  auto less = [](const TV3f& a, const TV3f& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  };
  const auto from = points.begin() + static_cast<std::ptrdiff_t>(start);
  std::sort(from, points.end(), less);
  points.erase(std::unique(from, points.end(),
                           [](const TV3f& a, const TV3f& b) {
                             return a.x == b.x && a.y == b.y && a.z == b.z;
                           }),
               points.end());
}

void TGroupGL::DrawHighlight() {
  for (TPickAbleObject* m : members_)
    if (m->Kind != okNode && m->IsPlain()) m->DrawHighlight();
}

bool TGroupGL::MembersChanged() const {
  constexpr std::uint8_t kChanged = cfGeometry | cfAttribute;
  bool changed = false;
  auto check = [&](const TPickAbleObject& o) { changed = changed || (o.ChangeFlags & kChanged); };
  for (const TPickAbleObject* m : members_) {
    check(*m);
    if (changed) return true;
    if (const auto* nested = dynamic_cast<const TGroupGL*>(m)) {
      if (nested->MembersChanged()) return true;
      continue;
    }
    // A line's nodes; a mesh's lines and their nodes.
    ForEachHeld(*m, [&](TPickAbleObject& held) {
      check(held);
      ForEachHeld(held, check);
    });
    if (changed) return true;
  }
  return false;
}

}  // namespace tessane
