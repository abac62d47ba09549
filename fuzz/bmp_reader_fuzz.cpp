// The bitmap reader (project previews) on arbitrary bytes: reading never crashes, a refusal always
// says why and leaves the frame alone, and a picture it accepts is a valid RGB frame that scales
// to a thumbnail.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/bmp_reader.h"
#include "formats/project_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessane;
  TFrame frame;
  std::string error;
  if (!DecodeBmp(std::span<const std::uint8_t>(data, size), frame, &error)) {
    if (error.empty() || frame.Width != 0 || !frame.Pixels.empty()) __builtin_trap();
    return 0;
  }
  if (!frame.Valid() || frame.Channels != 3) __builtin_trap();
  if (!ScaleFrame(frame, 16).Valid()) __builtin_trap();
  return 0;
}
