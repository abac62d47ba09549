#include "document/undo.h"

#include <utility>

#include "document/host_contract.h"
#include "scene/object_factory.h"

namespace tessane {

std::size_t TRecycleStation::LiveEntries() const {
  std::size_t n = 0;
  for (const TRecycleEntry& e : entries_) n += e.EntryType != TRecycleEntry::Dropped;
  return n;
}

void TRecycleStation::KeepHideSlots(const std::vector<TPickAbleObject*>& slots) {
  if (keepsHideSlots_) return;
  hideSlots_ = slots;
  keepsHideSlots_ = true;
}

TRecycleManager::TRecycleManager(TRecycleHost& host) : host_(host) {}

TRecycleManager::~TRecycleManager() = default;

void TRecycleManager::SetPosition(std::int32_t value) {
  if (value == position_) return;
  position_ = value;
  HostMessage message;
  if (position_ > 0)
    message = static_cast<std::size_t>(position_) < steps_.size() ? HostMessage::UndoRedo
                                                                  : HostMessage::UndoOnly;
  else
    message = steps_.empty() ? HostMessage::UndoNone : HostMessage::RedoOnly;
  host_.AnnounceAvailability(static_cast<std::uint8_t>(message));
}

void TRecycleManager::DropStep(std::size_t index) {
  // Removed objects go with their step; they are no longer in the document.
  std::unique_ptr<TRecycleStation> step = std::move(steps_[index]);
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(index));
  step.reset();
}

void TRecycleManager::OpenStep() {
  // A new action loses the redo history.
  while (steps_.size() > static_cast<std::size_t>(position_)) DropStep(steps_.size() - 1);
  if (static_cast<std::size_t>(position_) >= kUndoDepth) {
    try {
      DropStep(0);
    } catch (...) {
      host_.RecordAnomaly(0);
    }
    SetPosition(position_ - 1);
  }
  steps_.push_back(std::make_unique<TRecycleStation>());
  openIndex_.clear();
  indexed_ = false;
  openNew_ = false;
}

TRecycleEntry* TRecycleManager::OpenEntry(const TPickAbleObject& object) const {
  if (openNew_ || steps_.empty()) return nullptr;
  auto& entries = steps_.back()->Entries();
  if (!indexed_) {
    openIndex_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Object != nullptr) openIndex_[entries[i].Object] = i;
    indexed_ = true;
  }
  const auto it = openIndex_.find(&object);
  if (it == openIndex_.end()) return nullptr;
  return &entries[it->second];
}

void TRecycleManager::Append(TRecycleEntry entry) {
  auto& entries = steps_.back()->Entries();
  if (indexed_) openIndex_[entry.Object] = entries.size();
  entries.push_back(std::move(entry));
}

void TRecycleManager::Record(TPickAbleObject& object, TRecordType type) {
  if (!recording_) return;
  if (openNew_) OpenStep();
  std::uint8_t state = object.UndoState;
  // The entry of the object, looked up only where a transition needs it. A state byte without an
  // entry (left over from elsewhere) counts as unrecorded.
  TRecycleEntry* entry = nullptr;
  const bool needsEntry =
      (type == TRecordType::Added && state == usRemoved) ||
      (type == TRecordType::Removed && (state == usSnapshot || state == usAdded));
  if (needsEntry) {
    entry = OpenEntry(object);
    if (entry == nullptr) state = object.UndoState = usNone;
  }

  switch (type) {
    case TRecordType::Changed:
      if (state == usNone) {
        TRecycleEntry e;
        e.EntryType = TRecycleEntry::Snapshot;
        e.Object = &object;
        e.Clone = CloneObject(object);
        Append(std::move(e));
        object.UndoState = usSnapshot;
      } else if (state == usRemoved) {
        host_.RecordAnomaly(5);
      }
      return;

    case TRecordType::Added:
      if (state == usNone) {
        Append({TRecycleEntry::Added, &object, nullptr, nullptr});
        object.UndoState = usAdded;
      } else if (state == usSnapshot) {
        host_.RecordAnomaly(3);
      } else if (state == usAdded) {
        host_.RecordAnomaly(1);
      } else {
        // Removed earlier in this step and back again. The collection owns the object now; it
        // may have changed while it was out, so its entry becomes a snapshot of the object as it
        // was before the step.
        (void)entry->Owned.release();
        if (entry->Clone) {
          entry->EntryType = TRecycleEntry::Snapshot;
          object.UndoState = usSnapshot;
        } else {
          // Nothing tells how the object looked before the step: undo cannot give it back
          // exactly.
          host_.RecordAnomaly(4);
          entry->EntryType = TRecycleEntry::Dropped;
          entry->Object = nullptr;
          if (indexed_) openIndex_.erase(&object);
          object.UndoState = usNone;
        }
      }
      return;

    case TRecordType::Removed:
      if (state == usNone) {
        // The clone keeps the object as it leaves, which is how it was before the step.
        Append({TRecycleEntry::Removed, &object, nullptr, CloneObject(object)});
        object.UndoState = usRemoved;
      } else if (state == usSnapshot) {
        // The entry keeps the snapshot: undo puts the object back as it was before the step.
        entry->EntryType = TRecycleEntry::Removed;
        object.UndoState = usRemoved;
      } else if (state == usAdded) {
        // Came and went within the step: no trace in it. The document frees the object.
        entry->EntryType = TRecycleEntry::Dropped;
        entry->Object = nullptr;
        if (indexed_) openIndex_.erase(&object);
        object.UndoState = usNone;
      } else {
        host_.RecordAnomaly(6);
      }
      return;
  }
}

std::unique_ptr<TPickAbleObject> TRecycleManager::TakeReleased(
    std::unique_ptr<TPickAbleObject> object) {
  if (!object || object->UndoState != usRemoved || openNew_ || steps_.empty() ||
      steps_.back()->Entries().empty())
    return object;
  // The removal was recorded just before the collection let go: almost always the last entry.
  TRecycleEntry* entry = &steps_.back()->Entries().back();
  if (entry->Object != object.get()) entry = OpenEntry(*object);
  if (entry == nullptr || entry->EntryType != TRecycleEntry::Removed || entry->Owned) return object;
  entry->Owned = std::move(object);
  return nullptr;
}

std::unique_ptr<TPickAbleObject> TRecycleManager::Claim(TPickAbleObject& object) {
  if (object.UndoState != usRemoved) return nullptr;
  TRecycleEntry* entry = OpenEntry(object);
  if (entry == nullptr || entry->EntryType != TRecycleEntry::Removed ||
      entry->Owned.get() != &object)
    return nullptr;
  return std::move(entry->Owned);
}

bool TRecycleManager::OwnsRemoved(const TPickAbleObject& object) const {
  if (object.UndoState != usRemoved) return false;
  const TRecycleEntry* entry = OpenEntry(object);
  return entry != nullptr && entry->EntryType == TRecycleEntry::Removed &&
         entry->Owned.get() == &object;
}

void TRecycleManager::KeepHideSlots() {
  if (!recording_) return;
  if (openNew_) OpenStep();
  steps_.back()->KeepHideSlots(host_.HideSlots());
}

void TRecycleManager::CommitStep() {
  if (!recording_ || openNew_) return;
  openNew_ = true;
  if (!steps_.empty())
    for (TRecycleEntry& e : steps_.back()->Entries()) {
      if (e.Object == nullptr) continue;
      e.Object->UndoState = usNone;
      // An object removed in the step goes out of the document as it was before the step, even
      // when it changed before or after it left: undo puts it back like that. (It kept its later
      // state until now so that it could return within the step as it left.) Assigned, not
      // exchanged: the object keeps its own storage.
      if (e.EntryType == TRecycleEntry::Removed && e.Clone) {
        e.Object->Assign(*e.Clone);
        e.Clone.reset();
      }
    }
  openIndex_.clear();
  indexed_ = false;
  SetPosition(position_ + 1);
}

void TRecycleManager::Flip(TRecycleEntry& entry) {
  switch (entry.EntryType) {
    case TRecycleEntry::Added:
      entry.Owned = host_.WithdrawObject(*entry.Object);
      entry.EntryType = TRecycleEntry::Removed;
      return;
    case TRecycleEntry::Removed:
      if (entry.Owned) host_.ReinsertObject(std::move(entry.Owned));
      entry.EntryType = TRecycleEntry::Added;
      return;
    case TRecycleEntry::Snapshot:
      entry.Clone->Exchange(*entry.Object);
      return;
    case TRecycleEntry::Dropped:
      return;
  }
}

void TRecycleManager::Walk(TRecycleStation& step, bool backwards) {
  const bool was = recording_;
  recording_ = false;
  // Objects leaving and returning move through the hide list one by one (the window hears of
  // each); the slots themselves come back whole afterwards.
  std::vector<TPickAbleObject*> slots = host_.HideSlots();
  auto& entries = step.Entries();
  if (backwards)
    for (std::size_t i = entries.size(); i-- > 0;) Flip(entries[i]);
  else
    for (TRecycleEntry& e : entries) Flip(e);
  if (step.KeepsHideSlots()) {
    host_.HideSlots().swap(step.HideSlots());
    step.HideSlots().swap(slots);
  } else {
    // The step did not change the list: it is on the other side what it is on this one.
    host_.HideSlots().swap(slots);
  }
  recording_ = was;
}

bool TRecycleManager::Undo() {
  CommitStep();
  if (position_ <= 0 || static_cast<std::size_t>(position_) > steps_.size()) return false;
  Walk(*steps_[static_cast<std::size_t>(position_ - 1)], true);
  SetPosition(position_ - 1);
  return true;
}

bool TRecycleManager::Redo() {
  CommitStep();
  if (position_ < 0 || static_cast<std::size_t>(position_) >= steps_.size()) return false;
  Walk(*steps_[static_cast<std::size_t>(position_)], false);
  SetPosition(position_ + 1);
  return true;
}

bool TRecycleManager::DiscardOpenStep() {
  if (!recording_ || openNew_ || steps_.empty()) return false;
  // Closing first gives objects still out their state from before the step; the walk back then
  // restores the rest exactly as undo does.
  CommitStep();
  Walk(*steps_.back(), true);
  steps_.pop_back();
  SetPosition(position_ - 1);
  return true;
}

void TRecycleManager::Clear() {
  if (!openNew_ && !steps_.empty())
    for (TRecycleEntry& e : steps_.back()->Entries())
      if (e.Object != nullptr) e.Object->UndoState = usNone;
  openNew_ = true;
  openIndex_.clear();
  indexed_ = false;
  steps_.clear();
  // Always announced: after a clear neither undo nor redo is available.
  position_ = -1;
  SetPosition(0);
}

}  // namespace tessane
