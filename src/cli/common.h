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

// Writes the file whole or not at all: a temporary file in the same
// directory, renamed into place. Unless replace is set, an existing file is
// left alone and reported ("FILE exists; use --force to replace it").
void WriteFileWhole(const std::string& fileName, std::string_view bytes, bool replace);

// The directory of the running executable, with its trailing "/"; empty
// when it cannot be found (names then resolve against the current directory).
std::string ExecutableDir();

}  // namespace quorvan::cli
