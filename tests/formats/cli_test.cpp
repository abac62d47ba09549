// tessane-cli info and convert on project files made by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/image_readers.h"
#include "formats/lit_bytes.h"
#include "formats/lit_document.h"
#include "formats/lit_format.h"
#include "formats/lit_preview.h"

namespace tessane {
namespace {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tessane-cli with the arguments (each quoted) and collects its output.
CliRun Cli(const std::string& args, const std::filesystem::path& scratch) {
  const std::string errFile = (scratch / "stderr.txt").string();
  const std::string command = std::string("'") + TESSANE_CLI + "' " + args + " 2>'" + errFile + "'";
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    folder = std::filesystem::temp_directory_path() /
             ("tessane_cli_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~CliTest() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string Write(const std::string& name, const littest::Bytes& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
};

constexpr const char* kSmallProjectJson =
    "{\"valid\":true,\"complete\":true,"
    "\"visibility\":{\"nodes\":true,\"lines\":false,\"meshes\":true,\"composites\":true},"
    "\"counts\":{\"nodes\":4,\"lines\":1,\"rectangles\":1,\"circles\":1,\"legends\":0,"
    "\"regions\":0,\"sweeps\":0,\"groups\":0,\"models\":0,\"copies\":0,\"textures\":0,"
    "\"blockModels\":0},"
    "\"camera\":{\"eye\":[1,2,3],\"centre\":[1,2,0],\"up\":[0,1,0],\"parallel\":false,"
    "\"scale\":2},"
    "\"settings\":{\"circleSegments\":12,\"imageWidth\":800,\"imageHeight\":600},"
    "\"viewRecords\":[\"俯视\",\"B\"],\"hidden\":2,\"note\":\"备注\"}\n";

TEST_F(CliTest, InfoPrintsTheProjectFacts) {
  const std::string path = Write("small.lit", littest::SmallProject());
  const CliRun run = Cli("info '" + path + "'", folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kSmallProjectJson);
}

// A trailer offset into the records or beyond the file: info finds no note, as the program's
// own note reader does, and says so.
TEST_F(CliTest, InfoFindsNoNoteWhereTheTrailerOffsetIsWrong) {
  for (const std::uint32_t at : {40u, 0x00FFFFFFu}) {
    SCOPED_TRACE(at);
    littest::Bytes b = littest::SmallProject();
    littest::SetU32At(b, 27, at);
    const CliRun run = Cli("info '" + Write("wrong.lit", b) + "'", folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"complete\":true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"note\":\"\"}"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("没有备注"), std::string::npos) << run.err;
  }
  const CliRun good = Cli("info '" + Write("good.lit", littest::SmallProject()) + "'", folder);
  EXPECT_EQ(good.err.find("没有备注"), std::string::npos) << good.err;
}

TEST_F(CliTest, InfoOnDamagedAndUnreadableFiles) {
  littest::File f;
  f.Record(0).Record(2, littest::NodeBody("a", 0, 0, 0));
  const CliRun damaged = Cli("info '" + Write("cut.lit", f.bytes) + "'", folder);
  EXPECT_EQ(damaged.status, 0);
  EXPECT_NE(damaged.out.find("\"valid\":true,\"complete\":false"), std::string::npos);
  EXPECT_NE(damaged.out.find("\"nodes\":1"), std::string::npos);
  EXPECT_FALSE(damaged.err.empty());

  littest::Bytes bad = littest::SmallProject();
  bad[20] = 0xC6, bad[21] = 0x05, bad[22] = 0, bad[23] = 0;  // serial 1478
  const CliRun invalid = Cli("info '" + Write("bad.lit", bad) + "'", folder);
  EXPECT_NE(invalid.status, 0);
  EXPECT_TRUE(invalid.out.empty());
  EXPECT_NE(invalid.err.find("无效的文件!"), std::string::npos);

  const CliRun missing = Cli("info '" + (folder / "none.lit").string() + "'", folder);
  EXPECT_NE(missing.status, 0);
  EXPECT_FALSE(missing.err.empty());
  EXPECT_NE(Cli("info", folder).status, 0);
}

TEST_F(CliTest, ConvertLoadsAndSaves) {
  const std::string in = Write("in.lit", littest::SmallProject());
  const std::string out = (folder / "out.lit").string();
  const CliRun convert = Cli("convert '" + in + "' '" + out + "'", folder);
  ASSERT_EQ(convert.status, 0) << convert.err;
  const CliRun info = Cli("info '" + out + "'", folder);
  EXPECT_EQ(info.status, 0);
  // The second view record was repaired on reading; the rest reads back the same.
  EXPECT_EQ(info.out, kSmallProjectJson);

  // A damaged input is converted as far as it goes and said to be damaged.
  littest::File f;
  f.Record(0).Record(2, littest::NodeBody("a", 0, 0, 0)).Record(2, littest::NodeBody("b", 1, 0, 0));
  littest::Body line;
  line.Head(3, "L").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1});
  f.Record(3, line);
  const std::string out2 = (folder / "out2.lit").string();
  const CliRun repaired = Cli("convert '" + Write("cut.lit", f.bytes) + "' '" + out2 + "'", folder);
  EXPECT_EQ(repaired.status, 0);
  EXPECT_FALSE(repaired.err.empty());
  const CliRun info2 = Cli("info '" + out2 + "'", folder);
  EXPECT_NE(info2.out.find("\"complete\":true"), std::string::npos);
  EXPECT_NE(info2.out.find("\"nodes\":2,\"lines\":1"), std::string::npos);

  // An unreadable input writes nothing; an unwritable target fails.
  EXPECT_NE(Cli("convert '" + (folder / "none.lit").string() + "' '" + out2 + "x'", folder).status,
            0);
  EXPECT_FALSE(std::filesystem::exists(out2 + "x"));
  EXPECT_NE(Cli("convert '" + in + "' '" + (folder / "no" / "x.lit").string() + "'", folder).status,
            0);
}

// A size out of range gets one message and one exit code whatever the input file is, and no
// picture is drawn or written; a size that is not WxH is told apart.
TEST_F(CliTest, RenderSizeOutOfRangeIsOneArgumentError) {
  const std::string in = Write("in.lit", littest::SmallProject());
  const std::string out = (folder / "out.png").string();
  const std::string missing = (folder / "none.lit").string();
  for (const char* size :
       {"99999x99999", "0x0", "0x600", "800x0", "16385x1", "-5x5", "99999999999999999999x5"}) {
    for (const std::string& input : {in, missing}) {
      SCOPED_TRACE(std::string(size) + " " + input);
      const CliRun run = Cli("render '" + input + "' '" + out + "' --size " + size, folder);
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find("1 到 16384"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find(".lit"), std::string::npos) << run.err;
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
  for (const char* size : {"800", "800x", "x600", "8O0x600", "800x600x"}) {
    SCOPED_TRACE(size);
    const CliRun run = Cli("render '" + in + "' '" + out + "' --size " + size, folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("WxH"), std::string::npos) << run.err;
  }
}

// Converting onto a pipe or a folder is refused with the reason and leaves it as it was; onto a
// link, the file it leads to is replaced and the link kept.
TEST_F(CliTest, ConvertRefusesTargetsThatAreNoRegularFile) {
  const std::string in = Write("in.lit", littest::SmallProject());
  const auto fifo = folder / "pipe.lit";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto dir = folder / "dir.lit";
  std::filesystem::create_directory(dir);
  for (const auto& target : {fifo, dir}) {
    SCOPED_TRACE(target.string());
    const CliRun run = Cli("convert '" + in + "' '" + target.string() + "'", folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("不是普通文件"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  Write("real.lit", {'o', 'l', 'd'});
  std::filesystem::create_symlink("real.lit", folder / "link.lit");
  const CliRun run = Cli("convert '" + in + "' '" + (folder / "link.lit").string() + "'", folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.lit"));
  EXPECT_EQ(Cli("info '" + (folder / "real.lit").string() + "'", folder).out, kSmallProjectJson);
}

// A project with a region: info counts it, convert carries it over.
TEST_F(CliTest, RegionsAreCountedAndConverted) {
  littest::File f;
  f.Record(0);
  for (int i = 0; i < 3; ++i) f.Record(2, littest::NodeBody("n", float(i), float(i / 2), 0));
  littest::Body line;
  line.Head(4, "L").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1, 2});
  littest::Body region;
  region.Head(13, "F").U8(8).U8(0).U8(0).U8(0).U32(1).U32(3).U32(3).U32(1).U32(1).U32(0);
  region.Ids({3, 0, 1, 2, 0, 1, 2, 0x007F0000, 0x0000FFFF});
  f.Record(3, line).Record(9, region).End();
  const std::string in = Write("region.lit", f.bytes);
  const std::string out = (folder / "out.lit").string();
  const CliRun convert = Cli("convert '" + in + "' '" + out + "'", folder);
  ASSERT_EQ(convert.status, 0) << convert.err;
  EXPECT_TRUE(convert.err.empty()) << convert.err;
  for (const std::string& file : {in, out}) {
    const CliRun info = Cli("info '" + file + "'", folder);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"nodes\":3,\"lines\":1,"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\"regions\":1,"), std::string::npos) << info.out;
  }
}

// What the thumbnailer entry calls: the stored preview scaled (here left half red, right half
// blue), or the project drawn when it has no preview; a bad file or size gets a message.
TEST_F(CliTest, ThumbnailScalesThePreviewOrDrawsTheProject) {
  const std::string scene = std::string(TESSANE_TEST_DATA) + "/scenes/house_perspective/scene.lit";
  TLitStandaloneDocument doc;
  ASSERT_TRUE(TLitReader(doc.Refs()).Load(scene).ok());
  std::vector<std::uint8_t> rgb(240 * 180 * 3, 0);
  for (std::size_t i = 0; i < 240 * 180; ++i) rgb[i * 3 + (i % 240 < 120 ? 0 : 2)] = 255;
  doc.Preview = MakeLitPreview(240, 180, rgb);
  const std::string withPreview = (folder / "preview.lit").string();
  ASSERT_TRUE(TLitWriter(doc.Refs()).Save(withPreview).Saved);

  // File managers name the output as they like: it is PNG whatever its name.
  const std::string out = (folder / "thumb.tmp").string();
  CliRun run = Cli("thumbnail '" + withPreview + "' '" + out + "' --size 64", folder);
  ASSERT_EQ(run.status, 0) << run.err;
  TFrame f;
  std::string error;
  ASSERT_TRUE(ReadPngFile(out, f, &error)) << error;
  EXPECT_EQ(f.Width, 64);
  EXPECT_EQ(f.Height, 48);
  EXPECT_EQ(f.Pixels[0], 255);  // bottom left red
  EXPECT_EQ(f.Pixels[2], 0);
  EXPECT_EQ(f.Pixels[f.Pixels.size() - 3], 0);  // top right blue
  EXPECT_EQ(f.Pixels[f.Pixels.size() - 1], 255);

  // Without a preview the house is drawn: lines on the white background.
  const std::string drawn = (folder / "drawn.png").string();
  run = Cli("thumbnail '" + scene + "' '" + drawn + "' --size 128", folder);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ReadPngFile(drawn, f, &error)) << error;
  EXPECT_EQ(f.Width, 128);
  EXPECT_EQ(f.Height, 96);
  std::size_t drawnPixels = 0;
  for (std::size_t i = 0; i < f.Pixels.size(); i += 3)
    drawnPixels += f.Pixels[i] + f.Pixels[i + 1] + f.Pixels[i + 2] < 3 * 200 ? 1 : 0;
  EXPECT_GT(drawnPixels, 100u);

  struct Bad {
    std::string args;
    int status;
    const char* message;
  };
  littest::Bytes invalid = littest::SmallProject();
  invalid[0] = 0;
  const Bad bad[] = {
      {"'" + Write("bad.lit", invalid) + "' '" + out + "'", 1, "无效的文件!"},
      {"'" + (folder / "none.lit").string() + "' '" + out + "'", 1, "无法读取"},
      {"'" + withPreview + "' '" + out + "' --size 0", 2, "--size"},
      {"'" + withPreview + "' '" + out + "' --size 64x48", 2, "--size"},
      {"'" + withPreview + "'", 2, "thumbnail"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.args);
    run = Cli("thumbnail " + b.args, folder);
    EXPECT_EQ(run.status, b.status);
    EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tessane
