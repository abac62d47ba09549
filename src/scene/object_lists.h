// Object lists and the owning document collections.
//
// A collection (TbaseColl) owns the objects it holds; every other list of objects (a line's
// nodes, the selection, the lists below) only refers to them. A hooked add or remove reports to
// the document first (TSceneHooks); a hooked remove then hands the object to the document, which
// keeps it for undo. Silent adds and removes (undo's own) skip the hooks and move ownership
// between the caller and the collection.
//
// Storage keeps the collection order as the objects' 4-byte handles in the object pool. Removing
// leaves a hole that is closed later, so taking any object out costs O(1); holes are squeezed out
// in one pass when they outnumber the objects or when an index is asked for.
//
// Every live collection has a number, so that an object's owner reference fits in 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/object_base.h"
#include "scene/object_pool.h"

namespace tessane {

class TVertexGL;
class TLineGL;

// Plain lists of references (never owning).
using TGLObjectList = std::vector<TPickAbleObject*>;
using TVertexList = std::vector<TVertexGL*>;
using TLineList = std::vector<TLineGL*>;
using TMeshList = std::vector<TPickAbleObject*>;

class TbaseColl {
 public:
  TbaseColl();
  TbaseColl(const TbaseColl&) = delete;
  TbaseColl& operator=(const TbaseColl&) = delete;
  // Frees every object still held.
  virtual ~TbaseColl();

  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The object at a position of the collection order (0 .. Count-1).
  TPickAbleObject* Items(std::size_t index) const;
  TPickAbleObject* Last() const;
  // Position of an object in the collection order; -1 when it is not held here.
  std::ptrdiff_t IndexOf(const TPickAbleObject* object) const;
  bool Holds(const TPickAbleObject& object) const { return object.Owner() == asOwner_; }
  // The owner reference of the objects this collection holds.
  const TOwnerRef& AsOwner() const { return asOwner_; }
  // The collection of a number (0: none).
  static TbaseColl* OfNumber(std::uint32_t number);
  // A copy of the references, in collection order.
  std::vector<TPickAbleObject*> Objects() const;

  // Visits every object in collection order. Objects that `visit` removes are skipped; objects
  // it adds are not visited.
  template <class F>
  void ForEach(F&& visit) const {
    ScanGuard guard(*this);
    const std::size_t end = slots_.size();
    for (std::size_t s = 0; s < end && s < slots_.size(); ++s)
      if (const TObjectHandle h = slots_[s]) visit(*ObjectAt(h));
  }
  // Visits every object from the last to the first; `visit` may remove objects.
  template <class F>
  void ForEachBackward(F&& visit) const {
    ScanGuard guard(*this);
    for (std::size_t s = slots_.size(); s-- > 0;) {
      if (s >= slots_.size()) continue;
      if (const TObjectHandle h = slots_[s]) visit(*ObjectAt(h));
    }
  }

  bool Shown() const { return shown_; }
  // Shows or hides the whole collection; the window hears of a change.
  void SetShown(bool shown);

  // Frees every object without reporting (emptying the document).
  virtual void Clear();
  // The hooked removal of any object the collection holds, with the collection's own counting
  // rules (the typed Remove of each collection).
  virtual void RemoveObject(TPickAbleObject& object);

  // Silent add and remove, used by undo: no hooks; ownership moves between caller and
  // collection. Subclasses adjust their counters and the held objects' counts.
  virtual void AddSilent(std::unique_ptr<TPickAbleObject> object);
  virtual std::unique_ptr<TPickAbleObject> RemoveSilent(TPickAbleObject& object);

  // Bytes of the collection's own storage (objects excluded), for the memory figures.
  std::size_t StorageBytes() const { return slots_.capacity() * sizeof(TObjectHandle); }

 protected:
  // Hooked primitives: ObjectAdded before storing; ObjectRemoved before taking out, then the
  // document receives the object (or, without a document, the collection keeps it until it is
  // destroyed). The object is taken from `object` only once the document accepted it: when the
  // report throws, the caller still owns it.
  TPickAbleObject* HookedAppend(std::unique_ptr<TPickAbleObject>& object);
  TPickAbleObject* HookedInsert(std::size_t index, std::unique_ptr<TPickAbleObject>& object);
  void HookedTakeOut(TPickAbleObject& object);

  // Raw storage operations; the owner reference is set and cleared here.
  TPickAbleObject* Append(std::unique_ptr<TPickAbleObject> object);
  TPickAbleObject* InsertAt(std::size_t index, std::unique_ptr<TPickAbleObject> object);
  std::unique_ptr<TPickAbleObject> TakeOut(TPickAbleObject& object);

 private:
  struct ScanGuard {
    explicit ScanGuard(const TbaseColl& c) : coll(c) { ++coll.scanning_; }
    ~ScanGuard() { --coll.scanning_; }
    const TbaseColl& coll;
  };
  static TPickAbleObject* ObjectAt(TObjectHandle handle) {
    return static_cast<TPickAbleObject*>(TObjectPool::At(handle));
  }
  void Compact() const;
  void MaybeCompact() const;
  // Clears every owner, then frees every object (objects may refer to each other).
  void FreeAll();

  TOwnerRef asOwner_;
  // Holds the objects; kNoHandle marks a hole.
  mutable std::vector<TObjectHandle> slots_;
  mutable std::size_t holes_ = 0;
  mutable int scanning_ = 0;
  std::size_t count_ = 0;
  bool shown_ = true;
  // Objects removed with hooks while no document listened.
  std::vector<std::unique_ptr<TPickAbleObject>> released_;
};

// Sort modes of SortObjects.
enum class SortMode : std::uint8_t {
  ByTag = 0,   // Tag ascending (signed)
  ByKind = 1,  // Kind ascending
  ByMark = 2,  // Mark ascending
  ByKindDescending = 3,
  ByLegendType = 4,  // legend type descending among legends; other objects keep their places
};

// Stable sort of an object list.
void SortObjects(TGLObjectList& list, SortMode mode);
// Sets every Tag to the bit pattern of the float -1 - d^2, d the distance from `point` to the
// object's centre, and sorts by Tag: the nearest object comes first. Objects without a centre
// get the largest Tag and go to the end, in their order.
void SortNearestFirst(TGLObjectList& list, const TV3f& point);
// Sorts by creation serial number and drops repeated entries (lists of 0 or 1 items are left
// alone).
void UniqueSortByAddress(TGLObjectList& list);
void UniqueSortByAddress(TVertexList& list);
// Deletes from `list` every item that `other` does not hold, keeping the order.
void KeepCommon(TGLObjectList& list, const TGLObjectList& other);

// The 32-bit value of a colour item: R | G<<8 | B<<16 | 0x02000000.
std::uint32_t ColourItemValue(TColourRGB c);

// Choice list of a colour property: the eight standard colours, one "颜色"+n item per custom
// colour, then "自定义...". Items are separated by NUL; every item but the last is followed by a
// NUL and its 4-byte value (little-endian).
std::string ObjectColourList(const std::vector<TColourRGB>& customColours);

// Growable byte buffer.
class TDynByteList {
 public:
  const std::uint8_t* Data() const { return data_.data(); }
  std::uint8_t* Data() { return data_.data(); }
  std::size_t Size() const { return data_.size(); }
  void SetSize(std::size_t size) { data_.resize(size); }

 private:
  std::vector<std::uint8_t> data_;
};

// List of 32-bit cells with bulk operations (the data array of a mesh).
class TIntegerList {
 public:
  std::size_t Count() const { return cells_.size(); }
  std::int32_t operator[](std::size_t i) const { return cells_[i]; }
  std::int32_t& operator[](std::size_t i) { return cells_[i]; }
  void Add(std::int32_t value) { cells_.push_back(value); }
  void SetCount(std::size_t count) { cells_.resize(count); }
  void Clear() { cells_.clear(); }
  // Appends every cell of another list.
  void AddList(const TIntegerList& other);
  // Deletes `count` cells at `index`; later cells move down. Out-of-range parts are ignored.
  void DeleteRange(std::size_t index, std::size_t count);
  // Puts a value at an index, growing the list when the index is past its end.
  void PutAt(std::size_t index, std::int32_t value);
  // Copies a block of cells in at an index (later cells move up).
  void InsertBlock(std::size_t index, const std::int32_t* cells, std::size_t count);
  const std::vector<std::int32_t>& Cells() const { return cells_; }

 private:
  std::vector<std::int32_t> cells_;
};

}  // namespace tessane
