#include "platform/memory.h"

#include <cstdlib>

namespace quorvan::platform {

// The pages stay until the block is freed; the heap hands large blocks back then.
void ReleasePages(void*, std::size_t) {}

void ReturnFreeMemory() {}

// Large pages need a privilege that programs seldom hold.
void AskForHugePages(void*, std::size_t) {}

void* AllocateHugeBlock(std::size_t size) noexcept { return std::malloc(size); }
void FreeHugeBlock(void* block, std::size_t) noexcept { std::free(block); }

}  // namespace quorvan::platform
