// Reading PNG pictures: every colour type with every row filter decodes to the pixels written, the
// transparency chunk becomes alpha, what the writer writes reads back, and every malformed file
// (lengths, CRCs, chunk order, sizes, the compressed data) is refused with a message saying why,
// leaving the frame as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/image_readers.h"
#include "formats/image_writers.h"

namespace tessane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes `v` most significant byte first, as PNG stores lengths and CRCs. For example, 13 becomes
// 00 00 00 0D.
void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The type string is written as it stands, with no check. A test can therefore give a chunk a type
// the reader must refuse.
struct Chunk {
  std::string Type;
  Bytes Data;
};

// A PNG as a list of chunks, so a test can break any one of them; Serialize() adds the
// signature, lengths and CRCs.
struct PngFile {
  // Chunks are kept in file order and never checked. Tests can reorder, duplicate or drop them
  // before serializing.
  std::vector<Chunk> Chunks;

  Bytes Serialize() const {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& c : Chunks) {
      // The length counts only the data bytes, not the type or the CRC.
      PutBe32(out, std::uint32_t(c.Data.size()));
      const std::size_t start = out.size();
      out.insert(out.end(), c.Type.begin(), c.Type.end());
      out.insert(out.end(), c.Data.begin(), c.Data.end());
      // The CRC runs from `start`, so it covers the type and data but not the length field.
      // Because every edit goes through Serialize, an edited chunk still carries a correct CRC.
      PutBe32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    }
    return out;
  }
};

// Builds the 13 header data bytes: width, height, depth, colour type, compression 0, filter 0,
// interlace. The data indices are 10 for compression, 11 for filter and 12 for interlace, which
// the malformed cases overwrite.
Bytes Header(std::uint32_t w, std::uint32_t h, std::uint8_t colourType, std::uint8_t depth = 8,
             std::uint8_t interlace = 0) {
  Bytes d;
  PutBe32(d, w);
  PutBe32(d, h);
  d.insert(d.end(), {depth, colourType, 0, 0, interlace});
  return d;
}

// Filters one row of samples (bpp bytes a pixel) with `type`, against the row above.
Bytes FilterRow(const Bytes& row, const Bytes& above, std::size_t bpp, std::uint8_t type) {
  // The first byte of each filtered row is its filter type.
  Bytes out = {type};
  for (std::size_t i = 0; i < row.size(); ++i) {
    // `a` is the same sample one pixel to the left, `b` the one above and `c` the one above-left.
    // Any of them is 0 when it falls outside the picture, that is on the first pixel or the first
    // row.
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = above.empty() ? 0 : above[i];
    const int c = !above.empty() && i >= bpp ? above[i - bpp] : 0;
    int predicted = 0;
    if (type == 1) predicted = a;
    if (type == 2) predicted = b;
    // Integer division floors the average. For example, a = 3 and b = 4 predict 3.
    if (type == 3) predicted = (a + b) / 2;
    if (type == 4) {
      const int p = a + b - c;
      const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Paeth ties prefer a, then b, then c. For example, a = 10, b = 20, c = 5 gives p = 25, pa =
      // 15, pb = 5, pc = 20, so b is chosen.
      predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    }
    // The byte cast wraps modulo 256. For example, a sample of 3 predicted as 10 is stored as 249.
    out.push_back(std::uint8_t(row[i] - predicted));
  }
  return out;
}

// A picture of `rows` (top-down, raw samples), row y filtered with filter y % 5, its compressed
// data split over two image chunks.
PngFile Picture(std::uint32_t w, std::uint8_t colourType, std::size_t bpp,
                const std::vector<Bytes>& rows, const std::vector<Chunk>& before = {}) {
  Bytes raw;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // Each row is predicted from the raw previous row, not the filtered one, as the PNG filters
    // require. With y % 5, rows cycle through filters 0 to 4, so the 15 rows of the colour-type
    // test use each filter three times.
    const Bytes filtered =
        FilterRow(rows[y], y > 0 ? rows[y - 1] : Bytes{}, bpp, std::uint8_t(y % 5));
    raw.insert(raw.end(), filtered.begin(), filtered.end());
  }
  uLongf size = compressBound(uLong(raw.size()));
  Bytes packed(size);
  // EXPECT rather than ASSERT, because this helper returns a value. A compression failure is
  // reported and the test goes on with whatever was packed.
  EXPECT_EQ(compress(packed.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
  packed.resize(size);
  PngFile f;
  f.Chunks.push_back({"IHDR", Header(w, std::uint32_t(rows.size()), colourType)});
  // Extra chunks go between the header and the first image chunk, the only place a palette or
  // transparency chunk is accepted.
  f.Chunks.insert(f.Chunks.end(), before.begin(), before.end());
  // Splitting the zlib stream at its middle byte means the reader must join consecutive image
  // chunks before inflating.
  const std::size_t half = packed.size() / 2;
  f.Chunks.push_back({"IDAT", Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(half))});
  f.Chunks.push_back({"IDAT", Bytes(packed.begin() + std::ptrdiff_t(half), packed.end())});
  f.Chunks.push_back({"IEND", {}});
  return f;
}

// Pseudo-random samples (a fixed sequence), so every filter, and every branch of the Paeth
// predictor, meets varied neighbours.
std::vector<Bytes> Samples(std::size_t w, std::size_t bpp, std::size_t h, unsigned modulo = 256) {
  // A linear congruential generator with a fixed seed. Every call with the same arguments returns
  // the same rows, which lets the last test compare `good()` pictures against `goodBytes`.
  std::vector<Bytes> rows(h);
  std::uint32_t state = 12345;
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t i = 0; i < w * bpp; ++i) {
      state = state * 1664525u + 1013904223u;
      // `modulo` bounds each sample. The palette case passes 20, so every index stays inside its
      // 20-entry palette.
      rows[y].push_back(std::uint8_t((state >> 16) % modulo));
    }
  return rows;
}

// The decoded pixel (x, y) from the top left.
const std::uint8_t* PixelAt(const TFrame& f, std::size_t x, std::size_t y) {
  // Frames store rows bottom-up, so row y from the top lives at Height - 1 - y. For example, with
  // Height 15 and y = 0 the index is (14 * Width + x) * Channels.
  return &f.Pixels[((std::size_t(f.Height) - 1 - y) * std::size_t(f.Width) + x) *
                   std::size_t(f.Channels)];
}

TFrame Decoded(const Bytes& bytes) {
  TFrame frame;
  std::string error;
  // EXPECT rather than ASSERT, so a refused file prints the reader's message and the frame is
  // returned as the reader left it.
  EXPECT_TRUE(DecodePng(bytes, frame, &error)) << error;
  return frame;
}

TEST(PngReader, EveryColourTypeWithEveryFilterDecodesToItsSamples) {
  constexpr std::size_t w = 16, h = 15;
  struct Case {
    const char* name;
    std::uint8_t type;
    std::size_t bpp;
    int channels;
    // The expected RGBA of a pixel from its raw samples.
    std::function<std::array<int, 4>(const std::uint8_t*)> rgba;
  };
  // Twenty entries, 60 bytes. Entry i is (10i, 255 - i, 3i), so every entry differs.
  const Bytes palette = [] {
    Bytes p;
    for (int i = 0; i < 20; ++i)
      p.insert(p.end(), {std::uint8_t(i * 10), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    return p;
  }();
  // Grey and palette pictures decode to three channels, with grey copied into R, G and B. Only the
  // alpha types decode to four.
  const Case cases[] = {
      {"grey", 0, 1, 3,
       [](const std::uint8_t* s) {
         return std::array<int, 4>{s[0], s[0], s[0], 255};
       }},
      {"grey alpha", 4, 2, 4,
       [](const std::uint8_t* s) {
         return std::array<int, 4>{s[0], s[0], s[0], s[1]};
       }},
      {"rgb", 2, 3, 3,
       [](const std::uint8_t* s) {
         return std::array<int, 4>{s[0], s[1], s[2], 255};
       }},
      {"rgba", 6, 4, 4,
       [](const std::uint8_t* s) {
         return std::array<int, 4>{s[0], s[1], s[2], s[3]};
       }},
      {"palette", 3, 1, 3,
       [&](const std::uint8_t* s) {
         return std::array<int, 4>{palette[s[0] * 3u], palette[s[0] * 3u + 1],
                                   palette[s[0] * 3u + 2], 255};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Palette samples are kept below 20 so that no index passes the palette's end.
    const std::vector<Bytes> rows = Samples(w, c.bpp, h, c.type == 3 ? 20u : 256u);
    const std::vector<Chunk> before =
        c.type == 3 ? std::vector<Chunk>{{"PLTE", palette}} : std::vector<Chunk>{};
    const TFrame frame = Decoded(Picture(w, c.type, c.bpp, rows, before).Serialize());
    ASSERT_TRUE(frame.Valid());
    ASSERT_EQ(frame.Width, int(w));
    ASSERT_EQ(frame.Height, int(h));
    ASSERT_EQ(frame.Channels, c.channels);
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x) {
        // The expected colour comes from the raw, unfiltered sample of pixel x, which starts at
        // byte x * bpp.
        const std::array<int, 4> want = c.rgba(&rows[y][x * c.bpp]);
        const std::uint8_t* got = PixelAt(frame, x, y);
        // Only `channels` values are compared, so the 255 alpha in the three-channel expectations
        // is never checked.
        for (int k = 0; k < c.channels; ++k)
          ASSERT_EQ(got[k], want[std::size_t(k)]) << "pixel " << x << ", " << y << " channel " << k;
      }
  }
}

TEST(PngReader, TheTransparencyChunkBecomesAlpha) {
  // Palette: entries past the chunk's end stay opaque.
  const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  // The palette has three entries and transparency gives two. Index 0 gets alpha 0, index 1 gets
  // 128, and index 2 has no entry, so it must come out 255.
  TFrame f =
      Decoded(Picture(3, 3, 1, {{0, 1, 2}}, {{"PLTE", palette}, {"tRNS", {0, 128}}}).Serialize());
  ASSERT_EQ(f.Channels, 4);
  EXPECT_EQ(PixelAt(f, 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(f, 1, 0)[3], 128);
  EXPECT_EQ(PixelAt(f, 2, 0)[3], 255);
  // Index 2's red is palette[6] = 70, so the colour still comes from the palette once alpha is
  // added.
  EXPECT_EQ(PixelAt(f, 2, 0)[0], 70);

  // Grey and RGB: the one colour of the key is transparent (16-bit key, high byte 0).
  f = Decoded(Picture(3, 0, 1, {{5, 6, 7}}, {{"tRNS", {0, 6}}}).Serialize());
  ASSERT_EQ(f.Channels, 4);
  EXPECT_EQ(PixelAt(f, 0, 0)[3], 255);
  EXPECT_EQ(PixelAt(f, 1, 0)[3], 0);
  // The key is (1, 2, 3). Pixel 0 matches it exactly. Pixel 1 differs only in blue (4), so it
  // stays opaque.
  f = Decoded(Picture(2, 2, 3, {{1, 2, 3, 1, 2, 4}}, {{"tRNS", {0, 1, 0, 2, 0, 3}}}).Serialize());
  EXPECT_EQ(PixelAt(f, 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(f, 1, 0)[3], 255);
  // {1, 6} is 0x0106 = 262, which no 8-bit sample can equal.
  f = Decoded(Picture(1, 0, 1, {{6}}, {{"tRNS", {1, 6}}}).Serialize());
  EXPECT_EQ(PixelAt(f, 0, 0)[3], 255) << "a key beyond 8 bits matches nothing";
}

TEST(PngReader, ReadsWhatTheWriterWritesAndFilesFromDisk) {
  TFrame frame;
  frame.Width = 5;
  frame.Height = 3;
  frame.Channels = 4;
  // Sixty distinct byte values, i * 7 wrapped to a byte, so any reordering of pixels or rows would
  // show.
  for (int i = 0; i < 5 * 3 * 4; ++i) frame.Pixels.push_back(std::uint8_t(i * 7));
  for (const int channels : {3, 4}) {
    TFrame source = frame;
    if (channels == 3) {
      source.Channels = 3;
      // The three-channel source keeps the first 45 bytes regrouped in threes rather than dropping
      // each alpha. The round trip only needs some valid pixels.
      source.Pixels.resize(5 * 3 * 3);
    }
    const TFrame back = Decoded(EncodePng(source));
    EXPECT_EQ(back.Channels, channels);
    // Pixel bytes are compared directly, so the writer and reader must agree on bottom-up row
    // order.
    EXPECT_EQ(back.Pixels, source.Pixels) << "rows stay bottom-up";
  }

  const auto dir = std::filesystem::temp_directory_path() / "tessane_png_reader_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "frame.png").string();
  ASSERT_TRUE(WriteFrameFile(path, frame));
  TFrame read;
  std::string error;
  ASSERT_TRUE(ReadPngFile(path, read, &error)) << error;
  EXPECT_EQ(read.Pixels, frame.Pixels);
  EXPECT_FALSE(ReadPngFile((dir / "missing.png").string(), read, &error));
  // A failed open must name the file in its message.
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(PngReader, RefusesMalformedAndUnsupportedFilesSayingWhy) {
  // A 4 × 6 RGB picture. Its chunks are header 0, image data 1 and 2, end 3, which the edits below
  // index into.
  const auto good = [] { return Picture(4, 2, 3, Samples(4, 3, 6)); };
  const auto palette = [] {
    // A 2 × 2 palette picture. Its chunks are header 0, palette 1, image data 2 and 3, end 4.
    return Picture(2, 3, 1, {{0, 1}, {1, 0}}, {{"PLTE", {1, 2, 3, 4, 5, 6}}});
  };
  const auto deflated = [](const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    return packed;
  };
  // A 2 x 2 RGB picture whose image data is the given filtered rows.
  const auto withData = [&](const Bytes& raw) {
    PngFile f;
    f.Chunks = {{"IHDR", Header(2, 2, 2)}, {"IDAT", deflated(raw)}, {"IEND", {}}};
    return f.Serialize();
  };
  const Bytes row = {0, 1, 2, 3, 4, 5, 6};

  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;
  };
  // `f` is taken by value and serialized after the change, so lengths and CRCs are recomputed.
  // Each case then fails only for the edit it makes.
  auto edit = [](PngFile f, const std::function<void(PngFile&)>& change) {
    change(f);
    return f.Serialize();
  };
  auto flipByte = [](Bytes b, std::size_t at) {
    // Flips the lowest bit without touching the CRC. Offset 8 + 8 + 3 skips the signature and the
    // header's length and type, landing on the fourth header data byte, so the header CRC no
    // longer matches.
    b[at] ^= 0x01;
    return b;
  };
  const Bytes goodBytes = good().Serialize();
  // Cut points count from the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, its
  // data and a 4-byte CRC, so the end chunk is the last 12 bytes. Cutting 20 drops it plus the
  // last image chunk's CRC and four data bytes, leaving that chunk's length longer than the bytes
  // that remain.
  const std::vector<Case> cases = {
      {"empty", {}, "signature"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "signature"},
      {"signature only", Bytes(goodBytes.begin(), goodBytes.begin() + 8), "ends before"},
      {"cut in the header", Bytes(goodBytes.begin(), goodBytes.begin() + 18), "ends inside"},
      {"cut in the header data", Bytes(goodBytes.begin(), goodBytes.begin() + 24),
       "longer than the rest"},
      {"cut in the data", Bytes(goodBytes.begin(), goodBytes.end() - 20), "longer than the rest"},
      {"no end chunk", Bytes(goodBytes.begin(), goodBytes.end() - 12), "ends before"},
      {"header CRC", flipByte(goodBytes, 8 + 8 + 3), "CRC"},
      {"length past 2^31",
       [&] {
         Bytes b = goodBytes;
         // Byte 8 is the high byte of the header's length, so the length becomes 0x8000000D.
         b[8] = 0x80;
         return b;
       }(),
       "2^31"},
      {"chunk type not letters", edit(good(), [](PngFile& f) { f.Chunks[1].Type = "ID1T"; }),
       "four letters"},
      {"header not first", edit(good(), [](PngFile& f) { std::swap(f.Chunks[0], f.Chunks[1]); }),
       "not the header"},
      {"header too short", edit(good(), [](PngFile& f) { f.Chunks[0].Data.pop_back(); }),
       "13 bytes"},
      {"second header",
       edit(good(), [](PngFile& f) { f.Chunks.insert(f.Chunks.begin() + 1, f.Chunks[0]); }),
       "second header"},
      {"width 0", edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(0, 6, 2); }),
       "without pixels"},
      {"too wide",
       edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(kMaxPictureSide + 1, 1, 2); }),
       "larger than"},
      {"too many pixels",
       edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(16384, 16384, 2); }), "larger than"},
      {"colour type 5", edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(4, 6, 5); }),
       "unknown colour type 5"},
      {"grey of 3 bits", edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(4, 6, 0, 3); }),
       "invalid"},
      {"RGB of 16 bits", edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(4, 6, 2, 16); }),
       "16 bits a sample is not supported"},
      {"palette of 4 bits",
       edit(palette(), [](PngFile& f) { f.Chunks[0].Data = Header(2, 2, 3, 4); }),
       "4 bits a sample is not supported"},
      {"interlaced", edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(4, 6, 2, 8, 1); }),
       "interlaced PNG is not supported"},
      {"interlace method 2",
       edit(good(), [](PngFile& f) { f.Chunks[0].Data = Header(4, 6, 2, 8, 2); }),
       "unknown interlace"},
      {"compression method 1", edit(good(), [](PngFile& f) { f.Chunks[0].Data[10] = 1; }),
       "compression method"},
      {"filter method 1", edit(good(), [](PngFile& f) { f.Chunks[0].Data[11] = 1; }),
       "filter method"},
      {"unknown critical chunk",
       edit(good(),
            [](PngFile& f) {
              // An upper-case first letter marks a chunk as critical in PNG, so an unknown one
              // cannot be skipped.
              f.Chunks.insert(f.Chunks.begin() + 1, {"ABCD", {}});
            }),
       "unknown critical chunk ABCD"},
      {"image data interrupted",
       edit(good(),
            [](PngFile& f) {
              // Inserted at index 2, between the two image chunks. The image data is then split by
              // an ancillary chunk.
              f.Chunks.insert(f.Chunks.begin() + 2, {"tEXt", {'a', 0}});
            }),
       "not consecutive"},
      {"no image data",
       edit(good(), [](PngFile& f) { f.Chunks.erase(f.Chunks.begin() + 1, f.Chunks.begin() + 3); }),
       "no image data"},
      {"end chunk with data", edit(good(), [](PngFile& f) { f.Chunks.back().Data = {0}; }),
       "not empty"},
      {"palette picture without palette",
       edit(palette(), [](PngFile& f) { f.Chunks.erase(f.Chunks.begin() + 1); }),
       "without a palette"},
      {"palette after the data",
       edit(palette(), [](PngFile& f) { std::swap(f.Chunks[1], f.Chunks[2]); }),
       "without a palette"},
      {"palette after the data of an RGB picture",
       edit(good(),
            [](PngFile& f) {
              // Inserted before the end chunk, so it comes after both image chunks.
              f.Chunks.insert(f.Chunks.end() - 1, {"PLTE", {1, 2, 3}});
            }),
       "follows the image data"},
      {"second palette",
       edit(palette(), [](PngFile& f) { f.Chunks.insert(f.Chunks.begin() + 1, f.Chunks[1]); }),
       "second palette"},
      {"palette of 4 bytes",
       edit(palette(),
            [](PngFile& f) {
              // Four bytes is not a whole number of three-byte entries.
              f.Chunks[1].Data = {1, 2, 3, 4};
            }),
       "palette of 4"},
      {"palette of 257 entries",
       edit(palette(), [](PngFile& f) { f.Chunks[1].Data.assign(257 * 3, 7); }), "palette of 771"},
      {"palette in a grey picture",
       edit(Picture(2, 0, 1, {{1, 2}}),
            [](PngFile& f) {
              // Colour type 0 is grey, and grey pictures are refused with a palette.
              f.Chunks.insert(f.Chunks.begin() + 1, {"PLTE", {1, 2, 3}});
            }),
       "grey picture with a palette"},
      {"palette index past the palette",
       edit(palette(),
            [](PngFile& f) {
              // A one-entry palette, while the picture uses indices 0 and 1.
              f.Chunks[1].Data = {1, 2, 3};
            }),
       "palette index 1"},
      {"more transparency than palette",
       edit(palette(),
            [](PngFile& f) {
              // The palette has two entries, but three transparency bytes are given.
              f.Chunks.insert(f.Chunks.begin() + 2, {"tRNS", {1, 2, 3}});
            }),
       "more transparency entries"},
      {"transparency before the palette",
       edit(palette(),
            [](PngFile& f) {
              // At index 1, ahead of the palette at what becomes index 2.
              f.Chunks.insert(f.Chunks.begin() + 1, {"tRNS", {1}});
            }),
       "before the palette"},
      {"transparency with alpha",
       edit(Picture(1, 6, 4, {{1, 2, 3, 4}}),
            [](PngFile& f) {
              // Colour type 6 already carries alpha.
              f.Chunks.insert(f.Chunks.begin() + 1, {"tRNS", {0, 1, 0, 2, 0, 3}});
            }),
       "alpha channel"},
      {"grey key of 1 byte",
       edit(Picture(2, 0, 1, {{1, 2}}),
            [](PngFile& f) {
              // A grey key must be one 16-bit value.
              f.Chunks.insert(f.Chunks.begin() + 1, {"tRNS", {1}});
            }),
       "not 2 bytes"},
      {"second transparency chunk",
       edit(Picture(2, 0, 1, {{1, 2}}, {{"tRNS", {0, 1}}}),
            [](PngFile& f) { f.Chunks.insert(f.Chunks.begin() + 1, f.Chunks[1]); }),
       "second transparency"},
      {"filter type 5", withData([&] {
         // The first row carries filter type 5 and the second is a valid copy of `row`. The data
         // length is right, so only the filter is at fault.
         Bytes r = row;
         r[0] = 5;
         r.insert(r.end(), row.begin(), row.end());
         return r;
       }()),
       "unknown filter type 5 on row 0"},
      {"a row short", withData(row), "fewer rows"},
      {"a byte too many", withData([&] {
         Bytes r = row;
         // Two full rows plus one byte.
         r.insert(r.end(), row.begin(), row.end());
         r.push_back(0);
         return r;
       }()),
       "more than the picture"},
      {"data not compressed",
       edit(good(), [](PngFile& f) { f.Chunks[1].Data = {1, 2, 3, 4, 5, 6}; }), "damaged"},
      {"compressed data cut short",
       edit(good(), [](PngFile& f) { f.Chunks.erase(f.Chunks.begin() + 2); }), "ends early"},
  };
  // Every case starts from a 1 × 1 frame holding {9, 9, 9}. A refusal must leave it untouched, and
  // the message must contain `says`.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFrame frame;
    frame.Width = 1;
    frame.Height = 1;
    frame.Pixels = {9, 9, 9};
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, frame, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(frame.Pixels, Bytes({9, 9, 9})) << "the frame was changed";
  }
  // Unknown ancillary chunks are skipped, and bytes after the end chunk are not read.
  Bytes extra = edit(good(), [](PngFile& f) {
    // The lower-case first letter makes this chunk ancillary, so it is skipped. So is "zzZz"
    // before the end chunk.
    f.Chunks.insert(f.Chunks.begin() + 1, {"gAMA", {0, 0, 177, 143}});
    f.Chunks.insert(f.Chunks.end() - 1, {"zzZz", {1, 2}});
  });
  // Bytes after the end chunk. The pixels must match `goodBytes`, which has the same samples
  // because Samples is fixed.
  extra.insert(extra.end(), {1, 2, 3});
  EXPECT_EQ(Decoded(extra).Pixels, Decoded(goodBytes).Pixels);
}

}  // namespace
}  // namespace tessane
