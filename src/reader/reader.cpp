/*
 * Sends IDL to the full or the classic reader by options.Reader; either way the caller gets one
 * TReadResult.
 */
#include "reader/reader.h"

#include "platform/files.h"
#include "reader/idlfull.h"
#include "reader/idlparse.h"

namespace quorvan {

// The classic branch leaves Diagnostics empty and does not use IncludeDirs or Defines.
TReadResult ReadIdlText(std::string bytes, const std::string& fileName, const TReadOptions& options) {
  if (options.Reader == TReaderKind::Full) return ReadIdlFull(std::move(bytes), fileName, options);
  TReadResult result;
  result.Module = ParseIdlText(std::move(bytes));
  result.FilesRead.push_back(fileName);
  return result;
}

// The full reader gets the name, not the bytes; only classic reads go on to ReadIdlText.
TReadResult ReadIdlFile(const std::string& fileName, const TReadOptions& options) {
  if (options.Reader == TReaderKind::Full) return ReadIdlFullFile(fileName, options);
  return ReadIdlText(platform::ReadWholeFile(fileName, "IDL file"), fileName, options);
}

}  // namespace quorvan
