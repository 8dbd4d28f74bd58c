#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/largebuffers.h"

namespace quorvan::platform {

namespace {

std::uintptr_t UpToBlock(std::uintptr_t at) { return (at + kHugePage - 1) / kHugePage * kHugePage; }
std::uintptr_t DownToBlock(std::uintptr_t at) { return at / kHugePage * kHugePage; }

// Calls advise on the whole 2 MB blocks inside [begin, begin + size), if any.
void AdviseWholeBlocks(void* begin, std::size_t size, int advice) {
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = UpToBlock(start), end = DownToBlock(start + size);
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, advice);
}

}  // namespace

void ReleasePages(void* begin, std::size_t size) {
  // Private memory given up this way reads as zeros when touched again.
  AdviseWholeBlocks(begin, size, MADV_DONTNEED);
}

void AskForHugePages(void* begin, std::size_t size) {
#ifdef MADV_HUGEPAGE
  AdviseWholeBlocks(begin, size, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)size;
#endif
}

// Sanitizer builds take these from malloc too, where their checks see them.
#if defined(MADV_HUGEPAGE) && !defined(QUORVAN_SANITIZER_ALLOCATOR)
void* AllocateHugeBlock(std::size_t size) noexcept {
  const std::uintptr_t whole = UpToBlock(size);
  if (whole < size || whole + kHugePage < whole) return nullptr;  // no such block
  // Mapped with room to start on a 2 MB boundary; what lies beyond goes back.
  void* const mapped = mmap(nullptr, whole + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t begin = UpToBlock(start);
  const std::uintptr_t end = start + whole + kHugePage;
  if (begin > start) munmap(mapped, begin - start);
  if (end > begin + whole) munmap(reinterpret_cast<void*>(begin + whole), end - (begin + whole));
  // The whole 2 MB blocks that size fills, and a last part of half a block
  // or more: a huge page there is resident whole, at most half a block more
  // than the part (advising every last part raised the workbench's peak by
  // 11 MiB), where 4 KB pages would cost 256 faults or more, each dear on a
  // virtual machine.
  const std::size_t last = size % kHugePage;
  AskForHugePages(reinterpret_cast<void*>(begin), last >= kHugePage / 2 ? whole : size - last);
  return reinterpret_cast<void*>(begin);
}

void FreeHugeBlock(void* block, std::size_t size) noexcept {
  if (block) munmap(block, UpToBlock(size));
}
#else
void* AllocateHugeBlock(std::size_t size) noexcept { return std::malloc(size); }
void FreeHugeBlock(void* block, std::size_t) noexcept { std::free(block); }
#endif

void ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);  // other allocators hand large blocks back on their own
#endif
}

}  // namespace quorvan::platform
