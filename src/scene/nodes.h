// Nodes ("节点"): points in space shared by line-type objects, and the document's node
// collection.
//
// Lines do not store coordinates; they hold node references, so moving a node moves every line
// built on it. A node is in the document while some line in the document holds it: RefCount is
// the number of line slots that hold it (a node twice in one line counts twice), and each node
// knows those lines, so deleting a node visits only the lines that hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "options/option_item.h"
#include "scene/object_base.h"
#include "scene/object_lists.h"
#include "scene/scene_drawing.h"

namespace tessane {

class TPointsGl;

// The lines whose slots hold a node, one entry per slot, in the order the slots were counted.
// Eight bytes: nothing, up to two lines inline (as their handles in the object pool), or a heap
// block of handles for nodes shared more widely.
class TNodeUsers {
 public:
  TNodeUsers() = default;
  TNodeUsers(const TNodeUsers&) = delete;
  TNodeUsers& operator=(const TNodeUsers&) = delete;
  ~TNodeUsers();

  std::uint32_t Count() const;
  TLineGL* At(std::uint32_t i) const;
  // The line must be an object the pool made (every line a collection holds is).
  void Add(TLineGL* line);
  // Removes the latest entry of `line`; false when it has none.
  bool RemoveOne(TLineGL* line);
  void Clear();
  void Swap(TNodeUsers& other) noexcept { std::swap(bits_, other.bits_); }
  // Heap bytes held (for the memory figures).
  std::size_t HeapBytes() const;

 private:
  struct Block;
  bool Inline() const { return (bits_ & 1u) != 0; }
  Block* block() const { return reinterpret_cast<Block*>(bits_); }
  // 0 empty; bit 0 set: the low and high words hold (handle << 1 | 1) of the first and second
  // entry (the high word 0 when there is one); otherwise a Block pointer.
  std::uint64_t bits_ = 0;
};

class TVertexGL : public TPickAbleObject {
 public:
  // Kind 2 at (0,0,0), named "节点" + 0..254, detached.
  TVertexGL();
  // Kind 2 at `position`, named "节点" + 0..999, detached (join with TPointsGl::Add).
  explicit TVertexGL(const TV3f& position);
  ~TVertexGL() override;

  const TV3f& Position() const { return position_; }
  float GetX() const { return position_.x; }
  float GetY() const { return position_.y; }
  float GetZ() const { return position_.z; }
  // Exact comparison: an equal value does nothing (no change bit, no notification, no undo).
  void SetPosition(const TV3f& position);
  void SetX(float x);
  void SetY(float y);
  void SetZ(float z);

  // Joins `points` (through its hooked add) or, with null, leaves the current collection. The
  // node must be one the document can hand over (see TSceneHooks::ClaimDetached) when it joins.
  void SetCollection(TPointsGl* points);

  // Stores the count; at 0 the node leaves the document.
  void SetRefCount(std::uint16_t count) override;
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  // Skips a node already moved in this pass (cfGeometry set).
  void Transform(const TM44f& matrix, int mode) override;
  bool GetCenter(TV3f& centre) const override;
  void AddToBounds(TBoundingBox& box) const override;
  // ---- the node's rules ----
  TSceneSection Section() const override { return TSceneSection::Nodes; }
  bool Hideable() const override { return false; }
  // A new node joins the node collection with the first line that holds it.
  void JoinByHolder(TbaseColl& collection) override;
  // Every line that holds the node lets it go, the selected lines first.
  void ReleaseFromHolders(TSceneContext& scene) override;
  // The selected lines that hold the node drop it.
  void LeaveSelectedHolders(const TSelectedObjects& selected) override;
  bool ReachesDerivedData(bool removal) const override {
    (void)removal;
    return true;
  }
  // A node that no line holds has no place in a loaded document.
  bool IsDegenerate() const override { return RefCount == 0; }
  void OfferSnapPoints(TSnapOffer& offer) override { offer.MarkNode(*this); }

  // One GL point at the position (colour and point size are the caller's).
  void Draw() override;
  void DrawPlain() override;
  // Point size 5, one GL point in the current colour.
  void DrawHighlight() override;

  // A counted slot of `line` starts (or stops) holding the node. Starting raises RefCount;
  // stopping lowers it (not below 0), through SetRefCount when `cascade` is set so that a node
  // left unused leaves the document.
  void AddUse(TLineGL& line);
  void DropUse(TLineGL& line, bool cascade);
  const TNodeUsers& Users() const { return users_; }

  // The largest number of line slots one node can count.
  static constexpr std::uint32_t kMaxUses = 0xFFFF;

 private:
  TV3f position_;
  TNodeUsers users_;
};

// The document's node collection.
class TPointsGl : public TbaseColl {
 public:
  TVertexGL* Items(std::size_t index) const {
    return static_cast<TVertexGL*>(TbaseColl::Items(index));
  }
  TVertexGL* Last() const { return static_cast<TVertexGL*>(TbaseColl::Last()); }
  // Joins through the hooked add (the document hears first).
  TVertexGL* Add(std::unique_ptr<TVertexGL> node);
  // Leaves through the hooked remove, when this collection holds the node; the document takes
  // the node.
  void Remove(TVertexGL& node);
  // When shown: lighting and blending off, point size 3, the node colour of `settings`, and
  // every plain node in one point batch. Shown or not, every node's ChangeFlags become 0.
  void Draw(const TSceneDrawSettings& settings);
};

// ---- property table of a node: 1 name, 2 X, 3 Y, 4 Z ----

// Values the property functions point the option items at.
struct TPropertyScratch {
  std::string Text;
  float Number = 0.0f;
  TV3f Point;
};

int NodeOptionCount();
// Fills `item` for a 1-based index; kind None for other indices.
void GetNodeOption(const TVertexGL& node, int index, TOptionItem& item, TPropertyScratch& scratch);
// Applies an edited value; false when the index or the kind does not match.
bool SetNodeOption(TVertexGL& node, int index, const TOptionInput& input);

}  // namespace tessane
