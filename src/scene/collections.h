// The mesh and composite collections of the document. Their members (regions, sweeps, groups,
// models, copies, billboards) bring their own classes; the collections keep the order the
// renderer relies on and the counts of the references their members hold.
#pragma once

#include <cstddef>
#include <memory>

#include "scene/object_lists.h"

namespace tessane {

// Regions and sweeps; opaque meshes first (indices 0 .. OpaqueCount-1), translucent ones after.
class TMeshsGL : public TbaseColl {
 public:
  std::size_t OpaqueCount() const { return opaqueCount_; }
  // Owner, the counts of the mesh's lines raised, then the hooked add or insert.
  TPickAbleObject* Add(std::unique_ptr<TPickAbleObject> mesh);
  // Owner cleared, the line counts lowered (not below 0), then the hooked remove.
  void Remove(TPickAbleObject& mesh);
  void RemoveObject(TPickAbleObject& object) override { Remove(object); }
  void AddSilent(std::unique_ptr<TPickAbleObject> object) override;
  std::unique_ptr<TPickAbleObject> RemoveSilent(TPickAbleObject& object) override;
  void Clear() override;
  // Takes `held` out of every mesh using it, the meshes of `preferred` first, then the others
  // from the last; stops when its count reaches 0.
  void RemoveHeldEverywhere(TPickAbleObject& held, const TGLObjectList& preferred = {});

 private:
  TPickAbleObject* Store(std::unique_ptr<TPickAbleObject>& mesh, bool hooked);
  std::size_t opaqueCount_ = 0;
};

// Composites: groups first, then models, then copies and billboards.
class TSolidsGL : public TbaseColl {
 public:
  std::size_t GroupCount() const { return groupCount_; }
  std::size_t ModelCount() const { return modelCount_; }
  TPickAbleObject* Add(std::unique_ptr<TPickAbleObject> object);
  void Remove(TPickAbleObject& object);
  void RemoveObject(TPickAbleObject& object) override { Remove(object); }
  void AddSilent(std::unique_ptr<TPickAbleObject> object) override;
  std::unique_ptr<TPickAbleObject> RemoveSilent(TPickAbleObject& object) override;
  void Clear() override;
  // Takes `member` out of every group holding it, from the last group to the first.
  void RemoveFromGroups(TPickAbleObject& member);

 private:
  TPickAbleObject* Store(std::unique_ptr<TPickAbleObject>& object, bool hooked);
  void Forget(const TPickAbleObject& object);
  std::size_t groupCount_ = 0;
  std::size_t modelCount_ = 0;
};

}  // namespace tessane
