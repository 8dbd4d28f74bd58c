#include "cli/common.h"

#include <cstdio>


#include "model/errors.h"
#include "reader/idlparse.h"

namespace quorvan::cli {

std::unique_ptr<TModule> ReadModule(const std::string& fileName, std::vector<std::string>* filesRead) {
  std::unique_ptr<TModule> module = ParseIdl(fileName);
  if (!module) throw EQuorvanError("No module declaration in " + fileName);
  // The classic reader includes nothing: the file is all it read.
  if (filesRead) filesRead->push_back(fileName);
  return module;
}

void WriteOut(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw EInOutError("Cannot write to standard output");
}

}  // namespace quorvan::cli
