/*
 * Two collections keep their items ordered by kind. Meshes keep opaque items ahead of translucent
 * ones, with the boundary in opaqueCount_. Solids keep groups, then models, then everything else,
 * with the boundaries in groupCount_ and modelCount_. Store picks every insert position from these
 * counts, and each removal path lowers the matching count, so the counts mark the boundaries as
 * long as items enter and leave only through these methods. Add and Remove set the owner and use
 * the hooked base operations; the Silent variants use the unhooked ones and do not set the owner.
 */
#include "scene/collections.h"

namespace tessane {

// ---- TMeshsGL ----

TPickAbleObject* TMeshsGL::Store(std::unique_ptr<TPickAbleObject>& mesh, bool hooked) {
  // An opaque mesh is inserted at opaqueCount_, the end of the opaque block: with three opaque and
  // two translucent meshes it lands at index 3, and the translucent ones move to 4 and 5.
  const bool opaque = !mesh->IsTranslucent();
  TPickAbleObject* raw;
  if (opaque)
    raw = hooked ? HookedInsert(opaqueCount_, mesh) : InsertAt(opaqueCount_, std::move(mesh));
  else
    raw = hooked ? HookedAppend(mesh) : Append(std::move(mesh));
  // The count rises only after the insert has returned, so an insert that throws leaves it
  // unchanged.
  if (opaque) ++opaqueCount_;
  return raw;
}

TPickAbleObject* TMeshsGL::Add(std::unique_ptr<TPickAbleObject> mesh) {
  TPickAbleObject* raw = mesh.get();
  // Owner and held count are set before the hooked insert and rolled back if it throws, so a
  // failed Add leaves the object unowned and uncounted.
  raw->SetOwner(TOwnerRef(static_cast<TbaseColl*>(this)));
  raw->CountHeld(true, false);
  try {
    return Store(mesh, true);
  } catch (...) {
    raw->CountHeld(false, false);
    raw->SetOwner(TOwnerRef());
    throw;
  }
}

void TMeshsGL::Remove(TPickAbleObject& mesh) {
  if (!Holds(mesh)) return;
  // Whether the mesh is opaque is read from its index before it is taken out, because removal
  // shifts the later indices.
  const bool opaque = IndexOf(&mesh) < static_cast<std::ptrdiff_t>(opaqueCount_);
  mesh.SetOwner(TOwnerRef());
  mesh.CountHeld(false, false);
  if (opaque) --opaqueCount_;
  HookedTakeOut(mesh);
}

void TMeshsGL::AddSilent(std::unique_ptr<TPickAbleObject> object) {
  TPickAbleObject* raw = Store(object, false);
  raw->CountHeld(true, false);
}

std::unique_ptr<TPickAbleObject> TMeshsGL::RemoveSilent(TPickAbleObject& object) {
  if (!Holds(object)) return nullptr;
  if (IndexOf(&object) < static_cast<std::ptrdiff_t>(opaqueCount_)) --opaqueCount_;
  return TbaseColl::RemoveSilent(object);
}

void TMeshsGL::Clear() {
  TbaseColl::Clear();
  opaqueCount_ = 0;
}

void TMeshsGL::RemoveHeldEverywhere(TPickAbleObject& held, const TGLObjectList& preferred) {
  // Preferred meshes held here are tried first, then every mesh from the back; each step runs only
  // while the held object's RefCount is above zero.
  for (TPickAbleObject* mesh : preferred) {
    if (held.RefCount == 0) return;
    if (mesh != nullptr && Holds(*mesh)) mesh->DropHeld(held);
  }
  ForEachBackward([&](TPickAbleObject& mesh) {
    if (held.RefCount > 0) mesh.DropHeld(held);
  });
}

void TMeshsGL::ReplaceHeldEverywhere(TPickAbleObject& held, const TGLObjectList& with) {
  for (TPickAbleObject* mesh : MeshesWithLine(held)) mesh->ReplaceHeld(held, with);
}

// ---- TSolidsGL ----

TPickAbleObject* TSolidsGL::Store(std::unique_ptr<TPickAbleObject>& object, bool hooked) {
  const TObjectKind kind = object->Kind;
  std::size_t at = Count();
  // Groups go to the end of the group block and models to the end of the model block: with 2
  // groups and 3 models, a new group lands at 2, a model at 5, and anything else at the end.
  if (kind == okGroup) at = groupCount_;
  if (kind == okModel) at = groupCount_ + modelCount_;
  TPickAbleObject* raw = hooked ? HookedInsert(at, object) : InsertAt(at, std::move(object));
  if (kind == okGroup) ++groupCount_;
  if (kind == okModel) ++modelCount_;
  return raw;
}

void TSolidsGL::Forget(const TPickAbleObject& object) {
  if (object.Kind == okGroup && groupCount_ > 0) --groupCount_;
  if (object.Kind == okModel && modelCount_ > 0) --modelCount_;
}

TPickAbleObject* TSolidsGL::Add(std::unique_ptr<TPickAbleObject> object) {
  TPickAbleObject* raw = object.get();
  raw->SetOwner(TOwnerRef(static_cast<TbaseColl*>(this)));
  raw->CountHeld(true, false);
  try {
    return Store(object, true);
  } catch (...) {
    raw->CountHeld(false, false);
    raw->SetOwner(TOwnerRef());
    throw;
  }
}

void TSolidsGL::Remove(TPickAbleObject& object) {
  if (!Holds(object)) return;
  // A leaving master takes its copies first.
  if (object.Kind == okGroup || object.Kind == okModel)
    for (TPickAbleObject* copy : CopiesOf(object)) Remove(*copy);
  // Checked again after the copies leave, in case their removal already took this object out.
  if (!Holds(object)) return;
  // A deleted group takes its members out of the document with it (explode keeps them).
  TGLObjectList members;
  // Members are collected while the group still holds them, and they are removed only after the
  // group has left.
  if (object.Kind == okGroup && !keepMembers_)
    ForEachHeld(object, [&](TPickAbleObject& m) { members.push_back(&m); });
  object.SetOwner(TOwnerRef());
  object.CountHeld(false, false);
  Forget(object);
  HookedTakeOut(object);
  // A member whose owner collection is already gone is skipped.
  for (TPickAbleObject* member : members)
    if (TbaseColl* coll = member->OwnerCollection()) coll->RemoveObject(*member);
}

void TSolidsGL::RemoveKeepingMembers(TPickAbleObject& group) {
  // The previous flag is restored on both the normal and the throwing path, so a nested call
  // cannot leave members kept.
  const bool before = keepMembers_;
  keepMembers_ = true;
  try {
    Remove(group);
  } catch (...) {
    keepMembers_ = before;
    throw;
  }
  keepMembers_ = before;
}

void TSolidsGL::AddSilent(std::unique_ptr<TPickAbleObject> object) {
  TPickAbleObject* raw = Store(object, false);
  raw->CountHeld(true, false);
}

std::unique_ptr<TPickAbleObject> TSolidsGL::RemoveSilent(TPickAbleObject& object) {
  if (!Holds(object)) return nullptr;
  Forget(object);
  return TbaseColl::RemoveSilent(object);
}

void TSolidsGL::Clear() {
  TbaseColl::Clear();
  groupCount_ = modelCount_ = 0;
}

void TSolidsGL::RemoveFromGroups(TPickAbleObject& member) {
  for (std::size_t i = groupCount_; i-- > 0;) {
    // The bound is checked again at each step, because groupCount_ can change while groups drop
    // the member.
    if (i >= groupCount_) continue;
    Items(i)->DropHeld(member);
  }
}

}  // namespace tessane
