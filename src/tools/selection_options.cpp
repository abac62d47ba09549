/*
 * Works out what the chosen objects have in common, serves the property bar's options for that
 * class, and applies edits across the chosen objects. ClassOfKind maps an object kind to a class,
 * and ParentClass and DescendsFrom walk the class tree up to PickAble. CommonClassAt widens a
 * running class until every entry descends from it. TSelectionOptions caches that class in
 * CommonClass, which SelectionChanged recomputes before the bar is read again. GetOption merges
 * one index over Chosen() and leaves the collected values in MixedValues, which GetOptionItems
 * falls back to. SetOption routes edits through ApplyOption, and its SkipOptionOnce flag affects
 * the next GetOption call.
 */
#include "tools/selection_options.h"

#include <array>
#include <optional>
#include <variant>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "input/select_manager.h"
#include "input/selection_marks.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/solids.h"
#include "tools/transform_tool.h"

namespace tessane {

namespace {

constexpr std::uint8_t kPurelyChosen = 0x80;
constexpr std::uint8_t kRelatedOnly = 0x02;
constexpr int kCircleSegments = 6;

// An edited record as the property tables take it; none for a value that does not fit.
std::optional<TOptionInput> InputOf(const TOptionItem& item) {
  TOptionInput input;
  input.Kind = item.Kind;
  const TOptionValue& v = item.Value;
  // Pointer alternatives are read through only when the pointer is set. A null pointer, or any
  // other alternative such as the std::monostate left by a merged mixed value, gives none, so
  // ApplyOption then changes nothing.
  if (const auto* number = std::get_if<std::int32_t>(&v))
    input.Value = *number;
  else if (const auto* on = std::get_if<bool>(&v))
    input.Value = *on;
  else if (const auto* choice = std::get_if<TListIndex>(&v))
    input.Value = TListChoice{choice->Number, '\0'};
  else if (const auto* f = std::get_if<float*>(&v); f != nullptr && *f != nullptr)
    input.Value = **f;
  else if (const auto* p = std::get_if<TV3f*>(&v); p != nullptr && *p != nullptr)
    input.Value = **p;
  else if (const auto* text = std::get_if<std::string*>(&v); text != nullptr && *text != nullptr)
    input.Value = **text;
  else
    return std::nullopt;
  return input;
}

// Rect and Circle join Line here because ParentClass puts them under it. Perfab also has Line as
// its parent but is not included.
bool IsLineClass(TSelClass c) {
  return c == TSelClass::Line || c == TSelClass::Rect || c == TSelClass::Circle;
}
bool IsCompositeClass(TSelClass c) {
  // True for Solid and for each class whose parent chain reaches it: Ghost, Group, Proxy and
  // Board.
  return c != TSelClass::None && c != TSelClass::PickAble && DescendsFrom(c, TSelClass::Solid);
}

bool IsMeshClass(TSelClass c) {
  // Mesh and the two classes ParentClass puts under it.
  return c == TSelClass::Mesh || c == TSelClass::Contour || c == TSelClass::Loft;
}

}  // namespace

// ---- classes ----

TSelClass ClassOfKind(std::uint8_t kind) {
  // KindCode reduces the kind before the switch. Any code not listed maps to Other, whose parent
  // is PickAble.
  switch (KindCode(kind)) {
    case okNode:
      return TSelClass::Vertex;
    case okOpenLine:
    case okClosedLine:
      return TSelClass::Line;
    case okRect:
      return TSelClass::Rect;
    case okCircle:
      return TSelClass::Circle;
    case okLegend:
      return TSelClass::Perfab;
    case okRegion:
      return TSelClass::Contour;
    case okSweep:
      return TSelClass::Loft;
    case okModel:
      return TSelClass::Ghost;
    case okGroup:
      return TSelClass::Group;
    case okCopy:
      return TSelClass::Proxy;
    case okBoard:
      return TSelClass::Board;
    default:
      return TSelClass::Other;
  }
}

// The tree has three levels. PickAble is the root. Vertex, Line, Mesh, Solid, Other and None fall
// through to PickAble. Rect, Circle and Perfab sit under Line, Contour and Loft under Mesh, and
// Ghost, Group, Proxy and Board under Solid.
TSelClass ParentClass(TSelClass c) {
  switch (c) {
    case TSelClass::Rect:
    case TSelClass::Circle:
    case TSelClass::Perfab:
      return TSelClass::Line;
    case TSelClass::Contour:
    case TSelClass::Loft:
      return TSelClass::Mesh;
    case TSelClass::Ghost:
    case TSelClass::Group:
    case TSelClass::Proxy:
    case TSelClass::Board:
      return TSelClass::Solid;
    default:
      return TSelClass::PickAble;
  }
}

// Walks up the parents until it meets the ancestor or reaches PickAble or None. For example,
// DescendsFrom(Circle, Mesh) goes Circle, Line, PickAble and answers false. None descends from
// nothing but itself.
bool DescendsFrom(TSelClass c, TSelClass ancestor) {
  for (;;) {
    if (c == ancestor) return true;
    if (c == TSelClass::PickAble || c == TSelClass::None) return false;
    c = ParentClass(c);
  }
}

// Level 7 gives bit 0x80; entries with any other SelMode value are skipped. Each new class widens
// the result through its parents until the class descends from it. Rect then Circle gives Line,
// because Circle is not under Rect but is under Line. A following Contour climbs to PickAble,
// which returns at once since no entry can narrow it again.
TSelClass CommonClassAt(const TGLObjectList& list, int level) {
  const auto bit = std::uint8_t(1u << level);
  TSelClass result = TSelClass::None;
  for (TPickAbleObject* o : list) {
    if (o->SelMode != bit || o->IsGrouped()) continue;
    const TSelClass c = ClassOfKind(o->Kind);
    if (result == TSelClass::None) {
      result = c;
      continue;
    }
    while (!DescendsFrom(c, result)) result = ParentClass(result);
    if (result == TSelClass::PickAble) return result;
  }
  return result;
}

// Other, None and Board fall to the default and get an empty word, for which GetPrompt returns an
// empty prompt.
const char* PromptWord(TSelClass c) {
  switch (c) {
    case TSelClass::PickAble:
      return "多种";
    case TSelClass::Vertex:
      return "节点";
    case TSelClass::Line:
      return "线";
    case TSelClass::Rect:
      return "矩形";
    case TSelClass::Circle:
      return "圆";
    case TSelClass::Perfab:
      return "图例";
    case TSelClass::Mesh:
      return "网格";
    case TSelClass::Contour:
      return "面域";
    case TSelClass::Loft:
      return "导边";
    case TSelClass::Solid:
      return "组合";
    case TSelClass::Group:
      return "组";
    case TSelClass::Ghost:
      return "块模型";
    case TSelClass::Proxy:
      return "副本";
    default:
      return "";
  }
}

int ClassOptionCount(TSelClass c) {
  // Only the classes whose property tables the scene has: legends publish none; billboards and
  // mixed composites their name.
  switch (c) {
    case TSelClass::Vertex:
      return 4;
    case TSelClass::Line:
      return 6;
    case TSelClass::Rect:
      return 7;
    case TSelClass::Circle:
    case TSelClass::Mesh:
      return 8;
    case TSelClass::Contour:
      return 9;
    case TSelClass::Loft:
      return 11;
    case TSelClass::Ghost:
      return 7;
    case TSelClass::Group:
    case TSelClass::Proxy:
      return 2;
    case TSelClass::Solid:
    case TSelClass::Board:
      return 1;
    default:
      return 0;
  }
}

// ---- the option source ----

TSelectionOptions::TSelectionOptions(TRootGL& root, const TTransformTool* tool)
    : root_(root), tool_(tool) {
  // Level 7 takes entries whose SelMode is exactly 0x80, which is also the value Chosen() keeps.
  // The class therefore describes the same objects the options read and write.
  CommonClass = CommonClassAt(root_.SelectManager().Selection(), 7);
}

void TSelectionOptions::SelectionChanged() {
  CommonClass = CommonClassAt(root_.SelectManager().Selection(), 7);
  // A changed selection marks everything for refresh, while an edit in ApplyOption marks only the
  // options.
  TSelectManager& manager = root_.SelectManager();
  manager.RefreshFlags |= kRefreshAll;
  manager.Changed();
}

// List order matters: GetOption takes its first record from the front, and a mixed-list pick
// counts positions in this order.
std::vector<TPickAbleObject*> TSelectionOptions::Chosen() const {
  std::vector<TPickAbleObject*> out;
  for (TPickAbleObject* o : root_.SelectManager().Selection())
    if (o->SelMode == kPurelyChosen && !o->IsGrouped()) out.push_back(o);
  return out;
}

int TSelectionOptions::OptionCount() const { return ClassOptionCount(CommonClass); }

// A record is read only when the common class and the object's own class belong to the same
// family; otherwise the item stays empty. The Ghost test comes before the composite test, so an
// all-model selection reads the model table rather than the shared composite one. Each role gets
// its own scratch because a record can point into it.
void TSelectionOptions::OptionOf(TPickAbleObject& object, int index, TOptionItem& item,
                                 TPropertyScratch& scratch) const {
  item = TOptionItem();
  if (index < 1 || index > OptionCount()) return;
  const TSelClass own = ClassOfKind(object.Kind);
  if (CommonClass == TSelClass::Vertex && own == TSelClass::Vertex)
    GetNodeOption(static_cast<TVertexGL&>(object), index, item, scratch);
  else if (IsLineClass(CommonClass) && IsLineClass(own))
    GetLineOption(static_cast<TLineGL&>(object), index, item, scratch);
  else if (IsMeshClass(CommonClass) && IsMeshClass(own))
    GetMeshOption(static_cast<TMeshGL&>(object), index, item, scratch);
  else if (CommonClass == TSelClass::Ghost && own == TSelClass::Ghost)
    GetModelOption(static_cast<TGhostGL&>(object), index, item, scratch);
  else if (IsCompositeClass(CommonClass) && IsCompositeClass(own))
    GetCompositeOption(static_cast<TSolidGL&>(object), index, item, scratch);
}

// The first object's record becomes the result and uses result_. Later objects are read into
// other_, so the result's pointers stay valid. For example, three lines whose formatted values are
// 1, 1 and 2 give MixedValues "1\0 1\0 2", and the item turns into a valueless List at the third
// line.
void TSelectionOptions::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  // After SetOption applies a value picked from a mixed list, one read returns an empty item and
  // clears the flag.
  if (SkipOptionOnce) {
    SkipOptionOnce = false;
    return;
  }
  // Cleared on each call, so MixedValues holds only this index's values.
  MixedValues.clear();
  std::string first, text;
  bool mixed = false;  // the values differ: the option became a list of them
  for (TPickAbleObject* o : Chosen()) {
    if (item.Kind == TOptionKind::None) {
      OptionOf(*o, index, item, result_);
      // List-kind records are not formatted; their entries come from GetOptionItems instead.
      if (item.Kind != TOptionKind::None && item.Kind != TOptionKind::List) {
        FormatValueItem(item, first);
        MixedValues = first;
      }
      continue;
    }
    TOptionItem record;
    OptionOf(*o, index, record, other_);
    // When the objects' tables disagree on the caption at this index, the whole option is shown
    // empty rather than mixed.
    if (record.Caption() != item.Caption()) {
      item = TOptionItem();
      return;
    }
    if (item.Kind != TOptionKind::List || mixed) {
      FormatValueItem(record, text);
      MixedValues += '\0';
      MixedValues += text;
      // Only the first difference changes the kind. The flag keeps the loop appending every later
      // value, so MixedValues lists every object in Chosen() order, and that order is what a list
      // pick's number counts in.
      if (!mixed && text != first) {
        mixed = true;
        item.Kind = TOptionKind::List;
        item.Value = std::monostate{};
      }
    } else if (record.Value != item.Value) {
      item.Value = std::monostate{};
    }
  }
}

// Line and mesh lists come from the first chosen object. The fifth model option gets the colour
// list, and a group's second option lists the members of every chosen group. Otherwise the method
// falls back to MixedValues, which holds whatever index GetOption read last.
std::string TSelectionOptions::GetOptionItems(int index) const {
  std::string items;
  const std::vector<TPickAbleObject*> chosen = Chosen();
  if (!chosen.empty()) {
    TPickAbleObject& o = *chosen.front();
    const TSelClass own = ClassOfKind(o.Kind);
    if (IsLineClass(CommonClass) && IsLineClass(own))
      items = GetLineOptionItems(static_cast<TLineGL&>(o), index);
    else if (IsMeshClass(CommonClass) && IsMeshClass(own))
      items = GetMeshOptionItems(static_cast<TMeshGL&>(o), index);
    else if (CommonClass == TSelClass::Ghost && index == 5)
      items = ObjectColourList(CustomColourList());
    else if (CommonClass == TSelClass::Group && index == 2) {
      std::vector<const TGroupGL*> groups;
      for (TPickAbleObject* g : chosen)
        if (g->Kind == okGroup) groups.push_back(static_cast<const TGroupGL*>(g));
      items = GroupMemberItems(groups);
    }
  }
  // With no common class or a mixed one, nothing is offered.
  if (items.empty() && CommonClass != TSelClass::None && CommonClass != TSelClass::PickAble)
    return MixedValues;
  return items;
}

void TSelectionOptions::SetOption(int index, const TOptionItem& item) {
  if (index < 1 || index > OptionCount()) return;
  const std::vector<TPickAbleObject*> chosen = Chosen();
  if (chosen.empty()) return;
  TOptionItem own;
  OptionOf(*chosen.front(), index, own, other_);
  // A List item for an option that is not a list on the first object is a pick from the mixed
  // values. Its 1-based Number indexes Chosen(): with values "1\0 1\0 2", picking 3 reads the
  // third object's record into picked_ and applies 2 to all of them.
  if (item.Kind == TOptionKind::List && own.Kind != TOptionKind::List) {
    // An item of a list of differing values: the value of that object goes to all.
    const auto* n = std::get_if<TListIndex>(&item.Value);
    // A missing number, or one outside 1..chosen.size(), is ignored.
    if (n == nullptr || n->Number < 1 || std::size_t(n->Number) > chosen.size()) return;
    TOptionItem picked;
    OptionOf(*chosen[std::size_t(n->Number - 1)], index, picked, picked_);
    if (picked.Kind == TOptionKind::None) return;
    SkipOptionOnce = true;
    ApplyOption(index, picked);
    return;
  }
  // Any other edit must have the kind of the first object's record, or it is dropped.
  if (item.Kind != own.Kind) return;
  ApplyOption(index, item);
}

// All changes happen inside the braces under one command scope. The scope closes before the
// refresh, the redraw and the host message are requested.
void TSelectionOptions::ApplyOption(int index, const TOptionItem& item) {
  const std::optional<TOptionInput> input = InputOf(item);
  if (!input) return;
  TSelectManager& manager = root_.SelectManager();
  {
    TCommandScope edit(root_, TLastCommand::ToolOperation);
    if (CommonClass == TSelClass::Vertex) {
      // Rectangles that only follow the edited nodes refit from where their corners were.
      std::vector<std::pair<TRectGL*, std::array<TV3f, 4>>> rects;
      std::vector<TCircleGL*> circles;
      // Before indices 2 to 4 of a node change, rectangles and circles whose SelMode is exactly
      // 0x02 are collected. Each rectangle's node positions are saved first, so it can refit from
      // where its corners were.
      if (index >= 2 && index <= 4)
        for (TPickAbleObject* o : manager.Selection()) {
          if (o->SelMode != kRelatedOnly) continue;
          if (KindCode(o->Kind) == okRect) {
            auto* rect = static_cast<TRectGL*>(o);
            std::array<TV3f, 4> old{};
            // A rectangle with fewer than four nodes leaves the remaining saved corners zero.
            for (std::size_t i = 0; i < 4 && i < rect->NodeCount(); ++i) old[i] = rect->NodePos(i);
            rects.emplace_back(rect, old);
          } else if (KindCode(o->Kind) == okCircle) {
            circles.push_back(static_cast<TCircleGL*>(o));
          }
        }
      for (TPickAbleObject* o : Chosen())
        if (ClassOfKind(o->Kind) == TSelClass::Vertex)
          SetNodeOption(static_cast<TVertexGL&>(*o), index, *input);
      // Refits run only after every chosen node is set, so a rectangle with several edited corners
      // refits once from the final positions.
      for (auto& [rect, old] : rects) rect->RefitAfterNodeEdit(old);
      for (TCircleGL* circle : circles) circle->RefitAfterNodeEdit();
    } else if (IsLineClass(CommonClass)) {
      const std::vector<TPickAbleObject*> chosen = Chosen();
      for (TPickAbleObject* o : chosen)
        if (IsLineClass(ClassOfKind(o->Kind)))
          SetLineOption(static_cast<TLineGL&>(*o), index, *input);
      // A new segment count gives circles new nodes: they join the selection, so that the next
      // move or box drag takes them along with the circle.
      if (CommonClass == TSelClass::Circle && index == kCircleSegments) {
        // One node of any chosen circle failing HasSelectedHalf is enough to pass all the chosen
        // circles to AddObjects.
        bool outside = false;
        for (TPickAbleObject* o : chosen)
          for (const TVertexGL* n : static_cast<TLineGL*>(o)->Nodes())
            outside = outside || !HasSelectedHalf(n->SelMode);
        if (outside) manager.AddObjects(TGLObjectList(chosen.begin(), chosen.end()));
      }
    } else if (IsMeshClass(CommonClass)) {
      for (TPickAbleObject* o : Chosen())
        if (IsMeshClass(ClassOfKind(o->Kind)))
          SetMeshOption(static_cast<TMeshGL&>(*o), index, *input);
    } else if (CommonClass == TSelClass::Ghost) {
      for (TPickAbleObject* o : Chosen())
        if (ClassOfKind(o->Kind) == TSelClass::Ghost)
          SetModelOption(static_cast<TGhostGL&>(*o), index, *input);
    } else if (IsCompositeClass(CommonClass)) {
      for (TPickAbleObject* o : Chosen())
        if (IsCompositeClass(ClassOfKind(o->Kind)))
          SetCompositeOption(static_cast<TSolidGL&>(*o), index, *input);
    }
  }
  // Only the options are marked for refresh here, unlike SelectionChanged.
  manager.RefreshFlags |= kRefreshOptions;
  manager.Changed();
  root_.RequestRedraw();
  SendHostMessage(HostMessage::ClearDialogLatch);
}

// A non-empty handle prompt from the tool wins over the selection summary. The count in the
// summary comes from the selection's ChosenCount, not from Chosen().
std::string TSelectionOptions::GetPrompt() const {
  if (tool_ != nullptr) {
    const std::string handle = tool_->HandlePrompt();
    if (!handle.empty()) return handle;
  }
  if (CommonClass == TSelClass::None) return "<无选择>";
  const std::string word = PromptWord(CommonClass);
  if (word.empty()) return {};
  return "<" + word + "(" + std::to_string(root_.SelectManager().Selection().ChosenCount()) + ")>";
}

}  // namespace tessane
