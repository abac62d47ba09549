/*
 * Implements the node object, the record of which lines hold it, the node collection and the
 * node's property table. TNodeUsers packs its lines into one 64-bit word, either inline as pool
 * handles or as a pointer to a growable heap block. TVertexGL keeps that record and RefCount in
 * step through AddUse and DropUse. When a cascading DropUse brings RefCount to 0, SetRefCount
 * takes the node out of its TPointsGl through SetCollection(nullptr). Joining goes the other way:
 * the scene hooks give up the detached node before TPointsGl::Add takes ownership. The position
 * setters raise cfGeometry, and Transform reads that flag so a shared node moves only once in a
 * pass.
 */
#include "scene/nodes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "geometry/matrices.h"
#include "scene/lines.h"
#include "scene/object_pool.h"

namespace tessane {

// ---- TNodeUsers ----

struct TNodeUsers::Block {
  // Number of entries in use; the handles follow this header directly in the same allocation.
  std::uint32_t count;
  std::uint32_t capacity;
  TObjectHandle* items() { return reinterpret_cast<TObjectHandle*>(this + 1); }

  // One allocation holds the header plus `capacity` handles; the handles are left uninitialised,
  // and only the first `count` are ever read.
  static Block* Make(std::uint32_t capacity) {
    void* raw = ::operator new(sizeof(Block) + capacity * sizeof(TObjectHandle));
    auto* b = static_cast<Block*>(raw);
    b->count = 0;
    b->capacity = capacity;
    return b;
  }
  static void Free(Block* b) { ::operator delete(static_cast<void*>(b)); }
};
static_assert(sizeof(TNodeUsers) == 8);
// Blocks come from operator new with at least 2-byte alignment, so bit 0 of a block pointer is
// always clear, and that is what tells a pointer from the inline form.
static_assert(alignof(std::max_align_t) >= 2, "bit 0 of a block address must be free");

namespace {

// Setting bit 0 makes even handle 0 a nonzero entry, so a zero high word always means there is no
// second entry; handle 5, for example, is stored as 11.
constexpr std::uint64_t Entry(TObjectHandle h) { return (std::uint64_t{h} << 1) | 1u; }
constexpr TObjectHandle HandleIn(std::uint64_t word) {
  // Keeps only the low 32 bits and drops the marker bit, so callers shift the high entry down by
  // 32 before decoding it.
  return static_cast<TObjectHandle>((word & 0xFFFFFFFFu) >> 1);
}
TLineGL* LineAt(TObjectHandle h) {
  return static_cast<TLineGL*>(static_cast<TPickAbleObject*>(TObjectPool::At(h)));
}
TObjectHandle HandleOfLine(const TLineGL* line) {
  return TObjectPool::HandleOf(static_cast<const TPickAbleObject*>(line));
}

}  // namespace

TNodeUsers::~TNodeUsers() { Clear(); }

void TNodeUsers::Clear() {
  if (bits_ != 0 && !Inline()) Block::Free(block());
  bits_ = 0;
}

std::uint32_t TNodeUsers::Count() const {
  if (bits_ == 0) return 0;
  if (Inline()) return (bits_ >> 32) != 0 ? 2 : 1;
  return block()->count;
}

TLineGL* TNodeUsers::At(std::uint32_t i) const {
  // `i` is not checked against Count; in the inline form any index other than 0 reads the high
  // word.
  if (Inline()) return LineAt(HandleIn(i == 0 ? bits_ : bits_ >> 32));
  return LineAt(block()->items()[i]);
}

void TNodeUsers::Add(TLineGL* line) {
  const TObjectHandle h = HandleOfLine(line);
  // Growth runs like this: the first entry goes inline low, the second inline high, the third
  // moves all three into a 4-slot block, the fifth doubles that to 8, then 16, and so on.
  if (bits_ == 0) {
    bits_ = Entry(h);
    return;
  }
  if (Inline() && (bits_ >> 32) == 0) {
    bits_ |= Entry(h) << 32;
    return;
  }
  if (Inline()) {
    Block* b = Block::Make(4);
    b->items()[0] = HandleIn(bits_);
    b->items()[1] = HandleIn(bits_ >> 32);
    b->items()[2] = h;
    b->count = 3;
    bits_ = reinterpret_cast<std::uintptr_t>(b);
    return;
  }
  Block* b = block();
  if (b->count == b->capacity) {
    Block* grown = Block::Make(b->capacity * 2);
    std::memcpy(grown->items(), b->items(), b->count * sizeof(TObjectHandle));
    grown->count = b->count;
    Block::Free(b);
    b = grown;
    bits_ = reinterpret_cast<std::uintptr_t>(b);
  }
  b->items()[b->count++] = h;
}

bool TNodeUsers::RemoveOne(TLineGL* line) {
  if (bits_ == 0) return false;
  // FindHandle is used instead of HandleOfLine, so a line the pool does not know simply gives
  // false.
  const TObjectHandle h = TObjectPool::FindHandle(static_cast<const TPickAbleObject*>(line));
  if (h == kNoHandle) return false;
  if (Inline()) {
    // The latest entry first: the slot just counted is the likeliest to go.
    if ((bits_ >> 32) != 0 && HandleIn(bits_ >> 32) == h) {
      bits_ &= 0xFFFFFFFFu;
      return true;
    }
    if (HandleIn(bits_) != h) return false;
    // Removing the first inline entry shifts the second (or zero) down into the low word, which
    // keeps the remaining entry first.
    bits_ >>= 32;
    return true;
  }
  Block* b = block();
  TObjectHandle* items = b->items();
  // Searches from the end, so the latest entry of the line is the one removed.
  for (std::uint32_t i = b->count; i-- > 0;) {
    if (items[i] != h) continue;
    std::memmove(items + i, items + i + 1, (b->count - i - 1) * sizeof(TObjectHandle));
    --b->count;
    // At two entries or fewer the block is freed and the form goes back inline; removing c from
    // [a, b, c] leaves a low and b high, and a count of 0 leaves bits_ at 0.
    if (b->count <= 2) {
      const std::uint64_t inlined =
          b->count == 0 ? 0 : Entry(items[0]) | (b->count == 2 ? Entry(items[1]) << 32 : 0);
      Block::Free(b);
      bits_ = inlined;
    }
    return true;
  }
  return false;
}

std::size_t TNodeUsers::HeapBytes() const {
  if (bits_ == 0 || Inline()) return 0;
  return sizeof(Block) + block()->capacity * sizeof(TObjectHandle);
}

// ---- TVertexGL ----

// The layout the memory figures rest on (64-bit): the base's 36 bytes, the position, the users.
static_assert(sizeof(void*) != 8 || sizeof(TVertexGL) == 56);

TVertexGL::TVertexGL() {
  Kind = okNode;
  // Generated name with a number from 0 to 254; the position constructor draws from 0 to 999.
  SetNameSilently(TObjectName::Generated(TObjectName::Node, NextNameNumber(254)));
}

TVertexGL::TVertexGL(const TV3f& position) : position_(position) {
  Kind = okNode;
  SetNameSilently(TObjectName::Generated(TObjectName::Node, NextNameNumber(999)));
}

TVertexGL::~TVertexGL() = default;

void TVertexGL::SetPosition(const TV3f& position) {
  if (position == position_) return;
  // BeginChange runs before the store, so hooks hear of the change while the old position still
  // stands; an equal value returned early with no flag set.
  BeginChange(cfGeometry);
  position_ = position;
}

void TVertexGL::SetX(float x) {
  if (x == position_.x) return;
  BeginChange(cfGeometry);
  position_.x = x;
}

void TVertexGL::SetY(float y) {
  if (y == position_.y) return;
  BeginChange(cfGeometry);
  position_.y = y;
}

void TVertexGL::SetZ(float z) {
  if (z == position_.z) return;
  BeginChange(cfGeometry);
  position_.z = z;
}

void TVertexGL::SetCollection(TPointsGl* points) {
  TbaseColl* current = OwnerCollection();
  if (points == current) return;
  if (points == nullptr) {
    // Leaving only takes the node out of a TPointsGl owner; under any other owner nothing happens.
    if (auto* own = dynamic_cast<TPointsGl*>(current)) own->Remove(*this);
    return;
  }
  TSceneHooks* hooks = SceneHooks();
  // Joining needs the hooks to give up their ownership of the detached node; without hooks or
  // without a claim it throws before anything changes.
  std::unique_ptr<TPickAbleObject> claimed = hooks ? hooks->ClaimDetached(*this) : nullptr;
  if (!claimed) throw std::logic_error("a node of unknown ownership cannot join the document");
  // The claimed owner lets go, so the unique_ptr built on `this` for points->Add becomes the
  // object's only owner.
  claimed.release();
  points->Add(std::unique_ptr<TVertexGL>(this));
}

void TVertexGL::JoinByHolder(TbaseColl& collection) {
  auto* points = dynamic_cast<TPointsGl*>(&collection);
  if (points == nullptr) throw std::logic_error("a node joins only a node collection");
  SetCollection(points);
}

void TVertexGL::ReleaseFromHolders(TSceneContext& scene) {
  auto* lines = dynamic_cast<TLinesGL*>(scene.CollectionOf(TSceneSection::Lines));
  if (lines == nullptr) return;
  TGLObjectList selectedLines;
  for (TPickAbleObject* o : scene.SelectedObjects())
    if (o->Section() == TSceneSection::Lines) selectedLines.push_back(o);
  lines->RemoveNodeEverywhere(*this, selectedLines);
}

void TVertexGL::LeaveSelectedHolders(const TSelectedObjects& selected) {
  // Only the lines that hold the node are visited.
  std::vector<TLineGL*> users;
  // Works on a copy of users_, so removals made during the loop do not disturb the walk; a line
  // holding the node in two slots appears twice.
  users.reserve(users_.Count());
  for (std::uint32_t k = 0; k < users_.Count(); ++k) users.push_back(users_.At(k));
  for (TLineGL* line : users) {
    // Once no slot holds the node it has left the document, and the remaining lines are not
    // visited.
    if (RefCount == 0) break;
    if (selected.Contains(line) && line->OwnerCollection() != nullptr) line->RemoveNodeAll(this);
  }
}

void TVertexGL::SetRefCount(std::uint16_t count) {
  if (count == RefCount) return;
  RefCount = count;
  if (count == 0) SetCollection(nullptr);
}

void TVertexGL::AddUse(TLineGL& line) {
  // The check comes before any change, so the 16-bit RefCount cannot wrap past 65535.
  if (RefCount >= kMaxUses) throw std::length_error("a node is held by too many line slots");
  users_.Add(&line);
  ++RefCount;
}

void TVertexGL::DropUse(TLineGL& line, bool cascade) {
  // The user entry is removed even when RefCount is already 0.
  users_.RemoveOne(&line);
  if (RefCount == 0) return;
  if (cascade)
    SetRefCount(static_cast<std::uint16_t>(RefCount - 1));
  else
    --RefCount;
}

void TVertexGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  if (const auto* node = dynamic_cast<const TVertexGL*>(&source)) position_ = node->position_;
}

void TVertexGL::Exchange(TPickAbleObject& other) {
  ExchangeBase(other);
  if (auto* node = dynamic_cast<TVertexGL*>(&other)) std::swap(position_, node->position_);
}

void TVertexGL::Transform(const TM44f& matrix, int mode) {
  (void)mode;
  // A node shared by several transformed lines would otherwise move once per line; the cfGeometry
  // flag set by the first SetPosition makes the later calls skip it. An unchanged position sets no
  // flag.
  if (ChangeFlags & cfGeometry) return;
  SetPosition(TransformPoint(position_, matrix));
}

bool TVertexGL::GetCenter(TV3f& centre) const {
  centre = position_;
  return true;
}

void TVertexGL::AddToBounds(TBoundingBox& box) const { box.Add(position_); }

// ---- TPointsGl ----

TVertexGL* TPointsGl::Add(std::unique_ptr<TVertexGL> node) {
  // Ownership is converted to the base class for the hooked append, and the pointer returned is
  // cast back to the node type.
  std::unique_ptr<TPickAbleObject> held(std::move(node));
  return static_cast<TVertexGL*>(HookedAppend(held));
}

void TPointsGl::Remove(TVertexGL& node) {
  if (!Holds(node)) return;
  // The owner reference is cleared before the hooked take-out.
  node.SetOwner(TOwnerRef());
  HookedTakeOut(node);
}

// ---- properties ----

int NodeOptionCount() { return 4; }

void GetNodeOption(const TVertexGL& node, int index, TOptionItem& item, TPropertyScratch& scratch) {
  switch (index) {
    case 1:
      scratch.Text = node.NameText();
      item = TOptionItem(TOptionKind::ShortString, "名称", &scratch.Text);
      return;
    case 2:
    case 3:
    case 4:
      // Indices 2, 3 and 4 map to position components 0, 1 and 2, so index 3 reads y.
      scratch.Number = node.Position()[index - 2];
      item = TOptionItem(TOptionKind::Length, index == 2 ? "X" : (index == 3 ? "Y" : "Z"),
                         &scratch.Number);
      return;
    default:
      item = TOptionItem();
  }
}

bool SetNodeOption(TVertexGL& node, int index, const TOptionInput& input) {
  // A name edit needs the ShortString kind carrying a string; anything else returns false with no
  // change.
  if (index == 1 && input.Kind == TOptionKind::ShortString) {
    if (const auto* text = std::get_if<std::string>(&input.Value)) {
      node.SetName(*text);
      return true;
    }
    return false;
  }
  // Coordinate edits need the Length kind carrying a float; index 4 with 2.5 sets z through SetZ,
  // which does nothing if z already equals 2.5.
  if (index < 2 || index > 4 || input.Kind != TOptionKind::Length) return false;
  const auto* value = std::get_if<float>(&input.Value);
  if (value == nullptr) return false;
  if (index == 2) node.SetX(*value);
  if (index == 3) node.SetY(*value);
  if (index == 4) node.SetZ(*value);
  return true;
}

}  // namespace tessane
