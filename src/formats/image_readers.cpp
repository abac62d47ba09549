/*
 * Decodes PNG files into frames of 8-bit samples. A decoder walks the chunks in file order,
 * checking each one's length, letters and CRC; it reads the header, palette and transparency
 * chunks and feeds the image data chunks to an inflater that stops once its output passes the size
 * the header implies. After the end chunk the rows are unfiltered in place and converted to RGB or
 * RGBA, bottom-up. The first problem is reported as text; DecodePng prefixes it with the format,
 * ReadPngFile with the path.
 */
#include "formats/image_readers.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "platform/files.h"

namespace tessane {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length may not exceed 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

enum PngColourType : std::uint8_t {
  pcGrey = 0,
  pcRgb = 2,
  pcPalette = 3,
  pcGreyAlpha = 4,
  pcRgba = 6,
};

// Big-endian, the order of all PNG integers: 00 00 01 02 gives 258.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The picture's header chunk, checked.
struct TPngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t ColourType = 0;
  std::size_t Channels = 0;  // samples a pixel in the image data
};

// One chunk as it lies in the file: its type and data.
struct TPngChunk {
  std::string Type;
  std::span<const std::uint8_t> Data;
};

// Inflates the concatenated data of the image chunks into at most `expected` + 1 bytes, so that a
// stream holding more than the picture is noticed without inflating all of it. The buffer grows
// with the data actually inflated, never to a size the header merely claims.
class TImageDataInflater {
 public:
  // `expected` is the unfiltered size, filter bytes included. A failed inflateInit is only
  // remembered here; it turns the first Add into an error.
  explicit TImageDataInflater(std::size_t expected) : expected_(expected) {
    ready_ = inflateInit(&stream_) == Z_OK;
  }
  ~TImageDataInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  TImageDataInflater(const TImageDataInflater&) = delete;
  TImageDataInflater& operator=(const TImageDataInflater&) = delete;

  // Called once per image data chunk in file order, so a compressed stream may be split across
  // chunks at any byte; output is appended in steps of at most 64 KiB until the chunk's input is
  // used or the stream ends.
  bool Add(std::span<const std::uint8_t> data, std::string& error) {
    if (!ready_) {
      error = "the decompressor could not start";
      return false;
    }
    // Bytes after the end of the stream are left alone, as other readers do.
    if (ended_) return true;
    stream_.next_in = const_cast<Bytef*>(data.data());
    stream_.avail_in = uInt(data.size());
    while (stream_.avail_in > 0 && !ended_) {
      constexpr std::size_t kStep = 64 * 1024;
      // Since out_ never exceeds expected_ here, the room is at least 1 and at most one byte past
      // the expected size: with 124 expected and 100 out, 25 more fit, so a 125th byte reveals
      // excess data.
      const std::size_t room = std::min(kStep, expected_ + 1 - out_.size());
      const std::size_t before = out_.size();
      out_.resize(before + room);
      stream_.next_out = out_.data() + before;
      stream_.avail_out = uInt(room);
      const int result = inflate(&stream_, Z_NO_FLUSH);
      out_.resize(before + (room - stream_.avail_out));
      if (out_.size() > expected_) {
        error = "the image data holds more than the picture's rows";
        return false;
      }
      // Z_BUF_ERROR only means no progress was possible with this input and room; anything else
      // besides Z_OK counts as damage and carries zlib's message when it gives one.
      if (result == Z_STREAM_END) {
        ended_ = true;
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        error = std::string("the compressed image data is damaged (") +
                (stream_.msg != nullptr ? stream_.msg : "zlib error") + ")";
        return false;
      }
    }
    return true;
  }

  bool Ended() const { return ended_; }
  std::vector<std::uint8_t>& Data() { return out_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
  bool ended_ = false;
  std::size_t expected_;
  std::vector<std::uint8_t> out_;
};

// Keeps the reading position, header, palette and transparency as members that the chunk steps
// fill in and Unfilter and Convert then read.
class TPngDecoder {
 public:
  explicit TPngDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Decode(TFrame& frame, std::string& error) {
    if (bytes_.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes_.begin())) {
      error = "not a PNG file (no PNG signature)";
      return false;
    }
    pos_ = kPngSignature.size();
    TPngChunk chunk;
    if (!NextChunk(chunk, error)) return false;
    if (chunk.Type != "IHDR") {
      error = "the first chunk is " + chunk.Type + ", not the header IHDR";
      return false;
    }
    if (!ReadHeader(chunk.Data, error)) return false;
    // With 8-bit samples a pixel takes Channels bytes, and each inflated row is preceded by one
    // filter byte: a 10-pixel RGB picture 4 rows high expects (30 + 1) × 4 = 124 bytes.
    const std::size_t rowBytes = std::size_t(header_.Width) * header_.Channels;
    const std::size_t expected = (rowBytes + 1) * header_.Height;
    TImageDataInflater inflater(expected);

    // The image data chunks must form one run: BeforeData until the first IDAT, InData while they
    // follow each other, AfterData from the next other chunk on; PLTE and tRNS are refused outside
    // BeforeData.
    enum class Stage { BeforeData, InData, AfterData } stage = Stage::BeforeData;
    for (;;) {
      if (!NextChunk(chunk, error)) return false;
      const std::string& type = chunk.Type;
      if (type == "IDAT") {
        if (stage == Stage::AfterData) {
          error = "the image data chunks are not consecutive";
          return false;
        }
        if (header_.ColourType == pcPalette && palette_.empty()) {
          error = "a palette picture without a palette chunk";
          return false;
        }
        stage = Stage::InData;
        if (!inflater.Add(chunk.Data, error)) return false;
        continue;
      }
      if (stage == Stage::InData) stage = Stage::AfterData;
      if (type == "IEND") {
        if (!chunk.Data.empty()) {
          error = "the end chunk is not empty";
          return false;
        }
        break;
      }
      if (type == "IHDR") {
        error = "a second header chunk";
        return false;
      }
      if (type == "PLTE") {
        if (!ReadPalette(chunk.Data, stage != Stage::BeforeData, error)) return false;
      } else if (type == "tRNS") {
        if (!ReadTransparency(chunk.Data, stage != Stage::BeforeData, error)) return false;
      } else if ((type[0] & 0x20) == 0) {
        // Upper-case first letter: a chunk the picture cannot be shown without.
        error = "unknown critical chunk " + type;
        return false;
      }
      // Other ancillary chunks (gamma, text, time...) are skipped; their CRC was checked.
    }

    if (stage == Stage::BeforeData) {
      error = "no image data";
      return false;
    }
    // A stream that never reached its end counts as cut short even when the full number of bytes
    // came out.
    if (!inflater.Ended()) {
      error = "the compressed image data ends early";
      return false;
    }
    std::vector<std::uint8_t>& data = inflater.Data();
    // Excess output was already refused while inflating, so a mismatch here means too few rows.
    if (data.size() != expected) {
      error = "the image data holds fewer rows than the picture";
      return false;
    }
    if (!Unfilter(data, rowBytes, error)) return false;
    return Convert(data, rowBytes, frame, error);
  }

 private:
  // The chunk at the reading position, its length and CRC checked; moves past it.
  bool NextChunk(TPngChunk& chunk, std::string& error) {
    // Every chunk has 12 framing bytes (length, type, CRC), so fewer than 12 left cannot hold one;
    // none left means the end chunk never came.
    const std::size_t left = bytes_.size() - pos_;
    if (left < 12) {
      error = left == 0 ? "the file ends before its end chunk" : "the file ends inside a chunk";
      return false;
    }
    const std::uint8_t* at = bytes_.data() + pos_;
    const std::uint32_t length = Be32(at);
    if (length > kMaxChunkLength) {
      error = "a chunk length beyond 2^31 - 1";
      return false;
    }
    for (int i = 4; i < 8; ++i)
      if (!IsLetter(at[i])) {
        error = "a chunk type that is not four letters";
        return false;
      }
    chunk.Type.assign(reinterpret_cast<const char*>(at + 4), 4);
    // Compared with left - 12, which the check above keeps from underflowing, rather than adding
    // 12 to the length.
    if (std::size_t(length) > left - 12) {
      error = "chunk " + chunk.Type + " is longer than the rest of the file";
      return false;
    }
    const std::uint32_t stored = Be32(at + 8 + length);
    // The CRC covers the type and the data but not the length, hence the 4 extra bytes starting at
    // the type.
    const std::uint32_t computed = std::uint32_t(crc32(0L, at + 4, uInt(length) + 4));
    if (stored != computed) {
      error = "chunk " + chunk.Type + " fails its CRC check";
      return false;
    }
    chunk.Data = bytes_.subspan(pos_ + 8, length);
    pos_ += std::size_t(length) + 12;
    return true;
  }

  // Validates the 13-byte header in order: size, nonzero sides within the reader limits, colour
  // type, a depth legal for that type, then the 8-bit restriction, compression, filter and
  // interlace. Testing legality first gives a legal 16-bit picture a "not supported" message and
  // an illegal depth an "invalid" one.
  bool ReadHeader(std::span<const std::uint8_t> d, std::string& error) {
    if (d.size() != 13) {
      error = "the header chunk is not 13 bytes long";
      return false;
    }
    header_.Width = Be32(d.data());
    header_.Height = Be32(d.data() + 4);
    const std::uint8_t depth = d[8];
    header_.ColourType = d[9];
    if (header_.Width == 0 || header_.Height == 0) {
      error = "a picture without pixels (width or height 0)";
      return false;
    }
    // The pixel count is taken in 64 bits so the product cannot wrap.
    if (header_.Width > kMaxPictureSide || header_.Height > kMaxPictureSide ||
        std::uint64_t(header_.Width) * header_.Height > kMaxPicturePixels) {
      error = "a picture of " + std::to_string(header_.Width) + " x " +
              std::to_string(header_.Height) + " pixels is larger than the readers take";
      return false;
    }
    bool depthValid = false;
    switch (header_.ColourType) {
      case pcGrey:
        header_.Channels = 1;
        depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
      case pcPalette:
        header_.Channels = 1;
        depthValid = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
      case pcGreyAlpha:
        header_.Channels = 2;
        depthValid = depth == 8 || depth == 16;
        break;
      case pcRgb:
        header_.Channels = 3;
        depthValid = depth == 8 || depth == 16;
        break;
      case pcRgba:
        header_.Channels = 4;
        depthValid = depth == 8 || depth == 16;
        break;
      default:
        error = "unknown colour type " + std::to_string(header_.ColourType);
        return false;
    }
    if (!depthValid) {
      error = "bit depth " + std::to_string(depth) + " is invalid for colour type " +
              std::to_string(header_.ColourType);
      return false;
    }
    // With the depth fixed at 8, Channels is also the bytes a pixel, which Unfilter and Convert
    // rely on.
    if (depth != 8) {
      error = std::to_string(depth) + " bits a sample is not supported (8 only)";
      return false;
    }
    if (d[10] != 0) {
      error = "unknown compression method " + std::to_string(d[10]);
      return false;
    }
    if (d[11] != 0) {
      error = "unknown filter method " + std::to_string(d[11]);
      return false;
    }
    if (d[12] == 1) {
      error = "interlaced PNG is not supported";
      return false;
    }
    if (d[12] != 0) {
      error = "unknown interlace method " + std::to_string(d[12]);
      return false;
    }
    return true;
  }

  // A palette is accepted once, before the image data and before any tRNS, never in a grey
  // picture, with 1 to 256 entries of three bytes.
  bool ReadPalette(std::span<const std::uint8_t> d, bool afterData, std::string& error) {
    if (afterData) {
      error = "the palette follows the image data";
      return false;
    }
    if (!palette_.empty()) {
      error = "a second palette chunk";
      return false;
    }
    if (transparency_) {
      error = "the palette follows the transparency chunk";
      return false;
    }
    if (header_.ColourType == pcGrey || header_.ColourType == pcGreyAlpha) {
      error = "a grey picture with a palette chunk";
      return false;
    }
    if (d.empty() || d.size() % 3 != 0 || d.size() / 3 > 256) {
      error = "a palette of " + std::to_string(d.size()) + " bytes (1 to 256 entries of 3)";
      return false;
    }
    // A palette in an RGB picture only suggests colours; it is kept but not used.
    palette_.assign(d.begin(), d.end());
    return true;
  }

  // For a palette picture the chunk gives at most one alpha byte a palette entry, so the palette
  // must come first; grey takes one 2-byte sample, RGB three; types with their own alpha channel
  // refuse it.
  bool ReadTransparency(std::span<const std::uint8_t> d, bool afterData, std::string& error) {
    if (afterData) {
      error = "the transparency chunk follows the image data";
      return false;
    }
    if (transparency_) {
      error = "a second transparency chunk";
      return false;
    }
    switch (header_.ColourType) {
      case pcPalette:
        if (palette_.empty()) {
          error = "the transparency chunk comes before the palette";
          return false;
        }
        if (d.size() > palette_.size() / 3) {
          error = "more transparency entries than palette entries";
          return false;
        }
        break;
      case pcGrey:
        if (d.size() != 2) {
          error = "the transparency chunk of a grey picture is not 2 bytes long";
          return false;
        }
        break;
      case pcRgb:
        if (d.size() != 6) {
          error = "the transparency chunk of an RGB picture is not 6 bytes long";
          return false;
        }
        break;
      default:
        error = "a transparency chunk in a picture with an alpha channel";
        return false;
    }
    // Kept as raw bytes; Convert reads them per colour type, and their presence alone makes the
    // output RGBA.
    transparency_.emplace(d.begin(), d.end());
    return true;
  }

  // Undoes the per-row filters in place; the filter bytes stay where they are.
  bool Unfilter(std::vector<std::uint8_t>& data, std::size_t rowBytes, std::string& error) const {
    const std::size_t bpp = header_.Channels;
    // Points at the reconstructed row above; null for the first row, where every byte above counts
    // as 0.
    const std::uint8_t* previous = nullptr;
    for (std::uint32_t y = 0; y < header_.Height; ++y) {
      std::uint8_t* row = data.data() + std::size_t(y) * (rowBytes + 1);
      const std::uint8_t filter = row[0];
      std::uint8_t* px = row + 1;
      for (std::size_t i = 0; i < rowBytes; ++i) {
        // a is the byte one pixel to the left (bpp bytes back), b the byte above, c the byte
        // above-left; outside the picture each is 0.
        const int a = i >= bpp ? px[i - bpp] : 0;
        const int b = previous != nullptr ? previous[i] : 0;
        const int c = previous != nullptr && i >= bpp ? previous[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
          case 0:
            break;
          case 1:
            predicted = a;
            break;
          case 2:
            predicted = b;
            break;
          case 3:
            // Integer division floors the sum: a = 7, b = 10 give 8.
            predicted = (a + b) / 2;
            break;
          case 4: {
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Picks whichever of a, b, c is nearest to a + b - c, ties going to a, then b: a = 10,
            // b = 20, c = 15 give p = 15 and distances 5, 5, 0, so c.
            predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            break;
          }
          default:
            error =
                "unknown filter type " + std::to_string(filter) + " on row " + std::to_string(y);
            return false;
        }
        // The uint8_t cast wraps the sum modulo 256, as the filters work bytewise.
        px[i] = std::uint8_t(px[i] + predicted);
      }
      previous = px;
    }
    return true;
  }

  bool Convert(const std::vector<std::uint8_t>& data, std::size_t rowBytes, TFrame& frame,
               std::string& error) const {
    // Any tRNS chunk adds an alpha channel, even if no pixel matches its key.
    const bool alpha = header_.ColourType == pcGreyAlpha || header_.ColourType == pcRgba ||
                       transparency_.has_value();
    const std::size_t out = alpha ? 4 : 3;
    const std::size_t w = header_.Width, h = header_.Height;
    TFrame result;
    result.Width = int(w);
    result.Height = int(h);
    result.Channels = int(out);
    result.Pixels.resize(w * h * out);
    for (std::size_t y = 0; y < h; ++y) {
      const std::uint8_t* src = data.data() + y * (rowBytes + 1) + 1;
      // PNG rows run top to bottom and the frame's bottom-up: in a 4-row picture source row 0
      // lands in frame row 3.
      std::uint8_t* dst = result.Pixels.data() + (h - 1 - y) * w * out;
      for (std::size_t x = 0; x < w; ++x, dst += out) {
        std::uint8_t r = 0, g = 0, b = 0, a = 255;
        switch (header_.ColourType) {
          case pcGrey:
            r = g = b = src[x];
            // 8-bit grey: the key is a 16-bit sample whose high byte must be 0 to match.
            if (transparency_ && (*transparency_)[0] == 0 && (*transparency_)[1] == r) a = 0;
            break;
          case pcGreyAlpha:
            r = g = b = src[x * 2];
            a = src[x * 2 + 1];
            break;
          case pcRgb:
            r = src[x * 3];
            g = src[x * 3 + 1];
            b = src[x * 3 + 2];
            if (transparency_) {
              const std::vector<std::uint8_t>& t = *transparency_;
              // The key is three 16-bit samples; an 8-bit pixel matches only when each high byte
              // is 0 and each low byte equals its sample.
              if (t[0] == 0 && t[1] == r && t[2] == 0 && t[3] == g && t[4] == 0 && t[5] == b) a = 0;
            }
            break;
          case pcRgba:
            r = src[x * 4];
            g = src[x * 4 + 1];
            b = src[x * 4 + 2];
            a = src[x * 4 + 3];
            break;
          case pcPalette: {
            const std::size_t index = src[x];
            // Indices are only checked here, per pixel; one past the palette fails the whole
            // decode.
            if (index >= palette_.size() / 3) {
              error = "palette index " + std::to_string(index) + " beyond the palette's " +
                      std::to_string(palette_.size() / 3) + " entries";
              return false;
            }
            r = palette_[index * 3];
            g = palette_[index * 3 + 1];
            b = palette_[index * 3 + 2];
            // Entries beyond the tRNS length stay opaque at 255.
            if (transparency_ && index < transparency_->size()) a = (*transparency_)[index];
            break;
          }
          default:
            break;
        }
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        if (out == 4) dst[3] = a;
      }
    }
    // Assigned only after every pixel converted, so a failure leaves the caller's frame untouched.
    frame = std::move(result);
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  TPngHeader header_;
  std::vector<std::uint8_t> palette_;  // 3 bytes an entry
  std::optional<std::vector<std::uint8_t>> transparency_;
};

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, TFrame& frame, std::string* error) {
  std::string problem;
  TPngDecoder decoder(bytes);
  if (decoder.Decode(frame, problem)) return true;
  if (error != nullptr) *error = "PNG: " + problem;
  return false;
}

bool ReadPngFile(const std::string& path, TFrame& frame, std::string* error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) {
    if (error != nullptr) *error = "cannot read " + path;
    return false;
  }
  if (!DecodePng(*bytes, frame, error)) {
    // The decoder's message already in *error gets the path in front, giving "path: PNG: ...".
    if (error != nullptr) *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace tessane
