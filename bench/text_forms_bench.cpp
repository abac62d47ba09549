// The value box reads a text on every submission and the property bar formats every field on
// every refresh: both should cost well under a microsecond.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "options/option_item.h"
#include "geometry/text_forms.h"

namespace tessane {
namespace {

void BM_ValueBoxExpression(benchmark::State& state) {
  const std::string_view texts[] = {"1500", "1000+500*2", "-2.5*3+1200/4-7"};
  // range(0) picks one of the three texts, matching DenseRange(0, 2).
  const std::string_view text = texts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(ValueBoxParse(text, kValueBoxExpression));
  // The label shows the text beside its timing.
  state.SetLabel(std::string(text));
}
BENCHMARK(BM_ValueBoxExpression)->DenseRange(0, 2);

void BM_ValueBoxVector(benchmark::State& state) {
  const std::string_view texts[] = {"101/253/100", "-21/1025", "1200.5/-3400.25/0.125"};
  const std::string_view text = texts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(ValueBoxParse(text, kValueBoxVector));
  state.SetLabel(std::string(text));
}
BENCHMARK(BM_ValueBoxVector)->DenseRange(0, 2);

void BM_EvaluateExpression(benchmark::State& state) {
  // Four texts, matching DenseRange(0, 3).
  const std::string_view texts[] = {"250", "3*-2", "2*3+4*5", "12.5*8-0.75/3+1000"};
  const std::string_view text = texts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateExpression(text));
  state.SetLabel(std::string(text));
}
BENCHMARK(BM_EvaluateExpression)->DenseRange(0, 3);

void BM_ParsePlane(benchmark::State& state) {
  // Each iteration parses both plane forms, so the reported time covers two parses.
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParsePlane("0/0/1/-1500"));
    benchmark::DoNotOptimize(ParsePlane("Z=1500"));
  }
  state.SetLabel("two planes");
}
BENCHMARK(BM_ParsePlane);

// FormatValueItem into a reused string (what the property bar does) and into a fresh one.
void BM_FormatValueItem(benchmark::State& state) {
  // Static storage keeps the values the items point to alive for every run of this benchmark.
  static float length = 2.75f;
  static TLockedV3f point{true, {1.234f, -0.5f, 20.0f}};
  static TLockedV3f direction{true, {0.0f, 0.70710678f, 0.70710678f}};
  static TLockedPlane plane{true, {0, 0, 1, -1.3f}};
  // One item per option kind, picked by range(0) from 0 to 4.
  static const TOptionItem items[] = {
      {TOptionKind::Length, "长度", &length},
      {TOptionKind::LockedPoint, "点", &point},
      {TOptionKind::LockedDirection, "方向", &direction},
      {TOptionKind::LockedPlane, "平面", &plane},
      {TOptionKind::Switch, "连接", true},
  };
  const TOptionItem& item = items[state.range(0)];
  std::string out;
  // range(1) = 0 formats into the same `out` each time; 1 builds a new string per call.
  if (state.range(1) == 0) {
    for (auto _ : state) {
      FormatValueItem(item, out);
      benchmark::DoNotOptimize(out.data());
    }
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(FormatValueItem(item));
  }
  // Formatted once more, outside the timed loop, only for the label.
  state.SetLabel(FormatValueItem(item) + (state.range(1) == 0 ? " (reused)" : " (new string)"));
}
// Five items times two string modes: ten runs.
BENCHMARK(BM_FormatValueItem)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

void BM_ParseValueItem(benchmark::State& state) {
  // Static, so the item's pointer stays valid across runs.
  static TLockedPlane plane;
  const TOptionItem item(TOptionKind::LockedPlane, "平面", &plane);
  for (auto _ : state) benchmark::DoNotOptimize(ParseValueItem(item, "0/0/2/-3000"));
  state.SetLabel("plane 0/0/2/-3000");
}
BENCHMARK(BM_ParseValueItem);

}  // namespace
}  // namespace tessane
