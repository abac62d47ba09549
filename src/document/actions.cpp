/*
 * Holds the editor's fixed command table, one row per command in command-id order, with its
 * internal name, caption, tool, enabling rule, key text and typed code, and beside it a tool table
 * and a cursor-name list, each read by position. The lookups find a row by command, name, caption
 * or tool id. ActionEnabled turns a row's rule and a TActionState snapshot into on or off.
 * TShortcutCommands maps typed codes to row indices, taken from the table's codes or from an INI
 * section keyed by caption. It matches codes with blanks trimmed and ASCII letters in either case,
 * and WriteTo stores the codes back under the same captions.
 */
#include "document/actions.h"

#include "platform/ini_file.h"

namespace tessane {

namespace {

using C = TCommandId;
using R = TEnableRule;
using W = TDuringWalk;

// In list order. A feature that arrives replaces NotBuilt by its rule. Auto-weld has a code of its
// own: "WA" belongs to the walk-through, listed before it.
constexpr std::array<TActionInfo, kActionCount> kActions{{
    {C::Orthogonal, "Aorthogonal", "平行投影", kToolNone, R::Always, "", ""},
    {C::Perspective, "Aperspective", "透视投影", kToolNone, R::Always, "", ""},
    {C::ExtendShow, "Aextendshow", "全部显示", kToolNone, R::Always, "", "VA"},
    {C::AreaZoom, "Aareazoom", "区域放大", kToolAreaZoom, R::Always, "", "VE"},
    {C::Zoom, "Azoom", "实时缩放", kToolZoom, R::Always, "", "VT"},
    {C::Pan, "Apan", "平移视图", kToolPan, R::Always, "", "VP"},
    {C::UpDown, "Aupdown", "推拉视点", kToolDolly, R::Always, "", "VM"},
    {C::RotateView, "Arotaview", "旋转视图", kToolLookAround, R::Always, "", "VC"},
    {C::Orbit, "Aorbit", "三维环绕", kToolOrbit, R::Always, "", "VO"},
    {C::AlignView, "Aalignview", "对齐视图", kToolNone, R::AlignView, "", "VS"},
    {C::ResetView, "AResetview", "复位视图", kToolNone, R::Always, "", "VR"},
    {C::Wander, "AWander", "漫游", kToolWalk, R::NotBuilt, "", "WA", W::Enabled},
    {C::TopView, "Atopview", "俯视", kToolNone, R::OtherView, "", "DT"},
    {C::BottomView, "Abottomview", "仰视", kToolNone, R::OtherView, "", "DB"},
    {C::FrontView, "Afrontview", "前视", kToolNone, R::OtherView, "", "DF"},
    {C::BackView, "Abackview", "后视", kToolNone, R::OtherView, "", "DK"},
    {C::LeftView, "Aleftview", "左视", kToolNone, R::OtherView, "", "DL"},
    {C::RightView, "Arightview", "右视", kToolNone, R::OtherView, "", "DR"},
    {C::Snap, "ASnap", "捕捉", kToolNone, R::Always, "F3", ""},
    {C::Orth, "Aorth", "正交", kToolNone, R::Always, "F8", ""},
    {C::Open, "AOpen", "打开", kToolNone, R::Always, "Ctrl+O", ""},
    {C::Save, "ASave", "保存", kToolNone, R::Modified, "Ctrl+S", ""},
    {C::Cut, "ACut", "剪切", kToolNone, R::NotBuilt, "", "CU"},
    {C::Copy, "ACopy", "复制", kToolNone, R::NotBuilt, "", "CO"},
    {C::Paste, "APaste", "粘贴", kToolPaste, R::NotBuilt, "", "PA"},
    {C::Undo, "AUndo", "撤销", kToolNone, R::CanUndo, "Ctrl+Z", ""},
    {C::Redo, "ARedo", "重做", kToolNone, R::CanRedo, "Ctrl+Y", ""},
    {C::Selection, "ASelection", "选择", kToolSelection, R::Always, "", "", W::Enabled},
    {C::Delete, "ADelete", "删除", kToolNone, R::Selection, "Del", ""},
    {C::DrawLine, "ADrawLine", "线", kToolLine, R::Always, "", "L"},
    {C::DrawRect, "ADrawRect", "矩形", kToolRect, R::Always, "", "R"},
    {C::DrawCircle, "ADrawCircle", "圆", kToolCircle, R::Always, "", "C"},
    {C::Sketch, "ASketch", "手绘", kToolSketch, R::Always, "", "S"},
    {C::Move, "AMove", "移动", kToolMove, R::Selection, "", "M"},
    {C::Rotate, "ARotate", "旋转", kToolRotate, R::Selection, "", "RO"},
    {C::Scale, "Ascale", "缩放", kToolScale, R::Selection, "", "SC"},
    {C::Mirror, "AMirror", "镜像", kToolMirror, R::Selection, "", "MI"},
    {C::Bevel, "ABevel", "倒角", kToolBevel, R::Always, "", "FI"},
    {C::Trim, "ATrim", "修剪", kToolTrim, R::Always, "", "TR"},
    {C::Extend, "AExtend", "延伸", kToolExtend, R::Always, "", "EX"},
    {C::Define, "ADefine", "插入", kToolInsertNodes, R::Always, "", "I"},
    {C::BreakLine, "ABreakL", "打断", kToolNone, R::SelectionFits, "", "BR"},
    {C::SplitNode, "ABreakP", "打散", kToolNone, R::SelectionFits, "", "BU"},
    {C::Weld, "AWeld", "焊接选择", kToolNone, R::SelectionFits, "", "WS"},
    {C::WeldAuto, "AWeldAuto", "自动焊接", kToolNone, R::Always, "", "AW"},
    {C::Coplanar, "ACoplanar", "共面", kToolNone, R::SelectionFits, "", "CP"},
    {C::OutLine, "AOutLine", "扩边", kToolOffset, R::Always, "", "O"},
    {C::Bool, "ABool", "集合运算", kToolBoolean, R::Always, "", "BO"},
    {C::Explode, "AExplord", "分解", kToolNone, R::SelectionFits, "", "X"},
    {C::Measure, "AMeasure", "查询", kToolMeasure, R::NotBuilt, "", "DI"},
    {C::MakeFirst, "AMakeFirst", "首节点", kToolNone, R::SelectionFits, "", "MF"},
    {C::Reverse, "AReverse", "反转线条", kToolNone, R::SelectionFits, "", "RL"},
    {C::PaintColour, "Acolor", "着色", kToolPaintColour, R::NotBuilt, "", "CL"},
    {C::Region, "ARegion", "面域", kToolNone, R::Always, "", "F"},
    {C::RegionMulti, "ARegionMulti", "嵌套面域", kToolNone, R::Always, "", "FF"},
    {C::Loft, "ALoft", "导边", kToolSweep, R::Always, "", "LF"},
    {C::Extrude, "AExtrude", "拉伸", kToolExtrude, R::Always, "", "E"},
    {C::Smooth, "ASmooth", "光滑", kToolNone, R::SelectionFits, "", "SM"},
    {C::EditMesh, "AEditMesh", "修补", kToolPatch, R::Always, "", "TE"},
    {C::VertexColour, "AColorV", "顶点着色", kToolVertexColour, R::NotBuilt, "", "V"},
    {C::Texture, "ATexture", "贴图", kToolTexture, R::NotBuilt, "", "T"},
    {C::Legend, "APerfab", "图例", kToolNone, R::NotBuilt, "", "LE"},
    {C::Model, "AModel", "块模型", kToolModel, R::NotBuilt, "", "B"},
    {C::PlanTo3D, "ATrans", "平面图三维化", kToolNone, R::NotBuilt, "", "3D"},
    {C::HidePoints, "AHidePoints", "隐藏点", kToolNone, R::KindNotHeld, "", ""},
    {C::HideLines, "AHideLines", "隐藏线", kToolNone, R::KindNotHeld, "", ""},
    {C::HideMeshes, "AHideMeshs", "隐藏面", kToolNone, R::KindNotHeld, "", ""},
    {C::HideSolids, "AHideSolids", "隐藏组合", kToolNone, R::KindNotHeld, "", ""},
    {C::HideSelected, "AHideSel", "隐藏选择", kToolNone, R::Selection, "", ""},
    {C::HideRest, "AHideUnSel", "隐藏其余", kToolNone, R::Selection, "", ""},
    {C::ShowAllHidden, "AHideShow", "全部可见", kToolNone, R::Always, "", ""},
    {C::Group, "AGroup", "组合", kToolNone, R::SelectionFits, "", "G"},
}};

// Runs at compile time: each row's command, passed through IndexOf, must give that row's own
// index. Reordering the table or the ids without the other breaks the build. ActionOf and the
// SelectionAllows lookup both index by IndexOf with no search, and they rely on this.
constexpr bool CommandsInListOrder() {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (IndexOf(kActions[i].Command) != i) return false;
  return true;
}
static_assert(CommandsInListOrder(), "a command id is the index of its action");

// The position in this table is the tool id that ToolInfo reads. Entry 0 is the fallback for no
// tool or a bad id. Rows with an empty name carry only a cursor.
constexpr std::array<TToolInfo, kLastToolId + 1> kTools{{
    {"", TViewCursor::Default},
    {"TLineTool", TViewCursor::Draw},
    {"TCircleTool", TViewCursor::Draw},
    {"TRectTool", TViewCursor::Draw},
    {"TDefineTool", TViewCursor::Select},
    {"TBoolTool", TViewCursor::Select},
    {"TExtrudeTool", TViewCursor::Default},
    {"TMeasureTool", TViewCursor::Measure},
    {"TTrimTool", TViewCursor::Select},
    {"TExtendTool", TViewCursor::Select},
    {"", TViewCursor::Orbit},
    {"", TViewCursor::Roll},
    {"", TViewCursor::UpDown},
    {"", TViewCursor::AreaZoom},
    {"", TViewCursor::Pan},
    {"TScrRectTool", TViewCursor::AreaZoom},
    {"TSketchTool", TViewCursor::Draw},
    {"TMoveTool", TViewCursor::Move},
    {"TRotateTool", TViewCursor::Rotate},
    {"TScaleTool", TViewCursor::Scale},
    {"TLoftTool", TViewCursor::Select},
    {"TPasteTool", TViewCursor::Default},
    {"TTessTool", TViewCursor::Select},
    {"TOutLineTool", TViewCursor::Default},
    {"TBevelTool", TViewCursor::Default},
    {"TTransformTool", TViewCursor::Default},
    {"TColorVertexTool", TViewCursor::Default},
    {"TMirrorTool", TViewCursor::Mirror},
    {"TColorTool", TViewCursor::Default},
    {"TTextureTool", TViewCursor::Default},
    {"TModelTool", TViewCursor::Default},
    {"TWanderTool", TViewCursor::Default},
}};

// The position is the numeric TViewCursor value, so entry 0, the empty name, stands for value 0.
constexpr std::array<std::string_view, 13> kCursorNames{
    "",     "move",    "rotate", "scale",  "mirror", "select", "areazoom",
    "draw", "measure", "pan",    "updown", "roll",   "orbit"};

// Only space and tab count as blanks; a newline or carriage return stays part of the text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes only a to z, so "wa" becomes "WA" while bytes outside ASCII, such as UTF-8 captions,
// pass through as they are.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

// A fixed-extent span over the static table: callers see every row without a copy.
std::span<const TActionInfo, kActionCount> Actions() { return kActions; }

// Indexes with no bounds check; the static_assert above is what makes IndexOf land on the right
// row.
const TActionInfo& ActionOf(TCommandId command) { return kActions[IndexOf(command)]; }

// Linear search on the internal name; the first equal row wins, and an unknown name gives nullopt.
std::optional<std::size_t> ActionIndex(std::string_view name) {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].Name == name) return i;
  return std::nullopt;
}

// Matches the caption exactly; FromIni uses it because the INI keys are captions.
std::optional<std::size_t> ActionByCaption(std::string_view caption) {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].Caption == caption) return i;
  return std::nullopt;
}

// Tool id 0 answers nullopt at once and never matches a row. When several rows share a tool id,
// the first in list order is returned.
std::optional<std::size_t> ActionOfTool(std::uint8_t toolId) {
  if (toolId == 0) return std::nullopt;
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].ToolId() == toolId) return i;
  return std::nullopt;
}

// Gives the four hide-kind commands slots 0 to 3 in TActionState::KindHeld; every other command
// has none.
std::optional<std::size_t> HideKindOf(TCommandId command) {
  switch (command) {
    case C::HidePoints:
      return 0;
    case C::HideLines:
      return 1;
    case C::HideMeshes:
      return 2;
    case C::HideSolids:
      return 3;
    default:
      return std::nullopt;
  }
}

// The order of the tests matters. NotBuilt disables a row even during a walk. While walking, only
// the row's walk setting decides and its rule is ignored. Otherwise the rule picks the state
// field. Always, and any rule not named in the switch, means enabled.
bool ActionEnabled(const TActionInfo& action, const TActionState& state) {
  if (action.Rule == R::NotBuilt) return false;
  if (state.Walking) return action.EnabledWalking();
  switch (action.Rule) {
    case R::Modified:
      return state.Modified;
    case R::CanUndo:
      return state.CanUndo;
    case R::CanRedo:
      return state.CanRedo;
    case R::Selection:
      return state.Selected;
    case R::AlignView:
      return state.AlignAble;
    case R::OtherView:
      // A view command is off only while it is already the current view; for example TopView is
      // off while looking from the top.
      return state.CurrentView != action.Command;
    case R::SelectionFits:
      // The per-command selection answers are indexed by the same IndexOf position as the table.
      return state.SelectionAllows[IndexOf(action.Command)];
    case R::KindNotHeld: {
      const std::optional<std::size_t> kind = HideKindOf(action.Command);
      // A hide command is enabled while its kind is not held; a KindNotHeld row without a hide
      // kind stays enabled.
      return !kind || !state.KindHeld[*kind];
    }
    default:
      return true;
  }
}

std::string_view ViewCursorName(TViewCursor cursor) {
  const auto n = static_cast<std::size_t>(cursor);
  // A cursor value past the name list gives an empty name rather than reading out of range.
  return n < kCursorNames.size() ? kCursorNames[n] : std::string_view{};
}

// An id above kLastToolId falls back to entry 0, with an empty name and the default cursor.
const TToolInfo& ToolInfo(std::uint8_t id) { return kTools[id <= kLastToolId ? id : 0]; }

TShortcutCommands TShortcutCommands::Defaults() {
  TShortcutCommands list;
  // Adds rows in list order. Add drops empty codes, so a row with "" gets no code. A code already
  // taken keeps its first owner.
  for (std::size_t i = 0; i < kActions.size(); ++i) list.Add(kActions[i].Code, i);
  return list;
}

TShortcutCommands TShortcutCommands::FromIni(const TIniFile& ini) {
  const std::vector<TIniEntry> entries = ini.Entries(kShortcutSection);
  bool any = false;
  // Entries without a value do not count. An empty section, or one holding only bare keys,
  // therefore keeps the defaults. This is also what a section reads as after WriteTo has deleted
  // every code.
  for (const TIniEntry& e : entries) any = any || e.HasValue;
  if (!any) return Defaults();
  TShortcutCommands list;
  // Once any value exists, only the listed captions get codes. Every other action has none,
  // unknown captions are skipped, and a repeated code stays with its first caption.
  for (const TIniEntry& e : entries) {
    if (!e.HasValue) continue;
    if (const auto action = ActionByCaption(e.Key)) list.Add(e.Value, *action);
  }
  return list;
}

bool TShortcutCommands::Add(std::string_view code, std::size_t action) {
  // The code is stored trimmed but in its own case. Because Find compares in upper case, "wa" is
  // refused once "WA" is present. The action index is not checked for uniqueness, so one action
  // can hold several codes.
  code = Trim(code);
  if (code.empty() || action >= kActions.size() || Find(code)) return false;
  entries_.push_back({std::string(code), action});
  return true;
}

std::optional<std::size_t> TShortcutCommands::Find(std::string_view text) const {
  // Both sides are trimmed and upper-cased, so " wa " finds the stored "WA". Empty or all-blank
  // text never matches.
  const std::string wanted = UpperAscii(Trim(text));
  if (wanted.empty()) return std::nullopt;
  for (const TShortcutEntry& e : entries_)
    if (UpperAscii(e.Code) == wanted) return e.Action;
  return std::nullopt;
}

std::string TShortcutCommands::CodeOf(std::size_t action) const {
  // Returns the first code added for the action, or empty when it has none.
  for (const TShortcutEntry& e : entries_)
    if (e.Action == action) return e.Code;
  return {};
}

void TShortcutCommands::WriteTo(TIniFile& ini) const {
  // Writes one key per action under its caption. An action without a code has its key deleted, so
  // a later FromIni reads the section back as the same set of codes, first code per action.
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    const std::string code = CodeOf(i);
    if (code.empty())
      ini.DeleteKey(kShortcutSection, kActions[i].Caption);
    else
      ini.WriteString(kShortcutSection, kActions[i].Caption, code);
  }
}

}  // namespace tessane
