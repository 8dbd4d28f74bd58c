// The workbench's operator new and delete: malloc and free, and huge pages
// for very large buffers. The editors keep a generated unit in one buffer as
// long as the unit (151 MB for the server unit of a 20 MB module) and its line
// index in another; both are fresh memory that the editor clears or copies
// into at once. The kernel maps such memory a 4 KB page at a time unless the
// program asks for huge pages, and a page fault per 4 KB costs more than
// writing the bytes (0.49 s of Generate went to clearing that one buffer).
// QScintilla makes these buffers with operator new, so the advice goes here.
// The whole family is replaced, so that memory checkers see malloc and free
// paired; sanitizer builds keep their own allocator and its checks.

#include "largebuffers.h"

#if defined(QUORVAN_OWN_OPERATOR_NEW)

#include <cstdlib>
#include <new>

#include "platform/memory.h"

namespace {

// Above glibc's largest threshold for mapping a block on its own, so that the
// advice falls on fresh pages of that block and never on the heap's.
constexpr std::size_t kLargeBuffer = std::size_t(32) << 20;

void* Allocate(std::size_t size) {
  for (;;) {
    if (void* block = std::malloc(size ? size : 1)) {
      if (size >= kLargeBuffer) quorvan::platform::AskForHugePages(block, size);
      return block;
    }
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
