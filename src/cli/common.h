#pragma once

// Helpers shared by the quorvanc subcommands.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "model/intf.h"

namespace quorvan::cli {

// How a subcommand reads its IDL file: --reader, -I, --warnings-as-errors.
struct TReadFlags {
  std::string Reader = "full";
  std::vector<std::string> IncludeDirs;
  std::vector<std::string> Defines;  // NAME or NAME=VALUE
  bool WarningsAsErrors = false;
};

void AddReadFlags(CLI::App& command, TReadFlags& flags,
                  const char* warningsHelp = "fail when the reader reports a warning");

struct TReadModule {
  std::unique_ptr<TModule> Module;
  std::string Failure;  // non-empty when diagnostics make the command fail
  std::vector<std::string> FilesRead;  // the file itself first, then every included file
};

// The module of an IDL file, its diagnostics printed on standard error as
// compilers print them. Throws when the file cannot be read or declares no
// module ("No module declaration in FILE"). Errors, and warnings with
// --warnings-as-errors, set Failure.
TReadModule ReadModule(const std::string& fileName, const TReadFlags& flags);

// As ReadModule, but throws the failure at once (before any output).
// filesRead, when given, gets the files read appended.
std::unique_ptr<TModule> ReadModuleOrFail(const std::string& fileName, const TReadFlags& flags,
                                          std::vector<std::string>* filesRead = nullptr);

// Writes the bytes to standard output; throws when that fails.
void WriteOut(std::string_view bytes);

}  // namespace quorvan::cli
