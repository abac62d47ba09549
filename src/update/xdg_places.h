// Where the desktop integration goes, after the XDG base-directory and user-directory rules:
// the data folder (menu entries, icons, file types, thumbnailers), the configuration folder (the
// default-application list) and the desktop folder, for the current user or for every user.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessane {

// Reads an environment variable; null when it is not set.
using TEnvLookup = std::function<const char*(const char*)>;
// The process environment.
TEnvLookup ProcessEnvironment();

struct TInstallPlaces {
  std::string DataDir;     // applications/, icons/, mime/, thumbnailers/ go below it
  std::string ConfigDir;   // holds mimeapps.list
  std::string DesktopDir;  // the user's desktop; empty for a system-wide installation
  bool System = false;
};

// Current user: $XDG_DATA_HOME (else ~/.local/share), $XDG_CONFIG_HOME (else ~/.config) and the
// desktop named in user-dirs.dirs (else ~/Desktop). Every user: the first entry of
// $XDG_DATA_DIRS (else /usr/local/share) and of $XDG_CONFIG_DIRS (else /etc/xdg). Relative paths
// in these variables are ignored, as the rules require. None, with a message in *error, when a
// needed home folder is unknown.
std::optional<TInstallPlaces> ResolveInstallPlaces(bool system, const TEnvLookup& env,
                                                   std::string* error);

// The desktop folder from the text of user-dirs.dirs (lines XDG_DESKTOP_DIR="$HOME/..." or an
// absolute path); `home` without one.
std::string DesktopDirFromUserDirs(const std::string& userDirsText, const std::string& home);

}  // namespace tessane
