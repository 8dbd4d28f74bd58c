// The programs' operator new and delete: malloc and free, and huge pages for
// large blocks. quorvan, quorvanc and the benchmarks link this file.
//
// A generated unit grows in a text that doubles, then lands in the editors'
// buffers (151 MB for the server unit of a 20 MB module) and their line
// indexes: all fresh memory, written at once. The kernel maps fresh memory a
// 4 KB page at a time unless the program asks for huge pages, and a page
// fault per 4 KB costs more than writing the bytes (0.49 s of Generate once
// went to clearing one editor buffer). Here a block of a megabyte or more is
// a mapping of its own that starts on a 2 MB boundary, its whole 2 MB blocks
// asked for as huge pages before anything touches them: filling it costs a
// fault per 2 MB, and freeing it gives it back to the system at once.
// Smaller ones stay with malloc: the kernel clears a whole huge page at its
// first touch, which costs more than a few small faults, and the unused part
// of one is memory lost.
//
// Not from malloc: glibc takes a large block from free memory inside its heap
// when it has some, and there the advice would outlive the block (small
// blocks placed there later would each take a whole huge page), headers of
// its neighbours keep parts of it on 4 KB pages, and after a fork each page
// written costs a fault again.
//
// QScintilla and std::string make these buffers with operator new, so this
// goes here. The whole family is replaced, so that memory checkers see malloc
// and free paired (they see large blocks as mappings); sanitizer builds keep
// their own allocator and its checks (largebuffers.h).

#include "platform/largebuffers.h"

#if defined(QUORVAN_OWN_OPERATOR_NEW)

#include <cstdlib>
#include <new>

#if defined(QUORVAN_LARGE_BLOCKS_ON_HUGE_PAGES)
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/memory.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

namespace {

#if defined(QUORVAN_LARGE_BLOCKS_ON_HUGE_PAGES)
using quorvan::platform::kHugePage;  // where a large block starts
using quorvan::platform::kLargeBlock;

// Memory for the table of large blocks, from malloc: growing the table must
// not come back here for a large block while the table is locked.
template <class T>
struct TMallocAllocator {
  using value_type = T;
  TMallocAllocator() = default;
  template <class U>
  TMallocAllocator(const TMallocAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (void* memory = std::malloc(count * sizeof(T))) return static_cast<T*>(memory);
    throw std::bad_alloc();
  }
  void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
  template <class U>
  bool operator==(const TMallocAllocator<U>&) const noexcept { return true; }
};

// The large blocks handed out, with their lengths. Made once and never
// destroyed: destructors that run at exit may still free a block.
struct TLargeBlocks {
  std::mutex Lock;
  std::unordered_map<void*, std::size_t, std::hash<void*>, std::equal_to<void*>,
                     TMallocAllocator<std::pair<void* const, std::size_t>>>
      Lengths;
};

TLargeBlocks& LargeBlocks() {
  static TLargeBlocks* const blocks = new TLargeBlocks;  // a small block: from malloc
  return *blocks;
}

void* MapLargeBlock(std::size_t size) noexcept {
  void* const block = quorvan::platform::AllocateHugeBlock(size);
  if (!block) return nullptr;
  try {
    TLargeBlocks& blocks = LargeBlocks();
    const std::lock_guard lock(blocks.Lock);
    blocks.Lengths.emplace(block, size);
  } catch (...) {
    quorvan::platform::FreeHugeBlock(block, size);
    return nullptr;
  }
  return block;
}

// Gives back block when it is a large block; false when it is not one.
bool UnmapLargeBlock(void* block) noexcept {
  if (reinterpret_cast<std::uintptr_t>(block) % kHugePage != 0) return false;  // most blocks: not ours
  std::size_t length = 0;
  {
    TLargeBlocks& blocks = LargeBlocks();
    const std::lock_guard lock(blocks.Lock);
    const auto found = blocks.Lengths.find(block);
    if (found == blocks.Lengths.end()) return false;
    length = found->second;
    blocks.Lengths.erase(found);
  }
  quorvan::platform::FreeHugeBlock(block, length);
  return true;
}

void* TryAllocate(std::size_t size) noexcept {
  return size < kLargeBlock ? std::malloc(size) : MapLargeBlock(size);
}

#ifdef __GLIBC__
// The smaller blocks stay in glibc's heap, also when freed. By default glibc
// maps a block of 128 KB or more on its own, and gives the top of its heap
// back once 128 KB there are free: the texts made again for each interface
// then take fresh memory each time, a fault per 4 KB: some 600 faults per
// run of the shipped client template on a 20 MB module, 70-200 with the
// heap kept.
[[maybe_unused]] const bool kHeapKept = [] {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlock));
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return true;
}();
#endif

void Free(void* block) noexcept {
  if (block && !UnmapLargeBlock(block)) std::free(block);
}
#else
void* TryAllocate(std::size_t size) noexcept { return std::malloc(size); }
void Free(void* block) noexcept { std::free(block); }
#endif

void* Allocate(std::size_t size) {
  if (size == 0) size = 1;  // a distinct block even then
  for (;;) {
    if (void* block = TryAllocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }

void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

#endif
