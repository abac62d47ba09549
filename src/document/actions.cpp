#include "document/actions.h"

#include "platform/ini_file.h"

namespace tessane {

namespace {

// Auto-weld has a code of its own: "WA" belongs to the walk-through, listed before it.
constexpr std::array<TActionInfo, kActionCount> kActions{{
    {"Aorthogonal", "平行投影", 1280, "", ""},
    {"Aperspective", "透视投影", 1280, "", ""},
    {"Aextendshow", "全部显示", 1280, "", "VA"},
    {"Aareazoom", "区域放大", 1295, "", "VE"},
    {"Azoom", "实时缩放", 3341, "", "VT"},
    {"Apan", "平移视图", 1294, "", "VP"},
    {"Aupdown", "推拉视点", 1292, "", "VM"},
    {"Arotaview", "旋转视图", 1291, "", "VC"},
    {"Aorbit", "三维环绕", 1290, "", "VO"},
    {"Aalignview", "对齐视图", 0, "", "VS"},
    {"AResetview", "复位视图", 1280, "", "VR"},
    {"AWander", "漫游", 3871, "", "WA"},
    {"Atopview", "俯视", 1280, "", "DT"},
    {"Abottomview", "仰视", 1280, "", "DB"},
    {"Afrontview", "前视", 1280, "", "DF"},
    {"Abackview", "后视", 1280, "", "DK"},
    {"Aleftview", "左视", 1280, "", "DL"},
    {"Arightview", "右视", 1280, "", "DR"},
    {"ASnap", "捕捉", 256, "F3", ""},
    {"Aorth", "正交", 256, "F8", ""},
    {"AOpen", "打开", 1280, "Ctrl+O", ""},
    {"ASave", "保存", 0, "Ctrl+S", ""},
    {"ACut", "剪切", 0, "", "CU"},
    {"ACopy", "复制", 0, "", "CO"},
    {"APaste", "粘贴", 277, "", "PA"},
    {"AUndo", "撤销", 0, "Ctrl+Z", ""},
    {"ARedo", "重做", 0, "Ctrl+Y", ""},
    {"ASelection", "选择", 793, "", ""},
    {"ADelete", "删除", 0, "Del", ""},
    {"ADrawLine", "线", 257, "", "L"},
    {"ADrawRect", "矩形", 259, "", "R"},
    {"ADrawCircle", "圆", 258, "", "C"},
    {"ASketch", "手绘", 272, "", "S"},
    {"AMove", "移动", 273, "", "M"},
    {"ARotate", "旋转", 274, "", "RO"},
    {"Ascale", "缩放", 275, "", "SC"},
    {"AMirror", "镜像", 283, "", "MI"},
    {"ABevel", "倒角", 280, "", "FI"},
    {"ATrim", "修剪", 264, "", "TR"},
    {"AExtend", "延伸", 265, "", "EX"},
    {"ADefine", "插入", 260, "", "I"},
    {"ABreakL", "打断", 0, "", "BR"},
    {"ABreakP", "打散", 0, "", "BU"},
    {"AWeld", "焊接选择", 0, "", "WS"},
    {"AWeldAuto", "自动焊接", 256, "", "AW"},
    {"ACoplanar", "共面", 0, "", "CP"},
    {"AOutLine", "扩边", 279, "", "O"},
    {"ABool", "集合运算", 261, "", "BO"},
    {"AExplord", "分解", 0, "", "X"},
    {"AMeasure", "查询", 263, "", "DI"},
    {"AMakeFirst", "首节点", 0, "", "MF"},
    {"AReverse", "反转线条", 0, "", "RL"},
    {"Acolor", "着色", 284, "", "CL"},
    {"ARegion", "面域", 0, "", "F"},
    {"ARegionMulti", "嵌套面域", 0, "", "FF"},
    {"ALoft", "导边", 276, "", "LF"},
    {"AExtrude", "拉伸", 262, "", "E"},
    {"ASmooth", "光滑", 0, "", "SM"},
    {"AEditMesh", "修补", 278, "", "TE"},
    {"AColorV", "顶点着色", 282, "", "V"},
    {"ATexture", "贴图", 285, "", "T"},
    {"APerfab", "图例", 0, "", "LE"},
    {"AModel", "块模型", 286, "", "B"},
    {"ATrans", "平面图三维化", 0, "", "3D"},
    {"AHidePoints", "隐藏点", 256, "", ""},
    {"AHideLines", "隐藏线", 256, "", ""},
    {"AHideMeshs", "隐藏面", 256, "", ""},
    {"AHideSolids", "隐藏组合", 256, "", ""},
    {"AHideSel", "隐藏选择", 0, "", ""},
    {"AHideUnSel", "隐藏其余", 0, "", ""},
    {"AHideShow", "全部可见", 0, "", ""},
}};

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

constexpr std::array<std::string_view, 13> kCursorNames{
    "",     "move",    "rotate", "scale",  "mirror", "select", "areazoom",
    "draw", "measure", "pan",    "updown", "roll",   "orbit"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::span<const TActionInfo, kActionCount> Actions() { return kActions; }

std::optional<std::size_t> ActionIndex(std::string_view name) {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].Name == name) return i;
  return std::nullopt;
}

std::optional<std::size_t> ActionByCaption(std::string_view caption) {
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].Caption == caption) return i;
  return std::nullopt;
}

std::optional<std::size_t> ActionOfTool(std::uint8_t toolId) {
  if (toolId == 0) return std::nullopt;
  for (std::size_t i = 0; i < kActions.size(); ++i)
    if (kActions[i].ToolId() == toolId) return i;
  return std::nullopt;
}

std::string_view ViewCursorName(TViewCursor cursor) {
  const auto n = static_cast<std::size_t>(cursor);
  return n < kCursorNames.size() ? kCursorNames[n] : std::string_view{};
}

const TToolInfo& ToolInfo(std::uint8_t id) { return kTools[id <= kLastToolId ? id : 0]; }

TShortcutCommands TShortcutCommands::Defaults() {
  TShortcutCommands list;
  for (std::size_t i = 0; i < kActions.size(); ++i) list.Add(kActions[i].Code, i);
  return list;
}

TShortcutCommands TShortcutCommands::FromIni(const TIniFile& ini) {
  const std::vector<TIniEntry> entries = ini.Entries(kShortcutSection);
  bool any = false;
  for (const TIniEntry& e : entries) any = any || e.HasValue;
  if (!any) return Defaults();
  TShortcutCommands list;
  for (const TIniEntry& e : entries) {
    if (!e.HasValue) continue;
    if (const auto action = ActionByCaption(e.Key)) list.Add(e.Value, *action);
  }
  return list;
}

bool TShortcutCommands::Add(std::string_view code, std::size_t action) {
  code = Trim(code);
  if (code.empty() || action >= kActions.size() || Find(code)) return false;
  entries_.push_back({std::string(code), action});
  return true;
}

std::optional<std::size_t> TShortcutCommands::Find(std::string_view text) const {
  const std::string wanted = UpperAscii(Trim(text));
  if (wanted.empty()) return std::nullopt;
  for (const TShortcutEntry& e : entries_)
    if (UpperAscii(e.Code) == wanted) return e.Action;
  return std::nullopt;
}

std::string TShortcutCommands::CodeOf(std::size_t action) const {
  for (const TShortcutEntry& e : entries_)
    if (e.Action == action) return e.Code;
  return {};
}

void TShortcutCommands::WriteTo(TIniFile& ini) const {
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    const std::string code = CodeOf(i);
    if (code.empty())
      ini.DeleteKey(kShortcutSection, kActions[i].Caption);
    else
      ini.WriteString(kShortcutSection, kActions[i].Caption, code);
  }
}

}  // namespace tessane
