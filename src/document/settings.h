// The main window's settings and the settings file "run.ini": display colours, renderer, the
// interior-engineering values, the toolbar layout, the shortcut commands and the run count.
//
// Reading and writing are plain data operations: the window applies the toolbars, runs the
// first-start setup and shows the colours; nothing here touches a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/actions.h"
#include "platform/ini_file.h"
#include "scene/object_base.h"

namespace tessane {

class TRootGL;

// The twelve display colours, in their stored order.
enum class TIniColour : std::uint8_t {
  WindowBackground = 0,  // "窗口背景"
  GlobalAmbient,         // "全局环境"
  NodeDisplay,           // "节点显示"
  Selected,              // "被选择"
  Pickable,              // "可拾取"
  Snapped,               // "被捕捉"
  LinesTransforming,     // "线条变换中"
  MeshesTransforming,    // "网格变换中"
  Assist,                // "辅助"
  AxisHorizontal,        // "横方向"
  AxisVertical,          // "纵方向"
  AxisNormal,            // "法方向"
};
inline constexpr std::size_t kIniColourCount = 12;
// The run.ini key of each colour, in stored order.
std::string_view IniColourName(TIniColour colour);

// The range a total height (millimetres) is kept in: at least an opening's clearance of 200 mm
// above a sill, at most a tall hall.
inline constexpr std::int32_t kMinTotalHeight = 500;
inline constexpr std::int32_t kMaxTotalHeight = 30000;
inline constexpr std::uint16_t kDefaultTotalHeight = 2850;

struct TIniRecord {
  std::array<TColourRGB, kIniColourCount> Colours{};
  bool HardwareAcceleration = true;
  bool DoubleSided = true;                          // new meshes are double-sided (not stored)
  std::uint16_t TotalHeight = kDefaultTotalHeight;  // millimetres
  std::uint8_t UndoDepth = 10;                      // not stored
  std::string TextureFolder = "默认风格";

  TColourRGB& Colour(TIniColour c) { return Colours[static_cast<std::size_t>(c)]; }
  const TColourRGB& Colour(TIniColour c) const { return Colours[static_cast<std::size_t>(c)]; }
  friend bool operator==(const TIniRecord&, const TIniRecord&) = default;
};

// The record with every default (white background, black ambient, blue nodes, ...).
TIniRecord DefaultIniRecord();
// The settings of the process, defaults until run.ini was read.
TIniRecord& IniSettings();

// The text of a colour in run.ini: "r/g/b" in decimal.
std::string ColourText(const TColourRGB& colour);
// Reads a colour with the point grammar of the value box, each channel rounded and kept in
// 0..255; none when the text is not a point.
std::optional<TColourRGB> ParseColourText(std::string_view text);
// A total height kept in [kMinTotalHeight, kMaxTotalHeight].
std::uint16_t ClampTotalHeight(std::int64_t millimetres);
// Whether a texture style folder name is one plain folder name (not empty, no path separator,
// not "." or "..").
bool IsPlainFolderName(std::string_view name);

// One toolbar of the window, in band order.
inline constexpr std::size_t kToolbarCount = 8;
// The toolbar captions in band order ("标准", "视图", ...); each has the section caption +
// "工具栏".
std::string_view ToolbarCaption(std::size_t index);
std::string ToolbarSection(std::size_t index);

struct TToolbarPlacement {
  bool Shown = true;
  std::int32_t Left = -1;
  std::int32_t Top = -1;
  // The band is moved only when both are 0 or more.
  bool HasPosition() const { return Left >= 0 && Top >= 0; }
  friend bool operator==(const TToolbarPlacement&, const TToolbarPlacement&) = default;
};

// Everything run.ini gives the window.
struct TRunSettings {
  // The run count after this start (1 on the first start).
  std::int32_t RunCount = 1;
  // No run count, or one that is not positive: the window shows the first-start message and runs
  // the setup program.
  bool FirstStart = true;
  std::array<TToolbarPlacement, kToolbarCount> Toolbars{};
  TIniRecord Record = DefaultIniRecord();
  TShortcutCommands Shortcuts = TShortcutCommands::Defaults();
  // Tool bar buttons show their captions beside their icons; off, icons alone with the caption as
  // tooltip.
  bool ButtonCaptions = false;
  // The window's frame and the arrangement of its bars and docks, as the window saved them
  // (base64 text); empty before the first close.
  std::string WindowGeometry;
  std::string WindowLayout;
  // The folder the last file dialog ended in; empty before the first.
  std::string LastFolder;
};

// Section and key names.
inline constexpr std::string_view kGeneralSection = "通用";
inline constexpr std::string_view kRunCountKey = "运行记录";
inline constexpr std::string_view kVersionKey = "当前版本";
inline constexpr std::string_view kRendererSection = "渲染器";
inline constexpr std::string_view kHardwareKey = "硬件加速";
inline constexpr std::string_view kInteriorSection = "室内工程";
inline constexpr std::string_view kTotalHeightKey = "总高度";
inline constexpr std::string_view kTextureFolderKey = "纹理目录";
inline constexpr std::string_view kColourSection = "颜色";
inline constexpr std::string_view kShownKey = "显示";
inline constexpr std::string_view kRunIniName = "run.ini";
inline constexpr std::string_view kButtonCaptionsKey = "按钮文字";
inline constexpr std::string_view kWindowSection = "窗口";
inline constexpr std::string_view kGeometryKey = "位置";
inline constexpr std::string_view kLayoutKey = "布局";
inline constexpr std::string_view kLastFolderKey = "最近目录";

// The folder of the running program, with no trailing '/'; empty when it cannot be found.
std::string ExecutableFolder();
// Where run.ini lives: in `executableFolder` when that folder is writable, otherwise in
// $XDG_CONFIG_HOME/tessane (or ~/.config/tessane), which is created when missing.
std::string RunIniPath(const std::string& executableFolder);

// The projects folder "工程": beside the program when `executableFolder` is writable, otherwise in
// $XDG_DATA_HOME/tessane (or ~/.local/share/tessane); created when missing. Empty when neither
// place can hold it.
std::string ProjectsFolder(const std::string& executableFolder);

// The values of an INI model (no file access, no run count change).
TRunSettings SettingsFromIni(const TIniFile& ini);
// Puts the settings into an INI model: renderer, colours, interior values, shortcut commands,
// toolbars, the button captions switch, the window's frame and layout and the last folder. Other
// sections and keys, comments and the order of the file stay as they were.
void SettingsToIni(const TRunSettings& settings, TIniFile& ini);

// At start: reads run.ini at `path` (a missing or damaged file gives the defaults), counts this
// start, writes the run count and `version` back at once (errors ignored) and returns the values.
TRunSettings ReadSettings(const std::string& path, const std::string& version);
// At closing, when settings changed: merges the settings into the file at `path` and saves it
// atomically. False when it could not be written (the window ignores it).
bool WriteSettings(const std::string& path, const TRunSettings& settings);

// Hands the display colours to the scene's drawing and to the root's paints.
void ApplyColours(const TIniRecord& record, TRootGL& root);

}  // namespace tessane
