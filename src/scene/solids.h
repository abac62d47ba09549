// Composite objects: groups ("组") of existing objects, models ("模型") placing a block model,
// copies ("副本") showing a model or a group again under their own matrix, and billboards that
// turn about the vertical axis to face the viewer. All live in the composite collection
// (TSolidsGL).
//
// Copies never duplicate geometry: a copy calls its master's display list inside its own matrix.
// The RefCount of a model or a group is the number of copies in the document that show it,
// directly or through enclosing groups; a copy keeps two flags in that field instead (mirrored,
// renormalise). Matrices follow the row-vector convention: a copy shows the point p of its master
// at p * Matrix.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/collections.h"
#include "scene/nodes.h"
#include "scene/object_lists.h"

namespace tessane {

class TSolidsGL;

// Flags a copy keeps in the low bits of its RefCount field.
inline constexpr std::uint16_t kCopyMirrored = 1;
inline constexpr std::uint16_t kCopyRenormalise = 2;
inline constexpr std::uint16_t kCopyFlagMask = kCopyMirrored | kCopyRenormalise;

// The transform modes (move 0, rotate 1, scale 2 and 3, mirror 4); any other code counts as a move.
int KnownTransformMode(int mode);
// The inverse of an affine matrix (computed in double); the identity for a singular one.
TM44f InverseAffine(const TM44f& m);
// Whether the matrix turns space over (a mirror): its linear part has a negative determinant.
bool TurnsOver(const TM44f& m);

// The common base of composites: a matrix, corners for bounds, a display list.
class TSolidGL : public TPickAbleObject {
 public:
  ~TSolidGL() override;

  // Null: leaves its collection (a hooked removal); nothing when it is held by none. Joining goes
  // through TSolidsGL::Add, which takes ownership: a non-null collection must hold it already.
  void SetCollection(TSolidsGL* solids);
  virtual TM44f GetMatrix() const { return TM44f::Identity(); }
  virtual void SetMatrix(const TM44f& matrix) { (void)matrix; }
  // The number of points AppendCorners appends.
  std::size_t CornerCount() const;
  // World-space points that bound the object (zoom to extents, bounds, snapping).
  virtual void AppendCorners(std::vector<TV3f>& points) const { (void)points; }

  TSceneSection Section() const override { return TSceneSection::Composites; }
  bool GetCenter(TV3f& centre) const override;
  void AddToBounds(TBoundingBox& box) const override;
  void AppendSnapPoints(std::vector<TV3f>& points) const override { AppendCorners(points); }

  // The compiled drawing (0 when none). Invalidated by a change; released before the view's
  // OpenGL context goes away.
  std::uint32_t DisplayList() const { return list_; }
  // The list beside it with the bare geometry (no colours or state): what the pick pass draws
  // for copies in their pick colour. Groups compile it with their drawing; 0 when none.
  std::uint32_t PlainList() const { return list_ != 0 ? list_ + 1 : 0; }
  void InvalidateList() { listValid_ = false; }
  // Deletes the list on the current context.
  void ReleaseList();

 protected:
  // Starts compiling the display list (made on first use, with the plain list's name beside it);
  // false when no list can be made.
  bool BeginList();
  void EndList();
  // Whether the list holds the current drawing.
  bool ListReady() const {
    return list_ != 0 && listValid_ && (ChangeFlags & (cfGeometry | cfAttribute)) == 0;
  }

  std::uint32_t list_ = 0;
  bool listValid_ = false;
};

// A group of existing objects (any kind); it holds its members without owning them.
class TGroupGL : public TSolidGL {
 public:
  TGroupGL();  // kind 16, no members (clone, undo, loading)
  // A new group named "组" + 0..999.
  static std::unique_ptr<TGroupGL> New();

  const TGLObjectList& Members() const { return members_; }
  // Before the group joins the document (or while loading): the member list as given.
  void SetMembers(TGLObjectList members) { members_ = std::move(members); }
  // The group is offered for picking as a whole only while this is non-zero.
  std::uint8_t Pickable = 0;
  // The three bytes after Pickable in the project file.
  std::array<std::uint8_t, 3> Padding{};

  bool IsPlain() const override { return TPickAbleObject::IsPlain() && Pickable != 0; }
  void CountHeld(bool raise, bool cascade) override;
  bool DropHeld(TPickAbleObject& held) override;
  void VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const override;
  bool IsDegenerate() const override { return members_.empty(); }
  void SetVisible(bool visible) override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  void AppendCorners(std::vector<TV3f>& points) const override;
  void OfferSnapPoints(TSnapOffer& offer) override { (void)offer; }  // members offer their own
  void DrawHighlight() override;
  void DrawSelected() override { DrawHighlight(); }

  // Compiles the members' drawing when the group has copies and changed; calls it.
  void RefreshList();
  void CallList();
  // Whether a member (a node, a line or its nodes, a mesh or its lines, a nested group) carries
  // changes since the list was compiled.
  bool MembersChanged() const;

 private:
  TGLObjectList members_;
};

// A block model placed by a matrix. The block-model resource is known by its file name; until
// the resource libraries exist, a model draws its bounding box.
class TGhostGL : public TSolidGL {
 public:
  TGhostGL();  // kind 15, identity, self-illumination 33
  static std::unique_ptr<TGhostGL> New();

  TM44f Matrix = TM44f::Identity();
  std::uint8_t Mirrored = 0;
  std::uint8_t TexturesOff = 0;
  std::uint8_t SelfIllum = 33;
  std::uint8_t Transparency = 0;
  TColourRGB BlendColour{255, 255, 255};
  std::uint8_t NeedsNormalize = 0;
  // The block model's file name, and its sizes in millimetres (x, y, z) as the resource gives
  // them; without a resource a 1 m cube stands in.
  std::string Resource;
  std::array<float, 3> Size{1000.0f, 1000.0f, 1000.0f};
  // Whether the resource's geometry is available (never, until the libraries exist).
  bool ResourceLoaded() const { return false; }

  TM44f GetMatrix() const override { return Matrix; }
  void SetMatrix(const TM44f& matrix) override;
  void AppendCorners(std::vector<TV3f>& points) const override;
  // The eight corners under another matrix (a copy's corners).
  void AppendCornersUnder(const TM44f& matrix, std::vector<TV3f>& points) const;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  void Draw() override;
  void DrawPlain() override;
  void DrawHighlight() override;
  void DrawSelected() override { DrawHighlight(); }
  // Compiles when changed, then calls the list (copies call it inside their matrix).
  void RefreshList();
  void CallList();

  // The property setters (change protocol, cfAttribute).
  void SetTexturesOff(int off);
  void SetBlend(TColourRGB colour);
  void SetTransparency(int t);
  void SetSelfIllum(int v);
};

// A copy: its master's drawing again under its own matrix.
class TProxyGL : public TSolidGL {
 public:
  TProxyGL();  // kind 17, identity
  static std::unique_ptr<TProxyGL> New();

  TM44f Matrix = TM44f::Identity();
  TSolidGL* Master() const { return master_; }
  // Nothing when `object` is the master already. A copy passes its master, matrix and mirrored
  // bit on; a model or a group becomes the master.
  void SetMaster(TPickAbleObject* object);
  bool Mirrored() const { return (RefCount & kCopyMirrored) != 0; }
  bool Renormalises() const { return (RefCount & kCopyRenormalise) != 0; }

  TM44f GetMatrix() const override { return Matrix; }
  void SetMatrix(const TM44f& matrix) override;
  void SetRefCount(std::uint16_t count) override { RefCount = count; }
  void CountHeld(bool raise, bool cascade) override;
  bool IsDegenerate() const override { return master_ == nullptr; }
  void AppendCorners(std::vector<TV3f>& points) const override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  // The master's matrix changed by `t`: the copy stays where it is.
  void FollowMaster(const TM44f& inverse, int mode);
  void Draw() override;
  void DrawPlain() override;
  void DrawHighlight() override;
  void DrawSelected() override { DrawHighlight(); }

 private:
  TSolidGL* master_ = nullptr;
  // Set while the only change of the pass was following the master.
  bool followed_ = false;
};

// A billboard: an upright picture at its foot point that turns about the vertical axis to face
// the eye of every paint (and of the pick pass).
class TBoardGL : public TSolidGL {
 public:
  TBoardGL();  // kind 20, both matrices identity
  static std::unique_ptr<TBoardGL> New();

  TM44f Placement = TM44f::Identity();
  TM44f Facing = TM44f::Identity();
  // The picture's size in metres (until images exist the billboard shows a plain panel).
  float Width = 1.0f;
  float Height = 2.0f;
  TColourRGB Colour{200, 200, 200};

  // Turns the billboard towards `eye` about the vertical axis through its foot point; an eye
  // straight above or below (or at) the foot leaves the facing as it is.
  void FaceEye(const TV3f& eye);
  TV3f FootPoint() const { return {Placement.m[3][0], Placement.m[3][1], Placement.m[3][2]}; }

  TM44f GetMatrix() const override { return Placement; }
  void SetMatrix(const TM44f& matrix) override;
  void AppendCorners(std::vector<TV3f>& points) const override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  void Transform(const TM44f& matrix, int mode) override;
  void Draw() override;
  void DrawPlain() override;
  void DrawHighlight() override;
  void DrawSelected() override { DrawHighlight(); }

 private:
  void EmitQuad() const;
};

// Whether the billboards turn to face the viewer (the view setting).
bool& BoardsFaceViewer();
// The eye of the paint (or pick pass) being drawn; the document sets it before each pass.
void SetViewerEye(const TV3f& eye);
const TV3f& ViewerEye();

// Adds `delta` to the copy count of `target` (a model or a group) and of every model and group
// inside a group, never below 0.
void AddCopyWeight(TPickAbleObject& target, int delta);

// Explode ("分解") of a composite: a group leaves while its members stay (its copies first become
// groups of their own geometry); a copy of a model becomes an independent model at the copy's
// place; a copy of a group becomes a new group of copied members placed by the copy's matrix.
// Models and billboards are not exploded. Answers whether something was exploded.
bool ExplodeComposite(TSceneContext& scene, TPickAbleObject& object);

// The property table of models (7 rows) and of groups and copies (name; members or master).
void GetModelOption(const TGhostGL& model, int index, TOptionItem& item, TPropertyScratch& scratch);
bool SetModelOption(TGhostGL& model, int index, const TOptionInput& input);
// Groups: 1 "名称", 2 "子对象" (a list of the members' names, nothing chosen; display only).
// Copies: 1 "名称", 2 "源对象" (the master's name; setting it renames the master). Billboards and
// a selection of mixed composites: 1 "名称" only.
void GetCompositeOption(const TSolidGL& solid, int index, TOptionItem& item,
                        TPropertyScratch& scratch);
bool SetCompositeOption(TSolidGL& solid, int index, const TOptionInput& input);
// The list items of the "子对象" row: the names of the members of all `groups`, in order,
// separated by NUL characters.
std::string GroupMemberItems(const std::vector<const TGroupGL*>& groups);

}  // namespace tessane
