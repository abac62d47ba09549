// Undo and redo ("回收站" of the document): whole steps of additions, removals and changes.
//
// A step holds, per object it touched, one entry: the object was added, the object was removed
// (the step then owns it), or a snapshot of how the object looked before its first change in the
// step. A step that changed the hide list also keeps the list's slots from before it. The
// document closes the open step at every full paint, at the end of every command and tool
// operation, and before every undo and redo, so undo never acts on a half-open step. At most
// kUndoDepth steps are kept.
//
// Undo gives back the document exactly. An object removed in the open step may still change
// while it is out (a node moved before a new line takes it up again) and come back: its removal
// entry therefore keeps a clone of the object as it was before the step, and its return turns the
// entry into a snapshot. Closing the step gives objects still out their state from before the
// step and frees the clones.
//
// Every scene object carries an undo-state byte: usNone (not recorded in the open step),
// usSnapshot, usAdded, usRemoved. Only objects of the open step have a state other than usNone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "scene/object_base.h"

namespace tessane {

// What the undo manager asks of the document.
class TRecycleHost {
 public:
  virtual ~TRecycleHost() = default;
  // Takes the object out of its collection without reports; null when no collection holds it.
  virtual std::unique_ptr<TPickAbleObject> WithdrawObject(TPickAbleObject& object) = 0;
  // Puts the object back into the collection of its kind without reports.
  virtual void ReinsertObject(std::unique_ptr<TPickAbleObject> object) = 0;
  // An anomaly of recording: one run-log line with the reason byte (0 for a failure while
  // discarding the oldest step, 1 to 6 for unexpected combinations of recorded actions).
  virtual void RecordAnomaly(std::uint8_t reason) = 0;
  // Undo and redo availability (host messages 7 to 10).
  virtual void AnnounceAvailability(std::uint8_t message) = 0;
  // The hide list's slots (null for an empty slot): a step that changed them gives them back as
  // they were on its other side.
  virtual std::vector<TPickAbleObject*>& HideSlots() = 0;
};

enum class TRecordType : std::uint8_t { Changed = 1, Added = 2, Removed = 3 };

// One entry of a step.
struct TRecycleEntry {
  enum Type : std::uint8_t {
    Added = 0,     // the object was added during the step
    Removed = 1,   // the object was removed during the step; the entry owns it
    Snapshot = 2,  // `Clone` holds the object as it was before its first change in the step
    Dropped = 3,   // taken out of the step (the object came and went within it)
  };
  Type EntryType = Added;
  TPickAbleObject* Object = nullptr;
  // The object itself while it is out of the document (Removed entries).
  std::unique_ptr<TPickAbleObject> Owned;
  // Snapshot entries: a clone of the object as it was before the step (after an undo: as the
  // step left it; the two are exchanged at every undo and redo). A removal entry of the open step
  // keeps a clone of the object as it was before the step, so whatever happens to the object while
  // it is out, its return within the step is a snapshot; closing the step gives an object still
  // out its state from before the step and frees the clone.
  std::unique_ptr<TPickAbleObject> Clone;
};

// One step. Freeing it frees the objects it holds as removed and every snapshot.
class TRecycleStation {
 public:
  std::deque<TRecycleEntry>& Entries() { return entries_; }
  const std::deque<TRecycleEntry>& Entries() const { return entries_; }
  // Entries other than dropped ones.
  std::size_t LiveEntries() const;

  // Whether the step changed the hide list; then HideSlots holds the list's slots as they are on
  // the step's other side (before the step while it can be undone, after it while it can be
  // redone).
  bool KeepsHideSlots() const { return keepsHideSlots_; }
  const std::vector<TPickAbleObject*>& HideSlots() const { return hideSlots_; }
  // Keeps the slots once: the first change of the list in the step brings the list before it.
  void KeepHideSlots(const std::vector<TPickAbleObject*>& slots);
  std::vector<TPickAbleObject*>& HideSlots() { return hideSlots_; }

 private:
  // A deque: a step of a million entries grows without moving them.
  std::deque<TRecycleEntry> entries_;
  std::vector<TPickAbleObject*> hideSlots_;
  bool keepsHideSlots_ = false;
};

class TRecycleManager {
 public:
  // The number of steps kept (the undo depth of the settings; not configurable).
  static constexpr std::size_t kUndoDepth = 10;

  explicit TRecycleManager(TRecycleHost& host);
  ~TRecycleManager();
  TRecycleManager(const TRecycleManager&) = delete;
  TRecycleManager& operator=(const TRecycleManager&) = delete;

  // Records an action of the open step (opening one first when needed). Nothing while recording
  // is off.
  void Record(TPickAbleObject& object, TRecordType type);
  // A hooked removal has handed the object over: the removal entry of the open step takes it.
  // Answers the object back when no entry wants it (nothing recorded it).
  std::unique_ptr<TPickAbleObject> TakeReleased(std::unique_ptr<TPickAbleObject> object);
  // An object removed earlier in the open step returns to the document: its removal entry gives
  // it up. Null when the open step does not own it.
  std::unique_ptr<TPickAbleObject> Claim(TPickAbleObject& object);
  // Whether a removal entry of the open step owns the object.
  bool OwnsRemoved(const TPickAbleObject& object) const;
  // The hide list is about to change: the open step (opened first when needed) keeps the slots
  // it had before the step. Nothing while recording is off.
  void KeepHideSlots();

  // Closes the open step: the next recorded action opens a new one. Nothing when no action was
  // recorded since the last close.
  void CommitStep();
  // Undo the step before the position / redo the step at it. Each closes an open step first.
  // Answers whether a step was walked.
  bool Undo();
  bool Redo();
  // Takes back everything the open step recorded and forgets the step, so nothing of it can be
  // redone (a command that failed part-way). False when no step is open.
  bool DiscardOpenStep();

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const {
    return position_ >= 0 && static_cast<std::size_t>(position_) < steps_.size();
  }
  std::int32_t Position() const { return position_; }
  // Stores the position and announces undo and redo availability when it changed.
  void SetPosition(std::int32_t value);
  bool Recording() const { return recording_; }
  void SetRecording(bool recording) { recording_ = recording; }
  // Whether a step is open (actions recorded since the last close).
  bool StepOpen() const { return !openNew_; }

  // Frees every step; the position becomes 0.
  void Clear();

  std::size_t StepCount() const { return steps_.size(); }
  const TRecycleStation& Step(std::size_t i) const { return *steps_[i]; }

 private:
  void OpenStep();
  void DropStep(std::size_t index);
  // Turns one entry round (the same in both directions): an addition leaves and becomes a
  // removal, a removal returns and becomes an addition, a snapshot exchanges with its object.
  void Flip(TRecycleEntry& entry);
  // Walks a step (backwards for undo, forwards for redo) and puts the hide list's slots as they
  // were on the step's other side.
  void Walk(TRecycleStation& step, bool backwards);
  TRecycleEntry* OpenEntry(const TPickAbleObject& object) const;
  void Append(TRecycleEntry entry);

  TRecycleHost& host_;
  std::int32_t position_ = 0;
  bool openNew_ = true;
  bool recording_ = true;
  std::vector<std::unique_ptr<TRecycleStation>> steps_;
  // Entry index of every object recorded in the open step, built on the first lookup (plain
  // additions and removals never need one) and kept up to date from then on.
  mutable std::unordered_map<const TPickAbleObject*, std::size_t> openIndex_;
  mutable bool indexed_ = false;
};

}  // namespace tessane
