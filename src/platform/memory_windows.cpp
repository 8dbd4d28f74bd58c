#include "platform/memory.h"

namespace quorvan::platform {

// The pages stay until the block is freed; the heap hands large blocks back then.
void ReleasePages(void*, std::size_t) {}

void ReturnFreeMemory() {}

}  // namespace quorvan::platform
