#pragma once

// Helpers shared by the quorvanc subcommands.

#include <memory>
#include <string>
#include <string_view>

#include "model/intf.h"

namespace quorvan::cli {

// The module of an IDL file; throws when the file cannot be read or declares
// no module ("No module declaration in FILE").
std::unique_ptr<TModule> ReadModule(const std::string& fileName);

// Writes the bytes to standard output; throws when that fails.
void WriteOut(std::string_view bytes);

}  // namespace quorvan::cli
