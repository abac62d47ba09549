// Auto-weld under load: N two-node lines, each over nodes of its own, laid end to end along rows
// of a 100 m square so that each line's end lies 0.3 mm from the next line's start, plus one line
// in ten drawn a second time (again over nodes of its own, 0.2 mm off). With a 1 mm threshold
// every near node merges, the duplicates go and each row joins into one line. The document is
// built afresh outside the timing for every run. Run a Release build for figures.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/root.h"
#include "document/weld_commands.h"

namespace tessane {
namespace {

std::unique_ptr<TRootGL> NearlyJoinedRows(std::size_t lines) {
  ResetNameNumbers();
  auto root = std::make_unique<TRootGL>(nullptr, "");
  root->SetRecording(true);
  const std::size_t perRow = 1000;
  auto add = [&](const TV3f& a, const TV3f& b) {
    auto line = TLineGL::New();
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    fresh.push_back(std::make_unique<TVertexGL>(a));
    fresh.push_back(std::make_unique<TVertexGL>(b));
    line->AddNode(fresh[0].get());
    line->AddNode(fresh[1].get());
    root->Lines().Add(std::move(line), root->Nodes(), std::move(fresh));
  };
  for (std::size_t k = 0; k < lines; ++k) {
    const float row = float(k / perRow) * 0.1f;
    const float x = float(k % perRow) * 0.1f;
    const TV3f a{x + 0.0003f, row, 0}, b{x + 0.1f, row, 0};
    add(a, b);
    if (k % 10 == 0) add({b.x + 0.0002f, b.y, 0}, {a.x, a.y + 0.0002f, 0});
  }
  root->CommitStep();
  return root;
}

void BM_AutoWeld(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  std::size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TRootGL> root = NearlyJoinedRows(lines);
    state.ResumeTiming();
    const auto result = AutoWeld(*root, 0.001);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    left = root->Lines().Count();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["lines_left"] = double(left);
}
BENCHMARK(BM_AutoWeld)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tessane
