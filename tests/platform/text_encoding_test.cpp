#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tessane {
namespace {

// UTF-8 of one code point, for building test texts.
std::string Utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

const std::string kEmoji = Utf8(0x1F600);  // not in GBK
const std::string kEuro = Utf8(0x20AC);    // one byte (0x80) in the Chinese Windows code page

TEST(TextEncoding, ConvertsChineseBothWays) {
  const std::string utf8 = "是否 a1 中文.lit";
  const std::optional<std::string> gbk = Utf8ToGbk(utf8);
  ASSERT_TRUE(gbk.has_value());
  EXPECT_EQ(*gbk, "\xCA\xC7\xB7\xF1 a1 \xD6\xD0\xCE\xC4.lit");
  EXPECT_EQ(GbkToUtf8(*gbk), utf8);
  EXPECT_EQ(Utf8ToGbk(kEuro), std::string("\x80"));
  EXPECT_EQ(Utf8ToGbk(""), std::string());
}

TEST(TextEncoding, StrictConversionReportsWhatItCannotConvert) {
  EXPECT_FALSE(Utf8ToGbk("a" + kEmoji + "b").has_value());
  EXPECT_FALSE(Utf8ToGbk("a\xFF").has_value());        // invalid UTF-8
  EXPECT_FALSE(Utf8ToGbk("\xE4\xB8").has_value());     // cut inside a character
  EXPECT_FALSE(Utf8ToGbk("\xC0\xAF").has_value());     // overlong '/'
  EXPECT_FALSE(GbkToUtf8("\xD6").has_value());         // lead byte without its trail
  EXPECT_FALSE(GbkToUtf8("a\xFF\xFF").has_value());    // no such GBK character
}

TEST(TextEncoding, ReplacingConversionWritesQuestionMarks) {
  EXPECT_EQ(Utf8ToGbkReplacing("a" + kEmoji + "中\xFF"), "a?\xD6\xD0?");
  EXPECT_EQ(GbkToUtf8Replacing("x\xD6\xD0\xFF\xFFy\xD6"), "x中??y?");
}

struct LengthCase {
  std::string text;
  std::size_t bytes;
};

TEST(TextEncoding, GbkByteLengthMatchesWhatTheReplacingConversionWrites) {
  const LengthCase cases[] = {
      {"", 0},          {"abc", 3},          {"中文", 4},       {"a中b", 4},
      {kEmoji, 1},      {kEuro, 1},          {Utf8(0xE9), 2},  // é is a pinyin letter in GBK
      {"\xFF", 1},      {"a\xE4\xB8", 3},    {"门窗" + kEmoji, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GbkByteLength(c.text), c.bytes);
    EXPECT_EQ(Utf8ToGbkReplacing(c.text).size(), c.bytes);
  }
}

// The lengths take a shortcut for the basic block of unified ideographs; every one of them must
// really be two GBK bytes.
TEST(TextEncoding, EveryBasicIdeographIsTwoGbkBytes) {
  for (std::uint32_t cp = 0x4E00; cp <= 0x9FA5; ++cp) {
    const std::optional<std::string> gbk = Utf8ToGbk(Utf8(cp));
    ASSERT_TRUE(gbk.has_value()) << std::hex << cp;
    ASSERT_EQ(gbk->size(), 2u) << std::hex << cp;
  }
}

struct TruncateCase {
  std::string text;
  std::size_t maxBytes;
  std::string expected;
};

TEST(TextEncoding, TruncatesOnCharacterBoundaries) {
  const TruncateCase cases[] = {
      {"一二三四五六", 10, "一二三四五"},  // caption limit
      {"一二三四五", 10, "一二三四五"},
      {"门窗洞口名", 7, "门窗洞"},  // name limit: the fourth character would straddle byte 7
      {"ab中", 3, "ab"},
      {"ab中", 4, "ab中"},
      {"abcdefghijk", 7, "abcdefg"},
      {"中", 0, ""},
      {"", 5, ""},
      {kEmoji + kEmoji + "a", 2, kEmoji + kEmoji},  // a character GBK lacks counts as '?'
      {kEuro + "中", 2, kEuro},
      {"a\xFF" "b", 2, "a\xFF"},  // an invalid byte is one unit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.maxBytes));
    const std::string cut = TruncateToGbkBytes(c.text, c.maxBytes);
    EXPECT_EQ(cut, c.expected);
    EXPECT_LE(GbkByteLength(cut), c.maxBytes);
  }
}

}  // namespace
}  // namespace tessane
