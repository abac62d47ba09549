// The view-record box: named camera views of the document, at most eight, with the rules of the
// box on the tool bar. Enter on a typed name applies the record of that name or records the
// current view under it (the oldest record goes when there are eight); choosing an item applies
// it, with Shift it first takes the current view, with Ctrl it is removed. Applying sets a one-shot
// mark so that the view change it causes does not show "未记录" (not recorded).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "view/camera.h"
#include "view/view_record.h"

namespace tessane {

class TViewRecordBox {
 public:
  enum class TChoice { Apply, Overwrite, Remove };  // plain click, Shift, Ctrl

  static constexpr std::size_t kMaxRecords = 8;
  static constexpr const char* kNotRecorded = "未记录";

  TViewRecordBox(std::vector<TNamedView>& records, TCameraGL& camera)
      : records_(records), camera_(camera) {}

  // Enter in the box with `name`. Answers whether the document was changed (a new record);
  // applying an existing record does not change the document. An empty name does nothing.
  bool Enter(const std::string& name);
  // An item chosen from the drop-down. Nothing happens for an index out of range.
  void Choose(std::size_t index, TChoice choice);
  // The camera reported a view change: the box shows the text it should show now (the name of
  // the record just applied, or "未记录").
  std::string ViewChanged();

  // The text the box shows and the item it has selected (npos: none).
  const std::string& Text() const { return text_; }
  std::size_t Selected() const { return selected_; }
  bool Marked() const { return mark_; }
  // Open and New: the list is emptied.
  void Reset();
  // Another document (or its records) arrived: nothing is chosen and no view is recorded yet; the
  // records themselves are the document's.
  void DocumentReplaced();

 private:
  void Apply(std::size_t index);

  std::vector<TNamedView>& records_;
  TCameraGL& camera_;
  std::string text_ = kNotRecorded;
  std::size_t selected_ = std::string::npos;
  bool mark_ = false;
};

}  // namespace tessane
