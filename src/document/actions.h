// The main window's actions as data: command id, identifier, caption, the tool the action selects,
// its enabling rule, keyboard shortcut and default shortcut command; the tool ids with their
// classes and view cursors; and the shortcut commands typed into the value box.
//
// The window builds its menus, toolbars and action objects from this table and dispatches an
// executed action by its command id; the work manager looks shortcut commands up here and asks
// the window to run the action it found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessane {

class TIniFile;

// ---- tool ids ----

inline constexpr std::uint8_t kToolNone = 0;
inline constexpr std::uint8_t kToolLine = 1;
inline constexpr std::uint8_t kToolCircle = 2;
inline constexpr std::uint8_t kToolRect = 3;
inline constexpr std::uint8_t kToolInsertNodes = 4;
inline constexpr std::uint8_t kToolBoolean = 5;
inline constexpr std::uint8_t kToolExtrude = 6;
inline constexpr std::uint8_t kToolMeasure = 7;
inline constexpr std::uint8_t kToolTrim = 8;
inline constexpr std::uint8_t kToolExtend = 9;
inline constexpr std::uint8_t kToolOrbit = 10;
inline constexpr std::uint8_t kToolLookAround = 11;
inline constexpr std::uint8_t kToolDolly = 12;
inline constexpr std::uint8_t kToolZoom = 13;
inline constexpr std::uint8_t kToolPan = 14;
inline constexpr std::uint8_t kToolAreaZoom = 15;
inline constexpr std::uint8_t kToolSketch = 16;
inline constexpr std::uint8_t kToolMove = 17;
inline constexpr std::uint8_t kToolRotate = 18;
inline constexpr std::uint8_t kToolScale = 19;
inline constexpr std::uint8_t kToolSweep = 20;
inline constexpr std::uint8_t kToolPaste = 21;
inline constexpr std::uint8_t kToolPatch = 22;
inline constexpr std::uint8_t kToolOffset = 23;
inline constexpr std::uint8_t kToolBevel = 24;
inline constexpr std::uint8_t kToolSelection = 25;
inline constexpr std::uint8_t kToolVertexColour = 26;
inline constexpr std::uint8_t kToolMirror = 27;
inline constexpr std::uint8_t kToolPaintColour = 28;
inline constexpr std::uint8_t kToolTexture = 29;
inline constexpr std::uint8_t kToolModel = 30;
inline constexpr std::uint8_t kToolWalk = 31;
inline constexpr std::uint8_t kLastToolId = 31;

// The view tools have no tool object: the work manager drives the camera itself.
constexpr bool IsViewTool(std::uint8_t id) { return id >= kToolOrbit && id <= kToolPan; }

// The view's cursors; the numbers are the order in which the window loads them (0 the default
// arrow).
enum class TViewCursor : std::uint8_t {
  Default = 0,
  Move = 1,
  Rotate = 2,
  Scale = 3,
  Mirror = 4,
  Select = 5,
  AreaZoom = 6,
  Draw = 7,
  Measure = 8,
  Pan = 9,
  UpDown = 10,
  Roll = 11,
  Orbit = 12,
};
// "move", "rotate", ... "orbit" for 1 to 12; "" for the default cursor.
std::string_view ViewCursorName(TViewCursor cursor);

struct TToolInfo {
  std::string_view ClassName;  // empty for id 0 and the view tools
  TViewCursor Cursor = TViewCursor::Default;
};
// The class and view cursor of a tool id; ids beyond 31 are the empty tool.
const TToolInfo& ToolInfo(std::uint8_t id);

// ---- actions ----

// One command id per action, in the order of the action table (the value is the action's index).
enum class TCommandId : std::uint8_t {
  Orthogonal,
  Perspective,
  ExtendShow,
  AreaZoom,
  Zoom,
  Pan,
  UpDown,
  RotateView,
  Orbit,
  AlignView,
  ResetView,
  Wander,
  TopView,
  BottomView,
  FrontView,
  BackView,
  LeftView,
  RightView,
  Snap,
  Orth,
  Open,
  Save,
  Cut,
  Copy,
  Paste,
  Undo,
  Redo,
  Selection,
  Delete,
  DrawLine,
  DrawRect,
  DrawCircle,
  Sketch,
  Move,
  Rotate,
  Scale,
  Mirror,
  Bevel,
  Trim,
  Extend,
  Define,
  BreakLine,
  SplitNode,
  Weld,
  WeldAuto,
  Coplanar,
  OutLine,
  Bool,
  Explode,
  Measure,
  MakeFirst,
  Reverse,
  PaintColour,
  Region,
  RegionMulti,
  Loft,
  Extrude,
  Smooth,
  EditMesh,
  VertexColour,
  Texture,
  Legend,
  Model,
  PlanTo3D,
  HidePoints,
  HideLines,
  HideMeshes,
  HideSolids,
  HideSelected,
  HideRest,
  ShowAllHidden,
  Group,
};

inline constexpr std::size_t kActionCount = 72;

// When an action is enabled outside a walk-through.
enum class TEnableRule : std::uint8_t {
  Always,
  NotBuilt,     // its feature does not exist yet: disabled
  Modified,     // the document is modified (Save)
  CanUndo,      // the undo manager has a step to undo
  CanRedo,      // ... and to redo
  Selection,    // the selection is not empty
  OtherView,    // a standard view other than the one shown
  KindNotHeld,  // hiding a kind: not while the current tool holds that kind shown
  AlignView,    // the selection has something to look at (TActionState::AlignAble)
  // An editing command over the selection: what the selection holds decides (SelectionAllows,
  // computed from the document when the selection changes).
  SelectionFits,
};

// Whether the action stays enabled while a walk-through runs (every other action is disabled
// then).
enum class TDuringWalk : std::uint8_t { Disabled, Enabled };

struct TActionInfo {
  TCommandId Command;
  std::string_view Name;          // "ADrawLine"
  std::string_view Caption;       // "线": menus, button hints, property-bar title, run.ini key
  std::uint8_t Tool = kToolNone;  // the tool the action selects; kToolNone: it runs a command
  TEnableRule Rule = TEnableRule::Always;
  std::string_view Key;   // keyboard shortcut as text ("Ctrl+O", "F3", "Del"); empty for none
  std::string_view Code;  // default shortcut command; empty for none
  TDuringWalk Walk = TDuringWalk::Disabled;

  std::uint8_t ToolId() const { return Tool; }
  bool EnabledWalking() const { return Walk == TDuringWalk::Enabled; }
};

// All actions in list order.
std::span<const TActionInfo, kActionCount> Actions();
// The action of a command id.
const TActionInfo& ActionOf(TCommandId command);
constexpr std::size_t IndexOf(TCommandId command) { return static_cast<std::size_t>(command); }
// The index of the action with that identifier (exact spelling); none when there is none.
std::optional<std::size_t> ActionIndex(std::string_view name);
// The index of the action whose caption is exactly that text.
std::optional<std::size_t> ActionByCaption(std::string_view caption);
// The first action that selects the tool id.
std::optional<std::size_t> ActionOfTool(std::uint8_t toolId);

// The kinds the hide-by-kind actions switch, in the order of their actions (nodes, lines, meshes,
// composites).
inline constexpr std::size_t kHideKindCount = 4;
// The kind a hide-by-kind command switches (0 nodes ... 3 composites); none for other commands.
std::optional<std::size_t> HideKindOf(TCommandId command);

// What the enabling rules look at.
struct TActionState {
  bool Walking = false;
  bool Modified = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool Selected = false;  // the selection is not empty
  // More than 2 node entries of the selection are not merely parts, or a model or copy is
  // selected.
  bool AlignAble = false;
  // The standard view shown (its view command); none when the view is not a standard one.
  std::optional<TCommandId> CurrentView;
  // Kinds a tool holds shown while it lives (HideKindOf order).
  std::array<bool, kHideKindCount> KindHeld{};
  // Per action (by index): whether the selection suits the command (rule SelectionFits).
  std::array<bool, kActionCount> SelectionAllows{};
};

// Whether the action is enabled in that state: a feature not built is never enabled; during a
// walk-through only the actions marked for it are; otherwise the action's rule decides.
bool ActionEnabled(const TActionInfo& action, const TActionState& state);

// ---- shortcut commands ----

struct TShortcutEntry {
  std::string Code;
  std::size_t Action = 0;  // index into Actions()
  friend bool operator==(const TShortcutEntry&, const TShortcutEntry&) = default;
};

// The codes typed into the value box, each naming an action. A code names one action: when a
// code is added twice the first action keeps it. Codes are compared without regard to letter
// case.
class TShortcutCommands {
 public:
  // The codes of the action table, in list order.
  static TShortcutCommands Defaults();
  // The "快捷命令" section: when it holds any "caption=code" entry the list is built from the
  // section alone (entries without '=', naming no action, or with an empty code are dropped);
  // otherwise the defaults.
  static TShortcutCommands FromIni(const TIniFile& ini);

  // Adds a pair; false (nothing added) for an empty code, an action index out of range, or a code
  // already in the list.
  bool Add(std::string_view code, std::size_t action);
  // The action of a submitted text: the text is trimmed of blanks and upper-cased, then compared.
  std::optional<std::size_t> Find(std::string_view text) const;
  // The first code of an action; empty when it has none.
  std::string CodeOf(std::size_t action) const;
  // Writes every action's code under its caption into the "快捷命令" section, deleting the key of
  // an action without a code.
  void WriteTo(TIniFile& ini) const;

  const std::vector<TShortcutEntry>& Entries() const { return entries_; }
  friend bool operator==(const TShortcutCommands&, const TShortcutCommands&) = default;

 private:
  std::vector<TShortcutEntry> entries_;
};

// Name of the run.ini section of the shortcut commands.
inline constexpr std::string_view kShortcutSection = "快捷命令";

}  // namespace tessane
