// The PNG reader on arbitrary bytes: reading never crashes, a refusal always says why, and a
// picture it accepts is a valid frame that the PNG writer writes back into a file that reads again
// to the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/image_readers.h"
#include "formats/image_writers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessane;
  TFrame frame;
  std::string error;
  if (!DecodePng(std::span<const std::uint8_t>(data, size), frame, &error)) {
    if (error.empty() || frame.Width != 0 || !frame.Pixels.empty()) __builtin_trap();
    return 0;
  }
  if (!frame.Valid()) __builtin_trap();
  const std::vector<std::uint8_t> written = EncodePng(frame);
  TFrame again;
  if (!DecodePng(written, again, &error)) __builtin_trap();
  if (again.Width != frame.Width || again.Height != frame.Height ||
      again.Channels != frame.Channels || again.Pixels != frame.Pixels)
    __builtin_trap();
  return 0;
}
