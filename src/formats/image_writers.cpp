/*
 * Encodes a frame as BMP or PNG bytes and writes them to a file whose type is chosen by its
 * extension. WriteFrameFile lower-cases the extension, picks EncodeBmp or EncodePng, and passes
 * the bytes to WriteFileAtomically. Both encoders return no bytes for a frame that fails Valid().
 * BMP uses the little-endian helpers; PNG uses big-endian lengths, zlib's crc32 per chunk and
 * compress2 for the pixel data.
 */
#include "formats/image_writers.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "formats/lit_document.h"

namespace tessane {

namespace {

// Little-endian, low byte first. Put32 writes the low half, then the high half, so 0x12345678
// becomes 78 56 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void PngChunk(std::vector<std::uint8_t>& out, const char type[4],
              std::span<const std::uint8_t> data) {
  Put32BE(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and data but not the length, so it starts at `start`, just after
  // the length was written.
  const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
  Put32BE(out, std::uint32_t(crc));
}

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash is in a directory name, so there is no extension: "out.d/frame"
  // has its dot at 3 and its slash at 5, giving "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const TFrame& frame) {
  if (!frame.Valid()) return {};
  // Each BMP row is padded up to a multiple of 4 bytes: a width of 5 needs 15 bytes, which rounds
  // up to 16.
  const std::uint32_t rowBytes = (std::uint32_t(frame.Width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * std::uint32_t(frame.Height);
  std::vector<std::uint8_t> out;
  out.reserve(54 + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageBytes);  // file size
  Put32(out, 0);                // reserved
  Put32(out, 54);               // offset of the pixels
  Put32(out, 40);               // BITMAPINFOHEADER
  Put32(out, std::uint32_t(frame.Width));
  Put32(out, std::uint32_t(frame.Height));  // positive: rows bottom-up, as OpenGL reads them
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = 0; y < frame.Height; ++y) {
    const std::uint8_t* row =
        frame.Pixels.data() + std::size_t(y) * std::size_t(frame.Width) * frame.Channels;
    for (int x = 0; x < frame.Width; ++x) {
      // BMP stores pixels as blue, green, red. Stepping by Channels skips the alpha byte of an
      // RGBA frame.
      const std::uint8_t* p = row + std::size_t(x) * frame.Channels;
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
    for (std::uint32_t pad = std::uint32_t(frame.Width) * 3; pad < rowBytes; ++pad)
      out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> EncodePng(const TFrame& frame) {
  if (!frame.Valid()) return {};
  // Filter byte 0 before every row; PNG rows run top-down.
  const std::size_t rowBytes = std::size_t(frame.Width) * frame.Channels;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * std::size_t(frame.Height));
  // Reads the frame's bottom-up rows from the last to the first, so the PNG gets them top to
  // bottom.
  for (int y = frame.Height - 1; y >= 0; --y) {
    raw.push_back(0);
    const std::uint8_t* row = frame.Pixels.data() + std::size_t(y) * rowBytes;
    raw.insert(raw.end(), row, row + rowBytes);
  }
  // compressBound gives the worst-case output size. compress2 then overwrites packedSize with the
  // real length, which the resize keeps.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32BE(header, std::uint32_t(frame.Width));
  Put32BE(header, std::uint32_t(frame.Height));
  header.push_back(8);                            // bits per channel
  // The last three header bytes are the compression method, filter method and interlace flag. All
  // are 0: deflate, adaptive filters, not interlaced.
  header.push_back(frame.Channels == 4 ? 6 : 2);  // RGBA or RGB
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

bool WriteFrameFile(const std::string& path, const TFrame& frame, std::string* error) {
  const std::string ext = LowerExtension(path);
  std::vector<std::uint8_t> bytes;
  if (ext == ".bmp") {
    bytes = EncodeBmp(frame);
  } else if (ext == ".png") {
    bytes = EncodePng(frame);
  } else {
    if (error != nullptr) *error = "unknown picture type (use .bmp or .png)";
    return false;
  }
  // Both encoders return empty only for an invalid frame or a failed compression, so both cases
  // get this message.
  if (bytes.empty()) {
    if (error != nullptr) *error = "empty or invalid frame";
    return false;
  }
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace tessane
