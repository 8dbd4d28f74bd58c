#include "cli/commands.h"

namespace quorvan::cli {

void AddGenerateCommands(CLI::App&) {}  // generate and update: not written yet

}  // namespace quorvan::cli
