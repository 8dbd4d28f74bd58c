#pragma once

// The IDL reader: a recursive-descent parser over TWordStream that fills a
// TModule. It reports no syntax errors: each word steers the reading, is
// stored in the field the rule in force names, or is ignored.

#include <memory>
#include <string>

#include "model/intf.h"

namespace quorvan {

// Reads the IDL file into a new module; null when the file declares no module.
// Throws EInOutError (message: the system's reason; "File not found" for a missing file).
std::unique_ptr<TModule> ParseIdl(const std::string& fileName);

// The same over bytes already in memory, read as a file of these bytes.
std::unique_ptr<TModule> ParseIdlText(std::string bytes);

}  // namespace quorvan
