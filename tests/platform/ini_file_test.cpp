/*
 * Checks TIniFile, an in-memory INI document that keeps every original line, so comments, odd
 * lines and order survive when it is written back. Parse and Load build it, Read and the typed
 * readers look up sections and keys case-insensitively in the first matching section, and
 * WriteString, DeleteKey and EraseSection edit it. Text produces CRLF line ends, and Save writes
 * the text in GBK through a temporary file. The disk cases use a per-test temporary folder.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessane {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses stop the declaration from being parsed as a function declaration.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep folders of parallel or repeated runs apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("tessane_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST(IniFile, KeepsCommentsOrderAndUntouchedLinesWhenWrittenBack) {
  const std::string text =
      "; settings\n"
      "[General]\n"
      "  Count = 3 \n"
      "odd line\n"
      "\n"
      "[Colours]\n"
      "# not a key=value\n"
      "Back=1/2/3\n";
  TIniFile ini = TIniFile::Parse(text);
  EXPECT_EQ(ini.Text(),
            "; settings\r\n[General]\r\n  Count = 3 \r\nodd line\r\n\r\n[Colours]\r\n"
            "# not a key=value\r\nBack=1/2/3\r\n");
  // Section and key match in any letter case, and the value is trimmed of the spaces around it.
  EXPECT_EQ(ini.Read("general", "COUNT"), "3");
  // Lines starting with '#' or ';' are never keys, even when they contain '='.
  EXPECT_FALSE(ini.Read("Colours", "# not a key").has_value());

  ini.WriteString("GENERAL", "count", "4");  // replaced in place, file's spelling kept
  ini.WriteString("General", "New", "x");    // appended after the section's last entry
  ini.WriteString("Other", "k", "v");        // new section at the end
  // A replaced entry is rewritten as key=value without padding, the new key goes after "odd line"
  // rather than after the blank line, and the new section goes at the end.
  EXPECT_EQ(ini.Text(),
            "; settings\r\n[General]\r\nCount=4\r\nodd line\r\nNew=x\r\n\r\n[Colours]\r\n"
            "# not a key=value\r\nBack=1/2/3\r\n[Other]\r\nk=v\r\n");

  // Lines without '=' still count as entries with HasValue false, while blank and comment lines do
  // not.
  const std::vector<TIniEntry> entries = ini.Entries("general");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Key, "Count");
  EXPECT_FALSE(entries[1].HasValue);
  EXPECT_EQ(entries[1].Key, "odd line");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"General", "Colours", "Other"}));
}

TEST(IniFile, LineEndsOfEveryKindAndFirstMatchWins) {
  // A lone CR, CRLF and LF each end a line, and the last line needs no line end.
  TIniFile ini = TIniFile::Parse("[a]\rk=1\r\nk=2\n[A]\nk=3\nj=4");
  EXPECT_EQ(ini.Read("a", "k"), "1");
  // A repeated section is not searched: the first one answers.
  EXPECT_FALSE(ini.Read("a", "j").has_value());
  // "a" and "A" name the same section, so it is listed once.
  EXPECT_EQ(ini.Sections().size(), 1u);

  EXPECT_TRUE(ini.DeleteKey("A", "K"));  // every entry of the key in the first section
  EXPECT_FALSE(ini.Read("a", "k").has_value());
  EXPECT_FALSE(ini.DeleteKey("a", "k"));
  EXPECT_TRUE(ini.EraseSection("a"));
  // Erasing removes only the first "a" section, so the repeated one now answers.
  EXPECT_EQ(ini.Read("a", "j"), "4");  // the second section is now the first
}

TEST(IniFile, ReadsNumbersAndSwitchesOrFallsBack) {
  struct Case {
    const char* value;
    std::int32_t integer;
    bool flag;
  };
  // Integers may be decimal with surrounding spaces, or hex with 0x or $. Trailing garbage, the
  // empty string and values beyond the 32-bit range fall back to the default 99. "0" and "false"
  // in any letter case read as false; every other text here reads as true, which is also the
  // default passed.
  const Case cases[] = {
      {"12", 12, true},
      {" -7 ", -7, true},
      {"0", 0, false},
      {"0x1F", 31, true},
      {"$10", 16, true},
      {"true", 99, true},
      {"FALSE", 99, false},
      {"12abc", 99, true},
      {"", 99, true},
      {"99999999999", 99, true},
      {"2147483647", 2147483647, true},
  };
  for (const Case& c : cases) {
    TIniFile ini;
    ini.WriteString("s", "k", c.value);
    EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.integer) << c.value;
    EXPECT_EQ(ini.ReadBool("s", "k", true), c.flag) << c.value;
  }
  TIniFile empty;
  EXPECT_EQ(empty.ReadInteger("s", "k", -1), -1);
  EXPECT_EQ(empty.ReadString("s", "k", "d"), "d");
}

TEST(IniFile, WrittenValuesReadBackExactly) {
  // Each value must survive Text and Parse unchanged: padding must not be trimmed and quotes must
  // not be stripped.
  const std::string values[] = {"plain", "  padded  ", "\"quoted\"", "'single'", "a=b=c", ""};
  TIniFile ini;
  for (const std::string& v : values) {
    ini.WriteString("s", "k", v);
    EXPECT_EQ(TIniFile::Parse(ini.Text()).Read("s", "k"), v) << v;
  }
  // Line breaks cannot split an entry; '=' in a key and ']' in a section cannot break the syntax.
  ini.WriteString("se]c", "k=ey", "two\nlines");
  const TIniFile back = TIniFile::Parse(ini.Text());
  // ']' in the section and '=' in the key become '_', and the line break becomes a space.
  EXPECT_EQ(back.Read("se_c", "k_ey"), "two lines");
  // A key starting with ';' would read back as a comment, so that character becomes '_' as well.
  ini.WriteString("s", ";comment", "v");
  EXPECT_EQ(TIniFile::Parse(ini.Text()).Read("s", "_comment"), "v");
}

TEST_F(IniFileOnDisk, SavesGbkAndReadsItBack) {
  TIniFile ini;
  ini.WriteString("颜色", "窗口背景", "255/255/255");
  ASSERT_TRUE(ini.Save(Path("run.ini")));
  // "[颜色]" in the Chinese code page.
  EXPECT_EQ(ReadBytes(folder_ / "run.ini").substr(0, 9), "[\xD1\xD5\xC9\xAB]\r\n\xB4");
  // The temporary file used while saving must be gone after success.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "run.ini.tmp"));
  EXPECT_EQ(TIniFile::Load(Path("run.ini")).Read("颜色", "窗口背景"), "255/255/255");
}

TEST_F(IniFileOnDisk, MissingDamagedAndUtf8FilesNeverFail) {
  EXPECT_TRUE(TIniFile::Load(Path("missing.ini")).Sections().empty());

  // A lead byte without its trail byte, a stray trail byte, a NUL and a lone CR.
  WriteBytes(folder_ / "bad.ini", std::string("[\xD1]\r\nk\xFF=v\0x\r[s]\rz=1", 19));
  const TIniFile bad = TIniFile::Load(Path("bad.ini"));
  EXPECT_EQ(bad.Read("s", "z"), "1");
  // Damaged bytes, the NUL and the lone CR must neither stop the load nor lose the later section.
  EXPECT_EQ(bad.Sections().size(), 2u);

  // Written by a UTF-8 editor, with its byte-order mark.
  WriteBytes(folder_ / "utf8.ini", "\xEF\xBB\xBF[颜色]\n辅助=1/2/3\n");
  // The byte-order mark is recognised, and the Chinese names still match.
  EXPECT_EQ(TIniFile::Load(Path("utf8.ini")).Read("颜色", "辅助"), "1/2/3");
}

TEST_F(IniFileOnDisk, FailedSaveLeavesTheOldFile) {
  WriteBytes(folder_ / "keep.ini", "[a]\r\nk=1\r\n");
  TIniFile ini;
  ini.WriteString("a", "k", "2");
  // The target is a folder: the rename fails and the temporary file goes.
  std::filesystem::create_directories(folder_ / "dir.ini");
  // The target is a folder, so replacing it fails, and the temporary file must be removed
  // afterwards.
  EXPECT_FALSE(ini.Save(Path("dir.ini")));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "dir.ini.tmp"));
  EXPECT_FALSE(ini.Save(Path("no/such/folder/x.ini")));
  // Neither failed save may touch other files in the folder.
  EXPECT_EQ(ReadBytes(folder_ / "keep.ini"), "[a]\r\nk=1\r\n");
}

}  // namespace
}  // namespace tessane
