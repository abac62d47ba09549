// The texts the desktop integration writes: the menu entry of the editor, the thumbnailer entry
// and the MIME package of the three file types, with the quoting rules of desktop entries.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tessane {

// One of the editor's file types.
struct TFileType {
  std::string_view Extension;  // "lit", without the dot
  std::string_view MimeType;   // "application/x-tessane-project"
  std::string_view IconName;   // the icon in the theme: the MIME type with '/' as '-'
  std::string_view Comment;    // English description
  std::string_view CommentZh;  // Chinese description
  bool OpensInEditor;          // the editor opens it (only projects)
};

// Projects (.lit), block models (.lim) and material packs (.liz).
extern const std::array<TFileType, 3> kFileTypes;

inline constexpr std::string_view kDesktopId = "tessane.desktop";
inline constexpr std::string_view kAppIconName = "tessane";
inline constexpr std::string_view kEditorName = "tessane";
inline constexpr std::string_view kCliName = "tessane-cli";

// A value of type string in a desktop entry: backslash, tab, line breaks escaped.
std::string EscapeDesktopString(std::string_view value);
// One argument of an Exec line, ready to be put into the file: quoted when it holds a reserved
// character (with '"', '`', '$' and '\' escaped inside the quotes), '%' doubled, then escaped as
// a string value. None for a text with control characters, which an Exec line cannot carry.
std::optional<std::string> ExecArgument(std::string_view argument);

// The menu entry of the editor. `workFolder` (may be empty) becomes the folder the editor starts
// in. None when the editor's path cannot be written into an Exec line.
std::optional<std::string> DesktopEntryText(const std::string& editor,
                                            const std::string& workFolder);
// The thumbnailer entry: `cli thumbnail %i %o --size %s` for projects.
std::optional<std::string> ThumbnailerText(const std::string& cli);
// The shared-mime-info package that declares the three types.
std::string MimePackageText();

}  // namespace tessane
