#include "platform/memory.h"

#include <cstdlib>

namespace quorvan::platform {

// The pages stay until the block is freed; the heap hands large blocks back then.
void ReleasePages(void*, std::size_t) {}

void ReturnFreeMemory() {}

// Large pages need a privilege that programs seldom hold.
void AskForHugePages(void*, std::size_t) {}

void* AllocateOnHugePages(std::size_t size) noexcept { return std::malloc(size); }

}  // namespace quorvan::platform
