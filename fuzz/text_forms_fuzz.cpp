// Feeds arbitrary bytes to every reader of typed values (value box and property-bar fields) and
// to the GBK length helpers, and checks what must always hold: readers give finite values, an
// accepted field shows a text that reads back, cut texts stay within their byte limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "options/option_item.h"
#include "geometry/text_forms.h"
#include "platform/text_encoding.h"

namespace {

using namespace tessane;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Finite(const TV3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const TPlane4f& p) { return Finite(p.Normal()) && std::isfinite(p.d); }

// Storage that every option kind can refer to.
struct Fields {
  float length = 1.5f;
  double area = 2.5;
  TV3f point{0.1f, 0.2f, 0.3f};
  TPlane4f plane{0, 0, 1, 0};
  std::string text = "门窗";
  TLockedInt lockedInt{false, 90};
  TLockedFloat lockedFloat{true, 0.25f};
  TLockedV3f lockedV3f{false, {1, 0, 0}};
  TLockedPlane lockedPlane{true, {0, 0, 1, -1.5f}};

  TOptionItem ItemOf(int kind) {
    const auto k = static_cast<TOptionKind>(kind);
    switch (k) {
      case TOptionKind::Int:
      case TOptionKind::PromptInt:
        return {k, "整数", 7};
      case TOptionKind::Length:
      case TOptionKind::Float:
      case TOptionKind::PromptFloat0:
      case TOptionKind::PromptFloat:
        return {k, "长度", &length};
      case TOptionKind::Point:
      case TOptionKind::Direction:
      case TOptionKind::PromptPoint:
        return {k, "点", &point};
      case TOptionKind::ShortString:
      case TOptionKind::LongString:
        return {k, "名称", &text};
      case TOptionKind::List:
        return {k, "颜色", TListIndex{2}};
      case TOptionKind::Switch:
        return {k, "连接", true};
      case TOptionKind::LockedInt:
        return {k, "角度", &lockedInt};
      case TOptionKind::LockedLength:
        return {k, "距离", &lockedFloat};
      case TOptionKind::LockedDirection:
      case TOptionKind::LockedPoint:
        return {k, "方向", &lockedV3f};
      case TOptionKind::LockedPlane:
        return {k, "平面", &lockedPlane};
      case TOptionKind::PromptDouble0:
        return {k, "面积", &area};
      default:
        return {k, "无", std::monostate{}};
    }
  }
};

bool ReadsBack(int kind) { return (kind >= 1 && kind <= 6) || (kind >= 11 && kind <= 15); }

// Kinds whose shown text is stable: storing what is shown shows it again. A normalised direction
// or plane shown with two decimals is not normalised any more when read back, so it may move.
bool ShowsStably(int kind) { return ReadsBack(kind) && kind != 13 && kind != 15; }

void FuzzOptionKind(int kind, std::string_view text) {
  Fields fields;
  TOptionItem item = fields.ItemOf(kind);
  const std::optional<TOptionInput> input = ParseValueItem(item, text);
  std::string shown = FormatValueItem(item);
  if (!input) return;
  Check(input->Kind == item.Kind);
  if (const auto* v = std::get_if<float>(&input->Value)) Check(std::isfinite(*v));
  if (const auto* v = std::get_if<TV3f>(&input->Value)) {
    Check(Finite(*v));
    if (item.Kind == TOptionKind::LockedDirection) Check(std::fabs(Length(*v) - 1.0) < 1e-5);
  }
  if (const auto* p = std::get_if<TPlane4f>(&input->Value)) {
    Check(Finite(*p));
    Check(std::fabs(Length(p->Normal()) - 1.0) < 1e-5);
  }
  if (const auto* s = std::get_if<std::string>(&input->Value))
    Check(GbkByteLength(*s) <= kShortStringMaxBytes);
  if (input->FieldText) {
    // The rewritten field text is read again when the user submits it unchanged.
    const TOptionItem again(item.Kind, "", {});
    Check(ParseValueItem(again, *input->FieldText).has_value());
  }
  if (!StoreOptionInput(*input, item)) return;
  FormatValueItem(item, shown);
  if (ReadsBack(kind) && !(kind >= 11 && std::holds_alternative<std::monostate>(input->Value))) {
    // What the field shows now reads back, and shows the same once stored again.
    const std::optional<TOptionInput> back = ParseValueItem(item, shown);
    Check(back.has_value());
    Check(StoreOptionInput(*back, item));
    if (ShowsStably(kind)) Check(FormatValueItem(item) == shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  IsFloatText(text);
  IsIntText(text);
  if (ParseInt(text)) Check(IsIntText(text));
  if (const auto v = ParseFloat(text)) Check(std::isfinite(*v) && IsFloatText(text));
  if (const auto v = ParseVector(text)) Check(Finite(*v));
  if (const auto p = ParsePlane(text)) Check(Finite(*p));
  if (const auto v = EvaluateExpression(text)) Check(std::isfinite(*v));
  for (int mode = -1; mode <= 2; ++mode) {
    const auto v = ValueBoxParse(text, mode);
    Check(!v || mode == kValueBoxExpression || mode == kValueBoxVector);
  }
  for (int kind = 0; kind <= 22; ++kind) FuzzOptionKind(kind, text);

  for (const std::size_t limit : {std::size_t{7}, std::size_t{10}, size}) {
    const std::string cut = TruncateToGbkBytes(text, limit);
    Check(text.substr(0, cut.size()) == cut);
    Check(GbkByteLength(cut) <= limit);
  }
  Utf8ToGbk(text);
  GbkToUtf8(text);
  Check(Utf8ToGbkReplacing(text).size() == GbkByteLength(text));
  GbkToUtf8Replacing(text);
  return 0;
}
