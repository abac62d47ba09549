/*
 * Keeps the scene collections. Each TbaseColl takes a number from a process-wide table so that a
 * four-byte TOwnerRef can name it. A collection holds pool handles in a slot vector where removals
 * leave holes, and every held object records its slot, which makes IndexOf and TakeOut direct.
 * Holes are squeezed out only while no scan runs (scanning_ zero). Hooked adds and removals report
 * to the document first, while silent ones adjust the held objects' reference counts instead. The
 * file also sorts, deduplicates and intersects object lists, builds the colour-list string and
 * runs an integer list.
 */
#include "scene/object_lists.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "scene/nodes.h"

namespace tessane {

// ---- collection numbers ----

namespace {

// Live collections by number; entry 0 is none. Never destroyed: static collections may outlive
// every other static.
struct CollectionNumbers {
  // Entry 0 stays null, so number 0 (an unset TOwnerRef) never names a collection.
  std::vector<TbaseColl*> byNumber{nullptr};
  std::vector<std::uint32_t> freeNumbers;
};

CollectionNumbers& Numbers() {
  static auto* numbers = new CollectionNumbers;
  return *numbers;
}

std::uint32_t EnterCollection(TbaseColl* collection) {
  CollectionNumbers& n = Numbers();
  // Freed numbers are reused, the most recently freed first.
  if (!n.freeNumbers.empty()) {
    const std::uint32_t number = n.freeNumbers.back();
    n.freeNumbers.pop_back();
    n.byNumber[number] = collection;
    return number;
  }
  // Numbers are shifted left one bit inside TOwnerRef, so they must fit in 31 bits.
  if (n.byNumber.size() > 0x7FFFFFFFu) throw std::length_error("too many collections");
  n.freeNumbers.reserve(n.byNumber.size() + 1);  // so that leaving never allocates
  n.byNumber.push_back(collection);
  return static_cast<std::uint32_t>(n.byNumber.size() - 1);
}

// The reserve in EnterCollection keeps freeNumbers' capacity at least the count of numbers ever
// issued, so this push_back never reallocates and noexcept holds.
void LeaveCollection(std::uint32_t number) noexcept {
  CollectionNumbers& n = Numbers();
  n.byNumber[number] = nullptr;
  n.freeNumbers.push_back(number);
}

}  // namespace

// The number must be one EnterCollection handed out, or 0, which answers null.
TbaseColl* TbaseColl::OfNumber(std::uint32_t number) { return Numbers().byNumber[number]; }

TOwnerRef::TOwnerRef(const TbaseColl* collection)
    : TOwnerRef(collection ? collection->AsOwner() : TOwnerRef()) {}

// Bit 0 set means a parent handle, which gives no collection; clear means the collection number
// sits in the upper 31 bits.
TbaseColl* TOwnerRef::Collection() const {
  return (bits_ & 1u) ? nullptr : TbaseColl::OfNumber(bits_ >> 1);
}

// ---- TbaseColl ----

TbaseColl::TbaseColl() : asOwner_(TOwnerRef::OfNumber(EnterCollection(this))) {}

// Objects in the slots and those kept in released_ are freed before the number is given back for
// reuse.
TbaseColl::~TbaseColl() {
  FreeAll();
  released_.clear();
  LeaveCollection(asOwner_.bits_ >> 1);
}

// Two passes: every live object loses its owner before the first delete. During any destructor, no
// object still in the slots names this collection as its owner, and each slot is cleared before
// its object is deleted.
void TbaseColl::FreeAll() {
  for (const TObjectHandle h : slots_)
    if (h != kNoHandle) ObjectAt(h)->owner_ = TOwnerRef();
  for (TObjectHandle& h : slots_) {
    if (h == kNoHandle) continue;
    TPickAbleObject* object = ObjectAt(h);
    h = kNoHandle;
    delete object;
  }
  slots_.clear();
}

// Moves live handles down, keeping their order and rewriting each object's slot_. For example [A,
// -, B, -] becomes [A, B], with B at slot 1.
void TbaseColl::Compact() const {
  if (holes_ == 0) return;
  std::size_t out = 0;
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    const TObjectHandle h = slots_[s];
    if (h == kNoHandle) continue;
    slots_[out] = h;
    ObjectAt(h)->slot_ = static_cast<std::uint32_t>(out);
    ++out;
  }
  slots_.resize(out);
  holes_ = 0;
}

void TbaseColl::MaybeCompact() const {
  // While a scan runs, slots must not move under it, so the holes stay.
  if (scanning_ == 0 && holes_ > 0) Compact();
}

// Answers the index-th live object in slot order. With no holes the index is used unchecked and
// must be below the count; inside a scan, an index past the live objects answers null.
TPickAbleObject* TbaseColl::Items(std::size_t index) const {
  MaybeCompact();
  if (holes_ == 0) return ObjectAt(slots_[index]);
  // Inside a scan the storage keeps its holes: count live objects.
  for (const TObjectHandle h : slots_) {
    if (h == kNoHandle) continue;
    if (index == 0) return ObjectAt(h);
    --index;
  }
  return nullptr;
}

// Walks back past trailing holes; answers null when nothing is live.
TPickAbleObject* TbaseColl::Last() const {
  for (std::size_t s = slots_.size(); s-- > 0;)
    if (slots_[s] != kNoHandle) return ObjectAt(slots_[s]);
  return nullptr;
}

// The index among live objects: slot_ when there are no holes, else the live slots before it. For
// example, slots [A, -, B] give B index 1.
std::ptrdiff_t TbaseColl::IndexOf(const TPickAbleObject* object) const {
  if (object == nullptr || !Holds(*object)) return -1;
  MaybeCompact();
  if (holes_ == 0) return static_cast<std::ptrdiff_t>(object->slot_);
  std::ptrdiff_t index = 0;
  for (std::size_t s = 0; s < object->slot_; ++s)
    if (slots_[s] != kNoHandle) ++index;
  return index;
}

// A separate list in slot order; later changes to the collection do not touch it.
std::vector<TPickAbleObject*> TbaseColl::Objects() const {
  std::vector<TPickAbleObject*> out;
  out.reserve(count_);
  for (const TObjectHandle h : slots_)
    if (h != kNoHandle) out.push_back(ObjectAt(h));
  return out;
}

// The owner is cleared before the document hears of the removal.
void TbaseColl::RemoveObject(TPickAbleObject& object) {
  if (!Holds(object)) return;
  object.SetOwner(TOwnerRef());
  HookedTakeOut(object);
}

void TbaseColl::SetShown(bool shown) {
  // An equal value does nothing; every real change reaches the window.
  if (shown == shown_) return;
  shown_ = shown;
  SendSceneEvent(SceneEvent::CollectionShown, {.collection = this});
}

// Unlike the destructor, keeps the collection's number and its TOwnerRef.
void TbaseColl::Clear() {
  FreeAll();
  released_.clear();
  holes_ = 0;
  count_ = 0;
}

TPickAbleObject* TbaseColl::Append(std::unique_ptr<TPickAbleObject> object) {
  // Squeeze holes out when they outnumber the objects: amortized O(1) per add.
  if (scanning_ == 0 && holes_ > count_) Compact();
  TPickAbleObject* raw = object.get();
  slots_.push_back(TObjectPool::HandleOf(raw));
  // Released only after push_back succeeded, so a throwing push_back still leaves the object freed
  // by the unique_ptr.
  object.release();  // the slot owns it now
  raw->owner_ = asOwner_;
  raw->slot_ = static_cast<std::uint32_t>(slots_.size() - 1);
  ++count_;
  return raw;
}

TPickAbleObject* TbaseColl::InsertAt(std::size_t index, std::unique_ptr<TPickAbleObject> object) {
  // An index at or past the count appends. Otherwise the storage is compacted so indexes equal
  // slots, and every slot from the index on is renumbered.
  if (index >= count_) return Append(std::move(object));
  Compact();
  TPickAbleObject* raw = object.get();
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), TObjectPool::HandleOf(raw));
  object.release();
  raw->owner_ = asOwner_;
  for (std::size_t s = index; s < slots_.size(); ++s)
    ObjectAt(slots_[s])->slot_ = static_cast<std::uint32_t>(s);
  ++count_;
  return raw;
}

// The object must be held here, since its slot_ is used unchecked. Taking the last slot also drops
// trailing holes: [A, -, B] minus B gives [A], with holes going from 1 to 0.
std::unique_ptr<TPickAbleObject> TbaseColl::TakeOut(TPickAbleObject& object) {
  const std::uint32_t slot = object.slot_;
  std::unique_ptr<TPickAbleObject> taken(ObjectAt(slots_[slot]));
  slots_[slot] = kNoHandle;
  object.slot_ = TPickAbleObject::kNoSlot;
  object.owner_ = TOwnerRef();
  --count_;
  if (slot + 1 == slots_.size() && scanning_ == 0) {
    slots_.pop_back();
    // Trailing holes go with it.
    while (!slots_.empty() && slots_.back() == kNoHandle) {
      slots_.pop_back();
      --holes_;
    }
  } else {
    ++holes_;
  }
  return taken;
}

TPickAbleObject* TbaseColl::HookedAppend(std::unique_ptr<TPickAbleObject>& object) {
  // The owner is set before ObjectAdded, so the document sees the object as owned. The caller's
  // pointer is moved from and ends null.
  object->owner_ = asOwner_;
  if (TSceneHooks* hooks = SceneHooks()) hooks->ObjectAdded(*object);
  return Append(std::move(object));
}

TPickAbleObject* TbaseColl::HookedInsert(std::size_t index,
                                         std::unique_ptr<TPickAbleObject>& object) {
  object->owner_ = asOwner_;
  if (TSceneHooks* hooks = SceneHooks()) hooks->ObjectAdded(*object);
  return InsertAt(index, std::move(object));
}

void TbaseColl::HookedTakeOut(TPickAbleObject& object) {
  TSceneHooks* hooks = SceneHooks();
  if (hooks != nullptr) hooks->ObjectRemoved(object);
  // The report may have taken the object out already (a cascade that reached it).
  const std::uint32_t slot = object.slot_;
  if (slot >= slots_.size() || slots_[slot] == kNoHandle || ObjectAt(slots_[slot]) != &object)
    return;
  // Without hooks the object is kept in released_ until Clear or destruction, so pointers to it
  // stay valid until then.
  std::unique_ptr<TPickAbleObject> taken = TakeOut(object);
  if (hooks != nullptr)
    hooks->ObjectReleased(std::move(taken));
  else
    released_.push_back(std::move(taken));
}

void TbaseColl::AddSilent(std::unique_ptr<TPickAbleObject> object) {
  TPickAbleObject* raw = Append(std::move(object));
  // Silent add: no hooks, but the counts of the objects it holds rise directly.
  raw->CountHeld(true, false);
}

std::unique_ptr<TPickAbleObject> TbaseColl::RemoveSilent(TPickAbleObject& object) {
  if (!Holds(object)) return nullptr;
  std::unique_ptr<TPickAbleObject> taken = TakeOut(object);
  // Lowered without cascade, so held objects whose count reaches 0 stay in the document.
  taken->CountHeld(false, false);
  return taken;
}

// ---- sorting and set operations ----

void SortObjects(TGLObjectList& list, SortMode mode) {
  // Every mode sorts stably, so equal keys keep their prior order.
  switch (mode) {
    case SortMode::ByTag:
      std::stable_sort(
          list.begin(), list.end(),
          [](const TPickAbleObject* a, const TPickAbleObject* b) { return a->Tag < b->Tag; });
      break;
    case SortMode::ByKind:
      std::stable_sort(
          list.begin(), list.end(),
          [](const TPickAbleObject* a, const TPickAbleObject* b) { return a->Kind < b->Kind; });
      break;
    case SortMode::ByMark:
      std::stable_sort(
          list.begin(), list.end(),
          [](const TPickAbleObject* a, const TPickAbleObject* b) { return a->Mark() < b->Mark(); });
      break;
    case SortMode::ByKindDescending:
      std::stable_sort(
          list.begin(), list.end(),
          [](const TPickAbleObject* a, const TPickAbleObject* b) { return a->Kind > b->Kind; });
      break;
    case SortMode::ByLegendType: {
      // Only legends are compared; they are sorted among the places legends occupy.
      std::vector<std::size_t> places;
      TGLObjectList legends;
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Non-legends answer -1 and stay put. For example, [legend type 1, node, legend type 4]
        // becomes [legend type 4, node, legend type 1].
        if (list[i]->LegendType() < 0) continue;
        places.push_back(i);
        legends.push_back(list[i]);
      }
      std::stable_sort(legends.begin(), legends.end(),
                       [](const TPickAbleObject* a, const TPickAbleObject* b) {
                         return a->LegendType() > b->LegendType();
                       });
      for (std::size_t k = 0; k < places.size(); ++k) list[places[k]] = legends[k];
      break;
    }
  }
}

void SortNearestFirst(TGLObjectList& list, const TV3f& point) {
  for (TPickAbleObject* o : list) {
    TV3f c;
    if (!o->GetCenter(c)) {
      // Objects without a centre take the largest key and go last.
      o->Tag = std::numeric_limits<std::int32_t>::max();
      continue;
    }
    const TV3d d = ToDouble(c) - ToDouble(point);
    // The key is always negative (-1 minus the squared distance). For negative floats, the int32
    // bit pattern grows with magnitude, so ascending Tag means ascending distance: -1.0f gives
    // -1082130432 and -4.0f gives -1065353216.
    const float key = static_cast<float>(-1.0 - Dot(d, d));
    o->Tag = std::bit_cast<std::int32_t>(key);
  }
  SortObjects(list, SortMode::ByTag);
}

namespace {

template <class T>
void UniqueSortBySerial(std::vector<T*>& list) {
  if (list.size() < 2) return;
  // Serial first; equal serials (only after the 32-bit counter wrapped) fall back to identity so
  // that repeats still meet.
  std::sort(list.begin(), list.end(), [](const T* a, const T* b) {
    if (a->Serial() != b->Serial()) return a->Serial() < b->Serial();
    return std::less<const T*>()(a, b);
  });
  // One object has one serial, so repeats end up adjacent and unique removes them.
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

// The order is by creation serial, not memory address, despite the name.
void UniqueSortByAddress(TGLObjectList& list) { UniqueSortBySerial(list); }
void UniqueSortByAddress(TVertexList& list) { UniqueSortBySerial(list); }

void KeepCommon(TGLObjectList& list, const TGLObjectList& other) {
  // Keeps the list's own order and its repeats of kept objects.
  const std::unordered_set<const TPickAbleObject*> keep(other.begin(), other.end());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const TPickAbleObject* o) { return !keep.contains(o); }),
             list.end());
}

// ---- colour list ----

std::uint32_t ColourItemValue(TColourRGB c) {
  // Red in the low byte, then green and blue, with 0x02 in the top byte: (255, 0, 0) gives
  // 0x020000FF.
  return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) | 0x02000000u;
}

std::string ObjectColourList(const std::vector<TColourRGB>& customColours) {
  struct Standard {
    const char* name;
    TColourRGB colour;
  };
  static constexpr Standard kStandard[] = {{"黑色", {0, 0, 0}},   {"品色", {255, 0, 255}},
                                           {"蓝色", {0, 0, 255}}, {"青色", {0, 255, 255}},
                                           {"绿色", {0, 255, 0}}, {"黄色", {255, 255, 0}},
                                           {"红色", {255, 0, 0}}, {"白色", {255, 255, 255}}};
  // Each item is the name, a NUL, the four value bytes low first, then a NUL. The custom entry
  // closes the list.
  std::string out;
  auto item = [&out](std::string_view name, TColourRGB colour) {
    out.append(name);
    out.push_back('\0');
    const std::uint32_t v = ColourItemValue(colour);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    out.push_back('\0');
  };
  for (const Standard& s : kStandard) item(s.name, s.colour);
  for (std::size_t i = 0; i < customColours.size(); ++i) {
    char digits[8];
    // Custom colours are numbered from 1, for example "颜色1"; eight digits fit indexes up to
    // 99999999.
    const auto res = std::to_chars(digits, digits + sizeof digits, i + 1);
    item("颜色" + std::string(digits, res.ptr), customColours[i]);
  }
  out.append("自定义...");
  return out;
}

// ---- TIntegerList ----

void TIntegerList::AddList(const TIntegerList& other) {
  cells_.insert(cells_.end(), other.cells_.begin(), other.cells_.end());
}

void TIntegerList::DeleteRange(std::size_t index, std::size_t count) {
  // An index past the end does nothing, and the count is clipped to the end.
  if (index >= cells_.size()) return;
  count = std::min(count, cells_.size() - index);
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index),
               cells_.begin() + static_cast<std::ptrdiff_t>(index + count));
}

void TIntegerList::PutAt(std::size_t index, std::int32_t value) {
  // An index past the end grows the list, filling the new cells with zeros.
  if (index >= cells_.size()) cells_.resize(index + 1);
  cells_[index] = value;
}

void TIntegerList::InsertBlock(std::size_t index, const std::int32_t* cells, std::size_t count) {
  // An index past the end appends.
  index = std::min(index, cells_.size());
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index), cells, cells + count);
}

}  // namespace tessane
