/*
 * Sends every scene-object allocation to one process-wide TObjectArena, or, in checked builds, to
 * a separate heap block per object listed in a handle table. The arena reserves one mmap range
 * with a 2 MiB-aligned base_, makes it writable in 2 MiB steps and cuts it into 64 KiB blocks from
 * base_. Each block serves one slot size, handing out freed slots first and then bump space.
 * Blocks with room sit on a per-size list, and empty blocks go onto a free-block stack that any
 * size may reuse. Handles and addresses convert through base_ in 8-byte units.
 */
#include "scene/object_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#if defined(TESSANE_POOL_CHECKED)
#include <sanitizer/asan_interface.h>
#define TESSANE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define TESSANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define TESSANE_POISON(p, n) ((void)(p), (void)(n))
#define TESSANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tessane {

// ---- TObjectArena ----

// The head of every block; slots follow it.
struct TObjectArena::Block {
  Block* prev;
  Block* next;
  void* freeSlots;     // freed slots, each holding the next one's address
  std::uint32_t bump;  // offset of the first slot never handed out
  std::uint32_t live;
  std::uint32_t slotBytes;
  bool listed;  // in withRoom_ of its slot size
};

namespace {

constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(void*) == 8, "handles count 8-byte units of a 64-bit address space");

std::size_t RoundUp(std::size_t value, std::size_t step) {
  return (value + step - 1) / step * step;
}

}  // namespace

TObjectArena::TObjectArena(std::size_t reserveBytes) {
  static_assert(sizeof(Block) <= kHeaderBytes);
  // Clamps to [kCommitBytes, kMaxReserveBytes] and rounds up to 2 MiB; for example, 5 MiB becomes
  // 6 MiB.
  std::size_t want =
      RoundUp(std::min(std::max(reserveBytes, kCommitBytes), kMaxReserveBytes), kCommitBytes);
  // Address space only: nothing is committed or counted against the system until it is used.
  for (;;) {
    // mmap gives no 2 MiB alignment, so the extra step keeps `want` bytes available after base_ is
    // rounded up.
    const std::size_t bytes = want + kCommitBytes;  // room to align the start to 2 MiB
    void* p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      mapping_ = static_cast<char*>(p);
      mappingBytes_ = bytes;
      break;
    }
    if (want <= kCommitBytes) throw std::bad_alloc();
    // Halves the request until the system accepts it, for example 16 GiB, then 8 GiB, and so on;
    // once 2 MiB is refused, the constructor throws.
    want = RoundUp(want / 2, kCommitBytes);
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
  base_ = reinterpret_cast<char*>(RoundUp(start, kCommitBytes));
  reserved_ = want;
}

TObjectArena::~TObjectArena() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappingBytes_);
}

TObjectArena::Block* TObjectArena::BlockOf(const void* p) const noexcept {
  const auto offset = static_cast<std::size_t>(static_cast<const char*>(p) - base_);
  // Every block starts at a multiple of kBlockBytes from base_, so masking the offset finds the
  // header; for example, offset 0x12345 maps to block offset 0x10000.
  return reinterpret_cast<Block*>(base_ + (offset & ~(kBlockBytes - 1)));
}

void TObjectArena::Link(Block* block) noexcept {
  // Indexed by slot size in 8-byte units: sizes of 8 to 2048 bytes use entries 1 to 256.
  Block*& head = withRoom_[block->slotBytes / 8];
  block->prev = nullptr;
  block->next = head;
  if (head != nullptr) head->prev = block;
  head = block;
  block->listed = true;
}

void TObjectArena::Unlink(Block* block) noexcept {
  Block*& head = withRoom_[block->slotBytes / 8];
  if (block->prev != nullptr)
    block->prev->next = block->next;
  else
    head = block->next;
  if (block->next != nullptr) block->next->prev = block->prev;
  block->prev = block->next = nullptr;
  block->listed = false;
}

TObjectArena::Block* TObjectArena::TakeBlock(std::uint32_t slotBytes) {
  // A reused empty block may have served another slot size; its header is rewritten below.
  Block* block = freeBlocks_;
  if (block != nullptr) {
    freeBlocks_ = block->next;
  } else {
    // kCommitBytes is 32 whole blocks, so a new step is made writable exactly when the next block
    // would cross committed_.
    if (carved_ + kBlockBytes > committed_) {
      if (committed_ + kCommitBytes > reserved_) throw std::bad_alloc();
      char* step = base_ + committed_;
      if (::mprotect(step, kCommitBytes, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
      // Huge pages where the system offers them: one fault per 2 MiB instead of 512.
      ::madvise(step, kCommitBytes, MADV_HUGEPAGE);
      committed_ += kCommitBytes;
    }
    block = reinterpret_cast<Block*>(base_ + carved_);
    carved_ += kBlockBytes;
  }
  block->prev = block->next = nullptr;
  block->freeSlots = nullptr;
  // The first slot follows the 64-byte header. Slot offsets are 64 + k*slotBytes, so a size that
  // is a multiple of 64 gives 64-aligned slots.
  block->bump = kHeaderBytes;
  block->live = 0;
  block->slotBytes = slotBytes;
  block->listed = false;
  TESSANE_POISON(reinterpret_cast<char*>(block) + kHeaderBytes, kBlockBytes - kHeaderBytes);
  ++blocksInUse_;
  return block;
}

void TObjectArena::ReleaseBlock(Block* block) noexcept {
  // The block stays writable and is handed out again by TakeBlock before any new block is carved.
  --blocksInUse_;
  block->next = freeBlocks_;
  freeBlocks_ = block;
}

void* TObjectArena::Allocate(std::size_t size) {
  // At least 8 bytes, so a freed slot can hold the free-list link; for example, 13 bytes gives a
  // 16-byte slot, list entry 2.
  const std::size_t slotBytes = RoundUp(std::max<std::size_t>(size, 8), 8);
  if (slotBytes > kMaxObjectBytes) throw std::bad_alloc();
  Block* block = withRoom_[slotBytes / 8];
  if (block == nullptr) {
    block = TakeBlock(static_cast<std::uint32_t>(slotBytes));
    Link(block);
  }
  char* slot;
  // Freed slots are reused, newest first, before untouched bump space.
  if (block->freeSlots != nullptr) {
    slot = static_cast<char*>(block->freeSlots);
    TESSANE_UNPOISON(slot, slotBytes);
    block->freeSlots = *reinterpret_cast<void**>(slot);
  } else {
    slot = reinterpret_cast<char*>(block) + block->bump;
    block->bump += static_cast<std::uint32_t>(slotBytes);
    TESSANE_UNPOISON(slot, slotBytes);
  }
  ++block->live;
  // A full block leaves the list. For 48-byte slots, (65536-64)/48 = 1364 slots fill the block
  // exactly; bump then reaches 65536 and the block is unlinked.
  if (block->freeSlots == nullptr && block->bump + slotBytes > kBlockBytes) Unlink(block);
  ++liveObjects_;
  liveBytes_ += slotBytes;
  return slot;
}

void TObjectArena::Free(void* p) noexcept {
  if (p == nullptr) return;
  Block* block = BlockOf(p);
  *static_cast<void**>(p) = block->freeSlots;
  block->freeSlots = p;
  TESSANE_POISON(p, block->slotBytes);
  --block->live;
  --liveObjects_;
  liveBytes_ -= block->slotBytes;
  // An emptied block is returned for reuse by any slot size. A block that was full gets a free
  // slot again and rejoins its list.
  if (block->live == 0) {
    if (block->listed) Unlink(block);
    ReleaseBlock(block);
  } else if (!block->listed) {
    Link(block);
  }
}

bool TObjectArena::Contains(const void* p) const noexcept {
  const auto* c = static_cast<const char*>(p);
  // Only the range check is made; the first block's header is excluded, so offset 0 and handle 0
  // stay unused.
  return c >= base_ + kHeaderBytes && c < base_ + carved_;
}

TObjectHandle TObjectArena::HandleOf(const void* p) const noexcept {
  if (!Contains(p)) return kNoHandle;
  // For example, the first slot at offset 64 gets handle 8. Offsets below 16 GiB give handles
  // below 2^31.
  return static_cast<TObjectHandle>(static_cast<std::size_t>(static_cast<const char*>(p) - base_) /
                                    8);
}

TPoolUsage TObjectArena::Usage() const {
  // BlockBytes counts whole 64 KiB blocks in use, their free slots included.
  return {.BlockBytes = blocksInUse_ * kBlockBytes,
          .CommittedBytes = committed_,
          .LiveObjects = liveObjects_,
          .LiveBytes = liveBytes_};
}

// ---- TObjectPool ----

TObjectHandle TObjectPool::HandleOf(const void* p) {
  const TObjectHandle handle = FindHandle(p);
  if (handle == kNoHandle)
    throw std::logic_error("a scene object that the object pool did not make");
  return handle;
}

namespace {

std::size_t AlignedSize(std::size_t size, std::size_t alignment) {
  if (alignment > TObjectArena::kMaxAlignment) throw std::bad_alloc();
  // For example, 100 bytes aligned to 32 gives 128 bytes; in the arena, that slot size is enough
  // for the alignment.
  return RoundUp(std::max<std::size_t>(size, 1), std::max<std::size_t>(alignment, 8));
}

}  // namespace

#if defined(TESSANE_POOL_CHECKED)

namespace {

// Every object a heap block of its own. The table keeps addresses inverted, so that the leak
// checker does not take it for a reference: an object nothing owns is reported as a leak.
struct CheckedTable {
  struct Entry {
    TObjectHandle handle;
    std::uint32_t alignment;  // 0: made by the plain operator new
    std::size_t bytes;
  };
  // The zero at index 0 keeps handle 0 from ever being given out.
  std::vector<std::uintptr_t> hidden{0};   // by handle; entry 0 unused
  std::vector<TObjectHandle> freeHandles;  // capacity kept at least the number of handles
  std::unordered_map<std::uintptr_t, Entry> byAddress;  // by inverted address
  std::size_t liveBytes = 0;
};

CheckedTable& Table() {
  // Allocated and never deleted, so the table stays usable while statics are destroyed.
  static auto* table = new CheckedTable;
  return *table;
}

std::uintptr_t Hide(const void* p) { return ~reinterpret_cast<std::uintptr_t>(p); }

void* Enter(void* p, std::size_t size, std::size_t alignment) {
  CheckedTable& t = Table();
  try {
    TObjectHandle handle;
    // The address is stored before pop_back, which cannot throw.
    if (!t.freeHandles.empty()) {
      handle = t.freeHandles.back();
      t.hidden[handle] = Hide(p);
      t.freeHandles.pop_back();
    } else {
      // Keeps handles within 31 bits.
      if (t.hidden.size() > 0x7FFFFFFFu) throw std::bad_alloc();
      handle = static_cast<TObjectHandle>(t.hidden.size());
      // Keeping the free list's capacity at the number of handles lets the push_back calls in Free
      // and in the catch below proceed without reallocating.
      t.freeHandles.reserve(t.hidden.size() + 1);
      t.hidden.push_back(Hide(p));
    }
    try {
      t.byAddress.emplace(Hide(p),
                          CheckedTable::Entry{handle, static_cast<std::uint32_t>(alignment), size});
    } catch (...) {
      // When the map insert fails, the handle is returned and the slot cleared, so the table stays
      // as it was.
      t.hidden[handle] = 0;
      t.freeHandles.push_back(handle);
      throw;
    }
  } catch (...) {
    // On any failure the block is freed with the operator delete that matches its allocation
    // before rethrowing, so the caller gets nothing to free.
    if (alignment != 0)
      ::operator delete (p, std::align_val_t{alignment});
    else
      ::operator delete(p);
    throw;
  }
  t.liveBytes += size;
  return p;
}

}  // namespace

// Alignment 0 records the plain operator new.
void* TObjectPool::Allocate(std::size_t size) { return Enter(::operator new(size), size, 0); }

void* TObjectPool::Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t bytes = AlignedSize(size, alignment);
  // The rounded size is both allocated and counted in liveBytes.
  return Enter(::operator new (bytes, std::align_val_t{alignment}), bytes, alignment);
}

void TObjectPool::Free(void* p) noexcept {
  if (p == nullptr) return;
  CheckedTable& t = Table();
  const auto it = t.byAddress.find(Hide(p));
  std::size_t alignment = 0;
  // An address missing from the table is still deleted, with the plain operator delete.
  if (it != t.byAddress.end()) {
    alignment = it->second.alignment;
    t.hidden[it->second.handle] = 0;
    t.freeHandles.push_back(it->second.handle);
    t.liveBytes -= it->second.bytes;
    t.byAddress.erase(it);
  }
  if (alignment != 0)
    ::operator delete (p, std::align_val_t{alignment});
  else
    ::operator delete(p);
}

TObjectHandle TObjectPool::FindHandle(const void* p) noexcept {
  const CheckedTable& t = Table();
  const auto it = t.byAddress.find(Hide(p));
  return it == t.byAddress.end() ? kNoHandle : it->second.handle;
}

void* TObjectPool::At(TObjectHandle handle) noexcept {
  return reinterpret_cast<void*>(~Table().hidden[handle]);
}

TPoolUsage TObjectPool::Usage() {
  const CheckedTable& t = Table();
  // BlockBytes and CommittedBytes stay 0, because the heap holds these blocks.
  return {.LiveObjects = t.byAddress.size(), .LiveBytes = t.liveBytes};
}

#else

namespace pool_detail {
char* g_base = nullptr;
}  // namespace pool_detail

namespace {

TObjectArena& Arena() {
  // Never destroyed: objects of static documents may be freed after every other static.
  static TObjectArena* arena = [] {
    auto* a = new TObjectArena(TObjectArena::kMaxReserveBytes);
    // At(0) is base_; publishing it lets the inline TObjectPool::At add offsets without calling
    // Arena().
    pool_detail::g_base = static_cast<char*>(a->At(0));
    return a;
  }();
  return *arena;
}

}  // namespace

void* TObjectPool::Allocate(std::size_t size) { return Arena().Allocate(size); }

void* TObjectPool::Allocate(std::size_t size, std::size_t alignment) {
  return Arena().Allocate(AlignedSize(size, alignment));
}

void TObjectPool::Free(void* p) noexcept {
  if (p != nullptr) Arena().Free(p);
}

TObjectHandle TObjectPool::FindHandle(const void* p) noexcept {
  // Before any object exists, no arena is made just to answer; the result is kNoHandle.
  return pool_detail::g_base == nullptr ? kNoHandle : Arena().HandleOf(p);
}

TPoolUsage TObjectPool::Usage() {
  if (pool_detail::g_base == nullptr) return {};
  return Arena().Usage();
}

#endif

}  // namespace tessane
