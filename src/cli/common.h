#pragma once

// Helpers shared by the quorvanc subcommands.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/intf.h"

namespace quorvan::cli {

// The module of an IDL file; throws when the file cannot be read or declares
// no module ("No module declaration in FILE"). filesRead, when given, gets
// the file and every file it included appended.
std::unique_ptr<TModule> ReadModule(const std::string& fileName,
                                    std::vector<std::string>* filesRead = nullptr);

// Writes the bytes to standard output; throws when that fails.
void WriteOut(std::string_view bytes);

}  // namespace quorvan::cli
