// The default application of a MIME type in a mimeapps.list file, set and taken back by editing
// the one line, so that everything else in the file (other sections, comments, order) stays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessane {

inline constexpr std::string_view kDefaultApplicationsSection = "Default Applications";

// What setting a default changed, so that taking it back restores the file.
struct TDefaultEdit {
  bool FileExisted = false;
  bool SectionAdded = false;
  bool NewlineAdded = false;            // the old text did not end in a line break
  std::optional<std::string> OldValue;  // the value the key had before
  friend bool operator==(const TDefaultEdit&, const TDefaultEdit&) = default;
};

// `text` with "mime=desktopId" in [Default Applications]: an existing key of that type gets the
// new value in its place, otherwise the line goes after the section's last entry; the section is
// appended when the file has none. `edit` records what changed (FileExisted is left to the caller).
std::string SetDefaultApplication(std::string_view text, std::string_view mime,
                                  std::string_view desktopId, TDefaultEdit& edit);
// Takes the change back: when the key still names `desktopId`, the old value returns or the line
// goes; a section that was added and is left empty goes too. A key the user changed meanwhile
// stays as it is.
std::string RestoreDefaultApplication(std::string_view text, std::string_view mime,
                                      std::string_view desktopId, const TDefaultEdit& edit);

}  // namespace tessane
