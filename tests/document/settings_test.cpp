/*
 * Tests the settings module: the default ini record, the slash-separated colour grammar, reading
 * and writing "run.ini", where that file and the projects folder are placed, and how configured
 * colours reach the document's paint and draw settings. SettingsFiles gives each test an empty
 * temporary folder named after the test, with "run.ini" inside it. Its Write helper turns UTF-8
 * ini text into a file through TIniFile::Parse and Save, so the file on disk holds whatever
 * encoding Save produces. Tests that change XDG variables put them back before any expectation
 * runs, so a failure cannot leak the change into later tests.
 */
#include "document/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document_fixture.h"
#include "scene/scene_drawing.h"

namespace tessane {
namespace {

// Reads the file in binary mode with no decoding, so tests can check the exact encoding and the CR
// LF line ends that were written.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the test keeps tests from sharing files; remove_all first clears
    // anything an earlier aborted run left behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("tessane_settings_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "run.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // ASSERT inside a void helper returns from the helper only; the calling test keeps running with
  // whatever file was there before.
  void Write(const std::string& utf8) { ASSERT_TRUE(TIniFile::Parse(utf8).Save(path_)); }

  std::filesystem::path folder_;
  std::string path_;
};

TEST(Settings, DefaultsOfTheRecord) {
  const TIniRecord r = DefaultIniRecord();
  EXPECT_EQ(r.Colour(TIniColour::WindowBackground), (TColourRGB{255, 255, 255}));
  EXPECT_EQ(r.Colour(TIniColour::GlobalAmbient), (TColourRGB{0, 0, 0}));
  EXPECT_EQ(r.Colour(TIniColour::NodeDisplay), (TColourRGB{0, 0, 255}));
  EXPECT_EQ(r.Colour(TIniColour::MeshesTransforming), (TColourRGB{0, 255, 255}));
  EXPECT_EQ(r.Colour(TIniColour::AxisNormal), (TColourRGB{0, 255, 0}));
  EXPECT_TRUE(r.HardwareAcceleration);
  EXPECT_TRUE(r.DoubleSided);
  EXPECT_EQ(r.TotalHeight, 2850);
  EXPECT_EQ(r.UndoDepth, 10);
  EXPECT_EQ(r.TextureFolder, "默认风格");
  EXPECT_EQ(IniColourName(TIniColour::LinesTransforming), "线条变换中");
  EXPECT_EQ(ToolbarSection(0), "标准工具栏");
  EXPECT_EQ(ToolbarSection(7), "网格工具栏");
}

// Values are rounded and clamped to 0..255 (127.5 gives 128, 300 gives 255, -5 gives 0), and
// missing pieces become 0. A text with no usable piece is invalid. In "1e3/2/3" the first piece is
// dropped, so the remaining pieces shift down to give 2/3/0.
TEST(Settings, ColourTextsAreReadWithThePointGrammarAndClamped) {
  struct Case {
    const char* text;
    bool valid;
    TColourRGB colour;
  };
  const Case cases[] = {
      {"12/34/56", true, {12, 34, 56}},
      {"300/-5/127.5", true, {255, 0, 128}},
      {"1/2", true, {1, 2, 0}},
      {"0.4/254.6/255.4", true, {0, 255, 255}},
      {"abc", false, {}},
      {"", false, {}},
      {"1,2,3", false, {}},
      {"1e3/2/3", true, {2, 3, 0}},  // pieces that are not numbers are skipped
  };
  for (const Case& c : cases) {
    const auto parsed = ParseColourText(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    // The colour is compared only when a value was both expected and produced; a wrong validity
    // has already failed above.
    if (parsed && c.valid) {
      EXPECT_EQ(*parsed, c.colour) << c.text;
    }
  }
  EXPECT_EQ(ColourText({1, 20, 255}), "1/20/255");
}

// On a missing file the first call reports a first start, counts 1, returns the defaults, and
// writes the count and the given version back. The second call reads that 1 and counts 2.
TEST_F(SettingsFiles, FirstStartThenCountedStarts) {
  TRunSettings first = ReadSettings(path_, "1.6.0.0");
  EXPECT_TRUE(first.FirstStart);
  EXPECT_EQ(first.RunCount, 1);
  EXPECT_EQ(first.Record, DefaultIniRecord());
  EXPECT_EQ(first.Shortcuts, TShortcutCommands::Defaults());
  const TIniFile written = TIniFile::Load(path_);
  EXPECT_EQ(written.ReadInteger(kGeneralSection, kRunCountKey, 0), 1);
  EXPECT_EQ(written.Read(kGeneralSection, kVersionKey), "1.6.0.0");

  const TRunSettings second = ReadSettings(path_, "1.6.0.0");
  EXPECT_FALSE(second.FirstStart);
  EXPECT_EQ(second.RunCount, 2);

  // A count that is not positive is a first start again.
  Write("[通用]\n运行记录=0\n");
  // A stored count of 0 is treated like no count at all.
  EXPECT_TRUE(ReadSettings(path_, "1").FirstStart);
}

TEST_F(SettingsFiles, RoundTripThroughGbkOnDisk) {
  TRunSettings s;
  s.Record.HardwareAcceleration = false;
  s.Record.TotalHeight = 3100;
  s.Record.TextureFolder = "现代风格";
  s.Record.Colour(TIniColour::Selected) = {10, 20, 30};
  s.Toolbars[2] = {false, 15, 40};
  s.Shortcuts = TShortcutCommands();
  s.Shortcuts.Add("LL", *ActionIndex("ADrawLine"));
  s.ButtonCaptions = true;
  s.WindowGeometry = "AdnQywADAAAAAAAA";
  s.WindowLayout = "AAAA/wAAAAD9AAAA";
  s.LastFolder = "/home/用户/工程";
  ASSERT_TRUE(WriteSettings(path_, s));

  // The check uses raw bytes because a decoding read would hide whether UTF-8 or GBK was written.
  const std::string bytes = ReadBytes(path_);
  // "[颜色]" and "被选择=10/20/30" as the Chinese code page has them, with CR LF.
  EXPECT_NE(bytes.find("[\xD1\xD5\xC9\xAB]\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\xB1\xBB\xD1\xA1\xD4\xF1=10/20/30\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("颜色"), std::string::npos);  // no UTF-8 on disk

  // A different version string is passed here, and nothing below depends on it.
  const TRunSettings back = ReadSettings(path_, "2");
  EXPECT_EQ(back.Record, s.Record);
  EXPECT_EQ(back.Toolbars, s.Toolbars);
  // The lookup ignores case, so "ll" finds the "LL" code, while the prefix "L" alone does not
  // match it.
  EXPECT_EQ(back.Shortcuts.Find("ll"), ActionIndex("ADrawLine"));
  EXPECT_FALSE(back.Shortcuts.Find("L").has_value());
  EXPECT_TRUE(back.ButtonCaptions);
  EXPECT_EQ(back.WindowGeometry, s.WindowGeometry);
  EXPECT_EQ(back.WindowLayout, s.WindowLayout);
  EXPECT_EQ(back.LastFolder, s.LastFolder);
  // A file that never held them: icons alone, no saved frame or layout, no last folder.
  const TRunSettings fresh = SettingsFromIni(TIniFile::Parse("[通用]\n运行记录=3\n"));
  EXPECT_FALSE(fresh.ButtonCaptions);
  EXPECT_TRUE(fresh.WindowGeometry.empty());
  EXPECT_TRUE(fresh.WindowLayout.empty());
  EXPECT_TRUE(fresh.LastFolder.empty());
}

TEST_F(SettingsFiles, BadValuesKeepDefaultsAndRangesHold) {
  Write(
      "[颜色]\n"
      "窗口背景=white\n"
      "被选择=1/2/999\n"
      "[室内工程]\n"
      "总高度=40\n"
      "纹理目录=../../etc\n"
      "[渲染器]\n"
      "硬件加速=maybe\n"
      "[视图工具栏]\n"
      "Left=10\n"
      "Top=-1\n"
      "显示=0\n");
  // "white" is not a colour, so the default stays, while 999 is clamped to 255. A height of 40 is
  // raised to the minimum. "../../etc" is refused as a texture folder, and "maybe" leaves
  // acceleration on. Toolbars[1] is the band read from the [视图工具栏] section, and its Top of -1
  // leaves it without a position.
  const TRunSettings s = ReadSettings(path_, "1");
  EXPECT_EQ(s.Record.Colour(TIniColour::WindowBackground), (TColourRGB{255, 255, 255}));
  EXPECT_EQ(s.Record.Colour(TIniColour::Selected), (TColourRGB{1, 2, 255}));
  EXPECT_EQ(s.Record.TotalHeight, kMinTotalHeight);
  EXPECT_EQ(s.Record.TextureFolder, "默认风格");
  EXPECT_TRUE(s.Record.HardwareAcceleration);
  // Left without Top leaves the band where it is, but Shown applies.
  EXPECT_FALSE(s.Toolbars[1].HasPosition());
  EXPECT_FALSE(s.Toolbars[1].Shown);
  EXPECT_TRUE(s.Toolbars[0].Shown);

  struct Case {
    const char* text;
    std::uint16_t height;
  };
  // 99999 and 70000 are both clamped to the maximum, -5 to the minimum, and "abc" keeps the
  // default 2850. 500 is kept as written, so the minimum is at most 500.
  const Case heights[] = {{"3000", 3000}, {"99999", kMaxTotalHeight}, {"-5", kMinTotalHeight},
                          {"abc", 2850},  {"70000", kMaxTotalHeight}, {"500", 500}};
  for (const Case& c : heights) {
    Write(std::string("[室内工程]\n总高度=") + c.text + "\n");
    EXPECT_EQ(ReadSettings(path_, "1").Record.TotalHeight, c.height) << c.text;
  }
}

// The record written is a default-constructed one, yet the stored run count of 7, the leading
// comment and the unknown [其他] section all survive the write.
TEST_F(SettingsFiles, WritingKeepsWhatItDoesNotOwn) {
  Write("; mine\n[通用]\n运行记录=7\n[其他]\nx=1\n");
  TRunSettings s;
  ASSERT_TRUE(WriteSettings(path_, s));
  const TIniFile ini = TIniFile::Load(path_);
  EXPECT_EQ(ini.ReadInteger(kGeneralSection, kRunCountKey, 0), 7);
  EXPECT_EQ(ini.Read("其他", "x"), "1");
  EXPECT_EQ(ini.Text().substr(0, 6), "; mine");
  // Actions without a code have no key.
  EXPECT_FALSE(ini.Read(kShortcutSection, "撤销").has_value());
  EXPECT_EQ(ini.Read(kShortcutSection, "自动焊接"), "AW");
}

// An existing program folder gets "run.ini" beside it. A missing one falls back to
// XDG_CONFIG_HOME/tessane, and that folder is created.
TEST_F(SettingsFiles, RunIniBesideTheProgramOrInTheConfigFolder) {
  EXPECT_EQ(RunIniPath(folder_.string()), (folder_ / "run.ini").string());

  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  const std::string elsewhere = RunIniPath((folder_ / "no-such-folder").string());
  // The environment is restored before any expectation, so a failure cannot leave the variable
  // changed.
  if (old != nullptr)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(elsewhere, (folder_ / "config" / "tessane" / "run.ini").string());
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "config" / "tessane"));
  EXPECT_FALSE(ExecutableFolder().empty());
}

TEST_F(SettingsFiles, ProjectsFolderBesideTheProgramOrInTheDataFolder) {
  const std::string beside = ProjectsFolder(folder_.string());
  EXPECT_EQ(beside, (folder_ / "工程").string());
  EXPECT_TRUE(std::filesystem::is_directory(beside));

  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  // A program folder that cannot hold it (missing), and one where "工程" is a file.
  const std::string missing = ProjectsFolder((folder_ / "no-such-folder").string());
  // A plain file named "工程" here blocks the projects folder beside the program, which forces the
  // fallback to the data folder.
  std::filesystem::create_directories(folder_ / "bin");
  { std::ofstream((folder_ / "bin" / "工程").string()) << "x"; }
  const std::string blocked = ProjectsFolder((folder_ / "bin").string());
  if (old != nullptr)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  // A missing program folder and a blocked one both resolve to the same XDG_DATA_HOME path, and it
  // is created.
  const std::filesystem::path data = folder_ / "data" / "tessane" / "工程";
  EXPECT_EQ(missing, data.string());
  EXPECT_EQ(blocked, data.string());
  EXPECT_TRUE(std::filesystem::is_directory(data));
}

using SettingsColours = DocumentFixture;

TEST_F(SettingsColours, ColoursReachTheDrawingAndThePaints) {
  TIniRecord r = DefaultIniRecord();
  // Each colour gets its own red value (its index), so if ApplyColours mapped two colours to the
  // wrong fields the comparisons below would fail.
  for (std::size_t i = 0; i < kIniColourCount; ++i)
    r.Colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(10 + i), 7};
  ApplyColours(r, *root);
  const TSceneDrawSettings& d = root->DrawSettings();
  EXPECT_EQ(root->PaintSettings().Background, r.Colour(TIniColour::WindowBackground));
  EXPECT_EQ(root->PaintSettings().Ambient, r.Colour(TIniColour::GlobalAmbient));
  EXPECT_EQ(d.NodeColour, r.Colour(TIniColour::NodeDisplay));
  EXPECT_EQ(d.Selected, r.Colour(TIniColour::Selected));
  EXPECT_EQ(d.Pickable, r.Colour(TIniColour::Pickable));
  EXPECT_EQ(d.Snapped, r.Colour(TIniColour::Snapped));
  EXPECT_EQ(d.LinesTransforming, r.Colour(TIniColour::LinesTransforming));
  EXPECT_EQ(d.MeshesTransforming, r.Colour(TIniColour::MeshesTransforming));
  EXPECT_EQ(d.Assist, r.Colour(TIniColour::Assist));
  EXPECT_EQ(d.AxisX, r.Colour(TIniColour::AxisHorizontal));
  EXPECT_EQ(d.AxisY, r.Colour(TIniColour::AxisVertical));
  EXPECT_EQ(d.AxisN, r.Colour(TIniColour::AxisNormal));
}

}  // namespace
}  // namespace tessane
