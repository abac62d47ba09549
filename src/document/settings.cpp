/*
 * Reads and writes the window's settings through an INI model and chooses where run.ini and the
 * projects folder live. SettingsFromIni starts from defaults and overrides each value whose key
 * reads well; SettingsToIni writes the same values back. ReadSettings and WriteSettings wrap them
 * with a load and a save of the file. Colours travel as "r/g/b" text under the names in
 * kColourNames, and toolbar sections are named from kToolbarCaptions. ApplyColours copies a
 * record's colours into the root's draw and paint settings.
 */
#include "document/settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "document/root.h"
#include "geometry/text_forms.h"
#include "scene/scene_drawing.h"

namespace tessane {

namespace {

// Indexed by TIniColour's value, so both lists must keep the same order.
constexpr std::array<std::string_view, kIniColourCount> kColourNames{
    "窗口背景",   "全局环境",   "节点显示", "被选择", "可拾取", "被捕捉",
    "线条变换中", "网格变换中", "辅助",     "横方向", "纵方向", "法方向"};

constexpr std::array<std::string_view, kToolbarCount> kToolbarCaptions{
    "标准", "视图", "预置视图", "创建线", "室内工程", "隐藏", "修改", "网格"};

constexpr TColourRGB kBlack{0, 0, 0};
constexpr TColourRGB kWhite{255, 255, 255};
constexpr TColourRGB kRed{255, 0, 0};
constexpr TColourRGB kGreen{0, 255, 0};
constexpr TColourRGB kBlue{0, 0, 255};
constexpr TColourRGB kCyan{0, 255, 255};
constexpr TColourRGB kMagenta{255, 0, 255};

std::uint8_t ChannelOf(float value) {
  // std::round takes halves away from zero: 127.5 becomes 128, while -3 ends at 0 and 300 at 255.
  const double rounded = std::round(static_cast<double>(value));
  if (!(rounded > 0.0)) return 0;  // also a value that is not a number
  if (rounded >= 255.0) return 255;
  return static_cast<std::uint8_t>(rounded);
}

bool WritableFolder(const std::string& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string_view IniColourName(TIniColour colour) {
  const auto n = static_cast<std::size_t>(colour);
  return n < kColourNames.size() ? kColourNames[n] : std::string_view{};
}

TIniRecord DefaultIniRecord() {
  TIniRecord r;
  // In TIniColour order, ending with red, blue and green for the three axes.
  r.Colours = {kWhite, kBlack, kBlue,    kRed, kCyan, kMagenta,
               kBlack, kCyan,  kMagenta, kRed, kBlue, kGreen};
  return r;
}

TIniRecord& IniSettings() {
  // Initialised on the first call; from then on it is one record shared by every caller.
  static TIniRecord settings = DefaultIniRecord();
  return settings;
}

std::string ColourText(const TColourRGB& colour) {
  // Channels print as numbers, not characters: {255, 0, 128} gives "255/0/128".
  return std::to_string(colour.r) + "/" + std::to_string(colour.g) + "/" + std::to_string(colour.b);
}

std::optional<TColourRGB> ParseColourText(std::string_view text) {
  const std::optional<TV3f> v = ParseVector(text);
  if (!v) return std::nullopt;
  return TColourRGB{ChannelOf(v->x), ChannelOf(v->y), ChannelOf(v->z)};
}

// For example, 100 becomes 500, 40000 becomes 30000 and 2850 stays.
std::uint16_t ClampTotalHeight(std::int64_t millimetres) {
  if (millimetres < kMinTotalHeight) return kMinTotalHeight;
  if (millimetres > kMaxTotalHeight) return kMaxTotalHeight;
  return static_cast<std::uint16_t>(millimetres);
}

bool IsPlainFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Both separators are refused, and so is an embedded NUL, so the name always stays one path
  // component.
  return name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string_view ToolbarCaption(std::size_t index) {
  return index < kToolbarCaptions.size() ? kToolbarCaptions[index] : std::string_view{};
}

std::string ToolbarSection(std::size_t index) {
  // An index past the last caption gives the suffix alone.
  return std::string(ToolbarCaption(index)) + "工具栏";
}

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // read_symlink of /proc/self/exe gives the program's own path on Linux. On failure the empty
  // result makes RunIniPath and ProjectsFolder skip the program's folder.
  if (ec) return {};
  return exe.parent_path().string();
}

std::string RunIniPath(const std::string& executableFolder) {
  if (WritableFolder(executableFolder))
    return (std::filesystem::path(executableFolder) / kRunIniName).string();
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    config = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    config = std::filesystem::path(home) / ".config";
  else
    return std::string(kRunIniName);
  config /= "tessane";
  std::error_code ec;
  // A failed creation is ignored here; the later save to this path reports its own failure.
  std::filesystem::create_directories(config, ec);
  return (config / kRunIniName).string();
}

std::string ProjectsFolder(const std::string& executableFolder) {
  static constexpr std::string_view kProjects = "工程";
  // Creates the folder when missing and answers whether a directory is there afterwards; errors
  // show only as false.
  auto made = [](const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
  };
  if (WritableFolder(executableFolder)) {
    const std::filesystem::path beside = std::filesystem::path(executableFolder) / kProjects;
    // A writable program folder in which the subfolder cannot be made still falls through to the
    // data folder.
    if (made(beside)) return beside.string();
  }
  std::filesystem::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    data = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    data = std::filesystem::path(home) / ".local" / "share";
  else
    return {};
  data = data / "tessane" / kProjects;
  return made(data) ? data.string() : std::string();
}

TRunSettings SettingsFromIni(const TIniFile& ini) {
  TRunSettings s;
  const std::int32_t count = ini.ReadInteger(kGeneralSection, kRunCountKey, -1);
  // A missing key reads as -1, so a missing key or any count of 0 or below starts afresh at 1; a
  // stored 5 gives 6.
  s.FirstStart = count <= 0;
  s.RunCount =
      s.FirstStart ? 1 : (count == std::numeric_limits<std::int32_t>::max() ? count : count + 1);
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    const std::string section = ToolbarSection(i);
    TToolbarPlacement& t = s.Toolbars[i];
    // Missing positions stay -1, so HasPosition leaves the band where the window puts it.
    t.Left = ini.ReadInteger(section, "Left", -1);
    t.Top = ini.ReadInteger(section, "Top", -1);
    t.Shown = ini.ReadBool(section, kShownKey, true);
  }
  TIniRecord& r = s.Record;
  r.HardwareAcceleration = ini.ReadBool(kRendererSection, kHardwareKey, true);
  r.TotalHeight =
      ClampTotalHeight(ini.ReadInteger(kInteriorSection, kTotalHeightKey, kDefaultTotalHeight));
  // The record's own folder is the fallback; a stored value that is not a plain name is ignored
  // and the default kept.
  const std::string folder = ini.ReadString(kInteriorSection, kTextureFolderKey, r.TextureFolder);
  if (IsPlainFolderName(folder)) r.TextureFolder = folder;
  for (std::size_t i = 0; i < kIniColourCount; ++i) {
    const std::optional<std::string> text = ini.Read(kColourSection, kColourNames[i]);
    if (!text) continue;
    // A missing or unparseable colour keeps its default.
    if (const std::optional<TColourRGB> c = ParseColourText(*text)) r.Colours[i] = *c;
  }
  s.Shortcuts = TShortcutCommands::FromIni(ini);
  s.ButtonCaptions = ini.ReadBool(kGeneralSection, kButtonCaptionsKey, false);
  s.LastFolder = ini.ReadString(kGeneralSection, kLastFolderKey, "");
  s.WindowGeometry = ini.ReadString(kWindowSection, kGeometryKey, "");
  s.WindowLayout = ini.ReadString(kWindowSection, kLayoutKey, "");
  return s;
}

void SettingsToIni(const TRunSettings& settings, TIniFile& ini) {
  const TIniRecord& r = settings.Record;
  ini.WriteBool(kRendererSection, kHardwareKey, r.HardwareAcceleration);
  for (std::size_t i = 0; i < kIniColourCount; ++i)
    ini.WriteString(kColourSection, kColourNames[i], ColourText(r.Colours[i]));
  ini.WriteInteger(kInteriorSection, kTotalHeightKey, r.TotalHeight);
  ini.WriteString(kInteriorSection, kTextureFolderKey, r.TextureFolder);
  settings.Shortcuts.WriteTo(ini);
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    const std::string section = ToolbarSection(i);
    const TToolbarPlacement& t = settings.Toolbars[i];
    ini.WriteBool(section, kShownKey, t.Shown);
    ini.WriteInteger(section, "Left", t.Left);
    ini.WriteInteger(section, "Top", t.Top);
  }
  ini.WriteBool(kGeneralSection, kButtonCaptionsKey, settings.ButtonCaptions);
  // Empty strings are not written, so a value stored earlier stays in the file.
  if (!settings.LastFolder.empty())
    ini.WriteString(kGeneralSection, kLastFolderKey, settings.LastFolder);
  if (!settings.WindowGeometry.empty())
    ini.WriteString(kWindowSection, kGeometryKey, settings.WindowGeometry);
  if (!settings.WindowLayout.empty())
    ini.WriteString(kWindowSection, kLayoutKey, settings.WindowLayout);
}

TRunSettings ReadSettings(const std::string& path, const std::string& version) {
  TIniFile ini = TIniFile::Load(path);
  TRunSettings s = SettingsFromIni(ini);
  // Written back at start so the count grows on every run even when closing never saves; the
  // save's result is ignored.
  ini.WriteString(kGeneralSection, kVersionKey, version);
  ini.WriteInteger(kGeneralSection, kRunCountKey, s.RunCount);
  ini.Save(path);
  return s;
}

bool WriteSettings(const std::string& path, const TRunSettings& settings) {
  // Loading first keeps the sections and keys this code does not write.
  TIniFile ini = TIniFile::Load(path);
  SettingsToIni(settings, ini);
  return ini.Save(path);
}

void ApplyColours(const TIniRecord& record, TRootGL& root) {
  TSceneDrawSettings& d = root.DrawSettings();
  d.NodeColour = record.Colour(TIniColour::NodeDisplay);
  d.Selected = record.Colour(TIniColour::Selected);
  d.Pickable = record.Colour(TIniColour::Pickable);
  d.Snapped = record.Colour(TIniColour::Snapped);
  d.LinesTransforming = record.Colour(TIniColour::LinesTransforming);
  d.MeshesTransforming = record.Colour(TIniColour::MeshesTransforming);
  d.Assist = record.Colour(TIniColour::Assist);
  d.AxisX = record.Colour(TIniColour::AxisHorizontal);
  d.AxisY = record.Colour(TIniColour::AxisVertical);
  d.AxisN = record.Colour(TIniColour::AxisNormal);
  // The two window-wide colours go to the root's paints rather than the scene's drawing.
  root.PaintSettings().Background = record.Colour(TIniColour::WindowBackground);
  root.PaintSettings().Ambient = record.Colour(TIniColour::GlobalAmbient);
}

}  // namespace tessane
