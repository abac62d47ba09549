// The header every scene object carries, the change protocol, and the hooks through which
// objects and collections report to the document.
//
// Every drawable thing of a document (node, line, rectangle, circle, legend, region, sweep,
// model, billboard, group, copy) derives from TPickAbleObject. A state-changing operation of a
// scene object always runs in the same order, on which undo relies:
//   1. an equal value does nothing at all;
//   2. the matching bit of ChangeFlags is set;
//   3. the document is notified (it snapshots the object in its unchanged state);
//   4. the new value is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "geometry/vector_types.h"
#include "options/option_item.h"

namespace tessane {

class TbaseColl;
class TBaseObject;
class TPickAbleObject;
class TEditAbleObject;

// ---- kind codes ----

using TObjectKind = std::uint8_t;
inline constexpr TObjectKind okNode = 2;
inline constexpr TObjectKind okOpenLine = 3;
inline constexpr TObjectKind okClosedLine = 4;
inline constexpr TObjectKind okRect = 5;
inline constexpr TObjectKind okCircle = 6;
inline constexpr TObjectKind okLegend = 7;
inline constexpr TObjectKind okRegion = 13;
inline constexpr TObjectKind okSweep = 14;
inline constexpr TObjectKind okModel = 15;
inline constexpr TObjectKind okGroup = 16;
inline constexpr TObjectKind okCopy = 17;
inline constexpr TObjectKind okTexture = 18;
inline constexpr TObjectKind okBlockModel = 19;
inline constexpr TObjectKind okBoard = 20;

// The kind without the flag bit 7 that the factory ignores.
inline constexpr TObjectKind KindCode(std::uint8_t kind) { return kind & 0x7F; }
// The last code of the line-type range (codes up to it are kept for line-type kinds to come).
inline constexpr TObjectKind okLastLineKind = 12;
// Open and closed lines, rectangles and circles.
inline constexpr bool IsPlainLineKind(std::uint8_t k) { return k >= okOpenLine && k <= okCircle; }
inline constexpr bool IsLineKind(std::uint8_t k) { return k >= okOpenLine && k <= okLastLineKind; }
inline constexpr bool IsMeshKind(std::uint8_t k) { return k == okRegion || k == okSweep; }
inline constexpr bool IsCompositeKind(std::uint8_t k) {
  return (k >= okModel && k <= okCopy) || k == okBoard;
}

// ---- change flags ----

inline constexpr std::uint8_t cfName = 1;       // the name changed
inline constexpr std::uint8_t cfAttribute = 4;  // visibility, colour, style or another attribute
inline constexpr std::uint8_t cfGeometry = 8;   // geometry, topology or kind

// ---- undo state (one byte per object, written by the undo manager) ----

inline constexpr std::uint8_t usNone = 0;      // not recorded in the open step
inline constexpr std::uint8_t usSnapshot = 1;  // snapshot taken
inline constexpr std::uint8_t usAdded = 2;     // recorded as added
inline constexpr std::uint8_t usRemoved = 3;   // recorded as removed

// ---- selection mode values read by the scene model ----

inline constexpr std::uint8_t smWhole = 0x80;
inline constexpr std::uint8_t smComplete = 0x20;
inline constexpr std::uint8_t smPart = 0x08;
inline constexpr std::uint8_t smRelated = 0x02;

// The collections of a document; every object of the scene lives in one of them.
enum class TSceneSection : std::uint8_t { None = 0, Nodes, Lines, Meshes, Composites };
// The section that takes objects of a kind code: the kind ranges of the codes above (placeholder
// objects of kinds whose classes do not exist yet answer by this).
TSceneSection SectionOfKind(std::uint8_t kind);

// The document as an object's own rules see it: its collections and the selection.
class TSceneContext {
 public:
  virtual ~TSceneContext() = default;
  // The collection of a section (null for None).
  virtual TbaseColl* CollectionOf(TSceneSection section) = 0;
  // The selection list, in selection order.
  virtual const std::vector<TPickAbleObject*>& SelectedObjects() const = 0;
};

// The objects a command works through, with a membership test built on first use.
class TSelectedObjects {
 public:
  explicit TSelectedObjects(const std::vector<TPickAbleObject*>& objects) : objects_(objects) {}
  const std::vector<TPickAbleObject*>& Objects() const { return objects_; }
  bool Contains(const TPickAbleObject* object) const;

 private:
  const std::vector<TPickAbleObject*>& objects_;
  mutable std::vector<const TPickAbleObject*> sorted_;
  mutable bool built_ = false;
};

// Collects the points the visible objects offer for snapping. Objects add points of their own;
// shared nodes are marked instead, so the document adds each node once (in node order) however
// many objects hold it.
class TSnapOffer {
 public:
  explicit TSnapOffer(std::vector<TV3f>& points) : points_(points) {}
  void AddPoint(const TV3f& point) { points_.push_back(point); }
  std::vector<TV3f>& Points() { return points_; }
  // Marks a node (its Tag becomes 1; the document reads and clears the marks).
  void MarkNode(TPickAbleObject& node);

 private:
  std::vector<TV3f>& points_;
};

// Axis-aligned box that objects grow with AddToBounds.
struct TBoundingBox {
  TV3f min{};
  TV3f max{};
  bool empty = true;
  void Add(const TV3f& p);
};

// Events that scene objects send to the main window (through the document, which owns the
// route to the window). The numbers are the window's request and message codes.
enum class SceneEvent : std::uint8_t {
  PickColour = 8,          // the colour picker on `colour` (written back when accepted)
  EditLineStyle = 15,      // the line-style editor on `pattern` (written back when accepted)
  VisibilityChanged = 18,  // `object` was hidden or shown
  CollectionShown = 70,    // `collection` was shown or hidden
};

struct TColourRGB {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const TColourRGB&, const TColourRGB&) = default;
};

struct TSceneEventArgs {
  TPickAbleObject* object = nullptr;
  TbaseColl* collection = nullptr;
  std::int16_t* pattern = nullptr;
  TColourRGB* colour = nullptr;
};

// The document side of the scene. The document installs one implementation for the whole
// process; without one, objects and collections work silently.
class TSceneHooks {
 public:
  virtual ~TSceneHooks() = default;
  // Before a collection stores an object.
  virtual void ObjectAdded(TPickAbleObject& object) = 0;
  // Before a collection takes an object out (hooked removal only).
  virtual void ObjectRemoved(TPickAbleObject& object) = 0;
  // After a hooked removal: the document takes ownership of the object it was told about.
  virtual void ObjectReleased(std::unique_ptr<TPickAbleObject> object) = 0;
  // Before an owned pickable object stores a changed value.
  virtual void ObjectChanged(TPickAbleObject& object) = 0;
  // An editable object (tool, camera, selection manager) published new values.
  virtual void EditableChanged(TEditAbleObject& object) = 0;
  // A detached object that some line or container brings into the document: the document hands
  // over ownership when it holds the object (removed earlier in the open step, or released while
  // nothing recorded). Null when it does not own it.
  virtual std::unique_ptr<TPickAbleObject> ClaimDetached(TPickAbleObject& object) = 0;
  // A message for the main window. Answers the window's flag (false when no window listens).
  virtual bool SendSceneEvent(SceneEvent event, const TSceneEventArgs& args) = 0;
};

void SetSceneHooks(TSceneHooks* hooks);
TSceneHooks* SceneHooks();
// Sends an event when hooks are installed; false otherwise.
bool SendSceneEvent(SceneEvent event, const TSceneEventArgs& args);

// Display name of an object, UTF-8, at most 7 bytes when written in the Chinese code page (GBK).
// Held in 4 bytes: the generated default names ("节点" + number) as a kind word and a number,
// any other text in a table of spelled-out names beside the objects (empty names take nothing).
class TObjectName {
 public:
  // Kind words of the generated names.
  enum Word : std::uint8_t { Node, Line, Rect, Circle, Legend, Region, Sweep, Group, Copy, Count };

  TObjectName() = default;
  TObjectName(const TObjectName& other);
  TObjectName(TObjectName&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  TObjectName& operator=(const TObjectName& other);
  TObjectName& operator=(TObjectName&& other) noexcept;
  ~TObjectName();

  static TObjectName Generated(Word word, std::uint16_t number);
  // Stores `text` as it stands (callers cut it to the limit first).
  static TObjectName FromText(std::string_view text);

  std::string Text() const;
  bool Equals(std::string_view text) const;
  bool empty() const { return bits_ == 0; }
  friend bool operator==(const TObjectName& a, const TObjectName& b);

  // Spelled-out names held in the table, and the table's heap bytes (for the memory figures).
  static std::size_t SpelledOutCount();
  static std::size_t TableBytes();

 private:
  void Release();
  std::uint32_t bits_ = 0;
};

// The kind word of a generated name ("节点", "线", ...).
std::string_view NameWord(TObjectName::Word word);
// The next number of the generator behind default names, in 0..limit. The generator is seeded
// with a fixed value so a run is reproducible; ResetNameNumbers restarts it (tests).
std::uint16_t NextNameNumber(std::uint16_t limit);
void ResetNameNumbers();

// Cuts a name to the 7-byte limit measured in GBK bytes, never inside a character.
std::string LimitObjectName(std::string_view text);
inline constexpr std::size_t kObjectNameBytes = 7;

// Root of the scene objects: the kind byte, the undo state, the change flags and the selection
// mode.
class TBaseObject {
 public:
  TBaseObject() = default;
  TBaseObject(const TBaseObject&) = delete;
  TBaseObject& operator=(const TBaseObject&) = delete;
  virtual ~TBaseObject() = default;

  // Slot 0: store the kind code.
  virtual void SetKind(std::uint8_t kind) { Kind = kind; }

  std::uint8_t Kind = 0;
  std::uint8_t UndoState = usNone;
  std::uint8_t ChangeFlags = 0;
  std::uint8_t SelMode = 0;
};

// Owner of an object: the collection that holds it, a parent object, or nothing. Four bytes: the
// collection's number (see TbaseColl) or the parent's handle in the object pool, told apart by the
// lowest bit.
class TOwnerRef {
 public:
  TOwnerRef() = default;
  explicit TOwnerRef(const TbaseColl* collection);
  // The parent must be an object the pool made (a scene object owned through a unique_ptr).
  explicit TOwnerRef(TBaseObject* parent);
  bool IsSet() const { return bits_ != 0; }
  TbaseColl* Collection() const;
  TBaseObject* Parent() const;
  friend bool operator==(const TOwnerRef&, const TOwnerRef&) = default;

 private:
  friend class TbaseColl;
  static TOwnerRef OfNumber(std::uint32_t number) {
    TOwnerRef ref;
    ref.bits_ = number << 1;
    return ref;
  }
  std::uint32_t bits_ = 0;
};

// Every object of a class derived from this one is made in the object pool (object_pool.h), which
// gives it a 32-bit handle; it is still owned and freed through std::unique_ptr as usual.
//
// Layout (64-bit): the table pointer, eight bytes of state and counts, then owner, name, Tag,
// serial and slot in four bytes each: 36 bytes, whose tail the subclasses' fields continue.
class TPickAbleObject : public TBaseObject {
 public:
  TPickAbleObject();
  ~TPickAbleObject() override;

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, std::align_val_t alignment) noexcept;

  // ---- virtual operations (slot order) ----
  // 0: if different: cfGeometry, notify, store.
  void SetKind(std::uint8_t kind) override;
  // 1: bit 0 of StateBits (clear = visible); owned objects mark cfAttribute and notify, and tell
  // the window about the hide list.
  virtual void SetVisible(bool visible);
  // 2: bits 3-7 of StateBits.
  virtual void SetTag5(std::uint8_t value);
  // 3: store the reference count.
  virtual void SetRefCount(std::uint16_t count) { RefCount = count; }
  // 4: copy the assignable state (Kind and StateBits here; subclasses add theirs).
  virtual void Assign(const TPickAbleObject& source);
  // 5: swap the assignable state with an object of the same class.
  virtual void Exchange(TPickAbleObject& other);
  // 6: transform by matrix; mode 0 move, 1 rotate, 2 and 3 scale, 4 mirror.
  virtual void Transform(const TM44f& matrix, int mode);
  // 7-10: drawing (the view layer supplies the OpenGL side).
  virtual void Draw() {}
  virtual void DrawPlain() {}
  virtual void DrawHighlight() {}
  virtual void DrawSelected() {}
  // 11: the object's centre; false for objects that have none.
  virtual bool GetCenter(TV3f& centre) const;
  // 12: grow the box by the object.
  virtual void AddToBounds(TBoundingBox& box) const;
  // 13: drawn and offered for picking only when bits 0-2 of StateBits are clear.
  virtual bool IsPlain() const { return (StateBits & 0x07) == 0; }

  // ---- containment (used by the collections and the document) ----
  // Raise (or lower) the reference counts of the objects this one holds, as a collection does
  // when the object joins (or leaves) it. `cascade` lowers through SetRefCount, so held objects
  // that reach 0 leave the document; otherwise counts change directly.
  virtual void CountHeld(bool raise, bool cascade) {
    (void)raise;
    (void)cascade;
  }
  // Drop every reference this object holds to `held` (a node of a line, a line of a mesh, a
  // member of a group). Answers whether it held one.
  virtual bool DropHeld(TPickAbleObject& held) {
    (void)held;
    return false;
  }
  // Puts `with` where this object holds `held` (the first in its place, the others after it),
  // as when a line is replaced by the lines it became. Answers whether it held `held`.
  virtual bool ReplaceHeld(TPickAbleObject& held, const std::vector<TPickAbleObject*>& with) {
    (void)held;
    (void)with;
    return false;
  }
  // Visits every object this one holds a counted reference to, once per reference (a line's
  // nodes slot by slot, a mesh's lines).
  virtual void VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const {
    (void)visit;
    (void)context;
  }
  // Whether the object breaks the rules a loaded document must meet (Purge removes it).
  virtual bool IsDegenerate() const { return false; }
  // Meshes and composites add the points they offer for snapping.
  virtual void AppendSnapPoints(std::vector<TV3f>& points) const { (void)points; }
  // Meshes answer by their transparency; the mesh collection keeps opaque ones first.
  virtual bool IsTranslucent() const { return false; }
  // The legend type byte (0..5) of a legend; -1 for every other object.
  virtual int LegendType() const { return -1; }

  // ---- the kind's own rules, asked by the document (a new kind answers them in its files) ----
  // The collection of the document that holds objects of this class.
  virtual TSceneSection Section() const { return SectionOfKind(Kind); }
  // Whether the hide box lists the object while it is hidden (nodes hide with their lines).
  virtual bool Hideable() const { return true; }
  // A held object that is not in the document yet joins `collection` because an object holding
  // it joins (a line brings its new nodes). Objects that never join that way refuse.
  virtual void JoinByHolder(TbaseColl& collection);
  // The object leaves the document by a hooked removal while objects still hold it: they let it
  // go, the selected ones first (a node leaves its lines, a line its meshes).
  virtual void ReleaseFromHolders(TSceneContext& scene) { (void)scene; }
  // Every object that holds this one holds `with` in its place instead (a region over a line
  // that was welded, broken or cut uses the lines it became).
  virtual void HandOverToHolders(TSceneContext& scene, const std::vector<TPickAbleObject*>& with) {
    (void)scene;
    (void)with;
  }
  // The Delete command takes the object out together with other selected objects: the selected
  // ones that hold it let it go first (a selected line drops a selected node).
  virtual void LeaveSelectedHolders(const TSelectedObjects& selected) { (void)selected; }
  // Whether removing (or changing) the object reaches derived data built on it (the regions over
  // a node or a line rebuild).
  virtual bool ReachesDerivedData(bool removal) const {
    (void)removal;
    return false;
  }
  // After a load or merge: repairs what can be repaired in place (IsDegenerate objects are
  // removed instead).
  virtual void Repair() {}
  // The points the object offers for snapping while it is shown and plain; by default those of
  // AppendSnapPoints.
  virtual void OfferSnapPoints(TSnapOffer& offer) { AppendSnapPoints(offer.Points()); }

  // ---- non-virtual operations ----
  const TObjectName& Name() const { return name_; }
  std::string NameText() const { return name_.Text(); }
  // Cut to the limit; an equal name does nothing; otherwise cfName, notify, store.
  void SetName(std::string_view text);
  // Stores without protocol (creation, clone, undo).
  void SetNameSilently(const TObjectName& name) { name_ = name; }

  bool IsVisible() const { return (StateBits & 1) == 0; }
  std::uint8_t Tag5() const { return StateBits >> 3; }
  bool IsGrouped() const { return (GroupBits & 1) != 0; }
  void SetGrouped(bool grouped);
  std::uint8_t Mark() const { return GroupBits >> 1; }
  void SetMark(std::uint8_t mark) {
    GroupBits = static_cast<std::uint8_t>((GroupBits & 1) | (mark << 1));
  }

  const TOwnerRef& Owner() const { return owner_; }
  TbaseColl* OwnerCollection() const { return owner_.Collection(); }
  void SetOwner(TOwnerRef owner) { owner_ = owner; }
  // Creation serial number: the order of objects wherever memory addresses must not decide.
  std::uint32_t Serial() const { return serial_; }

  // Marks a change in the given flag and notifies the document (steps 2 and 3 of the protocol).
  void BeginChange(std::uint8_t flag);
  // Notifies the document when the object is held by a collection (members of a container stay
  // silent; their container notifies).
  void Notify();

  std::uint8_t StateBits = 0;
  std::uint8_t GroupBits = 0;
  std::uint16_t RefCount = 0;

 protected:
  // Copies the base assignable state; subclasses call it from Assign.
  void AssignBase(const TPickAbleObject& source);
  // Swaps the base assignable state (the window hears of visibility that changed on an owned
  // object) and marks the other object's geometry changed when it is owned.
  void ExchangeBase(TPickAbleObject& other);

 private:
  friend class TbaseColl;
  TOwnerRef owner_;
  TObjectName name_;

 public:
  // Scratch value of whichever algorithm runs: a sort key or an index into that algorithm's own
  // table (never a pointer). Left at 0 afterwards.
  std::int32_t Tag = 0;

 private:
  std::uint32_t serial_ = 0;
  std::uint32_t slot_ = kNoSlot;  // position in the owning collection's storage
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
};

// Visits every object `holder` holds a counted reference to, with any callable.
template <class F>
void ForEachHeld(const TPickAbleObject& holder, F&& visit) {
  using Visitor = std::remove_reference_t<F>;
  holder.VisitHeld(
      [](TPickAbleObject& held, void* context) { (*static_cast<Visitor*>(context))(held); },
      const_cast<void*>(static_cast<const void*>(&visit)));
}

// Anything editable through the property bar that is not a scene object: tools, the camera, the
// selection manager. Its notification goes to the document, which refreshes the property bar.
class TEditAbleObject : public TOptionSource {
 public:
  // Tells the document that the published values changed.
  void Changed();
  std::uint8_t Kind = 0;
  std::uint8_t ChangeFlags = 0;
};

}  // namespace tessane
