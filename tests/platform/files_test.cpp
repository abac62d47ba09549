/*
 * Checks the platform file helpers against a real scratch folder: existence checks, image
 * detection by extension and header bytes, climbing to the nearest existing folder, and above all
 * WriteFileAtomically. That function writes a temporary file beside the target and only then
 * replaces the target. The save tests build fifos, sockets, symbolic link chains and loops, kill a
 * writer midway with a file-size limit, and plant temporary files named after live and ended
 * processes. They then check the target, its links and permissions, and what else is left in the
 * folder. Each FilesTest case gets its own folder named after the test.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <string_view>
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
    // Clearing first keeps entries left by an earlier aborted run from showing up in OtherEntries
    // checks.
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
  // The trailing slash matches the form NearestExistingFolder returns, so the expected strings
  // compare directly.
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

  // The per-test folder; every path the tests create lies under it.
  fs::path root_;
};

TEST_F(FilesTest, FileExistsForFilesAndFolders) {
  EXPECT_TRUE(FileExists(Write("a.txt", {'x'})));
  // A folder counts as existing too, while the empty path does not.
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
  // Extensions match in any letter case. A bitmap needs its two magic bytes, and one byte is too
  // short. A TGA needs the full 18-byte header with colour-map type 0 and 24 or 32 bits, so a
  // 17-byte file is refused. JPEG and PNG pass on these few leading bytes. A GIF is refused
  // despite a valid signature, and a file without an extension is refused whatever its bytes.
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
  // A folder with an image extension is still refused.
  fs::create_directory(root_ / "folder.png");
  EXPECT_FALSE(IsImageFile(Root() + "folder.png"));
}

TEST_F(FilesTest, NearestExistingFolderClimbsToAnExistingFolder) {
  fs::create_directories(root_ / "a" / "b");
  // A missing file name is dropped, and the folder that exists is returned with a trailing slash.
  EXPECT_EQ(NearestExistingFolder(Root() + "a/b/file.txt"), Root() + "a/b/");
  EXPECT_EQ(NearestExistingFolder(Root() + "a/b/"), Root() + "a/b/");
  // Any number of missing levels are climbed.
  EXPECT_EQ(NearestExistingFolder(Root() + "a/x/y/z/w/v/u/file.txt"), Root() + "a/");
  // "bc" is compared as a whole path component, so it is not taken for the existing "b".
  EXPECT_EQ(NearestExistingFolder(Root() + "a/bc/file.txt"), Root() + "a/");
  // An absolute path always reaches "/", but a relative path whose first folder is missing, and a
  // bare file name, give the empty string.
  EXPECT_EQ(NearestExistingFolder("/no_such_tessane_folder/x/y.txt"), "/");
  EXPECT_EQ(NearestExistingFolder("no_such_tessane_folder/x/y.txt"), "");
  EXPECT_EQ(NearestExistingFolder("file.txt"), "");
}

// Saving: the writer behind Save, Save As, the crash backup, "App.opt" and "run.ini".

std::string ReadText(const fs::path& path) {
  // Reads the whole file in binary mode, so line ends are compared exactly as written.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view over the text's bytes, not a copy: the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Names in the folder other than the given ones.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::set<std::string>& known) {
  // Used to find temporary files a save left beside its target.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!known.contains(name)) names.push_back(name);
  }
  return names;
}

// The id of a process that has ended and been reaped.
pid_t GonePid() {
  // The child exits at once and waitpid reaps it, so the returned pid names a process that is
  // gone.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FilesTest, SavingRefusesTargetsThatAreNoRegularFile) {
  const fs::path fifo = root_ / "pipe.lit";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = root_ / "folder.lit";
  fs::create_directory(folder);
  const fs::path socketPath = root_ / "socket.lit";
  // Binding creates a socket file at the path, giving a third kind of non-regular target.
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must fit in sun_path together with its terminating NUL, or strcpy would overrun it.
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A link to the pipe is refused as the pipe itself is.
  const fs::path link = root_ / "link.lit";
  // The link's relative target is resolved against the link's own folder, so it names the pipe.
  fs::create_symlink("pipe.lit", link);

  const struct {
    fs::path target;
    fs::file_type type;
  } cases[] = {{fifo, fs::file_type::fifo},
               {folder, fs::file_type::directory},
               {socketPath, fs::file_type::socket},
               {link, fs::file_type::fifo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    std::string error;
    // Each save must fail with the Chinese "not a regular file" message instead of writing into or
    // replacing the special file.
    EXPECT_FALSE(WriteFileAtomically(c.target.string(), Bytes("new"), &error));
    EXPECT_NE(error.find("不是普通文件"), std::string::npos) << error;
    // fs::status follows links, so the link case must still find a fifo behind the link.
    EXPECT_EQ(fs::status(c.target).type(), c.type);
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_empty(folder));
  ::close(sock);
  // Nothing was left beside the targets.
  EXPECT_TRUE(OtherEntries(root_, {"pipe.lit", "folder.lit", "socket.lit", "link.lit"}).empty());
}

TEST_F(FilesTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  // The real file gets non-default permissions so that the check afterwards shows the replacement
  // copied them.
  fs::create_directories(root_ / "real");
  const fs::path real = root_ / "real" / "a.lit";
  Write("real/a.lit", {'o', 'l', 'd'});
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A chain of two links, one relative and one absolute.
  fs::create_symlink(real, root_ / "first.lit");
  fs::create_symlink("first.lit", root_ / "second.lit");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically((root_ / "second.lit").string(), Bytes("new"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(root_ / "second.lit"));
  EXPECT_TRUE(fs::is_symlink(root_ / "first.lit"));
  EXPECT_EQ(ReadText(real), "new");
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The temporary file is made beside the link's final target, so the real folder must be empty
  // apart from the new a.lit.
  EXPECT_TRUE(OtherEntries(root_ / "real", {"a.lit"}).empty());

  // A link whose file does not exist yet makes that file.
  fs::create_symlink("real/b.lit", root_ / "dangling.lit");
  ASSERT_TRUE(WriteFileAtomically((root_ / "dangling.lit").string(), Bytes("made"), &error));
  EXPECT_TRUE(fs::is_symlink(root_ / "dangling.lit"));
  EXPECT_EQ(ReadText(root_ / "real" / "b.lit"), "made");

  // Links in a loop are refused.
  fs::create_symlink("loop2.lit", root_ / "loop1.lit");
  fs::create_symlink("loop1.lit", root_ / "loop2.lit");
  // Resolving a loop never ends at a file, so the save must fail and leave the link as it was.
  EXPECT_FALSE(WriteFileAtomically((root_ / "loop1.lit").string(), Bytes("x"), &error));
  EXPECT_TRUE(fs::is_symlink(root_ / "loop1.lit"));
}

// A save killed in the middle of writing leaves the old file and its temporary file; the next
// save of the same target clears that leftover.
TEST_F(FilesTest, KilledSaveKeepsTheOldFileAndItsLeftoverIsRemovedLater) {
  const fs::path target = root_ / "t.lit";
  Write("t.lit", {'o', 'l', 'd'});
  // The save runs in a child so that the signal kills only the child, not the test.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit kills the writer partway through its temporary file.
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(8192, 'n');
    // The 8192 bytes exceed the 1024-byte limit, so the kernel sends SIGXFSZ, whose default action
    // ends the child before the temporary file can replace the target.
    WriteFileAtomically(target.string(), Bytes(big));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadText(target), "old");
  const std::vector<std::string> leftovers = OtherEntries(root_, {"t.lit"});
  ASSERT_EQ(leftovers.size(), 1u);
  // The leftover is a hidden name made of the target name, a fixed marker, the writer's pid and a
  // random part, ending in ".tmp".
  EXPECT_EQ(leftovers[0].rfind(".t.lit.tessane-save-" + std::to_string(child) + ".", 0), 0u)
      << leftovers[0];
  EXPECT_TRUE(leftovers[0].ends_with(".tmp")) << leftovers[0];

  std::string error;
  // The child was reaped above, so its pid is gone, and this save removes the child's leftover
  // along with writing its own file.
  ASSERT_TRUE(WriteFileAtomically(target.string(), Bytes("new"), &error)) << error;
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_TRUE(OtherEntries(root_, {"t.lit"}).empty());
}

TEST_F(FilesTest, SavingRemovesOnlyOurLeftoversOfGoneProcessesForThatTarget) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getpid());
  // Each kept name breaks exactly one rule of the leftover pattern: a live pid, another target, a
  // missing or five-character random part, a letter before the pid, or a suffix after ".tmp".
  const std::vector<std::string> kept = {
      ".t.lit.tessane-save-" + alive + ".abc123.tmp",  // its process still runs
      ".u.lit.tessane-save-" + gone + ".abc123.tmp",   // another target
      ".t.lit.tessane-save-" + gone + ".tmp",          // not our naming
      ".t.lit.tessane-save-" + gone + ".abc12.tmp",
      ".t.lit.tessane-save-x" + gone + ".abc123.tmp",
      ".t.lit.tessane-save-" + gone + ".abc123.tmp.bak",
      ".t.lit.ABCDEF",
      "t.lit.bak"};
  for (const std::string& name : kept) Write(name, {'k'});
  // This name matches every part: this target, an ended pid, six characters, then ".tmp".
  const std::string stale = ".t.lit.tessane-save-" + gone + ".Ab9xYz.tmp";
  Write(stale, {'s'});
  // A folder of our naming is not ours to remove.
  fs::create_directory(root_ / (".t.lit.tessane-save-" + gone + ".dir123.tmp"));

  std::string error;
  ASSERT_TRUE(WriteFileAtomically((root_ / "t.lit").string(), Bytes("new"), &error)) << error;
  EXPECT_FALSE(fs::exists(root_ / stale));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(root_ / name)) << name;
  EXPECT_TRUE(fs::is_directory(root_ / (".t.lit.tessane-save-" + gone + ".dir123.tmp")));
}

TEST(Files, ShortPathIsThePathItself) {
  // The path comes back unchanged, including non-ASCII parts.
  EXPECT_EQ(ShortPath("/home/用户/纹理/地面.bmp"), "/home/用户/纹理/地面.bmp");
}

TEST(Clock, ElapsedSecondsCountsForward) {
  const TClockPoint start = Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double first = ElapsedSeconds(start);
  // After a 20 ms sleep the elapsed time is at least 0.02 s, and a later reading is never smaller.
  EXPECT_GE(first, 0.02);
  EXPECT_GE(ElapsedSeconds(start), first);
}

}  // namespace
}  // namespace tessane
