// Where scene objects live: every TPickAbleObject, of whatever class, is made in the object pool,
// which gives it a 32-bit handle. Collections, owner references and the line lists of nodes keep
// handles instead of 8-byte pointers.
//
// TObjectArena is the slab behind the pool: one reserved address range, cut into 64 KiB blocks,
// each block holding objects of one slot size (a multiple of 8 bytes), so an object costs its
// size and nothing more. A handle is the object's offset in the range in 8-byte units, so turning
// one into the other is an addition. Memory is taken from the system in 2 MiB steps advised for
// huge pages, so a large document faults in quickly.
//
// In builds with AddressSanitizer the pool makes every object a heap block of its own instead
// (handles are then numbers in a table), so the sanitizer sees each object: use after free,
// overflows and leaks of scene objects are reported as for any other allocation. The arena itself
// poisons its free slots in such builds.
//
// Scene objects are made and freed on the thread that runs the document; the pool does not lock.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TESSANE_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSANE_POOL_CHECKED 1
#endif
#endif

namespace tessane {

// An object's name in the pool: at most 31 bits; 0 is no object.
using TObjectHandle = std::uint32_t;
inline constexpr TObjectHandle kNoHandle = 0;

struct TPoolUsage {
  // Bytes of the blocks that hold objects, their free slots included (0 for per-object storage,
  // whose blocks the heap counts).
  std::size_t BlockBytes = 0;
  // Bytes taken from the system: blocks in use, blocks kept for reuse and the part of the last
  // 2 MiB step not cut into blocks yet.
  std::size_t CommittedBytes = 0;
  std::size_t LiveObjects = 0;
  // Slot bytes of the live objects.
  std::size_t LiveBytes = 0;
};

class TObjectArena {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
  static constexpr std::size_t kCommitBytes = std::size_t{2} << 20;
  // The largest object (slot) size; larger requests throw std::bad_alloc.
  static constexpr std::size_t kMaxObjectBytes = 2048;
  // Slots are aligned to their size's largest power of two, up to this.
  static constexpr std::size_t kMaxAlignment = 64;
  // The most a 31-bit handle of 8-byte units reaches.
  static constexpr std::size_t kMaxReserveBytes = std::size_t{16} << 30;

  // Reserves `reserveBytes` of address space (rounded up to 2 MiB, at most kMaxReserveBytes);
  // asks for less when the system refuses that much. Throws std::bad_alloc when it gets none.
  explicit TObjectArena(std::size_t reserveBytes);
  // Gives the range back to the system; objects still in it are not destroyed.
  ~TObjectArena();
  TObjectArena(const TObjectArena&) = delete;
  TObjectArena& operator=(const TObjectArena&) = delete;

  // A slot of at least `size` bytes, 8-aligned (and aligned to 64 when its size is a multiple of
  // 64). Throws std::bad_alloc when the size is too large or the range is full.
  void* Allocate(std::size_t size);
  // Gives a slot back; null does nothing.
  void Free(void* p) noexcept;

  // The handle of an address inside a slot's object; kNoHandle for addresses outside the arena.
  TObjectHandle HandleOf(const void* p) const noexcept;
  void* At(TObjectHandle handle) const noexcept { return base_ + std::size_t{handle} * 8; }
  bool Contains(const void* p) const noexcept;

  TPoolUsage Usage() const;
  std::size_t ReservedBytes() const { return reserved_; }

 private:
  struct Block;
  Block* BlockOf(const void* p) const noexcept;
  Block* TakeBlock(std::uint32_t slotBytes);
  void ReleaseBlock(Block* block) noexcept;
  void Link(Block* block) noexcept;
  void Unlink(Block* block) noexcept;

  char* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  char* base_ = nullptr;
  std::size_t reserved_ = 0;
  std::size_t committed_ = 0;  // bytes from base_ that are readable and writable
  std::size_t carved_ = 0;     // bytes from base_ cut into blocks
  std::size_t blocksInUse_ = 0;
  std::size_t liveObjects_ = 0;
  std::size_t liveBytes_ = 0;
  Block* freeBlocks_ = nullptr;
  // Per slot size (in 8-byte units): the blocks of that size with a free slot.
  Block* withRoom_[kMaxObjectBytes / 8 + 1] = {};
};

// The process-wide pool behind the scene objects' operator new and delete.
class TObjectPool {
 public:
  static void* Allocate(std::size_t size);
  static void* Allocate(std::size_t size, std::size_t alignment);
  static void Free(void* p) noexcept;
  // The handle of an object the pool made (its address as allocated); throws std::logic_error
  // for any other address (an object on the stack, inside another object, in a vector).
  static TObjectHandle HandleOf(const void* p);
  // The same, kNoHandle for an address the pool did not give.
  static TObjectHandle FindHandle(const void* p) noexcept;
  static void* At(TObjectHandle handle) noexcept;
  static TPoolUsage Usage();
};

#if !defined(TESSANE_POOL_CHECKED)
namespace pool_detail {
// The start of the pool's address range, set when the first object is made.
extern char* g_base;
}  // namespace pool_detail

inline void* TObjectPool::At(TObjectHandle handle) noexcept {
  return pool_detail::g_base + std::size_t{handle} * 8;
}
#endif

}  // namespace tessane
