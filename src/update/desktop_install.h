// Installs the editor into the desktop (menu entry, icons, file types with the editor as the
// default for projects, thumbnailer, a desktop launcher on request) and takes it out again. Every
// step is recorded in a manifest; a failed installation is rolled back, and uninstalling removes
// exactly what the manifest lists and leaves the folders as they were.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "update/install_manifest.h"
#include "update/xdg_places.h"

namespace tessane {

struct TInstallOptions {
  TInstallPlaces Places;
  std::string BinDir;            // holds the editor and tessane-cli
  bool DesktopLauncher = false;  // also a launcher on the user's desktop
  bool PngIcons = true;          // PNG sizes of the icons, when rsvg-convert is there
};

class TDesktopInstaller {
 public:
  explicit TDesktopInstaller(TInstallOptions options);

  // False with a message in `error` when something could not be written; nothing of this run is
  // left then. An earlier installation is taken out first, so running twice equals running once.
  bool Install(std::string& error);
  // False with a message when the manifest cannot be read or something could not be removed.
  // Without a manifest there is nothing to do: true, with a note.
  bool Uninstall(std::string& error);

  std::string ManifestPath() const;
  // What the user may want to know: what was written, what was left out and why.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  bool MakeFolders(const std::filesystem::path& folder, std::string& error);
  bool WriteFile(const std::filesystem::path& path, std::string_view content, bool executable,
                 std::string& error);
  // WriteFile for a file of ours: one that was there before is kept aside first.
  bool WriteOwnFile(const std::filesystem::path& path, std::string_view content, bool executable,
                    std::string& error);
  bool KeepOldFile(const std::filesystem::path& path, std::string& error);
  bool SetDefaults(std::string& error);
  void RenderPngIcons(const std::vector<std::filesystem::path>& svgs);
  // Runs a database tool and records the files it made in `dbFolder`.
  void RunDatabaseTool(const std::string& tool, const std::vector<std::string>& args,
                       const std::filesystem::path& dbFolder);
  // Takes back everything `manifest` lists; false when something could not be removed.
  bool Undo(const TInstallManifest& manifest, std::string& error);
  bool InstallSteps(std::string& error);

  TInstallOptions options_;
  TInstallManifest manifest_;
  std::vector<std::string> notes_;
};

// Runs a program found on PATH with its output discarded; its exit status, or -1 when it could
// not be started.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace tessane
