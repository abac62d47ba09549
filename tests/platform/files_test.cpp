#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace tessane {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the test's temporary directory, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(::testing::TempDir()) / (std::string("tessane_files_") + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const fs::path path = root_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string Root() const { return root_.string() + "/"; }

  // The first 14 bytes of a bitmap file: "BM", size, reserved, offset of the pixels.
  static std::vector<unsigned char> BmpHeader() {
    return {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
  }
  // An 18-byte TGA header: no image id, the given colour-map type, uncompressed true colour,
  // 2 x 2 pixels.
  static std::vector<unsigned char> TgaHeader(unsigned char colourMapType, unsigned char bits) {
    return {0, colourMapType, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, bits, 0};
  }

  fs::path root_;
};

TEST_F(FilesTest, FileExistsForFilesAndFolders) {
  EXPECT_TRUE(FileExists(Write("a.txt", {'x'})));
  EXPECT_TRUE(FileExists(Root()));
  EXPECT_FALSE(FileExists(Root() + "missing.txt"));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FilesTest, ImageFileNeedsAKnownExtensionAndAPlausibleHeader) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool expected;
  };
  const Case cases[] = {
      {"good.bmp", BmpHeader(), true},
      {"upper.BMP", BmpHeader(), true},
      {"wrong_magic.bmp", {'M', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"one_byte.bmp", {'B'}, false},
      {"empty.bmp", {}, false},
      {"true24.tga", TgaHeader(0, 24), true},
      {"true32.TGA", TgaHeader(0, 32), true},
      {"colour_map.tga", TgaHeader(1, 24), false},
      {"sixteen_bits.tga", TgaHeader(0, 16), false},
      {"short.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24}, false},
      {"photo.jpg", {0xFF, 0xD8, 0xFF}, true},
      {"photo.JPEG", {0xFF, 0xD8, 0xFF}, true},
      {"picture.png", {0x89, 'P', 'N', 'G'}, true},
      {"animation.gif", {'G', 'I', 'F', '8', '9', 'a'}, false},
      {"no_extension", BmpHeader(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsImageFile(Write(c.name, c.bytes)), c.expected);
  }
  EXPECT_FALSE(IsImageFile(Root() + "missing.bmp"));
  fs::create_directory(root_ / "folder.png");
  EXPECT_FALSE(IsImageFile(Root() + "folder.png"));
}

TEST_F(FilesTest, NearestExistingFolderClimbsToAnExistingFolder) {
  fs::create_directories(root_ / "a" / "b");
  EXPECT_EQ(NearestExistingFolder(Root() + "a/b/file.txt"), Root() + "a/b/");
  EXPECT_EQ(NearestExistingFolder(Root() + "a/b/"), Root() + "a/b/");
  EXPECT_EQ(NearestExistingFolder(Root() + "a/x/y/z/w/v/u/file.txt"), Root() + "a/");
  EXPECT_EQ(NearestExistingFolder(Root() + "a/bc/file.txt"), Root() + "a/");
  EXPECT_EQ(NearestExistingFolder("/no_such_tessane_folder/x/y.txt"), "/");
  EXPECT_EQ(NearestExistingFolder("no_such_tessane_folder/x/y.txt"), "");
  EXPECT_EQ(NearestExistingFolder("file.txt"), "");
}

TEST(Files, ShortPathIsThePathItself) {
  EXPECT_EQ(ShortPath("/home/用户/纹理/地面.bmp"), "/home/用户/纹理/地面.bmp");
}

TEST(Clock, ElapsedSecondsCountsForward) {
  const TClockPoint start = Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double first = ElapsedSeconds(start);
  EXPECT_GE(first, 0.02);
  EXPECT_GE(ElapsedSeconds(start), first);
}

}  // namespace
}  // namespace tessane
