// Saving and loading a project of 1,000,000 nodes and 1,000,000 lines, with a plain read of the
// same file as the baseline. Goal: loading at least 2,000,000 objects per second and within 5x
// of the plain read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "formats/lit_document.h"

namespace tessane {
namespace {

constexpr std::size_t kNodes = 1'000'000;
constexpr std::size_t kLines = 1'000'000;
constexpr double kObjects = static_cast<double>(kNodes + kLines);

// The temporary project, removed when the program ends.
struct TempProject {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tessane_lit_bench_" + std::to_string(::getpid()) + ".lit"))
                         .string();
  ~TempProject() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

const std::string& ProjectPath() {
  static const TempProject project;
  return project.path;
}

// A grid of nodes; line i joins node i to node i + 1 (the last closes the ring).
TLitStandaloneDocument& Source() {
  static std::unique_ptr<TLitStandaloneDocument> document = [] {
    auto d = std::make_unique<TLitStandaloneDocument>();
    std::vector<TVertexGL*> nodes;
    nodes.reserve(kNodes);
    for (std::size_t i = 0; i < kNodes; ++i)
      nodes.push_back(d->Nodes.Add(std::make_unique<TVertexGL>(
          TV3f{static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0.0f})));
    for (std::size_t i = 0; i < kLines; ++i) {
      auto line = TLineGL::New();
      line->AddNode(nodes[i]);
      line->AddNode(nodes[(i + 1) % kNodes]);
      d->Lines.Add(std::move(line));
    }
    return d;
  }();
  return *document;
}

// The file the load benchmarks read, written once.
const std::string& SavedFile() {
  static const std::string path = [] {
    const TLitSaveReport report = TLitWriter(Source().Refs()).Save(ProjectPath());
    if (!report.Saved) std::abort();
    return ProjectPath();
  }();
  return path;
}

std::size_t FileBytes() {
  return static_cast<std::size_t>(std::filesystem::file_size(SavedFile()));
}

void Rates(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
  state.counters["objects/s"] =
      benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LitSaveToFile(benchmark::State& state) {
  TLitWriter writer(Source().Refs());
  const std::string path = ProjectPath() + ".save";
  for (auto _ : state) {
    const TLitSaveReport report = writer.Save(path);
    if (!report.Saved) state.SkipWithError("save failed");
  }
  Rates(state, static_cast<std::size_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LitSaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainRead(benchmark::State& state) {
  const std::string& path = SavedFile();
  for (auto _ : state) {
    auto bytes = ReadWholeFile(path);
    benchmark::DoNotOptimize(bytes);
  }
  Rates(state, FileBytes());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Reading and checking the file without building objects.
void BM_LitReadContent(benchmark::State& state) {
  const std::string& path = SavedFile();
  for (auto _ : state) {
    auto bytes = ReadWholeFile(path);
    TLitReadResult result = ReadLitContent(*bytes);
    if (result.Status != TLitStatus::Complete) state.SkipWithError("not complete");
    benchmark::DoNotOptimize(result);
  }
  Rates(state, FileBytes());
}
BENCHMARK(BM_LitReadContent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LitLoadFromFile(benchmark::State& state) {
  const std::string& path = SavedFile();
  std::unique_ptr<TLitStandaloneDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document.reset();
    document = std::make_unique<TLitStandaloneDocument>();
    state.ResumeTiming();
    const TLitLoadReport report = TLitReader(document->Refs()).Load(path);
    if (report.Status != TLitLoadStatus::Loaded || document->Lines.Count() != kLines)
      state.SkipWithError("load failed");
  }
  Rates(state, FileBytes());
}
BENCHMARK(BM_LitLoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tessane
