#include "geometry/text_forms.h"

#include <gtest/gtest.h>

#include "geometry_test_support.h"

#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <string>

namespace tessane {
namespace {

const std::string kTooBig = std::string(39, '9');                   // beyond FLT_MAX
const std::string kTooBigForDouble = std::string(400, '9') + ".5";  // beyond DBL_MAX
const std::string kTiny = "0." + std::string(400, '0') + "1";       // below any float

TEST(IsFloatText, AcceptsPlainDecimalsOnly) {
  for (const char* text :
       {"0", "7", "+.5", "-3.", "007", "1.25", ".5", "-0", "+1", "12345678901"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(IsFloatText(text));
  }
  for (const char* text : {"", "+", "-", ".", "..5", "1.2.3", "1e3", " 1", "1 ", "+-1", "1+", "-.",
                           "1,5", "0x1", "inf", "nan", "５"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(IsFloatText(text));
  }
}

TEST(ParseInt, AcceptsUpToNineCharacters) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"007", 7},
      {"-0", 0},
      {"999999999", 999999999},
      {"-99999999", -99999999},
      {"1234567890", std::nullopt},  // ten characters
      {"-", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"1.0", std::nullopt},
      {"5-", std::nullopt},
      {" 5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsIntText(c.text), c.value.has_value());
    EXPECT_EQ(ParseInt(c.text), c.value);
  }
}

TEST(ParseFloat, ReadsTheNumberAndRefusesWhatAFloatCannotHold) {
  EXPECT_EQ(ParseFloat("1500"), 1500.0f);
  EXPECT_EQ(ParseFloat("-3."), -3.0f);
  EXPECT_EQ(ParseFloat("+.5"), 0.5f);
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  EXPECT_EQ(ParseFloat("340282346638528859811704183484516925440"), 3.40282346638528859e38f);
  // Too long for a float: refused, never infinity.
  EXPECT_EQ(ParseFloat(kTooBig), std::nullopt);
  EXPECT_EQ(ParseFloat("-" + kTooBig), std::nullopt);
  EXPECT_EQ(ParseFloat(kTooBigForDouble), std::nullopt);
  // Too small for a float: zero.
  EXPECT_EQ(ParseFloat(kTiny), 0.0f);
  // "-0" is zero without a sign, so it never shows as "-0.00".
  const std::optional<float> zero = ParseFloat("-0");
  ASSERT_TRUE(zero.has_value());
  EXPECT_FALSE(std::signbit(*zero));
  EXPECT_EQ(ParseFloat("1e3"), std::nullopt);
}

struct VectorCase {
  std::string text;
  std::optional<TV3f> value;
};

TEST(ParseVector, ReadsSlashSeparatedNumbersAndAxisLetters) {
  const VectorCase cases[] = {
      {"101/253/100", TV3f{101, 253, 100}},
      {"-21/1025", TV3f{-21, 1025, 0}},
      {"1/abc/2", TV3f{1, 2, 0}},  // a piece that is no number is skipped
      {"1/2/3/4", TV3f{1, 2, 3}},
      {"1/2/3/" + kTooBig, TV3f{1, 2, 3}},  // pieces after the third number are not read
      {"/1//2/", TV3f{1, 2, 0}},
      {"0.5/-.25/+3", TV3f{0.5f, -0.25f, 3}},
      {"X", TV3f{1, 0, 0}},
      {"y", TV3f{0, 1, 0}},
      {"Z", TV3f{0, 0, 1}},
      {"x5", TV3f{1, 0, 0}},  // only the first character counts when fewer than two numbers
      {"X/7", TV3f{1, 0, 0}},
      {"X/7/8", TV3f{7, 8, 0}},  // two numbers win over the letter
      {"5", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"a/b/c", std::nullopt},
      {" x", std::nullopt},
      {"1/" + kTooBig, std::nullopt},  // a number a float cannot hold refuses the whole text
      {kTooBig + "/1/2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseVector(c.text), c.value);
  }
}

struct PlaneCase {
  std::string text;
  std::optional<TPlane4f> value;
};

TEST(ParsePlane, ReadsFourNumbersOrAnAxisWithOffset) {
  const PlaneCase cases[] = {
      {"0/0/2/-3000", TPlane4f{0, 0, 2, -3000}},  // neither normalised nor converted
      {"1/2/3/4/5", TPlane4f{1, 2, 3, 4}},
      {"1/x/2/3/4", TPlane4f{1, 2, 3, 4}},
      {"X", TPlane4f{1, 0, 0, 0}},
      {"x", TPlane4f{1, 0, 0, 0}},
      {"X=", TPlane4f{1, 0, 0, 0}},
      {"X=0", TPlane4f{1, 0, 0, 0}},
      {"Y=1500", TPlane4f{0, 1, 0, -1500}},
      {"z=-2.5", TPlane4f{0, 0, 1, 2.5f}},
      {"Z=+7", TPlane4f{0, 0, 1, -7}},
      {"Xy", std::nullopt},
      {"0/0/1", std::nullopt},
      {"", std::nullopt},
      {"Z=abc", std::nullopt},
      {"Z=1/2", std::nullopt},
      {"Z==1", std::nullopt},
      {"W=1", std::nullopt},
      {"Z=" + kTooBig, std::nullopt},
      {"0/0/1/" + kTooBig, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParsePlane(c.text), c.value);
  }
  // X=0 must not give a negative zero offset.
  EXPECT_FALSE(std::signbit(ParsePlane("X=0")->d));
}

struct ExpressionCase {
  std::string text;
  std::optional<float> value;
};

TEST(EvaluateExpression, MultipliesAndDividesFirstLeftToRight) {
  const ExpressionCase cases[] = {
      {"1500", 1500.0f},
      {"1000+500*2", 2000.0f},
      {"2*3+4*5", 26.0f},
      {"10-4-3", 3.0f},
      {"12/4/3", 1.0f},
      {"2*6/4", 3.0f},
      {"1.5*1000", 1500.0f},
      {"-5", -5.0f},
      {"+5", 5.0f},
      {"-2*3", -6.0f},
      // A sign right after an operator belongs to the next number.
      {"3*-2", -6.0f},
      {"10/-2", -5.0f},
      {"4/+2", 2.0f},
      {"3--2", 5.0f},
      {"3+-2", 1.0f},
      {"-.5*4", -2.0f},
      // Empty operands count as 0.
      {"5+", 5.0f},
      {"5-", 5.0f},
      {"5*", 0.0f},
      {"", 0.0f},
      {"1++2", 3.0f},
      // Failures.
      {"10/0", std::nullopt},
      {"10/-0", std::nullopt},
      {"10/", std::nullopt},
      {"1e3", std::nullopt},
      {"2*x", std::nullopt},
      {"(1+2)", std::nullopt},
      {"1 + 2", std::nullopt},
      // A sign needs its number.
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"3*-", std::nullopt},
      {"3*--2", std::nullopt},
      {"1,5", std::nullopt},
      {kTooBig, std::nullopt},
      {"1" + std::string(20, '0') + "*1" + std::string(20, '0'), std::nullopt},  // 1e40
      {kTooBigForDouble + "-" + kTooBigForDouble, std::nullopt},
      {std::string(300, '9') + "*" + std::string(300, '9') + "-" + std::string(300, '9') + "*" +
           std::string(300, '9'),
       std::nullopt},  // inf - inf
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EvaluateExpression(c.text), c.value);
  }
  // An intermediate beyond the float range is fine when the result fits.
  EXPECT_EQ(EvaluateExpression("3" + std::string(38, '0') + "*10/100"), 3e37f);
}

TEST(ValueBoxParse, ReturnsAnIndependentValuePerCall) {
  const std::optional<TValueBoxValue> number = ValueBoxParse("1000+500*2", kValueBoxExpression);
  const std::optional<TValueBoxValue> point = ValueBoxParse("1/2", kValueBoxVector);
  ASSERT_TRUE(number.has_value());
  ASSERT_TRUE(point.has_value());
  // The second call does not overwrite the first result.
  EXPECT_EQ(std::get<float>(*number), 2000.0f);
  EXPECT_EQ(std::get<TV3f>(*point), (TV3f{1, 2, 0}));

  EXPECT_EQ(ValueBoxParse("1/4", kValueBoxExpression), TValueBoxValue(0.25f));
  EXPECT_EQ(ValueBoxParse("x", kValueBoxExpression), std::nullopt);
  EXPECT_EQ(ValueBoxParse("x", kValueBoxVector), TValueBoxValue(TV3f{1, 0, 0}));
  EXPECT_EQ(ValueBoxParse("5", kValueBoxVector), std::nullopt);
  EXPECT_EQ(ValueBoxParse("5", 2), std::nullopt);
  EXPECT_EQ(ValueBoxParse("5", -1), std::nullopt);
}

// A user's locale with a decimal comma changes nothing: the full stop stays the separator.
TEST(TextForms, IgnoreTheUsersDecimalComma) {
  const ScopedGermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale installed";
  ASSERT_EQ(*std::localeconv()->decimal_point, ',');

  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
  EXPECT_EQ(EvaluateExpression("2.5*2"), 5.0f);
  EXPECT_EQ(ParseVector("0.5/1.5/2.5"), (TV3f{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(ParsePlane("Z=1.5"), (TPlane4f{0, 0, 1, -1.5f}));
}

}  // namespace
}  // namespace tessane
