// Fuzz target: the front door of the readers with the full reader chosen, as
// the workbench and quorvanc read a file. Any bytes give a model or none and
// diagnostics; nothing may throw, since the text is already in memory.

#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "reader/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvan;
  TReadOptions options;
  options.Reader = TReaderKind::Full;
  TReadResult result =
      ReadIdlText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.idl", options);
  if (result.Module) fuzz::TouchModule(*result.Module);
  for (const TDiagnostic& diagnostic : result.Diagnostics) {
    fuzz::Check(diagnostic.Line >= 0 && diagnostic.Column >= 0, "a diagnostic before the first line");
    fuzz::Touch(FormatDiagnostic(diagnostic));
  }
  fuzz::Check(!result.FilesRead.empty() && result.FilesRead[0] == "fuzz.idl", "the file itself not first read");
  return 0;
}
