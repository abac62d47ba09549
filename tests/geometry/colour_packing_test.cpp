/*
 * Checks the packed-value helpers on hand-picked inputs with exact expected results. It covers
 * colours held in four bytes with the first argument lowest, transparency percentages and alpha
 * converting both ways with clamping, unit normals packed into signed bytes and flipped over index
 * ranges, texture pairs taken from half words, powers of two, and integer clamps.
 */
#include "geometry/colour_packing.h"

#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace tessane {
namespace {

TEST(Colours, PackUnpackAndCompare) {
  const std::uint32_t c = PackColour(0x12, 0x34, 0x56, 0x78);
  // Red 0x12 lands in the lowest byte and alpha 0x78 in the highest, so the bytes from low to high
  // read 12 34 56 78.
  EXPECT_EQ(c, 0x78563412u);
  EXPECT_EQ(SetAlpha(c, 0xFF), 0xFF563412u);
  // SameRGB looks only at the three low bytes, so changing alpha keeps them equal, while flipping
  // a bit of blue (0x56 to 0x57) does not.
  EXPECT_TRUE(SameRGB(c, SetAlpha(c, 0)));
  EXPECT_FALSE(SameRGB(c, c ^ 0x00010000u));
  // Bytes are read from the lowest up: 0x33 is red, 0xFF green, 0x00 blue, and alpha is dropped.
  EXPECT_EQ(ColourToFloats(0xFF00FF33u), (TColour3f{0x33 / 255.0f, 1.0f, 0.0f}));
}

TEST(Colours, TransparencyAndAlphaConvertWithClamping) {
  struct Case {
    int alpha, percent;
  };
  // Opaque 255 is 0 percent and 0 is 100 percent; 128 rounds to 50; alphas outside 0..255 clamp
  // first, so 300 acts as 255 and -5 as 0.
  const Case fromAlpha[] = {{255, 0}, {0, 100}, {128, 50}, {300, 0}, {-5, 100}};
  for (const Case& c : fromAlpha) {
    SCOPED_TRACE(c.alpha);
    EXPECT_EQ(TransparencyFromAlpha(c.alpha), c.percent);
  }
  // Percentages clamp to 0..100, so -20 gives 255 and 150 gives 0.
  const Case fromPercent[] = {{255, 0}, {0, 100}, {128, 50}, {255, -20}, {0, 150}};
  for (const Case& c : fromPercent) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(AlphaFromTransparency(c.percent), c.alpha);
  }
  // Every shown percentage survives the way to alpha and back.
  for (int percent = 0; percent <= 100; ++percent) {
    EXPECT_EQ(TransparencyFromAlpha(AlphaFromTransparency(percent)), percent) << percent;
  }
}

TEST(PackedNormals, PackIntoSignedBytesAndFlipInARange) {
  // Each coordinate becomes a signed byte scaled by 127: x 1 is 0x7F in the lowest byte, z -1 is
  // 0x81 in the third, and the top byte stays zero.
  EXPECT_EQ(PackUnitNormal({1, 0, -1}), 0x0081007F);
  EXPECT_EQ(UnpackSignedBytes(PackUnitNormal({0, 1, 0})), (TV3f{0, 127, 0}));
  const TV3f n = Normalize(TV3f{1, -2, 2});
  const TV3f unpacked = UnpackSignedBytes(PackUnitNormal(n));
  EXPECT_TRUE(Near(unpacked * (1.0f / 127.0f), n, 0.5 / 127.0));
  // Slightly longer than unit stays within the byte instead of wrapping round.
  EXPECT_EQ(UnpackSignedBytes(PackUnitNormal({1.2f, -1.2f, 0})), (TV3f{127, -127, 0}));
  // Bytes are read as signed: 0x01 is 1, 0x80 is -128, 0xFF is -1.
  EXPECT_EQ(UnpackSignedBytes(0x00FF8001), (TV3f{1, -128, -1}));

  const std::int32_t up = PackUnitNormal({0, 0, 1}), x = PackUnitNormal({1, 0, 0});
  TIntegerArray normals = {up, up, x, up};
  // The two numbers are a first index and a count: (1, 2) negates entries 1 and 2, (3, 10) only
  // entry 3, and (-5, 6) only entry 0.
  FlipPackedNormals(normals, 1, 2);
  EXPECT_EQ(normals,
            (TIntegerArray{up, PackUnitNormal({0, 0, -1}), PackUnitNormal({-1, 0, 0}), up}));
  // Ranges reaching outside the array flip only what is inside.
  FlipPackedNormals(normals, 3, 10);
  FlipPackedNormals(normals, -5, 6);
  EXPECT_EQ(normals, (TIntegerArray{PackUnitNormal({0, 0, -1}), PackUnitNormal({0, 0, -1}),
                                    PackUnitNormal({-1, 0, 0}), PackUnitNormal({0, 0, -1})}));
  FlipPackedNormals(normals, 9, 2);
  FlipPackedNormals(normals, 0, -1);
  EXPECT_EQ(normals[0], PackUnitNormal({0, 0, -1}));
}

TEST(PackedValues, TexturePairHalfWordsAndPowersOfTwo) {
  // The low half word gives the first coordinate and the high half the second, each divided by
  // 65535.
  EXPECT_EQ(UnpackTexturePair(0xFFFF0000u), (TV2f{0.0f, 1.0f}));
  EXPECT_TRUE(
      Near(UnpackTexturePair(0x0000FFFFu + (32768u << 16)), {1.0f, 32768 / 65535.0f}, 1e-7));
  EXPECT_EQ(WeightedHalfWords(0x00060003u), 4u);  // (3 * 2 + 6) / 3
  // With low half 1 and high half 0, (1 * 2 + 0) / 3 truncates to 0.
  EXPECT_EQ(WeightedHalfWords(0x00000001u), 0u);

  struct Case {
    std::int32_t value, expected;
  };
  // For values from 2 up this is the largest power of two not above the value; 0 and 1 give 0, and
  // -1 gives the same as the largest int.
  const Case cases[] = {{0, 0},          {1, 0},      {2, 2},       {3, 2},
                        {4, 4},          {1000, 512}, {1024, 1024}, {0x7FFFFFFF, 0x40000000},
                        {-1, 0x40000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(PowerOfTwoBelow(c.value), c.expected) << c.value;
  }
}

TEST(PackedValues, Clamps) {
  EXPECT_EQ(ClampInt(-3, 0, 10), 0);
  EXPECT_EQ(ClampInt(11, 0, 10), 10);
  EXPECT_EQ(ClampInt(7, 0, 10), 7);
  // ClampByte takes the value, then the lower and upper bound.
  EXPECT_EQ(ClampByte(200, 10, 100), 100);
  EXPECT_EQ(ClampByte(5, 10, 100), 10);
}

}  // namespace
}  // namespace tessane
