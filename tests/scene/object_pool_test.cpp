#include "scene/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <vector>

#include "scene/lines.h"
#include "scene/nodes.h"

namespace tessane {
namespace {

// ---- the slab ----

// A freed slot is the next one handed out for its size; other sizes never get it.
TEST(ObjectArena, ReusesAFreedSlotOfTheSameSize) {
  TObjectArena arena(std::size_t{8} << 20);
  void* a = arena.Allocate(56);
  void* b = arena.Allocate(56);
  void* other = arena.Allocate(72);
  arena.Free(a);
  void* c = arena.Allocate(72);
  EXPECT_NE(c, a) << "a slot of 56 bytes went to a request of 72";
  void* d = arena.Allocate(50);  // rounds up to 56
  EXPECT_EQ(d, a);
  for (void* p : {b, other, c, d}) arena.Free(p);
  EXPECT_EQ(arena.Usage().LiveObjects, 0u);
  EXPECT_EQ(arena.Usage().LiveBytes, 0u);
  EXPECT_EQ(arena.Usage().BlockBytes, 0u) << "an empty block was not given back";
}

// Many objects of mixed sizes over many blocks and several 2 MiB steps: every slot is distinct,
// keeps what was written into it, round-trips through its handle, and is aligned as its size
// asks; after freeing everything in random order and allocating again, the blocks are reused
// instead of the range growing.
TEST(ObjectArena, ManyObjectsOverManyBlocks) {
  TObjectArena arena(std::size_t{64} << 20);
  const std::size_t sizes[] = {8, 24, 56, 64, 72, 88, 200, 2048};
  std::mt19937 random(7);
  struct Slot {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Slot> slots;
  constexpr std::size_t kCount = 120000;
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::size_t size = sizes[random() % std::size(sizes)];
    auto* p = static_cast<unsigned char*>(arena.Allocate(size));
    const auto fill = static_cast<unsigned char>(i);
    std::memset(p, fill, size);
    slots.push_back({p, size, fill});
  }
  const TPoolUsage full = arena.Usage();
  EXPECT_EQ(full.LiveObjects, kCount);
  EXPECT_GT(full.CommittedBytes, 4 * TObjectArena::kCommitBytes);
  EXPECT_LE(full.BlockBytes, full.CommittedBytes);

  std::set<const void*> seen;
  for (const Slot& s : slots) {
    ASSERT_TRUE(seen.insert(s.p).second) << "a slot was handed out twice";
    ASSERT_TRUE(std::all_of(s.p, s.p + s.size, [&](unsigned char c) { return c == s.fill; }))
        << "a slot overlaps another";
    const TObjectHandle h = arena.HandleOf(s.p);
    ASSERT_NE(h, kNoHandle);
    ASSERT_LT(h, 0x80000000u);
    ASSERT_EQ(arena.At(h), s.p);
    const std::size_t alignment = std::min<std::size_t>(s.size & (~s.size + 1), 64);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(s.p) % alignment, 0u) << s.size;
  }

  std::shuffle(slots.begin(), slots.end(), random);
  for (const Slot& s : slots) arena.Free(s.p);
  EXPECT_EQ(arena.Usage().LiveObjects, 0u);
  EXPECT_EQ(arena.Usage().BlockBytes, 0u);

  for (const Slot& s : slots) arena.Allocate(s.size);
  EXPECT_EQ(arena.Usage().CommittedBytes, full.CommittedBytes) << "free blocks were not reused";
}

// Addresses outside the arena have no handle; oversized requests and a full range are refused
// with bad_alloc, and the arena stays usable.
TEST(ObjectArena, RefusesWhatItCannotHold) {
  TObjectArena arena(TObjectArena::kCommitBytes);  // 32 blocks
  int local = 0;
  EXPECT_EQ(arena.HandleOf(&local), kNoHandle);
  EXPECT_THROW(arena.Allocate(TObjectArena::kMaxObjectBytes + 1), std::bad_alloc);

  std::vector<void*> taken;
  EXPECT_THROW(for (;;) taken.push_back(arena.Allocate(TObjectArena::kMaxObjectBytes)),
               std::bad_alloc);
  EXPECT_EQ(taken.size(), 32 * ((TObjectArena::kBlockBytes - 64) / TObjectArena::kMaxObjectBytes));
  arena.Free(taken.back());
  EXPECT_EQ(arena.Allocate(TObjectArena::kMaxObjectBytes), taken.back());
}

// ---- the process-wide pool ----

// Scene objects of every class come from the pool, get handles that lead back to them, and are
// given back when their owner frees them: a document built and dropped leaves the pool as it
// found it.
TEST(ObjectPool, SceneObjectsLiveInThePoolAndLeaveNothingBehind) {
  const std::size_t before = TObjectPool::Usage().LiveObjects;
  {
    TPointsGl nodes;
    TLinesGL lines;
    std::vector<TVertexGL*> made;
    for (int i = 0; i < 5000; ++i)
      made.push_back(nodes.Add(std::make_unique<TVertexGL>(TV3f{float(i), 0, 0})));
    for (int i = 0; i + 1 < 5000; i += 2) {
      std::unique_ptr<TLineGL> line =
          i % 3 == 0 ? std::unique_ptr<TLineGL>(TRectGL::New()) : TLineGL::New();
      line->AddNode(made[static_cast<std::size_t>(i)]);
      line->AddNode(made[static_cast<std::size_t>(i) + 1]);
      lines.Add(std::move(line));
    }
    EXPECT_EQ(TObjectPool::Usage().LiveObjects, before + 5000 + 2500);
    for (TPickAbleObject* o : {nodes.TbaseColl::Items(17), lines.TbaseColl::Items(9)})
      EXPECT_EQ(TObjectPool::At(TObjectPool::HandleOf(o)), o);

    // Taken out and freed by its owner, an object leaves the pool at once.
    auto circle = TCircleGL::New();
    EXPECT_EQ(TObjectPool::Usage().LiveObjects, before + 7501);
    circle.reset();
    EXPECT_EQ(TObjectPool::Usage().LiveObjects, before + 7500);
    std::unique_ptr<TPickAbleObject> taken = lines.RemoveSilent(*lines.Items(0));
    taken.reset();
    EXPECT_EQ(TObjectPool::Usage().LiveObjects, before + 7499);
  }
  EXPECT_EQ(TObjectPool::Usage().LiveObjects, before);
  int local = 0;
  EXPECT_EQ(TObjectPool::FindHandle(&local), kNoHandle);
  EXPECT_THROW(TObjectPool::HandleOf(&local), std::logic_error);
}

}  // namespace
}  // namespace tessane
