/*
 * Keeps the document's list of named camera views in step with the tool-bar box: Enter and Choose
 * edit the list or apply a record, and Apply sets a one-shot mark that the next ViewChanged
 * consumes, so the view change Apply causes keeps the record's name.
 */
#include "document/view_records.h"

namespace tessane {

bool TViewRecordBox::Enter(const std::string& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].Name == name) {
      Apply(i);
      return false;
    }
  }
  // At the limit the first and oldest record goes; with eight records, a ninth name drops index 0
  // and lands at index 7.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
  records_.push_back({name, camera_.ViewState()});
  selected_ = records_.size() - 1;
  text_ = name;
  return true;
}

void TViewRecordBox::Choose(std::size_t index, TChoice choice) {
  if (index >= records_.size()) return;
  switch (choice) {
    case TChoice::Overwrite:
      records_[index].View = camera_.ViewState();
      Apply(index);
      break;
    case TChoice::Remove:
      records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
      // Erasing shifts later items down one, so a selection past the removed item moves with its
      // record.
      if (selected_ == index)
        selected_ = std::string::npos;
      else if (selected_ != std::string::npos && selected_ > index)
        --selected_;
      break;
    case TChoice::Apply:
      Apply(index);
      break;
  }
}

void TViewRecordBox::Apply(std::size_t index) {
  selected_ = index;
  text_ = records_[index].Name;
  mark_ = true;
  camera_.SetViewState(records_[index].View);
}

std::string TViewRecordBox::ViewChanged() {
  // A view change not caused by Apply clears the selection.
  if (mark_) {
    mark_ = false;
  } else {
    text_ = kNotRecorded;
    selected_ = std::string::npos;
  }
  return text_;
}

void TViewRecordBox::Reset() {
  records_.clear();
  selected_ = std::string::npos;
  text_ = kNotRecorded;
  mark_ = false;
}

void TViewRecordBox::DocumentReplaced() {
  selected_ = std::string::npos;
  text_ = kNotRecorded;
  mark_ = false;
}

}  // namespace tessane
