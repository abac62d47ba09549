// The PNG reader on arbitrary bytes: reading never crashes, a refusal always says why and leaves
// the frame alone, and a picture it accepts is a valid frame that the PNG writer writes back into
// a file that reads again to the same pixels. Each input is also read with the CRCs of its chunks
// made right, so that mutated inputs reach the checks behind the CRC check.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/image_readers.h"
#include "formats/image_writers.h"

namespace {

using namespace tessane;

void ReadOnce(std::span<const std::uint8_t> bytes) {
  TFrame frame;
  std::string error;
  if (!DecodePng(bytes, frame, &error)) {
    if (error.empty() || frame.Width != 0 || !frame.Pixels.empty()) __builtin_trap();
    return;
  }
  if (!frame.Valid()) __builtin_trap();
  const std::vector<std::uint8_t> written = EncodePng(frame);
  TFrame again;
  if (!DecodePng(written, again, &error)) __builtin_trap();
  if (again.Width != frame.Width || again.Height != frame.Height ||
      again.Channels != frame.Channels || again.Pixels != frame.Pixels)
    __builtin_trap();
}

// The bytes with the CRC of every whole chunk after the signature computed anew.
std::vector<std::uint8_t> WithRightCrcs(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  std::size_t pos = 8;
  while (pos + 12 <= out.size()) {
    const std::uint32_t length = std::uint32_t(out[pos]) << 24 | std::uint32_t(out[pos + 1]) << 16 |
                                 std::uint32_t(out[pos + 2]) << 8 | out[pos + 3];
    if (length > out.size() - pos - 12) break;
    const std::uint32_t crc = std::uint32_t(crc32(0, out.data() + pos + 4, uInt(length) + 4));
    for (int i = 0; i < 4; ++i)
      out[pos + 8 + length + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    pos += std::size_t(length) + 12;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  ReadOnce(bytes);
  ReadOnce(WithRightCrcs(bytes));
  return 0;
}
