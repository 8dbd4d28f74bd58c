#include "cli/commands.h"

namespace quorvan::cli {

void AddReadCommands(CLI::App&) {}  // tree and dump: not written yet

}  // namespace quorvan::cli
