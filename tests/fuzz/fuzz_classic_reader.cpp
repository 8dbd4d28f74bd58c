// Fuzz target: the classic word stream and parser over any bytes. The parser
// reports nothing and must end on every input with a model whose texts all
// point into the bytes it keeps.

#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "reader/idlparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvan;
  std::unique_ptr<TModule> module = ParseIdlText(std::string(reinterpret_cast<const char*>(data), size));
  if (module) fuzz::TouchModule(*module);
  return 0;
}
