/*
 * Checks the option items of the property bar, each of which pairs a kind and a caption with
 * either an inline value or a pointer to storage the caller owns. FormatValueItem turns an item
 * into its field text, ParseValueItem turns typed text into a TOptionInput, and StoreOptionInput
 * writes that input back through the item, so the cases cover the whole path from display to parse
 * to store. Lengths are shown as the stored value times 1000, and numbers round half to even.
 * Wrong value types, null references, unknown kinds and non-finite numbers must give empty or
 * fixed text.
 */
#include "options/option_item.h"

#include <gtest/gtest.h>

#include "geometry/geometry_test_support.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "platform/text_encoding.h"

namespace tessane {
namespace {

using K = TOptionKind;

TEST(OptionItem, CaptionIsCutToTenGbkBytesOnACharacterBoundary) {
  // Six Chinese characters take 12 GBK bytes, so the cut at 10 bytes keeps exactly five whole
  // characters.
  TOptionItem item(K::Int, "一二三四五六", 1);
  EXPECT_EQ(item.Caption(), "一二三四五");
  // Nine ASCII bytes plus a two-byte character make 11, so the whole character is dropped rather
  // than split.
  item.SetCaption("abcdefghi中");  // the last character would straddle byte 10
  EXPECT_EQ(item.Caption(), "abcdefghi");
  // Two characters are 4 bytes, under the limit, so nothing is cut.
  item.SetCaption("颜色");
  EXPECT_EQ(item.Caption(), "颜色");
  EXPECT_LE(GbkByteLength(item.Caption()), kCaptionMaxBytes);
}

// The referenced values of one fixture, shared by the display cases.
struct Values {
  // The fields are referenced by pointer from the format cases, so this object must outlive every
  // item built on it.
  float length = 1.5f;
  float plain = -0.35f;
  // 0.1234 shows as 123, and -0.0005 becomes -0.5 after scaling, which rounds to 0.
  TV3f point{0.1234f, 0.0f, -0.0005f};
  TV3f direction{0.0f, -0.70710678f, 0.70710678f};
  std::string name = "门窗";
  std::string note = "长文本 long";
  // Each locked value pairs a lock flag with the value, and the display ignores the flag: 90 shows
  // while locked and 2000 shows while unlocked.
  TLockedInt angle{true, 90};
  TLockedFloat distance{false, 2.0005f};
  TLockedV3f lockedDirection{true, {1, 0, 0}};
  TLockedV3f lockedPoint{false, {-1.0f, 0.0025f, 0.0015f}};
  // The plane's normal shows with two decimals, while its offset -1.3 is scaled like a length to
  // -1300.
  TLockedPlane plane{true, {0, 0, 1, -1.3f}};
  float angleValue = 44.5f;
  double area = 12345.5;
};

// One display case: an item and the exact text FormatValueItem must give for it.
struct FormatCase {
  TOptionItem item;
  std::string text;
};

TEST(FormatValueItem, ShowsEveryKind) {
  Values v;
  // Int shows as a plain integer, Float with two decimals, lengths and points scaled by 1000 to
  // whole numbers, and directions with two decimals joined by '/'. A list shows its stored index,
  // Switch shows one fixed Chinese word for each state, and prompt kinds wrap the caption and
  // value as <caption:value>. The unknown kinds 22 and 255 show nothing.
  const FormatCase cases[] = {
      {{K::None, "", 5}, ""},
      {{K::Int, "段数", 12}, "12"},
      {{K::Int, "段数", -3}, "-3"},
      {{K::Length, "长度", &v.length}, "1500"},
      {{K::Float, "比例", &v.plain}, "-0.35"},
      {{K::Point, "位置", &v.point}, "123/0/0"},  // -0.5 mm rounds to the even 0
      {{K::Direction, "方向", &v.direction}, "0.00/-0.71/0.71"},
      {{K::ShortString, "名称", &v.name}, "门窗"},
      {{K::LongString, "说明", &v.note}, "长文本 long"},
      {{K::List, "颜色", TListIndex{3}}, "3"},
      {{K::List, "颜色", std::monostate{}}, ""},  // a mixed list with no item chosen
      {{K::Switch, "连接", true}, "是"},
      {{K::Switch, "连接", false}, "否"},
      {{K::Blank, "空", std::monostate{}}, ""},
      {{K::LockedInt, "角度", &v.angle}, "90"},
      {{K::LockedLength, "距离", &v.distance}, "2000"},  // 2000.5 to the even neighbour
      {{K::LockedDirection, "方向", &v.lockedDirection}, "1.00/0.00/0.00"},
      {{K::LockedPoint, "点", &v.lockedPoint}, "-1000/2/2"},  // 2.5 -> 2, 1.5 -> 2
      {{K::LockedPlane, "平面", &v.plane}, "0.00/0.00/1.00/-1300"},
      {{K::PromptInt, "边数", 6}, "<边数:6>"},
      {{K::PromptPoint, "起点", &v.point}, "<起点:123/0/0>"},
      {{K::PromptFloat0, "角度", &v.angleValue}, "<角度:44>"},  // 44.5 to the even 44
      {{K::PromptFloat, "角度", &v.angleValue}, "<角度:44.50>"},
      {{K::PromptDouble0, "面积", &v.area}, "<面积:12346>"},
      {{K::PromptCaption, "选择对象", std::monostate{}}, "<选择对象>"},
      {{static_cast<K>(22), "x", 1}, ""},
      {{static_cast<K>(255), "x", &v.length}, ""},
  };
  for (const auto& c : cases) {
    // The kind number in the trace identifies the failing case, because several cases share a
    // caption.
    SCOPED_TRACE(static_cast<int>(c.item.Kind));
    EXPECT_EQ(FormatValueItem(c.item), c.text);
  }
}

// For PromptInt, the caption followed by its colon is cut as one string to 9 GBK bytes. With five
// characters (11 bytes with the colon), the fifth spans bytes 9 and 10 and is dropped, and the
// colon goes with it even though the remaining 8 bytes would leave room.
TEST(FormatValueItem, PromptIntegerCutsCaptionAndColonToNineBytes) {
  const struct {
    const char* caption;
    const char* text;
  } cases[] = {
      {"一二三四", "<一二三四:5>"},   // 8 bytes + colon fit
      {"一二三四a", "<一二三四a5>"},  // 9 bytes: the colon is cut
      {"一二三四五", "<一二三四5>"},  // 10 bytes: the fifth character straddles byte 9
      {"", "<:5>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The brackets and the value lie outside the 9-byte budget, so only the caption and colon are
    // cut.
    EXPECT_EQ(FormatValueItem({K::PromptInt, c.caption, 5}), c.text);
  }
}

// A value of the wrong type or a null reference shows nothing instead of reading garbage.
TEST(FormatValueItem, MismatchedOrMissingValueShowsNothing) {
  // Each item below holds the wrong alternative for its kind: a float pointer for Int, Point or
  // PromptDouble0, an int for Length or Switch, or a typed null pointer.
  float f = 1.0f;
  for (const TOptionItem& item :
       {TOptionItem{K::Int, "", &f}, TOptionItem{K::Length, "", 5}, TOptionItem{K::Point, "", &f},
        TOptionItem{K::Length, "", static_cast<float*>(nullptr)},
        TOptionItem{K::LockedPlane, "", static_cast<TLockedPlane*>(nullptr)},
        TOptionItem{K::Switch, "", 1}, TOptionItem{K::PromptDouble0, "", &f}}) {
    SCOPED_TRACE(static_cast<int>(item.Kind));
    EXPECT_EQ(FormatValueItem(item), "");
  }
}

TEST(FormatValueItem, NonFiniteAndHugeValuesPrintSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  float length = nan;
  // NaN and infinities print as text instead of being scaled and cast.
  EXPECT_EQ(FormatValueItem({K::Length, "", &length}), "nan");
  length = -inf;
  EXPECT_EQ(FormatValueItem({K::Length, "", &length}), "-inf");
  length = 1e30f;  // finite, but too many millimetres for a 64-bit integer
  // 1e30 times 1000 exceeds the range of a 64-bit integer, so the millimetre count saturates at
  // its maximum instead of overflowing.
  EXPECT_EQ(FormatValueItem({K::Length, "", &length}), "9223372036854775807");
  length = -std::numeric_limits<float>::max();
  // The most negative float saturates at the 64-bit minimum.
  EXPECT_EQ(FormatValueItem({K::Length, "", &length}), "-9223372036854775808");
  TV3f point{nan, inf, 1.0f};
  // Each component is formatted on its own, so the finite z still scales to 1000 next to the
  // non-finite parts.
  EXPECT_EQ(FormatValueItem({K::Point, "", &point}), "nan/inf/1000");
  float plain = -nan;
  // A negative NaN prints without its sign.
  EXPECT_EQ(FormatValueItem({K::Float, "", &plain}), "nan");
  double big = std::numeric_limits<double>::max();
  // The largest double printed with no decimals has 309 digits, and "<a:" plus ">" adds 4
  // characters.
  EXPECT_EQ(FormatValueItem({K::PromptDouble0, "a", &big}).size(), 309u + 4u);
  // A value that rounds to zero shows no minus sign.
  plain = -0.001f;
  EXPECT_EQ(FormatValueItem({K::Float, "", &plain}), "0.00");
}

TEST(FormatValueItem, ReusesTheCallersString) {
  TV3f point{1, 2, 3};
  std::string out = "old text that is longer than the result";
  // The overload that writes into the caller's string must replace its whole old content, so the
  // longer old text must not leave a tail.
  FormatValueItem({K::Point, "点", &point}, out);
  EXPECT_EQ(out, "1000/2000/3000");
}

// ---- input ----

struct ParseCase {
  K kind;
  std::string text;
  bool accepted;
  // Left default when the case expects a refusal, because it is only read for accepted texts.
  TOptionInput expected;  // compared when accepted
};

// Builds an expected input; FieldText is given only where the parser rewrites what the field
// should show.
TOptionInput Input(K kind, decltype(TOptionInput::Value) value,
                   std::optional<std::string> field = std::nullopt) {
  TOptionInput in;
  in.Kind = kind;
  in.Value = std::move(value);
  in.FieldText = std::move(field);
  return in;
}

// Kind and field text must match exactly, but float payloads are compared within EXPECT_FLOAT_EQ's
// tolerance, because dividing millimetres by 1000 or normalising need not reproduce the literal
// bit for bit.
void ExpectSameInput(const TOptionInput& actual, const TOptionInput& expected) {
  EXPECT_EQ(actual.Kind, expected.Kind);
  EXPECT_EQ(actual.FieldText, expected.FieldText);
  // Asserting on the alternative first keeps the std::get calls below from throwing on a
  // mismatched variant.
  ASSERT_EQ(actual.Value.index(), expected.Value.index());
  if (const auto* p = std::get_if<TPlane4f>(&actual.Value)) {
    const auto& q = std::get<TPlane4f>(expected.Value);
    EXPECT_FLOAT_EQ(p->a, q.a);
    EXPECT_FLOAT_EQ(p->b, q.b);
    EXPECT_FLOAT_EQ(p->c, q.c);
    EXPECT_FLOAT_EQ(p->d, q.d);
  } else if (const auto* v = std::get_if<TV3f>(&actual.Value)) {
    const auto& w = std::get<TV3f>(expected.Value);
    EXPECT_FLOAT_EQ(v->x, w.x);
    EXPECT_FLOAT_EQ(v->y, w.y);
    EXPECT_FLOAT_EQ(v->z, w.z);
  } else {
    EXPECT_TRUE(actual.Value == expected.Value);
  }
}

TEST(ParseValueItem, ConvertsFieldTextsByKind) {
  // Lengths and points are typed in millimetres and divided by 1000, so 250 becomes 0.25. A point
  // with two components gets z = 0, and exponent notation is refused. ShortString is cut from four
  // characters to three. A list takes exactly two digits: the first plus one becomes the index and
  // the second is kept as a character. Locked directions and planes are normalised and their field
  // text is rewritten: 3/4/0/-5000 divides by the normal's length 5 to give 0.6/0.8/0/-1. A zero
  // direction becomes 1/0/0, and a zero plane normal is refused.
  const ParseCase cases[] = {
      {K::Int, "12", true, Input(K::Int, 12)},
      {K::Int, "1.5", false, {}},
      {K::Int, "", false, {}},
      {K::Length, "250", true, Input(K::Length, 0.25f)},
      {K::Length, "1e3", false, {}},
      {K::Float, "-0.35", true, Input(K::Float, -0.35f)},
      {K::Point, "101/253/100", true, Input(K::Point, TV3f{0.101f, 0.253f, 0.1f})},
      {K::Point, "-21/1025", true, Input(K::Point, TV3f{-0.021f, 1.025f, 0})},
      {K::Direction, "0/0/2", true, Input(K::Direction, TV3f{0, 0, 2})},  // not normalised
      {K::ShortString, "门窗洞口", true, Input(K::ShortString, std::string("门窗洞"))},
      {K::ShortString, "", true, Input(K::ShortString, std::string())},
      {K::LongString, "text", false, {}},
      {K::List, "31", true, Input(K::List, TListChoice{4, '1'})},
      {K::List, "00", true, Input(K::List, TListChoice{1, '0'})},
      {K::List, "5", false, {}},
      {K::List, "a1", false, {}},
      {K::Blank, "", false, {}},
      // Lockable kinds: empty means no value (toggle the lock).
      {K::LockedInt, "", true, Input(K::LockedInt, std::monostate{})},
      {K::LockedInt, "-45", true, Input(K::LockedInt, -45)},
      {K::LockedLength, "", true, Input(K::LockedLength, std::monostate{})},
      {K::LockedLength, "250", true, Input(K::LockedLength, 0.25f)},
      {K::LockedLength, "abc", false, {}},
      {K::LockedDirection, "", true, Input(K::LockedDirection, std::monostate{})},
      {K::LockedDirection, "0/0/0", true,
       Input(K::LockedDirection, TV3f{1, 0, 0}, "0.00/0.00/0.00")},
      {K::LockedDirection, "0/3/4", true,
       Input(K::LockedDirection, TV3f{0, 0.6f, 0.8f}, "0.00/3.00/4.00")},
      {K::LockedDirection, "y", true, Input(K::LockedDirection, TV3f{0, 1, 0}, "0.00/1.00/0.00")},
      {K::LockedPoint, "", true, Input(K::LockedPoint, std::monostate{})},
      {K::LockedPoint, "1500/0/-2", true, Input(K::LockedPoint, TV3f{1.5f, 0, -0.002f})},
      {K::LockedPlane, "", true, Input(K::LockedPlane, std::monostate{})},
      // The typed plane stays where it was typed: 2z = 3000 mm is z = 1.5 m.
      {K::LockedPlane, "0/0/2/-3000", true,
       Input(K::LockedPlane, TPlane4f{0, 0, 1, -1.5f}, "0.00/0.00/2.00/-3000")},
      {K::LockedPlane, "3/4/0/-5000", true,
       Input(K::LockedPlane, TPlane4f{0.6f, 0.8f, 0, -1.0f}, "3.00/4.00/0.00/-5000")},
      {K::LockedPlane, "Z=1500", true,
       Input(K::LockedPlane, TPlane4f{0, 0, 1, -1.5f}, "0.00/0.00/1.00/-1500")},
      {K::LockedPlane, "X", true, Input(K::LockedPlane, TPlane4f{1, 0, 0, 0}, "1.00/0.00/0.00/0")},
      {K::LockedPlane, "0/0/1/2.5", true,
       Input(K::LockedPlane, TPlane4f{0, 0, 1, 0.0025f}, "0.00/0.00/1.00/2")},
      // A small typed component keeps its digits in the field, so submitting the field again
      // does not read a zero normal.
      {K::LockedPlane, "0/0.0008/0/30", true,
       Input(K::LockedPlane, TPlane4f{0, 1, 0, 37.5f}, "0.00/0.0008/0.00/30")},
      {K::LockedDirection, "0.125/0/0", true,
       Input(K::LockedDirection, TV3f{1, 0, 0}, "0.125/0.00/0.00")},
      // A zero normal names no plane: refused, never NaN.
      {K::LockedPlane, "0/0/0/100", false, {}},
      {K::LockedPlane, "0/0/0/0", false, {}},
      {K::LockedPlane, "Xy", false, {}},
      // A tiny normal with a large offset would leave the float range.
      {K::LockedPlane, "0." + std::string(39, '0') + "1/0/0/300000000", false, {}},
      {K::PromptInt, "5", false, {}},
      {K::PromptCaption, "", false, {}},
      {K::None, "1", false, {}},
      {static_cast<K>(22), "1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " '" + c.text + "'");
    // Only the kind matters for these cases, so the item is built with an empty caption and no
    // stored value.
    const std::optional<TOptionInput> input = ParseValueItem(TOptionItem(c.kind, "", {}), c.text);
    // Asserting here ensures the expected input is compared only when the text was accepted.
    ASSERT_EQ(input.has_value(), c.accepted);
    if (input) ExpectSameInput(*input, c.expected);
  }
}

TEST(ParseValueItem, SwitchAcceptsOnlyTheEmptyTextAndInvertsTheState) {
  // The empty text flips the current state, so both starting states are tried. Any other text,
  // even one of the Switch's own display words, is refused.
  for (const bool state : {false, true}) {
    const TOptionItem item(K::Switch, "连接", state);
    const std::optional<TOptionInput> input = ParseValueItem(item, "");
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(std::get<bool>(input->Value), !state);
    EXPECT_FALSE(ParseValueItem(item, "是").has_value());
  }
}

// The property bar hands the input to the owner; a plain owner stores it like this, and the field
// then shows the kept value.
class LockedDistance : public ::testing::Test {
 protected:
  // The locked distance starts unlocked at zero; the item refers to it, so each store changes this
  // member directly.
  TLockedFloat distance{false, 0.0f};
  TOptionItem item{K::LockedLength, "距离", &distance};

  // Parsing and storing in one step, as an owner would: false when either the text is refused or
  // the store fails, and then the storage is left as it was.
  bool Submit(std::string_view text) {
    const std::optional<TOptionInput> input = ParseValueItem(item, text);
    return input && StoreOptionInput(*input, item);
  }
};

TEST_F(LockedDistance, EmptyTextTogglesTheLockAndANumberLocksIt) {
  // An empty text parses to no value, and storing that flips only the lock, so the value stays 0.
  ASSERT_TRUE(Submit(""));
  EXPECT_EQ(distance, (TLockedFloat{true, 0.0f}));
  ASSERT_TRUE(Submit(""));
  EXPECT_FALSE(distance.Lock);
  // A number both sets the value (250 mm to 0.25) and locks it.
  ASSERT_TRUE(Submit("250"));
  EXPECT_EQ(distance, (TLockedFloat{true, 0.25f}));
  EXPECT_EQ(FormatValueItem(item), "250");
  // A refused text changes nothing.
  EXPECT_FALSE(Submit("25o"));
  EXPECT_EQ(distance, (TLockedFloat{true, 0.25f}));
}

TEST(StoreOptionInput, RefusesInputsOfAnotherKindOrWithoutStorage) {
  TLockedPlane plane{false, {0, 0, 1, 0}};
  TOptionItem item(K::LockedPlane, "平面", &plane);
  // A zero normal is refused at parsing, so no store happens and the plane keeps its old value.
  std::optional<TOptionInput> input = ParseValueItem(item, "0/0/0/5");
  EXPECT_FALSE(input.has_value());
  EXPECT_EQ(plane, (TLockedPlane{false, {0, 0, 1, 0}}));

  // An input of the LockedPoint kind cannot be stored through a LockedPlane item, and a
  // LockedPoint item with null storage refuses it as well.
  input = ParseValueItem(TOptionItem(K::LockedPoint, "", {}), "1/2/3");
  ASSERT_TRUE(input.has_value());
  EXPECT_FALSE(StoreOptionInput(*input, item));
  TOptionItem empty(K::LockedPoint, "", static_cast<TLockedV3f*>(nullptr));
  EXPECT_FALSE(StoreOptionInput(*input, empty));

  TOptionItem list(K::List, "颜色", TListIndex{1});
  // The first digit 4 becomes index 5, which replaces the inline TListIndex{1} held by the item
  // itself.
  input = ParseValueItem(list, "41");
  ASSERT_TRUE(input.has_value());
  ASSERT_TRUE(StoreOptionInput(*input, list));
  EXPECT_EQ(FormatValueItem(list), "5");
}

// What the bar shows can be typed back and gives the same value.
TEST(OptionItem, DisplayTextsReadBackToTheSameValue) {
  // The values are chosen so their millimetre display (1234, -500, 20000, -1300, 2750) parses back
  // to exactly the same floats.
  TLockedV3f point{true, {1.234f, -0.5f, 20.0f}};
  TLockedPlane plane{true, {0, 0, 1, -1.3f}};
  TLockedFloat length{true, 2.75f};
  TOptionItem items[] = {{K::LockedPoint, "点", &point},
                         {K::LockedPlane, "平面", &plane},
                         {K::LockedLength, "距离", &length}};
  for (TOptionItem& item : items) {
    SCOPED_TRACE(static_cast<int>(item.Kind));
    const std::string shown = FormatValueItem(item);
    const std::optional<TOptionInput> input = ParseValueItem(item, shown);
    ASSERT_TRUE(input.has_value());
    ASSERT_TRUE(StoreOptionInput(*input, item));
    // Storing the parsed display must leave the display unchanged, so showing and retyping is
    // stable.
    EXPECT_EQ(FormatValueItem(item), shown);
  }
  // Exact equality: the round trip must not drift by even one unit in the last place.
  EXPECT_EQ(point.Value, (TV3f{1.234f, -0.5f, 20.0f}));
  EXPECT_EQ(plane.Value, (TPlane4f{0, 0, 1, -1.3f}));
}

// Under a German locale the decimal separator is a comma, so this checks that display and parsing
// still use a full stop and no digit grouping. The test is skipped when the locale cannot be set.
TEST(OptionItem, FormatsAndParsesWithAFullStopUnderAGermanLocale) {
  const ScopedGermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale installed";

  float plain = 1.25f;
  EXPECT_EQ(FormatValueItem({K::Float, "", &plain}), "1.25");
  TLockedPlane plane{true, {0, 0, 1, -1.3f}};
  EXPECT_EQ(FormatValueItem({K::LockedPlane, "", &plane}), "0.00/0.00/1.00/-1300");
  double area = 1234567.0;
  EXPECT_EQ(FormatValueItem({K::PromptDouble0, "面积", &area}), "<面积:1234567>");
  const std::optional<TOptionInput> input =
      ParseValueItem(TOptionItem(K::LockedDirection, "", {}), "0.6/0.8/0");
  ASSERT_TRUE(input.has_value());
  // The parser accepts full stops under this locale and rewrites the normalised direction with two
  // decimals.
  EXPECT_EQ(input->FieldText, "0.60/0.80/0.00");
}

}  // namespace
}  // namespace tessane
