// Text helpers shared by the project file's reader and writer.
#pragma once

#include <string_view>

namespace tessane::lit_detail {

inline bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace tessane::lit_detail
