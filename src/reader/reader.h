#pragma once

// The front door of the IDL readers: the workbench, quorvanc and the tests
// read IDL through here and choose the reader by TReadOptions.
//
//   classic  the word stream and parser of the original subset (idlparse.h)
//   full     standard OMG IDL and the Microsoft flavour used for COM, with a
//            preprocessor and diagnostics

#include <memory>
#include <string>
#include <vector>

#include "model/diagnostic.h"
#include "model/intf.h"

namespace quorvan {

enum class TReaderKind { Classic, Full };

struct TReadOptions {
  TReaderKind Reader = TReaderKind::Full;
  std::vector<std::string> IncludeDirs;  // searched after the including file's folder
  // Macros defined before the file is read, as "-D NAME=VALUE" does (full
  // reader): a file written for one IDL compiler may test that compiler's
  // own macro (__OMNIIDL__) to include what it needs.
  std::vector<std::pair<std::string, std::string>> Defines;
};

struct TReadResult {
  std::unique_ptr<TModule> Module;  // null when the text declares no module
  TDiagnostics Diagnostics;         // in the order found
  std::vector<std::string> FilesRead;  // the file itself first, then every included file
};

// Reads IDL from bytes already in memory (the editor's text, or a file read
// once); fileName names it in diagnostics and anchors relative includes.
TReadResult ReadIdlText(std::string bytes, const std::string& fileName, const TReadOptions& options);

// Reads the file, then as ReadIdlText. Throws EInOutError when it cannot be read.
TReadResult ReadIdlFile(const std::string& fileName, const TReadOptions& options);

}  // namespace quorvan
