#include "scene/object_lists.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "scene/nodes.h"

namespace tessane {

// ---- TbaseColl ----

TbaseColl::TbaseColl() = default;

TbaseColl::~TbaseColl() {
  // Objects may refer to each other; clear owners first so no object reaches a freed one.
  for (auto& slot : slots_)
    if (slot) slot->owner_ = TOwnerRef();
  slots_.clear();
  released_.clear();
}

void TbaseColl::Compact() const {
  if (holes_ == 0) return;
  std::size_t out = 0;
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    if (!slots_[s]) continue;
    if (out != s) slots_[out] = std::move(slots_[s]);
    slots_[out]->slot_ = static_cast<std::uint32_t>(out);
    ++out;
  }
  slots_.resize(out);
  holes_ = 0;
}

void TbaseColl::MaybeCompact() const {
  if (scanning_ == 0 && holes_ > 0) Compact();
}

TPickAbleObject* TbaseColl::Items(std::size_t index) const {
  MaybeCompact();
  if (holes_ == 0) return slots_[index].get();
  // Inside a scan the storage keeps its holes: count live objects.
  for (const auto& slot : slots_) {
    if (!slot) continue;
    if (index == 0) return slot.get();
    --index;
  }
  return nullptr;
}

TPickAbleObject* TbaseColl::Last() const {
  for (std::size_t s = slots_.size(); s-- > 0;)
    if (slots_[s]) return slots_[s].get();
  return nullptr;
}

std::ptrdiff_t TbaseColl::IndexOf(const TPickAbleObject* object) const {
  if (object == nullptr || !Holds(*object)) return -1;
  MaybeCompact();
  if (holes_ == 0) return static_cast<std::ptrdiff_t>(object->slot_);
  std::ptrdiff_t index = 0;
  for (std::size_t s = 0; s < object->slot_; ++s)
    if (slots_[s]) ++index;
  return index;
}

std::vector<TPickAbleObject*> TbaseColl::Objects() const {
  std::vector<TPickAbleObject*> out;
  out.reserve(count_);
  for (const auto& slot : slots_)
    if (slot) out.push_back(slot.get());
  return out;
}

void TbaseColl::RemoveObject(TPickAbleObject& object) {
  if (!Holds(object)) return;
  object.SetOwner(TOwnerRef());
  HookedTakeOut(object);
}

void TbaseColl::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  SendSceneEvent(SceneEvent::CollectionShown, {.collection = this});
}

void TbaseColl::Clear() {
  for (auto& slot : slots_)
    if (slot) slot->owner_ = TOwnerRef();
  slots_.clear();
  released_.clear();
  holes_ = 0;
  count_ = 0;
}

TPickAbleObject* TbaseColl::Append(std::unique_ptr<TPickAbleObject> object) {
  // Squeeze holes out when they outnumber the objects: amortized O(1) per add.
  if (scanning_ == 0 && holes_ > count_) Compact();
  TPickAbleObject* raw = object.get();
  raw->owner_ = TOwnerRef(this);
  raw->slot_ = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back(std::move(object));
  ++count_;
  return raw;
}

TPickAbleObject* TbaseColl::InsertAt(std::size_t index, std::unique_ptr<TPickAbleObject> object) {
  if (index >= count_) return Append(std::move(object));
  Compact();
  TPickAbleObject* raw = object.get();
  raw->owner_ = TOwnerRef(this);
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
  for (std::size_t s = index; s < slots_.size(); ++s)
    slots_[s]->slot_ = static_cast<std::uint32_t>(s);
  ++count_;
  return raw;
}

std::unique_ptr<TPickAbleObject> TbaseColl::TakeOut(TPickAbleObject& object) {
  const std::uint32_t slot = object.slot_;
  std::unique_ptr<TPickAbleObject> taken = std::move(slots_[slot]);
  object.slot_ = TPickAbleObject::kNoSlot;
  object.owner_ = TOwnerRef();
  --count_;
  if (slot + 1 == slots_.size() && scanning_ == 0) {
    slots_.pop_back();
    // Trailing holes go with it.
    while (!slots_.empty() && !slots_.back()) {
      slots_.pop_back();
      --holes_;
    }
  } else {
    ++holes_;
  }
  return taken;
}

TPickAbleObject* TbaseColl::HookedAppend(std::unique_ptr<TPickAbleObject>& object) {
  object->owner_ = TOwnerRef(this);
  if (TSceneHooks* hooks = SceneHooks()) hooks->ObjectAdded(*object);
  return Append(std::move(object));
}

TPickAbleObject* TbaseColl::HookedInsert(std::size_t index,
                                         std::unique_ptr<TPickAbleObject>& object) {
  object->owner_ = TOwnerRef(this);
  if (TSceneHooks* hooks = SceneHooks()) hooks->ObjectAdded(*object);
  return InsertAt(index, std::move(object));
}

void TbaseColl::HookedTakeOut(TPickAbleObject& object) {
  TSceneHooks* hooks = SceneHooks();
  if (hooks != nullptr) hooks->ObjectRemoved(object);
  // The report may have taken the object out already (a cascade that reached it).
  if (object.slot_ == TPickAbleObject::kNoSlot || slots_[object.slot_].get() != &object) return;
  std::unique_ptr<TPickAbleObject> taken = TakeOut(object);
  if (hooks != nullptr)
    hooks->ObjectReleased(std::move(taken));
  else
    released_.push_back(std::move(taken));
}

void TbaseColl::AddSilent(std::unique_ptr<TPickAbleObject> object) {
  TPickAbleObject* raw = Append(std::move(object));
  raw->CountHeld(true, false);
}

std::unique_ptr<TPickAbleObject> TbaseColl::RemoveSilent(TPickAbleObject& object) {
  if (!Holds(object)) return nullptr;
  std::unique_ptr<TPickAbleObject> taken = TakeOut(object);
  taken->CountHeld(false, false);
  return taken;
}

// ---- sorting and set operations ----

void SortObjects(TGLObjectList& list, SortMode mode) {
  switch (mode) {
    case SortMode::ByTag:
      std::stable_sort(list.begin(), list.end(),
                       [](const TPickAbleObject* a, const TPickAbleObject* b) {
                         return a->Tag < b->Tag;
                       });
      break;
    case SortMode::ByKind:
      std::stable_sort(list.begin(), list.end(),
                       [](const TPickAbleObject* a, const TPickAbleObject* b) {
                         return a->Kind < b->Kind;
                       });
      break;
    case SortMode::ByMark:
      std::stable_sort(list.begin(), list.end(),
                       [](const TPickAbleObject* a, const TPickAbleObject* b) {
                         return a->Mark() < b->Mark();
                       });
      break;
    case SortMode::ByKindDescending:
      std::stable_sort(list.begin(), list.end(),
                       [](const TPickAbleObject* a, const TPickAbleObject* b) {
                         return a->Kind > b->Kind;
                       });
      break;
    case SortMode::ByLegendType: {
      // Only legends are compared; they are sorted among the places legends occupy.
      std::vector<std::size_t> places;
      TGLObjectList legends;
      for (std::size_t i = 0; i < list.size(); ++i) {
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
      o->Tag = std::numeric_limits<std::int32_t>::max();
      continue;
    }
    const TV3d d = ToDouble(c) - ToDouble(point);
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
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

void UniqueSortByAddress(TGLObjectList& list) { UniqueSortBySerial(list); }
void UniqueSortByAddress(TVertexList& list) { UniqueSortBySerial(list); }

void KeepCommon(TGLObjectList& list, const TGLObjectList& other) {
  const std::unordered_set<const TPickAbleObject*> keep(other.begin(), other.end());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const TPickAbleObject* o) { return !keep.contains(o); }),
             list.end());
}

// ---- colour list ----

std::uint32_t ColourItemValue(TColourRGB c) {
  return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) |
         0x02000000u;
}

std::string ObjectColourList(const std::vector<TColourRGB>& customColours) {
  struct Standard {
    const char* name;
    TColourRGB colour;
  };
  static constexpr Standard kStandard[] = {
      {"黑色", {0, 0, 0}},     {"品色", {255, 0, 255}}, {"蓝色", {0, 0, 255}},
      {"青色", {0, 255, 255}}, {"绿色", {0, 255, 0}},   {"黄色", {255, 255, 0}},
      {"红色", {255, 0, 0}},   {"白色", {255, 255, 255}}};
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
  if (index >= cells_.size()) return;
  count = std::min(count, cells_.size() - index);
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index),
               cells_.begin() + static_cast<std::ptrdiff_t>(index + count));
}

void TIntegerList::PutAt(std::size_t index, std::int32_t value) {
  if (index >= cells_.size()) cells_.resize(index + 1);
  cells_[index] = value;
}

void TIntegerList::InsertBlock(std::size_t index, const std::int32_t* cells, std::size_t count) {
  index = std::min(index, cells_.size());
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index), cells, cells + count);
}

}  // namespace tessane
