/*
 * Works out the install folders from environment values read through a TEnvLookup function,
 * ProcessEnvironment being the one that reads the real process environment. For every user, it
 * takes the first absolute entry of each search-path list. For the current user, it uses HOME and
 * the two XDG home variables, then reads user-dirs.dirs from the resolved configuration folder to
 * find the desktop. Trailing slashes are trimmed from each folder returned, except a lone "/".
 */
#include "update/xdg_places.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace tessane {

namespace {

// The value of a variable when it is an absolute path.
std::optional<std::string> AbsoluteVariable(const TEnvLookup& env, const char* name) {
  // Unset, empty or relative values all count as missing; the value is returned untrimmed, so
  // trailing slashes are removed later by the caller.
  const char* value = env(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

// The first absolute entry of a colon-separated list variable, else the fallback.
std::string FirstAbsoluteEntry(const TEnvLookup& env, const char* name, const char* fallback) {
  // For XDG_DATA_DIRS="share::/usr/share/:/opt", "share" and the empty entry are skipped and
  // "/usr/share/" becomes "/usr/share". An unset list, or one whose entries are all relative,
  // gives the fallback.
  const char* value = env(name);
  if (value != nullptr) {
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      if (!entry.empty() && entry.front() == '/') {
        std::string dir(entry);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
      }
      // The last entry has no colon: substr(0, npos) already took all of it, so the loop ends
      // here.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return fallback;
}

// A file that cannot be opened reads as an empty string, so the caller falls back to ~/Desktop.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEnvLookup ProcessEnvironment() {
  return [](const char* name) { return std::getenv(name); };
}

// Each valid XDG_DESKTOP_DIR line replaces the result, so the last one wins. Comment lines ("#…")
// and other keys fail the prefix test and are skipped, and trailing CR and spaces are removed so
// CRLF files parse too.
std::string DesktopDirFromUserDirs(const std::string& userDirsText, const std::string& home) {
  std::istringstream lines(userDirsText);
  std::string line;
  std::string desktop = home + "/Desktop";
  while (std::getline(lines, line)) {
    std::string_view l = line;
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    if (!l.starts_with(kKey)) continue;
    l.remove_prefix(kKey.size());
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
    // Only a double-quoted value counts; an unquoted or empty line leaves the previous result.
    if (l.size() < 2 || l.front() != '"' || l.back() != '"') continue;
    l = l.substr(1, l.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < l.size(); ++i) {
      // A backslash is dropped and the next character kept as it is; a lone backslash at the end
      // is kept.
      if (l[i] == '\\' && i + 1 < l.size()) ++i;  // the file escapes quotes and backslashes
      value += l[i];
    }
    // With home "/home/a", "$HOME/Work" gives substr(5) = "/Work", so "/home/a/Work"; "$HOMEX"
    // matches neither test and is ignored, as is any relative value.
    if (value.starts_with("$HOME/") || value == "$HOME") {
      // "$HOME" alone means the desktop is the home folder itself.
      desktop = home + value.substr(5);
    } else if (!value.empty() && value.front() == '/') {
      desktop = value;
    }
  }
  while (desktop.size() > 1 && desktop.back() == '/') desktop.pop_back();
  return desktop;
}

std::optional<TInstallPlaces> ResolveInstallPlaces(bool system, const TEnvLookup& env,
                                                   std::string* error) {
  TInstallPlaces places;
  places.System = system;
  // A system-wide installation has no desktop folder, so DesktopDir stays empty.
  if (system) {
    places.DataDir = FirstAbsoluteEntry(env, "XDG_DATA_DIRS", "/usr/local/share");
    places.ConfigDir = FirstAbsoluteEntry(env, "XDG_CONFIG_DIRS", "/etc/xdg");
    return places;
  }
  const std::optional<std::string> home = AbsoluteVariable(env, "HOME");
  const std::optional<std::string> data = AbsoluteVariable(env, "XDG_DATA_HOME");
  const std::optional<std::string> config = AbsoluteVariable(env, "XDG_CONFIG_HOME");
  // HOME is needed only when one of the two XDG home variables is missing; with both set and no
  // HOME the call succeeds, but DesktopDir stays empty.
  if (!home && (!data || !config)) {
    if (error != nullptr)
      *error = "找不到用户的主文件夹: HOME 没有设置为绝对路径 (HOME is not an absolute path)";
    return std::nullopt;
  }
  places.DataDir = data ? *data : *home + "/.local/share";
  places.ConfigDir = config ? *config : *home + "/.config";
  if (home) {
    places.DesktopDir =
        DesktopDirFromUserDirs(ReadText(places.ConfigDir + "/user-dirs.dirs"), *home);
  }
  // user-dirs.dirs was read from the untrimmed ConfigDir, where a doubled slash still names the
  // same file.
  for (std::string* dir : {&places.DataDir, &places.ConfigDir})
    while (dir->size() > 1 && dir->back() == '/') dir->pop_back();
  return places;
}

}  // namespace tessane
