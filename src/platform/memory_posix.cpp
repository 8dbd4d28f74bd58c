#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quorvan::platform {

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
}  // namespace

void ReleasePages(void* begin, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;  // whole blocks only
  const std::uintptr_t end = (start + size) / kHugePage * kHugePage;
  // Private memory given up this way reads as zeros when touched again.
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

void AskForHugePages(void* begin, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t end = (start + size) / kHugePage * kHugePage;
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)size;
#endif
}

void* AllocateOnHugePages(std::size_t size) noexcept {
#ifdef MADV_HUGEPAGE
  const std::size_t whole = (size + kHugePage - 1) / kHugePage * kHugePage;
  if (whole < size) return nullptr;  // no such block
  void* block = std::aligned_alloc(kHugePage, whole);
  if (block) AskForHugePages(block, whole);
  return block;
#else
  return std::malloc(size);
#endif
}

void ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);  // other allocators hand large blocks back on their own
#endif
}

}  // namespace quorvan::platform
