// Text forms of numbers, points, directions and planes: what the user types into the value box
// and the property bar's fields. Lengths are typed in millimetres; these readers do not scale
// (callers convert to metres). The decimal separator is always a full stop, whatever the locale.
//
// Every reader returns none (or false) on failure and touches nothing else. None of them
// allocates: they run on every value-box submission.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "geometry/vector_types.h"

namespace tessane {

// A plain decimal number: an optional leading '+' or '-', digits and at most one '.', at least
// one digit (so "+.5", "-3." and "007" pass; "", "+", ".", "..5", "1.2.3", "1e3" and " 1" do not).
bool IsFloatText(std::string_view text);

// A whole number of 1 to 9 characters: digits, optionally after a leading '-'.
bool IsIntText(std::string_view text);

std::optional<std::int32_t> ParseInt(std::string_view text);

// IsFloatText, then the value. A number beyond the float range is refused (never infinity); a
// number too small for a float becomes zero or the nearest denormal.
std::optional<float> ParseFloat(std::string_view text);

// Pieces separated by '/': the first three that are numbers become x, y, z; other pieces are
// skipped. Two numbers give z = 0. With fewer, a text starting with an axis letter (X, Y, Z in
// either case) gives that unit axis. So "-21/1025" is (-21, 1025, 0) and "1/abc/2" is (1, 2, 0).
std::optional<TV3f> ParseVector(std::string_view text);

// A point as typed into the value box: two or three numbers separated by '/' ("1000/500" has
// z = 0), every piece a number. Axis letters and other text are not points.
std::optional<TV3f> ParsePoint(std::string_view text);

// Four numbers a/b/c/d (pieces that are not numbers are skipped, later pieces ignored), or an
// axis letter alone or followed by '=' and an optional offset v, giving the plane axis = v
// (d = -v): "Z=1500" is (0, 0, 1, -1500). Neither normalises (a, b, c) nor scales d.
std::optional<TPlane4f> ParsePlane(std::string_view text);

// Numbers joined by '+', '-', '*' and '/', '*' and '/' first, left to right, no parentheses.
// A '+' or '-' at the start or right after an operator is the sign of the number that follows
// (3*-2 is -6, 10/-2 is -5; a sign with no number, as in "-" or "3*-", fails). An empty operand
// counts as 0 ("5+" is 5, "5*" is 0, the empty text is 0).
// Fails on an operand that is not a number, a division by exactly zero, and a result that does
// not fit a float.
std::optional<float> EvaluateExpression(std::string_view text);

// What the value box reads a submitted text as.
inline constexpr int kValueBoxExpression = 0;  // a number: EvaluateExpression
inline constexpr int kValueBoxVector = 1;      // a point or direction: ParseVector

using TValueBoxValue = std::variant<float, TV3f>;

// The parsed value (a float for mode 0, a TV3f for mode 1), or none on failure or another mode.
std::optional<TValueBoxValue> ValueBoxParse(std::string_view text, int mode);

}  // namespace tessane
