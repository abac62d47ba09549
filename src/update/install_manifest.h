// The record of one installation: every folder it created, every file it wrote, every file the
// desktop's database tools made because of it, and every default-application line it set, so
// that uninstalling removes exactly that and leaves the folders as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/mimeapps_list.h"

namespace tessane {

struct TManifestDefault {
  std::string ListPath;  // the mimeapps.list that was edited
  std::string MimeType;
  std::string DesktopId;
  TDefaultEdit Edit;
  friend bool operator==(const TManifestDefault&, const TManifestDefault&) = default;
};

// A file that was there before the installation wrote its own in its place: the old one is kept
// as `Backup` and comes back on uninstalling.
struct TReplacedFile {
  std::string Path;
  std::string Backup;
  friend bool operator==(const TReplacedFile&, const TReplacedFile&) = default;
};

struct TInstallManifest {
  std::vector<std::string> Folders;    // created, parents before children
  std::vector<std::string> Files;      // written
  std::vector<std::string> Generated;  // made by update-mime-database and the like
  std::vector<TManifestDefault> Defaults;
  std::vector<TReplacedFile> Replaced;
  friend bool operator==(const TInstallManifest&, const TInstallManifest&) = default;

  // One record a line, fields separated by tabs; tabs, line breaks and backslashes inside a
  // field are escaped.
  std::string Text() const;
  // None, with a message in *error, for a text that is no manifest of this program.
  static std::optional<TInstallManifest> Parse(std::string_view text, std::string* error);
};

}  // namespace tessane
