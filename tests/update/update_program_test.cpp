// tessane-update run as a user would, under a temporary home: what it installs is accepted by the
// desktop's own tools, running it twice equals running it once, --uninstall leaves the folders as
// they were, and a target it cannot write is refused with nothing left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tessane {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class UpdateProgramTest : public ::testing::Test {
 protected:
  UpdateProgramTest() {
    root = fs::temp_directory_path() /
           ("tessane_update_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    home = root / "home";
    bin = root / "bin";
    fs::create_directories(home);
    // Stand-ins for the editor and tessane-cli: only their presence matters here.
    WriteText(bin / "tessane", "#!/bin/sh\n", true);
    WriteText(bin / "tessane-cli", "#!/bin/sh\n", true);
    env = {{"HOME", home.string()},
           {"XDG_DATA_HOME", (home / "data").string()},
           {"XDG_CONFIG_HOME", (home / "config").string()}};
  }
  ~UpdateProgramTest() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Runs a command with the test's environment (and nothing of the desktop the tests run in).
  ProgramRun Command(const std::string& command) const {
    std::string line =
        "env -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS -u XDG_CURRENT_DESKTOP "
        "-u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID";
    for (const auto& [k, v] : env) line += " " + k + "=" + Quote(v);
    const fs::path errFile = root / "stderr.txt";
    line += " " + command + " 2>" + Quote(errFile.string());
    ProgramRun run;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadText(errFile);
    fs::remove(errFile);
    return run;
  }
  ProgramRun Update(const std::string& args) const {
    return Command(Quote(TESSANE_UPDATE) + " --bin-dir " + Quote(bin.string()) + " " + args);
  }

  // Every path below the home with the contents of its files: what "as it was" means.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(home))
      tree[fs::relative(e.path(), home).string()] =
          e.is_symlink()        ? "<link to " + fs::read_symlink(e.path()).string() + ">"
          : e.is_regular_file() ? ReadText(e.path())
                                : std::string("<folder>");
    return tree;
  }

  fs::path root, home, bin;
  std::map<std::string, std::string> env;
};

TEST_F(UpdateProgramTest, InstallsWhatTheDesktopAcceptsAndUninstallLeavesTheFoldersAsTheyWere) {
  // An empty home, and one whose desktop already holds other programs' entries and defaults.
  for (const bool populated : {false, true}) {
    SCOPED_TRACE(populated ? "populated home" : "empty home");
    fs::remove_all(home);
    fs::create_directories(home);
    if (populated) {
      WriteText(home / "config/mimeapps.list",
                "[Default Applications]\ntext/plain=gedit.desktop\n"
                "application/x-tessane-project=other.desktop\n\n"
                "[Added Associations]\nimage/png=eog.desktop;\n");
      WriteText(home / "data/applications/other.desktop",
                "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                "MimeType=text/plain;\n");
      WriteText(home / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
      // A menu entry of the same name written by hand, and a launcher that is a link: ours take
      // their places and they come back.
      WriteText(home / "data/applications/tessane.desktop", "[Desktop Entry]\nName=mine\n");
      fs::create_directories(home / "桌面");
      fs::create_symlink("../data/applications/tessane.desktop", home / "桌面/tessane.desktop");
    }
    const auto before = Tree();

    const ProgramRun install = Update("--desktop");
    ASSERT_EQ(install.status, 0) << install.err;
    const fs::path data = home / "data";
    const fs::path entry = data / "applications/tessane.desktop";
    const fs::path launcher = home / (populated ? "桌面" : "Desktop") / "tessane.desktop";
    for (const fs::path& e : {entry, launcher}) {
      const ProgramRun validate = Command("desktop-file-validate " + Quote(e.string()));
      EXPECT_EQ(validate.status, 0) << e << "\n" << validate.out << validate.err;
    }
    EXPECT_NE(ReadText(entry).find("Exec=" + (bin / "tessane").string() + " %f\n"),
              std::string::npos);
    const ProgramRun query = Command("xdg-mime query default application/x-tessane-project");
    EXPECT_EQ(query.out, "tessane.desktop\n") << query.err;
    const std::string globs = ReadText(data / "mime/globs2");
    for (const char* glob :
         {"application/x-tessane-project:*.lit", "application/x-tessane-block-model:*.lim",
          "application/x-tessane-material-pack:*.liz"})
      EXPECT_NE(globs.find(glob), std::string::npos) << glob;
    EXPECT_NE(ReadText(data / "thumbnailers/tessane.thumbnailer")
                  .find("Exec=" + (bin / "tessane-cli").string() + " thumbnail %i %o --size %s"),
              std::string::npos);
    for (const char* icon :
         {"scalable/apps/tessane.svg", "scalable/mimetypes/application-x-tessane-project.svg"})
      EXPECT_TRUE(fs::is_regular_file(data / "icons/hicolor" / icon)) << icon;
    if (populated) {
      const std::string list = ReadText(home / "config/mimeapps.list");
      EXPECT_NE(list.find("text/plain=gedit.desktop"), std::string::npos) << list;
      EXPECT_NE(list.find("image/png=eog.desktop;"), std::string::npos) << list;
    }

    // Twice is the same as once.
    const auto once = Tree();
    const ProgramRun again = Update("--desktop");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Tree(), once);

    const ProgramRun uninstall = Update("--uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.err;
    EXPECT_EQ(Tree(), before);
    // Nothing left to take out: said, not an error.
    EXPECT_EQ(Update("--uninstall").status, 0);
  }
}

TEST_F(UpdateProgramTest, SystemInstallGoesToTheFirstSystemFolders) {
  const fs::path share = root / "share";
  const fs::path etc = root / "etc";
  env["XDG_DATA_DIRS"] = share.string() + ":/usr/share";
  env["XDG_CONFIG_DIRS"] = etc.string();
  const std::string command = Quote(TESSANE_UPDATE) + " --bin-dir " + Quote(bin.string());
  const ProgramRun install = Command(command + " --system --desktop");
  ASSERT_EQ(install.status, 0) << install.err;
  const std::string entry = ReadText(share / "applications/tessane.desktop");
  EXPECT_NE(entry.find("Exec="), std::string::npos);
  EXPECT_EQ(entry.find("Path="), std::string::npos);  // users start in their own folders
  EXPECT_NE(ReadText(etc / "mimeapps.list").find("application/x-tessane-project=tessane.desktop"),
            std::string::npos);
  EXPECT_NE(install.err.find("--system"), std::string::npos);  // no launcher: said so
  EXPECT_FALSE(fs::exists(home / "Desktop"));
  EXPECT_FALSE(fs::exists(home / "data"));
  const ProgramRun uninstall = Command(command + " --system --uninstall");
  ASSERT_EQ(uninstall.status, 0) << uninstall.err;
  EXPECT_FALSE(fs::exists(share));
  EXPECT_FALSE(fs::exists(etc));
}

TEST_F(UpdateProgramTest, ATargetItCannotWriteIsRefusedAndNothingIsLeft) {
  WriteText(root / "plain-file", "not a folder\n");
  const std::string blocked = (root / "plain-file/below").string();
  struct Case {
    const char* variable;
    const char* message;
  };
  // The data folder fails at the first file; the configuration folder only after every file of
  // the data folder was written, which must then be taken back.
  for (const Case c :
       {Case{"XDG_DATA_HOME", "无法创建文件夹"}, Case{"XDG_CONFIG_HOME", "无法创建文件夹"}}) {
    SCOPED_TRACE(c.variable);
    auto saved = env;
    env[c.variable] = blocked;
    const auto before = Tree();
    const ProgramRun run = Update("");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("plain-file"), std::string::npos) << run.err;
    EXPECT_EQ(Tree(), before);
    env = saved;
  }
  // No editor in the given folder: nothing is written either.
  fs::remove(bin / "tessane");
  const ProgramRun missing = Update("");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("找不到编辑器"), std::string::npos) << missing.err;
  EXPECT_TRUE(fs::is_empty(home));
  EXPECT_EQ(Update("--bogus").status, 2);
}

}  // namespace
}  // namespace tessane
