#include "options/option_item.h"

#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/text_forms.h"
#include "platform/text_encoding.h"

namespace tessane {
namespace {

constexpr std::string_view kYes = "是";
constexpr std::string_view kNo = "否";

// Nearest integer, halves to the even neighbour, clamped to the int64 range. x is finite.
std::int64_t RoundHalfEven(double x) {
  double r = std::floor(x);
  const double rest = x - r;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (r >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (r < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

void AppendNonFinite(std::string& out, double v) {
  if (std::isnan(v))
    out += "nan";
  else
    out += v < 0 ? "-inf" : "inf";
}

void AppendInt(std::string& out, std::int64_t v) {
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

// "%f" (two decimals) or "%0.0f" (none) of v, with a full stop. A value that rounds to zero
// prints without a minus sign.
void AppendFixed(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  std::array<char, 340> buffer;  // DBL_MAX has 309 digits before the point
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed,
                    decimals);
  const char* begin = buffer.data();
  if (*begin == '-') {
    bool zero = true;
    for (const char* p = begin + 1; p != result.ptr; ++p)
      if (*p != '0' && *p != '.') zero = false;
    if (zero) ++begin;
  }
  out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

// "%d" of round(v x 1000): metres shown as whole millimetres. The product is taken in float, so
// a stored length shows the millimetres it was typed as (0.0005f shows as 0.5 mm, rounded to 0).
void AppendMillimetres(std::string& out, float v) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  const float mm = v * 1000.0f;
  AppendInt(out, RoundHalfEven(std::isfinite(mm) ? double(mm) : double(v) * 1000.0));
}

// "%d" of round(v): a typed millimetre count, not scaled.
void AppendRounded(std::string& out, float v) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  AppendInt(out, RoundHalfEven(v));
}

void AppendPointMillimetres(std::string& out, const TV3f& p) {
  AppendMillimetres(out, p.x);
  out += '/';
  AppendMillimetres(out, p.y);
  out += '/';
  AppendMillimetres(out, p.z);
}

// A typed number as the field shows it back: two decimals when they hold the value exactly,
// otherwise the shortest text that reads back as the same float, so a small typed component
// (0.0008) is not shown as 0.00 and then refused as a zero normal when the user submits again.
void AppendTyped(std::string& out, float v) {
  if (!std::isfinite(v)) return AppendNonFinite(out, v);
  std::array<char, 64> buffer;
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                              std::chars_format::fixed, 2);
  float back = 0.0f;
  std::from_chars(buffer.data(), result.ptr, back);
  if (back == v) return AppendFixed(out, v, 2);
  result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed);
  if (result.ec != std::errc{}) return AppendFixed(out, v, 2);
  out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void AppendTypedVector(std::string& out, const TV3f& v) {
  AppendTyped(out, v.x);
  out += '/';
  AppendTyped(out, v.y);
  out += '/';
  AppendTyped(out, v.z);
}

void AppendDirection(std::string& out, const TV3f& d) {
  AppendFixed(out, d.x, 2);
  out += '/';
  AppendFixed(out, d.y, 2);
  out += '/';
  AppendFixed(out, d.z, 2);
}

void AppendPlane(std::string& out, const TPlane4f& p, bool metres) {
  AppendDirection(out, p.Normal());
  out += '/';
  if (metres)
    AppendMillimetres(out, p.d);
  else
    AppendRounded(out, p.d);
}

// The pointer of type T* held by the item's value, or null.
template <typename T>
T* Ref(const TOptionItem& item) {
  T* const* p = std::get_if<T*>(&item.Value);
  return p != nullptr ? *p : nullptr;
}

template <typename T>
const T* Inline(const TOptionItem& item) {
  return std::get_if<T>(&item.Value);
}

// "<caption:" for the prompt kinds 17 to 20.
void AppendPromptHead(std::string& out, const TOptionItem& item) {
  out += '<';
  out += item.Caption();
  out += ':';
}

}  // namespace

std::string TOptionItem::CutCaption(std::string_view caption) {
  return TruncateToGbkBytes(caption, kCaptionMaxBytes);
}

void FormatValueItem(const TOptionItem& item, std::string& out) {
  out.clear();
  switch (item.Kind) {
    case TOptionKind::Int:
      if (const auto* v = Inline<std::int32_t>(item)) AppendInt(out, *v);
      break;
    case TOptionKind::Length:
      if (const float* v = Ref<float>(item)) AppendMillimetres(out, *v);
      break;
    case TOptionKind::Float:
      if (const float* v = Ref<float>(item)) AppendFixed(out, *v, 2);
      break;
    case TOptionKind::Point:
      if (const TV3f* v = Ref<TV3f>(item)) AppendPointMillimetres(out, *v);
      break;
    case TOptionKind::Direction:
      if (const TV3f* v = Ref<TV3f>(item)) AppendDirection(out, *v);
      break;
    case TOptionKind::ShortString:
    case TOptionKind::LongString:
      if (const std::string* v = Ref<std::string>(item)) out = *v;
      break;
    case TOptionKind::List:
      if (const auto* v = Inline<TListIndex>(item)) AppendInt(out, v->Number);
      break;
    case TOptionKind::Switch:
      if (const bool* v = Inline<bool>(item)) out = *v ? kYes : kNo;
      break;
    case TOptionKind::LockedInt:
      if (const TLockedInt* v = Ref<TLockedInt>(item)) AppendInt(out, v->Value);
      break;
    case TOptionKind::LockedLength:
      if (const TLockedFloat* v = Ref<TLockedFloat>(item)) AppendMillimetres(out, v->Value);
      break;
    case TOptionKind::LockedDirection:
      if (const TLockedV3f* v = Ref<TLockedV3f>(item)) AppendDirection(out, v->Value);
      break;
    case TOptionKind::LockedPoint:
      if (const TLockedV3f* v = Ref<TLockedV3f>(item)) AppendPointMillimetres(out, v->Value);
      break;
    case TOptionKind::LockedPlane:
      if (const TLockedPlane* v = Ref<TLockedPlane>(item)) AppendPlane(out, v->Value, true);
      break;
    case TOptionKind::PromptInt:
      if (const auto* v = Inline<std::int32_t>(item)) {
        // Caption and colon together are cut to 9 bytes: a caption of 9 or 10 bytes loses the
        // colon and, when a character straddles the ninth byte, that character.
        out += '<';
        if (GbkByteLength(item.Caption()) <= 8) {
          out += item.Caption();
          out += ':';
        } else {
          out += TruncateToGbkBytes(item.Caption(), 9);
        }
        AppendInt(out, *v);
        out += '>';
      }
      break;
    case TOptionKind::PromptPoint:
      if (const TV3f* v = Ref<TV3f>(item)) {
        AppendPromptHead(out, item);
        AppendPointMillimetres(out, *v);
        out += '>';
      }
      break;
    case TOptionKind::PromptFloat0:
    case TOptionKind::PromptFloat:
      if (const float* v = Ref<float>(item)) {
        AppendPromptHead(out, item);
        AppendFixed(out, *v, item.Kind == TOptionKind::PromptFloat ? 2 : 0);
        out += '>';
      }
      break;
    case TOptionKind::PromptDouble0:
      if (const double* v = Ref<double>(item)) {
        AppendPromptHead(out, item);
        AppendFixed(out, *v, 0);
        out += '>';
      }
      break;
    case TOptionKind::PromptCaption:
      out += '<';
      out += item.Caption();
      out += '>';
      break;
    case TOptionKind::None:
    case TOptionKind::Blank:
    default:
      break;
  }
}

std::string FormatValueItem(const TOptionItem& item) {
  std::string out;
  FormatValueItem(item, out);
  return out;
}

std::optional<TOptionInput> ParseValueItem(const TOptionItem& item, std::string_view text) {
  TOptionInput input;
  input.Kind = item.Kind;
  const auto lockable = [&] {
    return item.Kind >= TOptionKind::LockedInt && item.Kind <= TOptionKind::LockedPlane;
  };
  if (lockable() && text.empty()) return input;  // no value: toggle the lock

  switch (item.Kind) {
    case TOptionKind::Int:
    case TOptionKind::LockedInt: {
      const std::optional<std::int32_t> v = ParseInt(text);
      if (!v) return std::nullopt;
      input.Value = *v;
      return input;
    }
    case TOptionKind::Length:
    case TOptionKind::LockedLength:
    case TOptionKind::Float: {
      const std::optional<float> v = ParseFloat(text);
      if (!v) return std::nullopt;
      input.Value = item.Kind == TOptionKind::Float ? *v : static_cast<float>(double(*v) / 1000.0);
      return input;
    }
    case TOptionKind::Point:
    case TOptionKind::LockedPoint:
    case TOptionKind::Direction: {
      const std::optional<TV3f> v = ParseVector(text);
      if (!v) return std::nullopt;
      input.Value = item.Kind == TOptionKind::Direction
                        ? *v
                        : TV3f{static_cast<float>(double(v->x) / 1000.0),
                               static_cast<float>(double(v->y) / 1000.0),
                               static_cast<float>(double(v->z) / 1000.0)};
      return input;
    }
    case TOptionKind::LockedDirection: {
      const std::optional<TV3f> v = ParseVector(text);
      if (!v) return std::nullopt;
      std::string field;
      AppendTypedVector(field, *v);
      input.FieldText = std::move(field);
      input.Value = IsExactZero(*v) ? TV3f{1.0f, 0.0f, 0.0f} : Normalize(*v);
      return input;
    }
    case TOptionKind::LockedPlane: {
      const std::optional<TPlane4f> p = ParsePlane(text);
      if (!p) return std::nullopt;
      // The whole plane is rescaled with its normal, so the typed plane stays where it was
      // typed: 0/0/2/-3000 is 2z = 3000 mm, i.e. z = 1.5 m. A zero normal names no plane.
      const double length = Length(p->Normal());
      if (length == 0.0) return std::nullopt;
      const double d = double(p->d) / (length * 1000.0);
      if (!(std::fabs(d) <= double(FLT_MAX))) return std::nullopt;
      std::string field;
      AppendTypedVector(field, p->Normal());
      field += '/';
      AppendRounded(field, p->d);
      input.FieldText = std::move(field);
      input.Value = TPlane4f{static_cast<float>(p->a / length), static_cast<float>(p->b / length),
                             static_cast<float>(p->c / length), static_cast<float>(d)};
      return input;
    }
    case TOptionKind::ShortString:
      input.Value = TruncateToGbkBytes(text, kShortStringMaxBytes);
      return input;
    case TOptionKind::List: {
      // The list control submits the item number followed by one flag character.
      if (text.size() < 2) return std::nullopt;
      const std::optional<std::int32_t> v = ParseInt(text.substr(0, text.size() - 1));
      if (!v) return std::nullopt;
      input.Value = TListChoice{*v + 1, text.back()};
      return input;
    }
    case TOptionKind::Switch: {
      const bool* current = Inline<bool>(item);
      if (!text.empty() || current == nullptr) return std::nullopt;
      input.Value = !*current;
      return input;
    }
    default:
      return std::nullopt;
  }
}

namespace {

// Lock and value of a lockable field: no value toggles the lock, a value locks and is stored.
template <typename Record, typename V>
bool StoreLocked(Record* record, const TOptionInput& input) {
  if (record == nullptr) return false;
  if (std::holds_alternative<std::monostate>(input.Value)) {
    record->Lock = !record->Lock;
    return true;
  }
  const V* v = std::get_if<V>(&input.Value);
  if (v == nullptr) return false;
  record->Lock = true;
  record->Value = *v;
  return true;
}

template <typename V>
bool StoreRef(V* target, const TOptionInput& input) {
  const V* v = std::get_if<V>(&input.Value);
  if (target == nullptr || v == nullptr) return false;
  *target = *v;
  return true;
}

}  // namespace

bool StoreOptionInput(const TOptionInput& input, TOptionItem& item) {
  if (input.Kind != item.Kind) return false;
  switch (item.Kind) {
    case TOptionKind::Int:
      if (!Inline<std::int32_t>(item) || !std::holds_alternative<std::int32_t>(input.Value))
        return false;
      item.Value = std::get<std::int32_t>(input.Value);
      return true;
    case TOptionKind::Length:
    case TOptionKind::Float:
      return StoreRef(Ref<float>(item), input);
    case TOptionKind::Point:
    case TOptionKind::Direction:
      return StoreRef(Ref<TV3f>(item), input);
    case TOptionKind::ShortString:
      return StoreRef(Ref<std::string>(item), input);
    case TOptionKind::List: {
      const auto* choice = std::get_if<TListChoice>(&input.Value);
      if (choice == nullptr) return false;
      item.Value = TListIndex{choice->Number};
      return true;
    }
    case TOptionKind::Switch:
      if (!Inline<bool>(item) || !std::holds_alternative<bool>(input.Value)) return false;
      item.Value = std::get<bool>(input.Value);
      return true;
    case TOptionKind::LockedInt:
      return StoreLocked<TLockedInt, std::int32_t>(Ref<TLockedInt>(item), input);
    case TOptionKind::LockedLength:
      return StoreLocked<TLockedFloat, float>(Ref<TLockedFloat>(item), input);
    case TOptionKind::LockedDirection:
    case TOptionKind::LockedPoint:
      return StoreLocked<TLockedV3f, TV3f>(Ref<TLockedV3f>(item), input);
    case TOptionKind::LockedPlane:
      return StoreLocked<TLockedPlane, TPlane4f>(Ref<TLockedPlane>(item), input);
    default:
      return false;
  }
}

}  // namespace tessane
