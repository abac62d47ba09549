// tessane-update: puts the editor into the desktop (menu entry, icons, file types, thumbnailer)
// for the current user or for every user, and takes it out again.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "update/desktop_install.h"

namespace {

// Printed to stdout for --help and to stderr after an unknown option, so the same text serves both
// success and failure.
constexpr const char* kUsage =
    "用法: tessane-update [选项]\n"
    "Usage: tessane-update [options]\n"
    "\n"
    "把 Tessane 加入桌面: 应用程序菜单项、图标、文件类型 .lit (工程)、.lim (块模型)、\n"
    ".liz (素材包), .lit 默认用 Tessane 打开, 文件管理器显示工程的预览图。\n"
    "Puts Tessane into the desktop: menu entry, icons, the file types .lit (project), .lim\n"
    "(block model) and .liz (material pack), Tessane as the default for .lit, and project\n"
    "previews in file managers.\n"
    "\n"
    "  --system        为所有用户安装 (XDG_DATA_DIRS 与 XDG_CONFIG_DIRS 的第一个目录)\n"
    "                  for every user (the first folder of XDG_DATA_DIRS and XDG_CONFIG_DIRS)\n"
    "  --desktop       另在桌面放一个启动器 / also a launcher on the desktop\n"
    "  --uninstall     删除上次安装写入的一切 / remove everything an installation wrote\n"
    "  --bin-dir DIR   tessane 与 tessane-cli 所在的文件夹 (默认: 本程序所在的文件夹)\n"
    "                  the folder of tessane and tessane-cli (default: this program's folder)\n"
    "  --no-png        不生成 PNG 图标 / SVG icons only\n"
    "  --quiet         只报告错误 / report errors only\n"
    "  --help, --version\n"
    "\n"
    "退出码 / exit status: 0 成功 success, 1 无法写入或删除 could not write or remove,\n"
    "2 参数错误 wrong arguments.\n";

// The folder of the running program, taken from the /proc/self/exe link; an empty string when the
// link cannot be read, which leaves binDir empty below.
std::string OwnFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  bool system = false, desktop = false, uninstall = false, quiet = false, png = true;
  std::string binDir;
  // Arguments are read left to right: --help and --version end the run at once, so arguments after
  // them are never checked; a repeated flag has no further effect and a later --bin-dir replaces
  // an earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("tessane-update %s\n", TESSANE_VERSION);
      return 0;
    }
    if (a == "--system") {
      system = true;
    } else if (a == "--desktop") {
      desktop = true;
    } else if (a == "--uninstall") {
      uninstall = true;
    } else if (a == "--quiet" || a == "-q") {
      quiet = true;
    } else if (a == "--no-png") {
      png = false;
    } else if (a == "--bin-dir") {
      // The next argument is taken as the folder whatever it looks like, even "--quiet"; only a
      // missing one is an argument error (exit 2).
      if (i + 1 >= argc) {
        std::fputs("tessane-update: --bin-dir 需要一个文件夹 (needs a folder)\n", stderr);
        return 2;
      }
      binDir = argv[++i];
    } else {
      std::fprintf(stderr, "tessane-update: 未知的选项 '%s' (unknown option)\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (binDir.empty()) binDir = OwnFolder();
  std::error_code ec;
  // Made absolute against the working directory and lexically normalised without touching the
  // disk; "/opt/tessane/" keeps its trailing slash through lexically_normal, so the loop below
  // trims it to "/opt/tessane", while "/" stays as it is.
  if (!binDir.empty()) binDir = std::filesystem::absolute(binDir, ec).lexically_normal().string();
  while (binDir.size() > 1 && binDir.back() == '/') binDir.pop_back();

  std::string error;
  // The places are resolved before anything is written, so a missing home folder stops the run
  // with status 1 and nothing touched.
  const auto places = tessane::ResolveInstallPlaces(system, tessane::ProcessEnvironment(), &error);
  if (!places) {
    std::fprintf(stderr, "tessane-update: %s\n", error.c_str());
    return 1;
  }
  tessane::TInstallOptions options;
  options.Places = *places;
  options.BinDir = binDir;
  options.DesktopLauncher = desktop;
  options.PngIcons = png;
  tessane::TDesktopInstaller installer(options);
  // Notes are printed whether or not the run succeeded, but --quiet hides them; the error text
  // below is printed even with --quiet.
  const bool ok = uninstall ? installer.Uninstall(error) : installer.Install(error);
  if (!quiet)
    for (const std::string& note : installer.Notes())
      std::fprintf(stderr, "tessane-update: %s\n", note.c_str());
  if (!ok) {
    std::fprintf(stderr, "tessane-update: %s\n", error.c_str());
    std::fputs(uninstall ? "tessane-update: 卸载没有完成 (uninstall incomplete)\n"
                         : "tessane-update: 安装失败,已撤销本次写入的内容 (nothing was left)\n",
               stderr);
    return 1;
  }
  // The success line goes to stdout and only without --quiet; errors always go to stderr.
  if (!quiet) {
    if (uninstall)
      std::printf("已从桌面删除 Tessane (removed from %s)\n", places->DataDir.c_str());
    else
      std::printf("已把 Tessane 安装到桌面 (installed into %s; record: %s)\n",
                  places->DataDir.c_str(), installer.ManifestPath().c_str());
  }
  return 0;
}
