#pragma once

// The subcommands of quorvanc. Each Add* function registers its subcommands
// on the app; their callbacks do the work and throw on failure (main turns an
// exception into "quorvanc: " + message and exit status 1).

#include <CLI/CLI.hpp>

namespace quorvan::cli {

// tree, dump
void AddReadCommands(CLI::App& app);
// generate, update
void AddGenerateCommands(CLI::App& app);
// check
void AddCheckCommand(CLI::App& app);

}  // namespace quorvan::cli
