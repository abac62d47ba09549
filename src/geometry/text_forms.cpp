#include "geometry/text_forms.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <system_error>

namespace tessane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// The value of a text that passed IsFloatText, in double; none when it lies beyond the float
// range. Conversion goes through std::from_chars, so the locale plays no part.
std::optional<double> NumberValue(std::string_view text) {
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Without an exponent only a non-zero digit before the point can overflow; anything else is a
    // number too small for any float, which is zero.
    for (const char c : text) {
      if (c == '.') break;
      if (c != '0') return std::nullopt;
    }
    value = 0.0;
  } else if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  if (value > static_cast<double>(FLT_MAX)) return std::nullopt;
  if (value == 0.0) return 0.0;  // no negative zero from "-0"
  return negative ? -value : value;
}

// Splits text at '/' and stores the first `count` pieces that are numbers into out. Returns the
// number stored, or -1 when a stored piece does not fit a float.
int ReadSlashNumbers(std::string_view text, float* out, int count) {
  int stored = 0;
  while (stored < count) {
    const std::size_t slash = text.find('/');
    const std::string_view piece = text.substr(0, slash);
    if (IsFloatText(piece)) {
      const std::optional<double> value = NumberValue(piece);
      if (!value) return -1;
      out[stored++] = static_cast<float>(*value);
    }
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return stored;
}

// The unit axis named by an axis letter: 0, 1, 2 for X, Y, Z in either case, -1 otherwise.
int AxisOfLetter(char c) {
  switch (c) {
    case 'X':
    case 'x':
      return 0;
    case 'Y':
    case 'y':
      return 1;
    case 'Z':
    case 'z':
      return 2;
    default:
      return -1;
  }
}

}  // namespace

bool IsFloatText(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (text.size() == 1) return IsDigit(first);
  if (!(first == '+' || first == '-' || first == '.' || IsDigit(first))) return false;
  int points = first == '.' ? 1 : 0;
  bool digit = IsDigit(first);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (++points > 1) return false;
    } else if (IsDigit(c)) {
      digit = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool IsIntText(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  if (!(IsDigit(text.front()) || text.front() == '-')) return false;
  if (text == "-") return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  if (!IsIntText(text)) return std::nullopt;
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;  // cannot happen for 9 characters
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  if (!IsFloatText(text)) return std::nullopt;
  const std::optional<double> value = NumberValue(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

std::optional<TV3f> ParseVector(std::string_view text) {
  float c[3] = {0.0f, 0.0f, 0.0f};
  const int stored = ReadSlashNumbers(text, c, 3);
  if (stored < 0) return std::nullopt;
  if (stored >= 2) return TV3f{c[0], c[1], c[2]};
  if (text.empty()) return std::nullopt;
  const int axis = AxisOfLetter(text.front());
  if (axis < 0) return std::nullopt;
  TV3f v;
  v[axis] = 1.0f;
  return v;
}

std::optional<TV3f> ParsePoint(std::string_view text) {
  float c[3] = {0.0f, 0.0f, 0.0f};
  int pieces = 0;
  while (true) {
    const std::size_t slash = text.find('/');
    const std::string_view piece = text.substr(0, slash);
    if (pieces == 3) return std::nullopt;
    const std::optional<float> v = ParseFloat(piece);
    if (!v) return std::nullopt;
    c[pieces++] = *v;
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  if (pieces < 2) return std::nullopt;
  return TV3f{c[0], c[1], c[2]};
}

std::optional<TPlane4f> ParsePlane(std::string_view text) {
  if (text.empty()) return std::nullopt;
  float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const int stored = ReadSlashNumbers(text, c, 4);
  if (stored < 0) return std::nullopt;
  if (stored == 4) return TPlane4f{c[0], c[1], c[2], c[3]};
  const int axis = AxisOfLetter(text.front());
  if (axis < 0) return std::nullopt;
  TPlane4f plane;
  (axis == 0 ? plane.a : axis == 1 ? plane.b : plane.c) = 1.0f;
  if (text.size() == 1) return plane;
  if (text[1] != '=') return std::nullopt;
  const std::string_view offset = text.substr(2);
  if (offset.empty()) return plane;
  const std::optional<float> v = ParseFloat(offset);
  if (!v) return std::nullopt;
  plane.d = 0.0f - *v;  // 0 - v: "X=0" gives d = +0
  return plane;
}

std::optional<float> EvaluateExpression(std::string_view text) {
  // A running evaluation: `term` gathers the products and quotients of the current summand,
  // `total` the finished summands. This is the same left-to-right order as combining all '*' and
  // '/' first and then the '+' and '-', and needs no operand list.
  const std::size_t n = text.size();
  std::size_t pos = 0;
  double total = 0.0;
  double term = 0.0;
  char addOp = '+';    // operator before the current summand
  char mulOp = '\0';   // operator before the current factor, '\0' for the summand's first one
  for (;;) {
    const std::size_t start = pos;
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) ++pos;  // the sign of this operand
    while (pos < n && !IsOperator(text[pos])) ++pos;
    const std::string_view operand = text.substr(start, pos - start);
    double value = 0.0;
    if (!operand.empty()) {
      if (!IsFloatText(operand)) return std::nullopt;
      const std::optional<double> v = NumberValue(operand);
      if (!v) return std::nullopt;
      value = *v;
    }
    if (mulOp == '*') {
      term *= value;
    } else if (mulOp == '/') {
      if (value == 0.0) return std::nullopt;
      term /= value;
    } else {
      term = value;
    }
    // The text ends with an imagined '+' after its last character.
    const bool last = pos >= n;
    const char op = last ? '+' : text[pos++];
    if (op == '*' || op == '/') {
      mulOp = op;
    } else {
      total = addOp == '+' ? total + term : total - term;
      addOp = op;
      mulOp = '\0';
    }
    if (last) break;
  }
  if (!std::isfinite(total) || std::fabs(total) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(total);
}

std::optional<TValueBoxValue> ValueBoxParse(std::string_view text, int mode) {
  if (mode == kValueBoxExpression) {
    if (const std::optional<float> v = EvaluateExpression(text)) return TValueBoxValue(*v);
  } else if (mode == kValueBoxVector) {
    if (const std::optional<TV3f> v = ParseVector(text)) return TValueBoxValue(*v);
  }
  return std::nullopt;
}

}  // namespace tessane
