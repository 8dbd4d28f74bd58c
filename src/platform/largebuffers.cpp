// The programs' operator new and delete: malloc and free, and huge pages for
// large blocks. quorvan, quorvanc and the benchmarks link this file.
//
// A generated unit grows in a text that doubles, then lands in the editors'
// buffers (151 MB for the server unit of a 20 MB module) and their line
// indexes: all fresh memory, written at once. The kernel maps fresh memory a
// 4 KB page at a time unless the program asks for huge pages, and a page
// fault per 4 KB costs more than writing the bytes (0.49 s of Generate once
// went to clearing one editor buffer). The C library's large blocks start
// anywhere inside a 2 MB block, so advice on them covers only their aligned
// inner part. Here a block of a megabyte or more starts on a 2 MB boundary
// and takes whole 2 MB blocks, asked for as huge pages before anything
// touches them: filling it costs a fault per 2 MB. Smaller ones stay as they
// are: the kernel clears a whole huge page at its first touch, which costs
// more than a few small faults, and the unused part of one is memory lost.
//
// QScintilla and std::string make these buffers with operator new, so the
// advice goes here. The whole family is replaced, so that memory checkers see
// malloc and free paired; sanitizer builds keep their own allocator and its
// checks (largebuffers.h).

#include "platform/largebuffers.h"

#if defined(QUORVAN_OWN_OPERATOR_NEW)

#include <cstdlib>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/memory.h"

namespace {

#if defined(QUORVAN_LARGE_BLOCKS_ON_HUGE_PAGES)
using quorvan::platform::kLargeBlock;

// Every large block a mapping of its own, which goes back to the system when
// it is freed. glibc would otherwise carve large blocks from its heap once
// one has been freed, and the advice would stay on that heap memory: small
// blocks placed there later would each take a whole huge page (peaks half as
// high again). The heap keeps 2 MB of free memory at its top, as glibc itself
// does for that threshold, so that texts growing below it find it mapped.
bool KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  return mallopt(M_MMAP_THRESHOLD, int{kLargeBlock}) == 1 && mallopt(M_TRIM_THRESHOLD, int{2 * kLargeBlock}) == 1;
#else
  return true;  // other C libraries map large blocks on their own
#endif
}

void* TryAllocate(std::size_t size) noexcept {
  if (size < kLargeBlock) return std::malloc(size);
  [[maybe_unused]] static const bool apart = KeepLargeBlocksApart();
  return quorvan::platform::AllocateOnHugePages(size);
}
#else
void* TryAllocate(std::size_t size) noexcept { return std::malloc(size); }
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

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

#endif
