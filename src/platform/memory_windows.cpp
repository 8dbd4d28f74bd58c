#include "platform/memory.h"

namespace quorvan::platform {

// The pages stay until the block is freed; the heap hands large blocks back then.
void ReleasePages(void*, std::size_t) {}

void ReturnFreeMemory() {}

// Large pages need a privilege that programs seldom hold.
void AskForHugePages(void*, std::size_t) {}

}  // namespace quorvan::platform
