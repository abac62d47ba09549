/*
 * Installs the editor's desktop integration under the configured XDG places and takes it out
 * again. Every folder created, file written, file moved aside, database file generated and
 * mimeapps.list edit is recorded in `manifest_`. The recording happens as a side effect of
 * `MakeFolders`, `WriteFile` and `KeepOldFile`, so callers that must not leave a record save
 * `manifest_` or erase entries around those calls. `Install` first takes out an earlier
 * installation through `Uninstall`, then runs `InstallSteps`; on failure it hands the partial
 * record to `Undo`. Problems that do not stop the run, such as a missing tool, go into `notes_`.
 */
#include "update/desktop_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "update/desktop_files.h"
#include "update/embedded_icons.h"

extern char** environ;

namespace tessane {

namespace fs = std::filesystem;

namespace {

// Each size gives a theme folder named "NxN", and every SVG is rendered once per size, so one icon
// yields seven PNGs.
constexpr int kPngSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Reads the whole file as bytes. It returns nullopt only when the file cannot be opened, so an
// existing empty file gives "" rather than nullopt; `SetDefaults` relies on that difference for
// `FileExisted`.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every file and folder below `folder` (not the folder itself); empty when it does not exist.
std::set<std::string> ListTree(const fs::path& folder) {
  // Entries are full paths as strings, so they compare directly with manifest entries.
  std::set<std::string> entries;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return entries;
  // The first error from `increment` ends the loop, and whatever was gathered up to then is
  // returned.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.insert(it->path().string());
  return entries;
}

// Follows links, so a link to an executable regular file counts; `access` checks this process's
// permission.
bool IsExecutableFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Checks each PATH element for an executable file named `program`. Empty elements are skipped
// rather than read as the current folder: for PATH "/usr/bin::/bin" it checks /usr/bin, skips "",
// then checks /bin. An unset PATH gives false.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (true) {
    const std::size_t colon = rest.find(':');
    // With no colon left, `substr(0, npos)` takes the whole remaining element.
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty() && IsExecutableFile(fs::path(dir) / program)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// Used only to set paths apart in messages; quotes inside the path are not escaped.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

// The argv pointers borrow from `program` and `args`, which outlive the spawn. The child's stdout
// and stderr are opened on /dev/null.
int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // `posix_spawnp` searches PATH itself; callers check `OnPath` first only so they can add a note.
  const int started = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  // `waitpid` is retried when interrupted by a signal. A child killed by a signal, like any other
  // wait error, gives -1.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // posix_spawnp reports a program it cannot run as exit status 127 of the child.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TDesktopInstaller::TDesktopInstaller(TInstallOptions options) : options_(std::move(options)) {}

// The "replaced" backup folder is derived from this path, and `Undo` compares file entries against
// it, so both follow this location.
std::string TDesktopInstaller::ManifestPath() const {
  return options_.Places.DataDir + "/tessane/desktop-integration.manifest";
}

// Walks up from `folder`, collecting every component that does not exist, and stops at the first
// one that does. `symlink_status` makes a dangling link count as existing. Missing components are
// then created top-down with mode 0755 and recorded in that order, so Folders lists parents before
// children. Example: for /a/b/c with only /a present, missing is [/a/b/c, /a/b], and /a/b is
// created first.
bool TDesktopInstaller::MakeFolders(const fs::path& folder, std::string& error) {
  std::vector<fs::path> missing;
  fs::path p = folder;
  std::error_code ec;
  while (!p.empty() && !fs::exists(fs::symlink_status(p, ec))) {
    missing.push_back(p);
    // The root is its own parent, so this break ends the walk there.
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  // `is_directory` follows links, so a link to a folder is accepted. `p` is empty only when a
  // relative path is missing entirely.
  if (!p.empty() && !fs::is_directory(p, ec)) {
    error = "无法创建文件夹 " + Quoted(folder) + ": " + Quoted(p) + " 不是文件夹 (is not a folder)";
    return false;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is tolerated, and such a folder is still recorded.
    if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
      error = "无法创建文件夹 " + Quoted(*it) + ": " + std::strerror(errno);
      return false;
    }
    manifest_.Folders.push_back(it->string());
  }
  return true;
}

// Writes to a dot-prefixed temporary file beside the target, sets the mode, closes the file, then
// renames it over the target, so the target holds either its old or its new full content. On any
// failure the temporary file is unlinked, and the message uses the errno saved at that step. The
// recorded path is `path`, never the resolved link target.
bool TDesktopInstaller::WriteFile(const fs::path& path, std::string_view content, bool executable,
                                  std::string& error) {
  if (!MakeFolders(path.parent_path(), error)) return false;
  std::error_code ec;
  // A link (a dotfile kept elsewhere) is written through, not replaced.
  fs::path target = path;
  // `weakly_canonical` resolves the link chain, so the rename replaces the final target and the
  // link itself stays.
  if (fs::is_symlink(path, ec)) target = fs::weakly_canonical(path, ec);
  // The temporary file sits in the target's folder, so the rename stays on one filesystem.
  // Example: "mimeapps.list" becomes ".mimeapps.list.tessane-tmp".
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tessane-tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // Saved here so the message still has the cause when `open` itself failed.
  int err = errno;
  if (ok) {
    std::size_t done = 0;
    while (ok && done < content.size()) {
      const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes also counts as a failure; this ends the loop.
      if (n <= 0) {
        ok = false;
        err = errno;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    // `fchmod` sets the mode exactly, because the mode given to `open` is reduced by the umask.
    if (ok && ::fchmod(fd, executable ? 0755 : 0644) != 0) {
      ok = false;
      err = errno;
    }
    // The fd is always closed; a close error is reported only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
      ok = false;
      err = errno;
    }
    if (!ok) ::unlink(temp.c_str());
  }
  if (!ok) {
    error = "无法写入文件 " + Quoted(path) + ": " + std::strerror(err);
    return false;
  }
  // A path written more than once, such as mimeapps.list once per file type, is recorded only
  // once.
  if (!Contains(manifest_.Files, path.string())) manifest_.Files.push_back(path.string());
  return true;
}

// Only a regular file or a symlink (not followed) that this run has not written itself is moved
// aside. A missing path, a folder, or a file already in Files returns true untouched. Backups are
// numbered by count, starting at "replaced/1" for each empty manifest, and each pair goes into
// Replaced so `Undo` can move it back.
bool TDesktopInstaller::KeepOldFile(const fs::path& path, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!(fs::is_regular_file(status) || fs::is_symlink(status)) ||
      Contains(manifest_.Files, path.string()))
    return true;
  const fs::path folder = fs::path(ManifestPath()).parent_path() / "replaced";
  if (!MakeFolders(folder, error)) return false;
  const fs::path backup = folder / std::to_string(manifest_.Replaced.size() + 1);
  // The old file (or link) moves aside, so that ours takes its place and not its target's.
  fs::rename(path, backup, ec);
  // Across filesystems the entry is copied and then removed; a link is copied as a link, not as
  // its target.
  if (ec == std::errc::cross_device_link) {
    ec.clear();
    if (fs::is_symlink(status))
      fs::copy_symlink(path, backup, ec);
    else
      fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::remove(path, ec);
  }
  if (ec) {
    error = "无法保留原有的文件 " + Quoted(path) + ": " + ec.message();
    return false;
  }
  manifest_.Replaced.push_back({path.string(), backup.string()});
  return true;
}

bool TDesktopInstaller::WriteOwnFile(const fs::path& path, std::string_view content,
                                     bool executable, std::string& error) {
  // Short-circuits, so nothing is written when the old file could not be kept.
  return KeepOldFile(path, error) && WriteFile(path, content, executable, error);
}

// For each file type that opens in the editor, the list is read again, so each edit builds on the
// previous write. As a result, only the first record can have `FileExisted` false; `Undo` restores
// the records in reverse, so that record is undone last.
bool TDesktopInstaller::SetDefaults(std::string& error) {
  const fs::path list = fs::path(options_.Places.ConfigDir) / "mimeapps.list";
  for (const TFileType& type : kFileTypes) {
    if (!type.OpensInEditor) continue;
    const std::optional<std::string> old = ReadText(list);
    TManifestDefault record{list.string(), std::string(type.MimeType), std::string(kDesktopId), {}};
    const std::string text =
        SetDefaultApplication(old.value_or(""), type.MimeType, kDesktopId, record.Edit);
    record.Edit.FileExisted = old.has_value();
    // The list is the user's file: it is edited, not owned, so it is no entry of Files.
    const bool listed = Contains(manifest_.Files, list.string());
    if (!WriteFile(list, text, false, error)) return false;
    if (!listed) std::erase(manifest_.Files, list.string());
    manifest_.Defaults.push_back(std::move(record));
  }
  return true;
}

// An optional step: any failure adds a note and stops rendering, but never fails the installation,
// and PNGs already made stay recorded. The PNG folder takes its name from the SVG's context
// folder, so scalable/apps/x.svg becomes 48x48/apps/x.png.
void TDesktopInstaller::RenderPngIcons(const std::vector<fs::path>& svgs) {
  if (!options_.PngIcons) return;
  if (!OnPath("rsvg-convert")) {
    notes_.push_back("没有 rsvg-convert: 只安装了矢量图标 (no rsvg-convert: SVG icons only)");
    return;
  }
  const fs::path theme = fs::path(options_.Places.DataDir) / "icons/hicolor";
  for (const int size : kPngSizes) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    for (const fs::path& svg : svgs) {
      const fs::path folder = theme / dir / svg.parent_path().filename();
      std::string error;
      if (!MakeFolders(folder, error)) {
        notes_.push_back(error);
        return;
      }
      const fs::path png = folder / (svg.stem().string() + ".png");
      if (!KeepOldFile(png, error)) {
        notes_.push_back(error);
        return;
      }
      const std::string s = std::to_string(size);
      // Success needs exit status 0 and a regular file at `png`; anything less is removed.
      if (RunProgram("rsvg-convert", {"-w", s, "-h", s, "-o", png.string(), svg.string()}) != 0 ||
          !fs::is_regular_file(png)) {
        std::error_code ec;
        fs::remove(png, ec);
        notes_.push_back("rsvg-convert 无法生成 " + Quoted(png) + ": 只安装了矢量图标");
        return;
      }
      // Recorded directly because the tool, not `WriteFile`, wrote this file.
      manifest_.Files.push_back(png.string());
    }
  }
}

// Lists `dbFolder` before and after the run. New entries that this installation did not write are
// recorded as Generated, so `Undo` deletes them. Files that existed before, such as an earlier
// cache, are left unrecorded. A nonzero exit status only adds a note.
void TDesktopInstaller::RunDatabaseTool(const std::string& tool,
                                        const std::vector<std::string>& args,
                                        const fs::path& dbFolder) {
  if (!OnPath(tool)) {
    notes_.push_back("没有 " + tool + ": 桌面要到数据库下次更新后才认识这些条目 (" + tool +
                     " not found)");
    return;
  }
  const std::set<std::string> before = ListTree(dbFolder);
  const int status = RunProgram(tool, args);
  if (status != 0) notes_.push_back(tool + " 返回了 " + std::to_string(status) + " (exit status)");
  for (const std::string& entry : ListTree(dbFolder))
    if (!before.contains(entry) && !Contains(manifest_.Files, entry))
      manifest_.Generated.push_back(entry);
}

// Steps run in this order: menu entry, SVG icons, PNG icons, MIME package, thumbnailer, launcher,
// defaults, database tools, then the manifest. An early false return leaves in `manifest_` what
// was done so far, which `Install` then undoes.
bool TDesktopInstaller::InstallSteps(std::string& error) {
  const TInstallPlaces& places = options_.Places;
  const fs::path bin = options_.BinDir;
  const fs::path editor = bin / kEditorName;
  const fs::path cli = bin / kCliName;
  const fs::path data = places.DataDir;

  const std::optional<std::string> entry =
      DesktopEntryText(editor.string(), places.System ? std::string() : bin.string());
  // Nothing has been written yet when this fails.
  if (!entry) {
    error = "程序路径含有控制字符,无法写入菜单项: " + Quoted(editor);
    return false;
  }
  if (!WriteOwnFile(data / "applications" / kDesktopId, *entry, false, error)) return false;

  std::vector<fs::path> svgs;
  for (const TEmbeddedIcon& icon : EmbeddedIcons()) {
    const fs::path svg =
        data / "icons/hicolor/scalable" / icon.Context / (std::string(icon.Name) + ".svg");
    if (!WriteOwnFile(svg, icon.Svg, false, error)) return false;
    svgs.push_back(svg);
  }
  RenderPngIcons(svgs);

  if (!WriteOwnFile(data / "mime/packages/tessane.xml", MimePackageText(), false, error))
    return false;

  // The thumbnailer is written only when the command-line tool is executable. When
  // `ThumbnailerText` gives nullopt, the step is skipped without a note.
  if (IsExecutableFile(cli)) {
    const std::optional<std::string> thumbnailer = ThumbnailerText(cli.string());
    if (thumbnailer &&
        !WriteOwnFile(data / "thumbnailers/tessane.thumbnailer", *thumbnailer, false, error))
      return false;
  } else {
    notes_.push_back("找不到 " + Quoted(cli) + ": 没有安装缩略图 (no thumbnailer)");
  }

  // The launcher gets the same entry text as the menu entry, but it is written executable (mode
  // 0755).
  if (options_.DesktopLauncher) {
    if (places.DesktopDir.empty()) {
      notes_.push_back("为所有用户安装时不放桌面启动器 (no desktop launcher with --system)");
    } else if (!WriteOwnFile(fs::path(places.DesktopDir) / kDesktopId, *entry, true, error)) {
      return false;
    }
  }

  if (!SetDefaults(error)) return false;

  // Runs after every file is written, so the databases include them.
  RunDatabaseTool("update-mime-database", {(data / "mime").string()}, data / "mime");
  RunDatabaseTool("update-desktop-database", {"-q", (data / "applications").string()},
                  data / "applications");
  const fs::path theme = data / "icons/hicolor";
  // The icon cache is refreshed only when one already exists, and what the tool writes is not
  // recorded as Generated.
  if (fs::exists(theme / "icon-theme.cache") && OnPath("gtk-update-icon-cache"))
    RunProgram("gtk-update-icon-cache", {"-q", "-t", "-f", theme.string()});

  // The manifest lists itself and its folder.
  const fs::path manifest = ManifestPath();
  // The path is added before `Text()` is called, so the written manifest lists itself; `Undo`
  // skips it among the files and removes it last.
  if (!MakeFolders(manifest.parent_path(), error)) return false;
  manifest_.Files.push_back(manifest.string());
  return WriteFile(manifest, manifest_.Text(), false, error);
}

// The editor is checked before anything is touched.
bool TDesktopInstaller::Install(std::string& error) {
  const fs::path editor = fs::path(options_.BinDir) / kEditorName;
  if (!IsExecutableFile(editor)) {
    error = "找不到编辑器 " + Quoted(editor) + " (the editor is not there; see --bin-dir)";
    return false;
  }
  if (fs::exists(ManifestPath())) {
    std::vector<std::string> notes;
    // `notes_` is swapped out around `Uninstall`, so the notes from taking out the old
    // installation are dropped and earlier notes are kept.
    notes.swap(notes_);
    if (!Uninstall(error)) return false;
    notes_.swap(notes);
  }
  manifest_ = {};
  if (InstallSteps(error)) return true;
  // Undo edits manifest_ as it restores files: it works from a copy.
  const TInstallManifest written = std::move(manifest_);
  manifest_ = {};
  std::string undoError;
  // `undoError` is discarded: only the error that stopped the installation is reported.
  Undo(written, undoError);
  // After a failed installation `manifest_` is left empty.
  manifest_ = {};
  return false;
}

// Undoes a manifest in this order: default edits in reverse, then files in reverse, then backups
// moved back in reverse, then the manifest file (only if everything succeeded), then empty folders
// deepest first, and finally databases whose cache predates the installation are rebuilt. Failures
// do not stop the walk; only the first message is kept.
bool TDesktopInstaller::Undo(const TInstallManifest& manifest, std::string& error) {
  bool ok = true;
  auto failed = [&](const std::string& what, const std::error_code& ec) {
    if (ok) error = "无法删除 " + what + ": " + ec.message();
    ok = false;
  };
  std::error_code ec;
  for (auto it = manifest.Defaults.rbegin(); it != manifest.Defaults.rend(); ++it) {
    // A missing list is skipped. An unchanged result means the entry is no longer ours, so the
    // list is left alone.
    const std::optional<std::string> text = ReadText(it->ListPath);
    if (!text) continue;
    const std::string restored =
        RestoreDefaultApplication(*text, it->MimeType, it->DesktopId, it->Edit);
    if (restored == *text) continue;
    // When the list did not exist before and nothing is left, it is deleted rather than written
    // empty.
    if (restored.empty() && !it->Edit.FileExisted) {
      if (!fs::remove(it->ListPath, ec) && ec) failed(Quoted(it->ListPath), ec);
      continue;
    }
    std::string writeError;
    // `WriteFile` adds to `manifest_` and may create folders; saving and restoring it keeps those
    // additions out of the record.
    TInstallManifest keep = manifest_;
    if (!WriteFile(it->ListPath, restored, false, writeError)) {
      if (ok) error = writeError;
      ok = false;
    }
    manifest_ = std::move(keep);
  }
  // Files first, then the folders that held them, deepest first, when they are empty.
  std::vector<std::string> folders = manifest.Folders;
  std::vector<std::string> files = manifest.Files;
  for (const std::string& g : manifest.Generated) {
    if (fs::is_directory(fs::symlink_status(g, ec)))
      folders.push_back(g);
    else
      files.push_back(g);
  }
  // The manifest goes last: while anything it lists could not be removed, it stays for a retry.
  const std::string manifestPath = ManifestPath();
  // Newest first. `remove` on a missing path returns false without setting `ec`, so that is not
  // reported.
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    if (*it != manifestPath && !fs::remove(*it, ec) && ec) failed(Quoted(*it), ec);
  // Runs after our files are gone, so each original path is free for its backup. A missing backup
  // is skipped.
  for (auto it = manifest.Replaced.rbegin(); it != manifest.Replaced.rend(); ++it) {
    if (!fs::exists(fs::symlink_status(it->Backup, ec))) continue;
    fs::rename(it->Backup, it->Path, ec);
    if (ec == std::errc::cross_device_link) {
      ec.clear();
      if (fs::is_symlink(fs::symlink_status(it->Backup)))
        fs::copy_symlink(it->Backup, it->Path, ec);
      else
        fs::copy_file(it->Backup, it->Path, fs::copy_options::overwrite_existing, ec);
      if (!ec) fs::remove(it->Backup, ec);
    }
    if (ec) failed(Quoted(it->Backup), ec);
  }
  if (ok && !fs::remove(manifestPath, ec) && ec) failed(Quoted(manifestPath), ec);
  // Longer paths come first, so a child is always tried before its parent; folders of equal length
  // come in any order.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& folder : folders) {
    // Links and vanished paths are skipped. An error from `is_empty` also makes the next check
    // skip the folder.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
    if (!fs::is_empty(folder, ec)) continue;  // something else lives there now
    if (!fs::remove(folder, ec) && ec) failed(Quoted(folder), ec);
  }
  // A database whose cache was there before is made again without our entries; a cache that
  // came with us went with the generated files.
  const fs::path data = options_.Places.DataDir;
  struct TDatabase {
    const char* Tool;
    fs::path Folder;
    fs::path Cache;
    std::vector<std::string> Args;
  };
  // The same tools and arguments that `InstallSteps` runs, each paired with the cache that shows
  // whether its database existed.
  const TDatabase databases[] = {
      {"update-mime-database", data / "mime", data / "mime/mime.cache", {(data / "mime").string()}},
      {"update-desktop-database",
       data / "applications",
       data / "applications/mimeinfo.cache",
       {"-q", (data / "applications").string()}},
      {"gtk-update-icon-cache",
       data / "icons/hicolor",
       data / "icons/hicolor/icon-theme.cache",
       {"-q", "-t", "-f", (data / "icons/hicolor").string()}}};
  for (const TDatabase& db : databases) {
    if (!fs::is_directory(db.Folder, ec) || !fs::exists(db.Cache, ec)) continue;
    if (Contains(manifest.Generated, db.Cache.string())) continue;
    // The exit status is ignored; rebuilding is best effort.
    if (OnPath(db.Tool)) RunProgram(db.Tool, db.Args);
  }
  return ok;
}

// With no manifest there is nothing to take out. An unreadable or malformed manifest fails before
// anything is removed.
bool TDesktopInstaller::Uninstall(std::string& error) {
  const fs::path path = ManifestPath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    notes_.push_back("没有找到安装记录 " + Quoted(path) + ": 没有要删除的内容 (nothing installed)");
    return true;
  }
  const std::optional<std::string> text = ReadText(path);
  if (!text) {
    error = "无法读取安装记录 " + Quoted(path);
    return false;
  }
  std::string parseError;
  const std::optional<TInstallManifest> manifest = TInstallManifest::Parse(*text, &parseError);
  if (!manifest) {
    error = Quoted(path) + ": " + parseError;
    return false;
  }
  manifest_ = {};
  return Undo(*manifest, error);
}

}  // namespace tessane
