// The main window's actions as data: identifier, caption, Tag (tool id and enabling bits),
// keyboard shortcut and default shortcut command; the tool ids with their classes and view
// cursors; and the shortcut commands typed into the value box.
//
// The window builds its menus, toolbars and action objects from this table; the work manager
// looks shortcut commands up here and asks the window to run the action it found.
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

// Bits of an action's Tag above the tool id.
inline constexpr std::uint16_t kTagEnabledNormally = 0x0100;  // enabled when a walk-through ends
inline constexpr std::uint16_t kTagEnabledWalking = 0x0200;   // enabled during a walk-through

struct TActionInfo {
  std::string_view Name;     // "ADrawLine"
  std::string_view Caption;  // "线": menus, button hints, property-bar title, run.ini key
  std::uint16_t Tag = 0;
  std::string_view Key;   // keyboard shortcut as text ("Ctrl+O", "F3", "Del"); empty for none
  std::string_view Code;  // default shortcut command; empty for none

  // The tool the action selects; 0 when it runs a command instead.
  std::uint8_t ToolId() const { return static_cast<std::uint8_t>(Tag & 0xFF); }
  bool EnabledNormally() const { return (Tag & kTagEnabledNormally) != 0; }
  bool EnabledWalking() const { return (Tag & kTagEnabledWalking) != 0; }
};

inline constexpr std::size_t kActionCount = 71;

// All actions in list order.
std::span<const TActionInfo, kActionCount> Actions();
// The index of the action with that identifier (exact spelling); none when there is none.
std::optional<std::size_t> ActionIndex(std::string_view name);
// The index of the action whose caption is exactly that text.
std::optional<std::size_t> ActionByCaption(std::string_view caption);
// The first action that selects the tool id.
std::optional<std::size_t> ActionOfTool(std::uint8_t toolId);

// ---- tool ids ----

inline constexpr std::uint8_t kToolNone = 0;
inline constexpr std::uint8_t kToolLine = 1;
inline constexpr std::uint8_t kToolOrbit = 10;
inline constexpr std::uint8_t kToolLookAround = 11;
inline constexpr std::uint8_t kToolDolly = 12;
inline constexpr std::uint8_t kToolZoom = 13;
inline constexpr std::uint8_t kToolPan = 14;
inline constexpr std::uint8_t kToolAreaZoom = 15;
inline constexpr std::uint8_t kToolPaste = 21;
inline constexpr std::uint8_t kToolSelection = 25;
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
