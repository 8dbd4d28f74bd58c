#pragma once

// The full IDL reader: standard OMG IDL (CORBA 2.x/3.x) and the Microsoft
// flavour used for COM, through a preprocessor of its own, into the model.
// Modules, libraries and nested modules are flattened into one TModule;
// declarations of included files are known (names resolve) but stay out of
// the lists. Everything skipped, unresolved or wrong becomes a diagnostic.

#include <string>

#include "reader/reader.h"

namespace quorvan {

TReadResult ReadIdlFull(std::string bytes, const std::string& fileName, const TReadOptions& options);
// Reads the file itself (throws EInOutError when it cannot be read), then as above.
TReadResult ReadIdlFullFile(const std::string& fileName, const TReadOptions& options);

}  // namespace quorvan
