// The comparison behind every reference scene: a comparison that let differences through would
// make all of them pass, so its tolerance, allowance and difference picture are checked here.
#include "picture_compare.h"

#include <gtest/gtest.h>

namespace tessane {
namespace {

// A white 4 x 3 frame with `channels` bytes a pixel.
TFrame White(int channels = 3) {
  TFrame f;
  f.Width = 4;
  f.Height = 3;
  f.Channels = channels;
  f.Pixels.assign(std::size_t(4 * 3 * channels), 255);
  return f;
}

// Sets pixel (x, y) counted from the top left, as the failure message counts.
void Set(TFrame& f, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::size_t i = (std::size_t(f.Height - 1 - y) * std::size_t(f.Width) + std::size_t(x)) *
                        std::size_t(f.Channels);
  f.Pixels[i] = r;
  f.Pixels[i + 1] = g;
  f.Pixels[i + 2] = b;
}

const std::uint8_t* DiffAt(const TPictureComparison& c, int x, int y) {
  const TFrame& f = c.Difference;
  return &f.Pixels[(std::size_t(f.Height - 1 - y) * std::size_t(f.Width) + std::size_t(x)) * 3];
}

TEST(PictureCompare, CountsPixelsBeyondTheToleranceInAnyChannel) {
  struct Case {
    std::uint8_t r, g, b;
    int tolerance;
    std::size_t differing;
  };
  const Case cases[] = {
      {253, 255, 255, 2, 0},  // within
      {255, 255, 252, 2, 1},  // blue alone beyond
      {255, 0, 255, 2, 1},    // green far off
      {255, 0, 255, 254, 1},  // 255 is beyond any tolerance below it
      {250, 250, 250, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.r} << "," << int{c.g} << "," << int{c.b} << " tol " << c.tolerance);
    TFrame actual = White();
    Set(actual, 2, 1, c.r, c.g, c.b);
    const TPictureComparison result = ComparePictures(White(), actual, {c.tolerance, 0});
    EXPECT_TRUE(result.SizesMatch);
    EXPECT_EQ(result.Differing, c.differing);
    EXPECT_EQ(result.Passes({c.tolerance, 0}), c.differing == 0);
    if (c.differing > 0) {
      EXPECT_EQ(result.FirstX, 2);
      EXPECT_EQ(result.FirstY, 1);
    }
  }
}

TEST(PictureCompare, AllowanceAndSizesAndAlpha) {
  TFrame actual = White();
  Set(actual, 0, 0, 0, 0, 0);
  Set(actual, 3, 2, 0, 0, 0);
  const TPictureComparison two = ComparePictures(White(), actual, {2, 1});
  EXPECT_EQ(two.Differing, 2u);
  EXPECT_EQ(two.Largest, 255);
  EXPECT_FALSE(two.Passes({2, 1}));
  EXPECT_TRUE(two.Passes({2, 2}));

  TFrame wider = White();
  wider.Width = 5;
  wider.Pixels.resize(5 * 3 * 3, 255);
  const TPictureComparison sizes = ComparePictures(White(), wider, {255, 1000});
  EXPECT_FALSE(sizes.SizesMatch);
  EXPECT_FALSE(sizes.Passes({255, 1000}));

  // An RGBA picture against an RGB one: only the colours count.
  TFrame rgba = White(4);
  for (std::size_t i = 3; i < rgba.Pixels.size(); i += 4) rgba.Pixels[i] = 0;
  EXPECT_TRUE(ComparePictures(White(), rgba, {0, 0}).Passes({0, 0}));
}

// Where pictures agree the difference picture is the expected one faded; a difference within the
// tolerance is tinted, one beyond it is pure red, so a human finds both.
TEST(PictureCompare, TheDifferencePictureShowsWhereAndHowMuch) {
  TFrame expected = White();
  Set(expected, 1, 1, 0, 0, 0);  // a black pixel the actual picture keeps
  TFrame actual = expected;
  Set(actual, 0, 0, 254, 255, 255);  // off by 1: within
  Set(actual, 3, 2, 0, 0, 255);      // far off
  const TPictureComparison result = ComparePictures(expected, actual, {2, 0});
  ASSERT_TRUE(result.Difference.Valid());

  const std::uint8_t* same = DiffAt(result, 1, 1);
  EXPECT_EQ(same[0], same[1]);
  EXPECT_EQ(same[1], same[2]);
  EXPECT_GT(same[0], 150) << "the expected picture is faded";
  EXPECT_LT(same[0], 255) << "but still visible";
  const std::uint8_t* white = DiffAt(result, 2, 0);
  EXPECT_EQ(white[0], 255);
  EXPECT_EQ(white[1], 255);
  const std::uint8_t* small = DiffAt(result, 0, 0);
  EXPECT_EQ(small[0], 255);
  EXPECT_LT(small[1], 255) << "a difference of 1 is tinted";
  EXPECT_GT(small[1], 150);
  const std::uint8_t* big = DiffAt(result, 3, 2);
  EXPECT_EQ(big[0], 255);
  EXPECT_EQ(big[1], 0);
  EXPECT_EQ(big[2], 0);
}

}  // namespace
}  // namespace tessane
