/*
 * Produces the text of the editor's freedesktop menu entry, its thumbnailer entry and the
 * shared-mime-info XML from the kFileTypes table. Both entry builders pass the program path
 * through ExecArgument and return nullopt when that path cannot go on an Exec line. The MimeType
 * lines of the entries list only the types flagged OpensInEditor, while the MIME package declares
 * every type.
 */
#include "update/desktop_files.h"

namespace tessane {

// Only the project type has OpensInEditor set, so it is the sole MimeType in both entries.
const std::array<TFileType, 3> kFileTypes = {{
    {"lit", "application/x-tessane-project", "application-x-tessane-project", "Tessane project",
     "Tessane 工程文件", true},
    {"lim", "application/x-tessane-block-model", "application-x-tessane-block-model",
     "Tessane block model", "Tessane 块模型", false},
    {"liz", "application/x-tessane-material-pack", "application-x-tessane-material-pack",
     "Tessane material pack", "Tessane 素材包", false},
}};

// Bytes other than these four, including UTF-8 sequences, pass through unchanged; for example a\b
// becomes a\\b.
std::string EscapeDesktopString(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> ExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument is quoted so it stays an argument ("") instead of vanishing.
  bool quote = argument.empty();
  for (const char c : argument) {
    // Any control byte or DEL rejects the whole argument.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (kReserved.find(c) != std::string_view::npos) quote = true;
  }
  std::string arg;
  if (quote) arg += '"';
  for (const char c : argument) {
    // Percent is doubled whether or not the argument is quoted, because a single % would start a
    // field code.
    if (c == '%') {
      arg += "%%";
      continue;
    }
    // Example: a$b needs quotes, becomes "a\$b" here, and then "a\\$b" after the string escaping
    // below.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    arg += c;
  }
  if (quote) arg += '"';
  // Two layers: Exec-line quoting first, then the general string-value escaping of the file.
  return EscapeDesktopString(arg);
}

std::optional<std::string> DesktopEntryText(const std::string& editor,
                                            const std::string& workFolder) {
  const std::optional<std::string> exec = ExecArgument(editor);
  if (!exec) return std::nullopt;
  std::string mimeTypes;
  for (const TFileType& type : kFileTypes)
    if (type.OpensInEditor) (mimeTypes += type.MimeType) += ';';
  std::string t =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.4\n"
      "Name=Tessane\n"
      "GenericName=3D Modeller\n"
      "GenericName[zh_CN]=三维建模\n"
      "Comment=3D modelling and interior-design drawing\n"
      "Comment[zh_CN]=三维建模与室内设计绘图\n"
      "Keywords=3D;CAD;model;interior;design;\n"
      "Keywords[zh_CN]=三维;建模;室内设计;绘图;\n";
  // %f passes at most one file to the editor.
  t += "Exec=" + *exec + " %f\n";
  // TryExec holds the plain path with only string escaping, no Exec quoting.
  t += "TryExec=" + EscapeDesktopString(editor) + "\n";
  // Path is left out entirely when no work folder is given.
  if (!workFolder.empty()) t += "Path=" + EscapeDesktopString(workFolder) + "\n";
  t += "Icon=" + std::string(kAppIconName) + "\n";
  t += "Terminal=false\n"
       "StartupNotify=true\n"
       "Categories=Graphics;3DGraphics;Engineering;\n";
  t += "MimeType=" + mimeTypes + "\n";
  return t;
}

std::optional<std::string> ThumbnailerText(const std::string& cli) {
  const std::optional<std::string> exec = ExecArgument(cli);
  if (!exec) return std::nullopt;
  std::string mimeTypes;
  for (const TFileType& type : kFileTypes)
    if (type.OpensInEditor) (mimeTypes += type.MimeType) += ';';
  std::string t = "[Thumbnailer Entry]\n";
  t += "TryExec=" + EscapeDesktopString(cli) + "\n";
  // %i, %o and %s are the thumbnailer field codes for the input file, the output image and the
  // requested size.
  t += "Exec=" + *exec + " thumbnail %i %o --size %s\n";
  t += "MimeType=" + mimeTypes + "\n";
  return t;
}

std::string MimePackageText() {
  std::string t =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const TFileType& type : kFileTypes) {
    t += "  <mime-type type=\"" + std::string(type.MimeType) + "\">\n";
    t += "    <comment>" + std::string(type.Comment) + "</comment>\n";
    t += "    <comment xml:lang=\"zh_CN\">" + std::string(type.CommentZh) + "</comment>\n";
    t += "    <icon name=\"" + std::string(type.IconName) + "\"/>\n";
    // A higher weight than the default, so the extension is ours when another package claims it.
    t += "    <glob pattern=\"*." + std::string(type.Extension) + "\" weight=\"60\"/>\n";
    t += "  </mime-type>\n";
  }
  t += "</mime-info>\n";
  return t;
}

}  // namespace tessane
