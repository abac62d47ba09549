// Pictures of projects: the BMP and PNG writers give files other programs read (header fields,
// row order, the zlib stream), and rendering a project refuses what it cannot use.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "formats/image_writers.h"
#include "formats/lit_render.h"
#include "formats/lit_root.h"

namespace tessane {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// 3 x 2 frame, bottom row red green blue, top row white black grey.
TFrame SmallFrame() {
  TFrame f;
  f.Width = 3;
  f.Height = 2;
  f.Pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
  return f;
}

TEST(ImageWriters, BmpHasItsHeaderPaddedRowsInBgrBottomUp) {
  const std::vector<std::uint8_t> bmp = EncodeBmp(SmallFrame());
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 18), 3u);
  EXPECT_EQ(Le32(bmp, 22), 2u);
  EXPECT_EQ(bmp[28], 24);
  // First stored row is the bottom one: red as B, G, R.
  EXPECT_EQ(bmp[54], 0);
  EXPECT_EQ(bmp[55], 0);
  EXPECT_EQ(bmp[56], 255);
  EXPECT_EQ(bmp[54 + 12 + 6], 128);  // top row, third pixel
  EXPECT_TRUE(EncodeBmp(TFrame{}).empty());
}

TEST(ImageWriters, PngHoldsTheRowsTopDownInAValidZlibStream) {
  const std::vector<std::uint8_t> png = EncodePng(SmallFrame());
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(Be32(png, 8), 13u);  // IHDR length
  EXPECT_EQ(Be32(png, 16), 3u);
  EXPECT_EQ(Be32(png, 20), 2u);
  EXPECT_EQ(png[25], 2);  // RGB
  const std::size_t idat = 8 + 25;
  const std::uint32_t length = Be32(png, idat);
  ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
  std::vector<std::uint8_t> raw(2 * (1 + 9));
  uLongf rawSize = uLongf(raw.size());
  ASSERT_EQ(uncompress(raw.data(), &rawSize, png.data() + idat + 8, length), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  EXPECT_EQ(raw[0], 0);    // filter
  EXPECT_EQ(raw[1], 255);  // top row first: white
  EXPECT_EQ(raw[10], 0);
  EXPECT_EQ(raw[11], 255);  // then the bottom row: red
  const std::size_t crcAt = idat + 8 + length;
  EXPECT_EQ(Be32(png, crcAt), std::uint32_t(crc32(0, png.data() + idat + 4, length + 4)));
}

class RenderProjectTest : public DocumentFixture {};

// What a project looks like rendered is checked by the reference scenes (tests/scenes); here the
// input it must refuse, with a message, before drawing anything.
TEST_F(RenderProjectTest, RefusesFilesItCannotReadAndSizesOutOfRange) {
  const auto dir = std::filesystem::temp_directory_path() / "tessane_render_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "line.lit").string();
  Draw({{-1, -1, 0}, {1, 1, 0}});
  Commit();
  ASSERT_TRUE(SaveProject(*root, path).Saved);
  root.reset();  // one document at a time
  const std::string garbage = (dir / "garbage.lit").string();
  {
    std::ofstream out(garbage, std::ios::binary);
    out << "not a project";
  }

  struct Case {
    std::string file;
    int width, height;
  };
  const Case cases[] = {{(dir / "missing.lit").string(), 200, 160},
                        {garbage, 200, 160},
                        {path, 0, 160},
                        {path, 200, -1},
                        {path, 16385, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.width << "x" << c.height);
    TFrame frame;
    std::string error;
    EXPECT_FALSE(RenderProject(c.file, c.width, c.height, frame, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(frame.Valid());
  }
  TFrame frame;
  std::string error;
  EXPECT_TRUE(RenderProject(path, 20, 10, frame, &error)) << error;
  EXPECT_TRUE(frame.Valid());
  std::filesystem::remove_all(dir);
}

// Regions saved in a project are drawn when it is rendered: a shaded red square on the left, an
// unshaded green one on the right (exactly its colour), the background between and around them.
// TESSANE_SHOT_DIR keeps the picture.
TEST_F(RenderProjectTest, RegionsOfAProjectAreDrawn) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tessane_render_regions_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "regions.lit").string();
  TLineGL* left = Draw({{-1.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {-1.5f, 0.5f, 0}},
                       okClosedLine);
  TLineGL* right =
      Draw({{0.5f, -0.5f, 0}, {1.5f, -0.5f, 0}, {1.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}, okClosedLine);
  TContourGL* shaded = root->Meshes().MakeRegionFromLine(*left);
  TContourGL* plain = root->Meshes().MakeRegionFromLine(*right);
  ASSERT_NE(shaded, nullptr);
  ASSERT_NE(plain, nullptr);
  shaded->SetColour({220, 0, 0});
  plain->SetColour({0, 200, 0});
  plain->SetShading(false);
  Commit();
  ASSERT_TRUE(SaveProject(*root, path).Saved);
  root.reset();  // one document at a time

  TFrame frame;
  std::string error;
  ASSERT_TRUE(RenderProject(path, 200, 100, frame, &error)) << error;
  if (const char* shots = std::getenv("TESSANE_SHOT_DIR"))
    WriteFrameFile((std::filesystem::path(shots) / "regions.png").string(), frame);
  auto pixel = [&](int x, int y) {
    const std::size_t at = (std::size_t(y) * 200 + std::size_t(x)) * 3;
    return std::array<int, 3>{frame.Pixels[at], frame.Pixels[at + 1], frame.Pixels[at + 2]};
  };
  const auto background = pixel(100, 50);
  EXPECT_EQ(pixel(48, 5), background);
  EXPECT_EQ(pixel(152, 95), background);
  const auto red = pixel(48, 50);
  EXPECT_NE(red, background);
  EXPECT_GT(red[0], 40);
  EXPECT_LT(red[1], red[0] / 4);
  EXPECT_LT(red[2], red[0] / 4);
  EXPECT_EQ(pixel(152, 50), (std::array<int, 3>{0, 200, 0}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessane
