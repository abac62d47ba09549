#include "platform/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace tessane {
namespace {

// One iconv descriptor per direction and thread (a descriptor carries conversion state and must
// not be shared between threads). Null when the C library has no GBK converter.
class Converter {
 public:
  // Opens the first of the given encoding pairs that the C library knows.
  Converter(std::initializer_list<std::pair<const char*, const char*>> toFrom) {
    for (const auto& [to, from] : toFrom) {
      cd_ = iconv_open(to, from);
      if (cd_ != reinterpret_cast<iconv_t>(-1)) return;
    }
    cd_ = nullptr;
  }
  ~Converter() {
    if (cd_ != nullptr) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Available() const { return cd_ != nullptr; }

  // Converts [in, in + size) as far as it goes, appending to out. Returns 0 when everything was
  // converted, otherwise the errno of the stop (EILSEQ, EINVAL) with *consumed the bytes read.
  int Convert(const char* in, std::size_t size, std::string& out, std::size_t* consumed) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = size;
    int result = 0;
    while (left > 0) {
      std::array<char, 256> buffer;
      char* dst = buffer.data();
      std::size_t room = buffer.size();
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        result = errno;
        break;
      }
    }
    if (result == 0) {
      // Flush any shift state (none for these encodings, but iconv asks for it).
      std::array<char, 16> buffer;
      char* dst = buffer.data();
      std::size_t room = buffer.size();
      iconv(cd_, nullptr, nullptr, &dst, &room);
      out.append(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
    }
    *consumed = size - left;
    return result;
  }

 private:
  iconv_t cd_ = nullptr;
};

Converter& ToGbk() {
  static thread_local Converter converter({{"CP936", "UTF-8"}, {"GBK", "UTF-8"}});
  return converter;
}

Converter& FromGbk() {
  static thread_local Converter converter({{"UTF-8", "CP936"}, {"UTF-8", "GBK"}});
  return converter;
}

// Length of the well-formed UTF-8 sequence at the start of s (1 to 4), or 0 when s does not
// start with one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
// *codePoint receives the decoded character.
std::size_t Utf8SequenceLength(std::string_view s, std::uint32_t* codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(0);
  if (b0 < 0x80) {
    *codePoint = b0;
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  std::uint32_t cp = b0 & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(i) & 0x3Fu);
  *codePoint = cp;
  return length;
}

// The GBK bytes of one well-formed UTF-8 character, appended to out; false when GBK lacks it.
bool EncodeOne(std::string_view character, std::string& out) {
  Converter& converter = ToGbk();
  if (!converter.Available()) return false;
  std::size_t consumed = 0;
  const std::size_t before = out.size();
  if (converter.Convert(character.data(), character.size(), out, &consumed) != 0) {
    out.resize(before);
    return false;
  }
  return true;
}

// Number of GBK bytes of one character (the replacement '?' counts 1).
std::size_t GbkLengthOfCharacter(std::string_view character, std::uint32_t codePoint) {
  if (codePoint < 0x80) return 1;
  // The unified CJK ideographs of the basic block are all in GBK as two bytes.
  if (codePoint >= 0x4E00 && codePoint <= 0x9FA5 && ToGbk().Available()) return 2;
  std::string bytes;
  return EncodeOne(character, bytes) ? bytes.size() : 1;
}

// Walks utf8 character by character; writes the GBK form into out. Returns false at the first
// character that has none when replace is false.
bool EncodeGbk(std::string_view utf8, std::string& out, bool replace) {
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8SequenceLength(utf8, &cp);
    if (length == 0) {
      if (!replace) return false;
      out.push_back('?');
      utf8.remove_prefix(1);
      continue;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (!EncodeOne(utf8.substr(0, length), out)) {
      if (!replace) return false;
      out.push_back('?');
    }
    utf8.remove_prefix(length);
  }
  return true;
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  std::string out;
  if (!EncodeGbk(utf8, out, false)) return std::nullopt;
  return out;
}

std::string Utf8ToGbkReplacing(std::string_view utf8) {
  std::string out;
  EncodeGbk(utf8, out, true);
  return out;
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  Converter& converter = FromGbk();
  if (!converter.Available()) {
    for (const char c : gbk)
      if (static_cast<std::uint8_t>(c) >= 0x80) return std::nullopt;
    return std::string(gbk);
  }
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::size_t consumed = 0;
  if (converter.Convert(gbk.data(), gbk.size(), out, &consumed) != 0) return std::nullopt;
  return out;
}

std::string GbkToUtf8Replacing(std::string_view gbk) {
  Converter& converter = FromGbk();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  while (!gbk.empty()) {
    std::size_t consumed = 0;
    const int error =
        converter.Available() ? converter.Convert(gbk.data(), gbk.size(), out, &consumed) : EILSEQ;
    if (error == 0) break;
    gbk.remove_prefix(consumed);
    if (gbk.empty()) break;
    // Without a converter ASCII still passes through one byte at a time.
    const char c = gbk.front();
    out.push_back(static_cast<std::uint8_t>(c) < 0x80 ? c : '?');
    gbk.remove_prefix(1);
  }
  return out;
}

std::size_t GbkByteLength(std::string_view utf8) {
  std::size_t total = 0;
  while (!utf8.empty()) {
    std::uint32_t cp = 0;
    const std::size_t length = Utf8SequenceLength(utf8, &cp);
    if (length == 0) {
      ++total;
      utf8.remove_prefix(1);
      continue;
    }
    total += GbkLengthOfCharacter(utf8.substr(0, length), cp);
    utf8.remove_prefix(length);
  }
  return total;
}

std::string TruncateToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
  std::size_t used = 0;
  std::size_t keep = 0;
  while (keep < utf8.size()) {
    const std::string_view rest = utf8.substr(keep);
    std::uint32_t cp = 0;
    std::size_t length = Utf8SequenceLength(rest, &cp);
    const std::size_t cost = length == 0 ? 1 : GbkLengthOfCharacter(rest.substr(0, length), cp);
    if (length == 0) length = 1;
    if (used + cost > maxBytes) break;
    used += cost;
    keep += length;
  }
  return std::string(utf8.substr(0, keep));
}

}  // namespace tessane
