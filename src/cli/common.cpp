#include "cli/common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/errors.h"
#include "platform/files.h"
#include "reader/idlparse.h"

namespace quorvan::cli {

std::unique_ptr<TModule> ReadModule(const std::string& fileName) {
  // "-" reads standard input; every other name must be a regular file.
  const bool standardInput = fileName == "-";
  std::unique_ptr<TModule> module = ParseIdlText(standardInput ? platform::ReadStandardInput("IDL file")
                                                               : platform::ReadWholeFile(fileName, "IDL file"));
  if (!module) throw EQuorvanError("No module declaration in " + (standardInput ? "standard input" : fileName));
  return module;
}

void WriteOut(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw EInOutError(std::string("cannot write to standard output: ") + std::strerror(errno ? errno : EIO));
}

}  // namespace quorvan::cli
