// The thumbnails file managers show: the bitmap reader takes the previews projects carry (and
// refuses broken ones), scaling keeps the proportion and the colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/bmp_reader.h"
#include "formats/lit_preview.h"
#include "formats/project_thumbnail.h"

namespace tessane {
namespace {

// w x h pixels, rows bottom-up: the left half red, the right half blue.
TFrame Halves(int w, int h) {
  TFrame f;
  f.Width = w;
  f.Height = h;
  f.Pixels.resize(std::size_t(w) * std::size_t(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &f.Pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
    }
  return f;
}

std::vector<int> Pixel(const TFrame& f, int x, int y) {
  const std::uint8_t* p =
      &f.Pixels[(std::size_t(y) * std::size_t(f.Width) + std::size_t(x)) * std::size_t(f.Channels)];
  return {p[0], p[1], p[2]};
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

TEST(BmpReader, ReadsPreviewsAndPalettedTopDownBitmaps) {
  const TFrame source = Halves(240, 180);
  const std::vector<std::uint8_t> preview = MakeLitPreview(240, 180, source.Pixels);
  TFrame f;
  std::string error;
  ASSERT_TRUE(DecodeBmp(preview, f, &error)) << error;
  EXPECT_EQ(f.Width, 120);
  EXPECT_EQ(f.Height, 90);
  EXPECT_EQ(Pixel(f, 0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Pixel(f, 119, 89), (std::vector<int>{0, 0, 255}));

  // 2 x 2, 8 bits with a palette of two colours, rows top-down (negative height).
  std::vector<std::uint8_t> b(14 + 40 + 8 + 8, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 10, 14 + 40 + 8);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, std::uint32_t(-2));
  b[26] = 1, b[28] = 8;
  Put32(b, 46, 2);
  Put32(b, 54, 0x00FF0000);  // red (stored blue, green, red, 0)
  Put32(b, 58, 0x0000FF00);  // green
  b[62] = 0, b[63] = 1;      // top row: red, green
  b[66] = 1, b[67] = 0;      // bottom row: green, red
  ASSERT_TRUE(DecodeBmp(b, f, &error)) << error;
  EXPECT_EQ(Pixel(f, 0, 1), (std::vector<int>{255, 0, 0}));  // top left
  EXPECT_EQ(Pixel(f, 1, 1), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Pixel(f, 0, 0), (std::vector<int>{0, 255, 0}));  // bottom left
}

TEST(BmpReader, RefusesBrokenBitmaps) {
  const TFrame source = Halves(120, 90);
  const std::vector<std::uint8_t> good = MakeLitPreview(120, 90, source.Pixels);
  const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
      {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
      {"no magic", [](auto& b) { b[1] = 'X'; }},
      {"compressed", [](auto& b) { Put32(b, 30, 1); }},
      {"16 bits", [](auto& b) { b[28] = 16; }},
      {"width 0", [](auto& b) { Put32(b, 18, 0); }},
      {"height 0", [](auto& b) { Put32(b, 22, 0); }},
      {"too wide", [](auto& b) { Put32(b, 18, 20000); }},
      {"most negative height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"pixels beyond the end", [](auto& b) { Put32(b, 10, std::uint32_t(b.size())); }},
      {"info header too long", [](auto& b) { Put32(b, 14, 0xFFFFFFF0u); }},
      {"too many colours", [](auto& b) { b[28] = 8, Put32(b, 46, 300); }},
  };
  for (const auto& [name, spoil] : cases) {
    std::vector<std::uint8_t> b = good;
    spoil(b);
    TFrame f = Halves(1, 1);
    std::string error;
    EXPECT_FALSE(DecodeBmp(b, f, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(f.Width, 1) << name;  // left as it was
  }
}

TEST(ScaleFrame, KeepsTheProportionAndTheColours) {
  struct Case {
    int w, h, side, outW, outH;
  };
  for (const Case c : {Case{120, 90, 64, 64, 48}, Case{120, 90, 256, 256, 192},
                       Case{90, 120, 32, 24, 32}, Case{400, 4, 100, 100, 1}}) {
    SCOPED_TRACE(c.side);
    const TFrame f = ScaleFrame(Halves(c.w, c.h), c.side);
    ASSERT_TRUE(f.Valid());
    EXPECT_EQ(f.Width, c.outW);
    EXPECT_EQ(f.Height, c.outH);
    EXPECT_EQ(Pixel(f, 0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Pixel(f, f.Width - 1, f.Height - 1), (std::vector<int>{0, 0, 255}));
  }
  // Shrinking takes the mean: a black and a white pixel become grey.
  TFrame pair;
  pair.Width = 2;
  pair.Height = 1;
  pair.Pixels = {0, 0, 0, 255, 255, 255};
  EXPECT_EQ(Pixel(ScaleFrame(pair, 1), 0, 0), (std::vector<int>{127, 127, 127}));
  EXPECT_FALSE(ScaleFrame(pair, 0).Valid());
}

}  // namespace
}  // namespace tessane
