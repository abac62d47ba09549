// The selection as one object on the property bar: the options of the deepest common class of
// the chosen objects, each option's values merged over them (a value that differs turns the
// option into a list of the objects' values with none chosen), an edit applied to all of them as
// one undo step, and the one-line summary prompt ("<线(3)>", "<无选择>").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options/option_item.h"
#include "scene/nodes.h"
#include "scene/object_lists.h"

namespace tessane {

class TRootGL;
class TPickAbleObject;

class TTransformTool;

// The classes of selectable objects, as far as the selection tells them apart.
enum class TSelClass : std::uint8_t {
  None,
  PickAble,  // kinds mixed
  Vertex,
  Line,
  Rect,
  Circle,
  Perfab,
  Mesh,
  Contour,
  Loft,
  Solid,
  Ghost,
  Group,
  Proxy,
  Board,
  Other,
};

TSelClass ClassOfKind(std::uint8_t kind);
TSelClass ParentClass(TSelClass c);
bool DescendsFrom(TSelClass c, TSelClass ancestor);
// The deepest common class of the list's entries whose SelMode is exactly 1 shl `level` and that
// are not group members; None when there is no such entry.
TSelClass CommonClassAt(const TGLObjectList& list, int level);
// The prompt word of a class ("线", "多种", ...); empty for classes without one.
const char* PromptWord(TSelClass c);
// The option count the property bar shows for a class.
int ClassOptionCount(TSelClass c);

class TSelectionOptions : public TOptionSource {
 public:
  // `tool` gives the handle prompt while a box handle is under the pointer (may be null).
  TSelectionOptions(TRootGL& root, const TTransformTool* tool);

  // The selection changed: the common class is computed again and the bar rebuilds.
  void SelectionChanged();

  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  TSelClass CommonClass = TSelClass::None;
  bool SkipOptionOnce = false;
  // The values the last GetOption collected, joined by NUL characters.
  std::string MixedValues;

 private:
  // The chosen entries (SelMode exactly 0x80) that are not group members, in list order.
  std::vector<TPickAbleObject*> Chosen() const;
  // The record of one object for the index from its property table.
  void OptionOf(TPickAbleObject& object, int index, TOptionItem& item,
                TPropertyScratch& scratch) const;
  void ApplyOption(int index, const TOptionItem& item);

  TRootGL& root_;
  const TTransformTool* tool_;
  TPropertyScratch result_;  // what the merged record points at
  TPropertyScratch other_;   // the records of the further objects
  TPropertyScratch picked_;  // a record chosen from a mixed list
};

}  // namespace tessane
