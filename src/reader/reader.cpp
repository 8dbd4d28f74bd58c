#include "reader/reader.h"

#include "platform/files.h"
#include "reader/idlparse.h"

namespace quorvan {

TReadResult ReadIdlText(std::string bytes, const std::string& fileName, const TReadOptions& options) {
  // Until the full reader lands, both kinds read with the classic parser.
  (void)options;
  TReadResult result;
  result.Module = ParseIdlText(std::move(bytes));
  result.FilesRead.push_back(fileName);
  return result;
}

TReadResult ReadIdlFile(const std::string& fileName, const TReadOptions& options) {
  return ReadIdlText(platform::ReadWholeFile(fileName, "IDL file"), fileName, options);
}

}  // namespace quorvan
