// Text in memory is UTF-8; files of the original program hold the Chinese Windows code page
// (GBK / CP936). These helpers convert at the file boundary and measure texts whose limits are
// given in GBK bytes (object names: 7 bytes, option captions: 10 bytes).
//
// Characters that GBK cannot represent count as one byte everywhere in this file: the replacing
// conversion writes them as '?', so a length measured here is the length that will be written.
// A byte that is not part of valid UTF-8 counts as one such character as well.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessane {

// Strict conversions: none when the input holds a byte sequence that is not valid in the source
// encoding or a character that the target encoding lacks.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);
std::optional<std::string> GbkToUtf8(std::string_view gbk);

// Lossy conversions that never fail: each character GBK lacks and each invalid UTF-8 byte becomes
// '?' (Utf8ToGbkReplacing); each invalid or incomplete GBK sequence becomes '?' (GbkToUtf8Replacing).
std::string Utf8ToGbkReplacing(std::string_view utf8);
std::string GbkToUtf8Replacing(std::string_view gbk);

// Number of bytes that Utf8ToGbkReplacing(utf8) produces.
std::size_t GbkByteLength(std::string_view utf8);

// The longest leading part of utf8 whose GBK length is at most maxBytes. The cut falls between
// two characters, never inside one: a Chinese character (two GBK bytes) that would straddle the
// limit is dropped whole. Invalid UTF-8 bytes are kept as they are and count one byte each.
std::string TruncateToGbkBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace tessane
