// The pieces of tessane-update that decide what goes where and what is written: the XDG places,
// the quoting of Exec lines, the default-application edit and the manifest's text form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "update/desktop_files.h"
#include "update/install_manifest.h"
#include "update/mimeapps_list.h"
#include "update/xdg_places.h"

namespace tessane {
namespace {

// Each test drives the update helpers with a table of cases and checks their text results. Env
// stands in for the process environment, so ResolveInstallPlaces sees only the given variables.
// The default-application test checks that SetDefaultApplication followed by
// RestoreDefaultApplication, sharing one TDefaultEdit, gives back the input exactly. The manifest
// test checks that Parse reads back what Text writes.
TEnvLookup Env(std::map<std::string, std::string> vars) {
  // The lambda owns the moved map, so each returned c_str pointer stays valid as long as the
  // lookup object lives; a missing name yields nullptr.
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(XdgPlaces, FollowTheVariablesAndIgnoreRelativePaths) {
  struct Case {
    bool system;
    std::map<std::string, std::string> env;
    std::string data, config;
  };
  // A trailing slash is dropped ("/d/" gives "/d"). A relative or empty user variable falls back
  // to the HOME default. In system mode, "rel:/opt/share/:/usr/share" gives "/opt/share", because
  // the relative first entry is skipped; ":/etc/x" gives "/etc/x", because the empty entry is
  // skipped.
  const Case cases[] = {
      {false, {{"HOME", "/h"}}, "/h/.local/share", "/h/.config"},
      {false, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d/"}, {"XDG_CONFIG_HOME", "/c"}}, "/d", "/c"},
      {false,
       {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", ""}},
       "/h/.local/share",
       "/h/.config"},
      {true, {{"HOME", "/h"}}, "/usr/local/share", "/etc/xdg"},
      {true,
       {{"XDG_DATA_DIRS", "rel:/opt/share/:/usr/share"}, {"XDG_CONFIG_DIRS", ":/etc/x"}},
       "/opt/share",
       "/etc/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::string error;
    const auto places = ResolveInstallPlaces(c.system, Env(c.env), &error);
    ASSERT_TRUE(places) << error;
    EXPECT_EQ(places->DataDir, c.data);
    EXPECT_EQ(places->ConfigDir, c.config);
    // A desktop folder is resolved for a user install and left empty for a system install.
    EXPECT_EQ(places->DesktopDir.empty(), c.system);
  }
  std::string error;
  // A relative HOME cannot anchor the defaults, so resolution fails and the message names the
  // variable.
  EXPECT_FALSE(ResolveInstallPlaces(false, Env({{"HOME", "relative"}}), &error));
  EXPECT_NE(error.find("HOME"), std::string::npos);

  // The comment line is skipped, $HOME is replaced by the given home, and non-ASCII names pass
  // through unchanged.
  EXPECT_EQ(DesktopDirFromUserDirs("# c\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "/h"), "/h/桌面");
  EXPECT_EQ(DesktopDirFromUserDirs("XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/h"), "/srv/desk");
  // Without an XDG_DESKTOP_DIR line the result falls back to home plus "/Desktop".
  EXPECT_EQ(DesktopDirFromUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/x\"\n", "/h"), "/h/Desktop");
}

TEST(DesktopFiles, ExecArgumentsAreQuotedAndEscaped) {
  // A space forces quoting. A percent sign is doubled even without quotes, since '%' starts a
  // field code in Exec.
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/tessane/tessane", "/opt/tessane/tessane"},
      {"/home/a b/tessane", "\"/home/a b/tessane\""},
      // Inside quotes '$' and '"' get a backslash, which the string escaping doubles again.
      {"/x/$y\"z", "\"/x/\\\\$y\\\\\"z\""},
      {"/x/100%/t", "/x/100%%/t"},
      {"/x\\y", "\"/x\\\\\\\\y\""},
  };
  for (const auto& [path, exec] : cases) EXPECT_EQ(ExecArgument(path), exec) << path;
  // A line break or tab in the path yields no value, from ExecArgument and DesktopEntryText alike.
  EXPECT_FALSE(ExecArgument("/x/a\nb"));
  EXPECT_FALSE(DesktopEntryText("/x/a\tb", ""));

  const std::string entry = *DesktopEntryText("/home/a b/tessane", "/home/a b");
  EXPECT_NE(entry.find("Exec=\"/home/a b/tessane\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Path=/home/a b\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-tessane-project;\n"), std::string::npos);
  // An empty working directory leaves out the Path key entirely.
  EXPECT_EQ(DesktopEntryText("/t/tessane", "")->find("Path="), std::string::npos);
  EXPECT_NE(
      ThumbnailerText("/t/tessane-cli")->find("Exec=/t/tessane-cli thumbnail %i %o --size %s\n"),
      std::string::npos);
}

TEST(MimeappsList, SettingAndTakingBackLeavesTheRestOfTheFile) {
  const std::string cases[] = {
      "",
      "[Default Applications]\ntext/plain=a.desktop\n",
      "[Added Associations]\nimage/png=b.desktop;\n",
      "[Default Applications]\napplication/x-tessane-project=other.desktop\n# note\n\n[X]\nk=v\n",
      "[Default Applications]\ntext/plain=a.desktop",  // no line break at the end
      "# only a comment\n",
  };
  for (const std::string& before : cases) {
    SCOPED_TRACE(before);
    TDefaultEdit edit;
    const std::string set =
        SetDefaultApplication(before, "application/x-tessane-project", "tessane.desktop", edit);
    const std::size_t header = set.find("[Default Applications]\n");
    // The leading "\n" makes sure the key starts its own line rather than matching the tail of
    // another line.
    const std::size_t line = set.find("\napplication/x-tessane-project=tessane.desktop\n");
    ASSERT_NE(header, std::string::npos) << set;
    ASSERT_NE(line, std::string::npos) << set;
    EXPECT_LT(header, line);
    // A default another application held for the same type is replaced, and the edit remembers it
    // so Restore can bring it back.
    EXPECT_EQ(set.find("other.desktop"), std::string::npos);
    // The restore must reproduce the input byte for byte, including an empty file and a last line
    // without a line break.
    EXPECT_EQ(
        RestoreDefaultApplication(set, "application/x-tessane-project", "tessane.desktop", edit),
        before);
  }
  // A default the user chose after the installation stays.
  TDefaultEdit edit;
  SetDefaultApplication("", "application/x-tessane-project", "tessane.desktop", edit);
  const std::string changed =
      "[Default Applications]\napplication/x-tessane-project=mine.desktop\n";
  // Restore undoes the entry only while it still names the desktop file that was set.
  EXPECT_EQ(
      RestoreDefaultApplication(changed, "application/x-tessane-project", "tessane.desktop", edit),
      changed);
}

TEST(InstallManifest, ReadsBackWhatItWritesAndRefusesOtherText) {
  TInstallManifest m;
  // Tabs, line breaks and backslashes in paths must survive the round trip, although the text form
  // separates fields with tabs.
  m.Folders = {"/a/b", "/a/b\tc"};
  m.Files = {"/a/b/x.desktop", "/a/new\nline\\x"};
  m.Generated = {"/a/mime/mime.cache"};
  TManifestDefault d{"/c/mimeapps.list", "application/x-tessane-project", "tessane.desktop", {}};
  d.Edit.FileExisted = true;
  d.Edit.OldValue = "other.desktop";
  m.Replaced = {{"/a/applications/tessane.desktop", "/a/tessane/replaced/1"}};
  m.Defaults = {d, {"/c/m", "t/x", "x.desktop", {false, true, true, std::nullopt}}};
  std::string error;
  const auto back = TInstallManifest::Parse(m.Text(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, m);
  // Text without the manifest's first line, a relative path, or an unknown record kind is refused.
  EXPECT_FALSE(TInstallManifest::Parse("[Desktop Entry]\n", &error));
  EXPECT_FALSE(TInstallManifest::Parse("tessane-update manifest 1\nfile\trelative\n", &error));
  EXPECT_FALSE(TInstallManifest::Parse("tessane-update manifest 1\nwhat\t/x\n", &error));
}

}  // namespace
}  // namespace tessane
