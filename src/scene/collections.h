// The mesh and composite collections of the document. Their members (regions, sweeps, groups,
// models, copies, billboards) bring their own classes; the collections keep the order the
// renderer relies on and the counts of the references their members hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "scene/object_lists.h"

namespace tessane {

class TContourGL;
class TLinesGL;
class TMeshGL;

// What a regeneration pass did.
struct TRegenerateResult {
  std::size_t Rebuilt = 0;      // regions triangulated again
  std::size_t Updated = 0;      // regions whose normals (and coordinates) followed moved nodes
  std::size_t Failed = 0;       // triangulations that failed (those regions show their outline)
  bool GroupedChanged = false;  // a rebuilt mesh belongs to a group
};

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
  // Every mesh using `held` uses `with` in its place (see TMeshGL::ReplaceHeld).
  void ReplaceHeldEverywhere(TPickAbleObject& held, const TGLObjectList& with);
  // After the transparency of a held mesh crossed between 0 and above (`wasTranslucent` its
  // old state): the mesh moves to the end of the block it now belongs to.
  void Reposition(TPickAbleObject& mesh, bool wasTranslucent);
  // The meshes that use `line`, stopping once the line's RefCount is reached.
  TMeshList MeshesWithLine(const TPickAbleObject& line) const;

  // Triangulates the closed lines of `lines` (main contour first, then holes) into a new region
  // that joins no collection. Null when no closed line of 3 nodes is given. A triangulation that
  // fails gives a region without faces, and `failed` tells.
  std::unique_ptr<TContourGL> BuildRegion(const TLineList& lines, bool* failed = nullptr) const;
  // The same, added to this collection.
  TContourGL* MakeRegion(const TLineList& lines, bool* failed = nullptr);
  TContourGL* MakeRegionFromLine(TLineGL& line, bool* failed = nullptr);
  // Rebuilds the regions whose lines or nodes carry cfGeometry (or that carry it themselves);
  // regions whose nodes moved without a turned-over face only get new normals.
  TRegenerateResult Regenerate();
  // Smooth normals shared across the given meshes.
  void SmoothTogether(const TMeshList& meshes);
  // Splits a region along its split lines into one region per connected part (clones keeping its
  // attributes); each part's boundary loops reuse the region's lines where they match and are new
  // closed lines of `lines` otherwise; the region leaves, and its lines that no mesh uses any more
  // leave `lines`. The number of parts (0 when nothing was split).
  std::size_t Explode(TMeshGL& mesh, TLinesGL& lines);
  // Puts a texture (a non-zero reference) on the meshes; the regions among them get one set of
  // texture coordinates unfolded over all of them together.
  void ApplyTexture(std::int32_t texture, const TMeshList& meshes);

  // Opaque block, then translucent block without depth writes; every mesh's ChangeFlags become
  // 0 (also when the collection is hidden).
  void DrawOpaque();
  void DrawTransparent();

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
  // Takes `member` out of every group holding it, from the last group to the first; a group left
  // empty leaves the document.
  void RemoveFromGroups(TPickAbleObject& member);

  // The removal of a group that keeps its members in the document (explode): the group's copies
  // and the group leave, the members stay and are no longer grouped.
  void RemoveKeepingMembers(TPickAbleObject& group);
  // The copies whose master is `master`, in collection order.
  TGLObjectList CopiesOf(const TPickAbleObject& master) const;
  // The master's matrix changed by `matrix`: its copies keep their places (the inverse is
  // computed once for all of them).
  void CopiesFollowTransform(const TPickAbleObject& master, const TM44f& matrix, int mode);
  // Marks for recompilation every group with copies whose members changed (`all`: every group
  // with copies, after undo and redo).
  void UpdateGroups(bool all);
  // Groups compile their lists (when they have copies), then models, copies and billboards draw;
  // every member's ChangeFlags become 0 (also when the collection is hidden).
  void Draw();
  // The view's context is going away (it is current): every list is deleted, and compiled again
  // when drawn on the next context.
  void ReleaseDisplayLists();

 private:
  TPickAbleObject* Store(std::unique_ptr<TPickAbleObject>& object, bool hooked);
  void Forget(const TPickAbleObject& object);
  std::size_t groupCount_ = 0;
  std::size_t modelCount_ = 0;
  bool keepMembers_ = false;
};

}  // namespace tessane
