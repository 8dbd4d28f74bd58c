#include "cli/common.h"

#include <cstdio>


#include "model/errors.h"
#include "reader/idlparse.h"

namespace quorvan::cli {

std::unique_ptr<TModule> ReadModule(const std::string& fileName) {
  std::unique_ptr<TModule> module = ParseIdl(fileName);
  if (!module) throw EQuorvanError("No module declaration in " + fileName);
  return module;
}

void WriteOut(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw EInOutError("Cannot write to standard output");
}

}  // namespace quorvan::cli
