// The scene spine under load: memory per node and per line, adding, deleting, undoing and
// redoing a million objects against a hundred thousand, and removing a node shared by k lines.
//
// Memory is measured by counting the heap bytes (as malloc hands them out) that the document
// holds after building, plus the bytes of the object pool's blocks in use (the pool takes its
// memory from the system directly), per object. Run a Release build for figures.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "document/root.h"
#include "scene/object_pool.h"

namespace {

std::atomic<long long> g_liveBytes{0};

// The heap keeps what it once took from the system, and takes 2.5 GB before the benchmarks
// start, so the figures measure the document and not the system's first touch of fresh pages
// (which costs more than the work itself on a virtual machine). The object pool keeps its freed
// blocks too and gets 1 GB the same way (its blocks in use, not what it keeps, count in the memory
// figures).
struct HeapWarmUp {
  HeapWarmUp() {
    {
      constexpr std::size_t kSlot = tessane::TObjectArena::kMaxObjectBytes;
      std::vector<void*> slots;
      for (std::size_t taken = 0; taken < (std::size_t{1} << 30); taken += kSlot) {
        void* p = tessane::TObjectPool::Allocate(kSlot);
        std::memset(p, 0, kSlot);
        slots.push_back(p);
      }
      for (void* p : slots) tessane::TObjectPool::Free(p);
    }
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    constexpr std::size_t kChunk = 1 << 20;
    std::vector<void*> chunks;
    for (std::size_t taken = 0; taken < (std::size_t{5} << 29); taken += kChunk) {
      void* p = std::malloc(kChunk);
      if (p == nullptr) break;
      std::memset(p, 0, kChunk);
      chunks.push_back(p);
    }
    for (void* p : chunks) std::free(p);
  }
} g_heapWarmUp;

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace tessane {
namespace {

struct SilentLog : TRunLogSink {
  void WriteDiagnostic(std::uint32_t) override {}
};

std::unique_ptr<TRootGL> MakeRoot() {
  return std::make_unique<TRootGL>(nullptr, "", std::make_unique<SilentLog>());
}

// `count` nodes in a row and a two-node line between each node and the next (the last line
// closes the ring), each line added as a drawing tool adds it.
void AddRing(TRootGL& root, std::size_t count) {
  std::vector<TVertexGL*> nodes;
  nodes.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    nodes.push_back(root.Nodes().Add(std::make_unique<TVertexGL>(TV3f{float(i), 0, 0})));
  for (std::size_t i = 0; i < count; ++i) {
    auto line = std::make_unique<TLineGL>();
    line->AddNode(nodes[i]);
    line->AddNode(nodes[(i + 1) % count]);
    root.Lines().Add(std::move(line));
  }
}

void SelectAll(TRootGL& root) {
  TGLObjectList& sel = root.Selection();
  sel.clear();
  auto take = [&](TPickAbleObject& o) {
    o.SelMode = smWhole;
    sel.push_back(&o);
  };
  root.Nodes().ForEach(take);
  root.Lines().ForEach(take);
}

// ---- memory ----

// Heap bytes plus the pool's blocks in use.
long long Footprint() {
  return g_liveBytes + static_cast<long long>(TObjectPool::Usage().BlockBytes);
}

// The layout behind the figures, and where the bytes went.
void LayoutCounters(benchmark::State& state, long long poolBefore, long long heapBefore,
                    std::size_t count) {
  state.counters["sizeof_node"] = sizeof(TVertexGL);
  state.counters["sizeof_line"] = sizeof(TLineGL);
  state.counters["pool_bytes_per_object"] =
      double(static_cast<long long>(TObjectPool::Usage().BlockBytes) - poolBefore) / double(count);
  state.counters["heap_bytes_per_object"] = double(g_liveBytes - heapBefore) / double(count);
}

void BM_BytesPerNode(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  double perNode = 0;
  for (auto _ : state) {
    auto root = MakeRoot();
    root->SetRecording(false);
    const long long before = Footprint();
    const long long heapBefore = g_liveBytes;
    const auto poolBefore = static_cast<long long>(TObjectPool::Usage().BlockBytes);
    for (std::size_t i = 0; i < n; ++i)
      root->Nodes().Add(std::make_unique<TVertexGL>(TV3f{float(i), 0, 0}));
    perNode = double(Footprint() - before) / double(n);
    LayoutCounters(state, poolBefore, heapBefore, n);
  }
  state.counters["bytes_per_node"] = perNode;
  state.counters["goal_64"] = 64;
}
BENCHMARK(BM_BytesPerNode)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// `lines` lines of n nodes over nodes of their own (each node held once) and over shared nodes (a
// strip where every node is held by two lines). What the lines cost their nodes (the lists of
// lines a node keeps) counts for the lines.
void BM_BytesPerLine(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const bool shared = state.range(1) != 0;
  const auto lines = static_cast<std::size_t>(state.range(2));
  double perLine = 0;
  for (auto _ : state) {
    auto root = MakeRoot();
    root->SetRecording(false);
    std::vector<TVertexGL*> nodes;
    const std::size_t nodeCount = shared ? lines * (n - 1) + 1 : lines * n;
    nodes.reserve(nodeCount);
    for (std::size_t i = 0; i < nodeCount; ++i)
      nodes.push_back(root->Nodes().Add(std::make_unique<TVertexGL>(TV3f{float(i), 0, 0})));
    const long long before = Footprint();
    const long long heapBefore = g_liveBytes;
    const auto poolBefore = static_cast<long long>(TObjectPool::Usage().BlockBytes);
    for (std::size_t l = 0; l < lines; ++l) {
      auto line = std::make_unique<TLineGL>();
      const std::size_t first = shared ? l * (n - 1) : l * n;
      for (std::size_t k = 0; k < n; ++k) line->AddNode(nodes[first + k]);
      root->Lines().Add(std::move(line));
    }
    perLine = double(Footprint() - before) / double(lines);
    LayoutCounters(state, poolBefore, heapBefore, lines);
  }
  state.counters["bytes_per_line"] = perLine;
  state.counters["goal_96_plus_8n"] = double(96 + 8 * n);
}
// Arguments: nodes per line, shared nodes, number of lines.
BENCHMARK(BM_BytesPerLine)
    ->Args({2, 0, 100000})
    ->Args({10, 0, 100000})
    ->Args({100, 0, 100000})
    ->Args({2, 1, 100000})
    ->Args({10, 1, 100000})
    ->Args({2, 0, 1000000})
    ->Args({10, 0, 1000000})
    ->Args({2, 1, 1000000})
    ->Args({10, 1, 1000000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- add, delete, undo, redo: 10^5 against 10^6 ----

enum Phase { kAdd, kDelete, kUndo, kRedo };

void RunPhase(benchmark::State& state, Phase phase) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto root = MakeRoot();
    if (phase != kAdd) {
      AddRing(*root, n);
      root->CommitStep();
      SelectAll(*root);
    }
    if (phase >= kUndo) {
      root->DeleteSelection();
      root->CommitStep();
    }
    if (phase == kRedo) root->Undo();
    state.ResumeTiming();
    switch (phase) {
      case kAdd:
        AddRing(*root, n);
        root->CommitStep();
        break;
      case kDelete:
        root->DeleteSelection();
        root->CommitStep();
        break;
      case kUndo:
        root->Undo();
        break;
      case kRedo:
        root->Redo();
        break;
    }
    state.PauseTiming();
    if (root->Nodes().Count() != (phase == kDelete || phase == kRedo ? 0 : n))
      state.SkipWithError("unexpected node count");
    root.reset();
    state.ResumeTiming();
  }
  // Nodes and lines handled per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(2 * n));
}

// 10^5 and 10^6 as asked, with 3*10^5 and 3*10^6 beside them: the cost per object flattens once
// the document no longer fits in the caches.
void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100000, 300000, 1000000, 3000000}) b->Arg(n);
}

void BM_AddNodesAndLines(benchmark::State& state) { RunPhase(state, kAdd); }
void BM_DeleteAllInOneStep(benchmark::State& state) { RunPhase(state, kDelete); }
void BM_UndoDelete(benchmark::State& state) { RunPhase(state, kUndo); }
void BM_RedoDelete(benchmark::State& state) { RunPhase(state, kRedo); }
BENCHMARK(BM_AddNodesAndLines)->Apply(Sizes)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAllInOneStep)->Apply(Sizes)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDelete)->Apply(Sizes)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDelete)->Apply(Sizes)->Iterations(2)->Unit(benchmark::kMillisecond);

// ---- removing a node shared by k lines, in a document of 100,000 other lines ----

void BM_RemoveNodeSharedByKLines(benchmark::State& state) {
  const auto k = static_cast<std::size_t>(state.range(0));
  auto root = MakeRoot();
  AddRing(*root, 100000);
  root->CommitStep();
  for (auto _ : state) {
    state.PauseTiming();
    TVertexGL* hub = root->Nodes().Add(std::make_unique<TVertexGL>(TV3f{0, 5, 0}));
    for (std::size_t i = 0; i < k; ++i) {
      auto spoke = std::make_unique<TLineGL>();
      std::vector<std::unique_ptr<TVertexGL>> fresh;
      fresh.push_back(std::make_unique<TVertexGL>(TV3f{float(i), 6, 0}));
      spoke->AddNode(hub);
      spoke->AddNode(fresh.back().get());
      root->Lines().Add(std::move(spoke), root->Nodes(), std::move(fresh));
    }
    root->CommitStep();
    state.ResumeTiming();
    root->Nodes().Remove(*hub);
    state.PauseTiming();
    // Older steps are freed here, outside the timing, not when the next removal opens a step.
    root->Recycle().Clear();
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<std::int64_t>(k));
}
BENCHMARK(BM_RemoveNodeSharedByKLines)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessane
