// quorvanc check TEMPLATE [IDL]: what in a template is probably a mistake,
// printed on standard error as compilers print it.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "model/diagnostic.h"
#include "model/errors.h"
#include "templates/check.h"

namespace quorvan::cli {

namespace {

struct TCheckCommand {
  std::string templateName;
  std::string idlName;
  std::vector<std::string> entries;
  TReadFlags read;
};

// Warnings leave the status 0 (unless --warnings-as-errors); errors, of the
// reader or of the check, make it 1.
void Check(const TCheckCommand& command) {
  TCheckOptions options;
  options.EntryMacros = command.entries;
  TReadModule read;
  if (!command.idlName.empty()) {
    read = ReadModule(command.idlName, command.read);
    options.Module = read.Module.get();
    options.ModuleFile = command.idlName == "-" ? "standard input" : command.idlName;
  }
  const TDiagnostics found = CheckTemplateFile(command.templateName, options);
  int errors = 0, warnings = 0;
  for (const TDiagnostic& d : found) {
    std::cerr << FormatDiagnostic(d) << "\n";
    ++(d.Severity == TDiagnostic::TSeverity::Error ? errors : warnings);
  }
  std::cerr.flush();
  if (!read.Failure.empty()) throw EQuorvanError(read.Failure);
  if (errors > 0)
    throw EQuorvanError(command.templateName + ": " + std::to_string(errors) + (errors == 1 ? " error" : " errors"));
  if (command.read.WarningsAsErrors && warnings > 0)
    throw EQuorvanError(command.templateName + ": " + std::to_string(warnings) +
                        (warnings == 1 ? " warning" : " warnings") + " (--warnings-as-errors)");
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
  auto command = std::make_shared<TCheckCommand>();
  CLI::App* check = app.add_subcommand(
      "check", "Report what in TEMPLATE is probably a mistake; with IDL, also in its output for that file");
  check->add_option("TEMPLATE", command->templateName, "template file (security.txt is read beside it)")
      ->required();
  check->add_option("IDL", command->idlName, "IDL file whose module the entry macros run over");
  check->add_option("--entry", command->entries,
                    "a macro that expansion starts from (repeatable; default: main_S, main_C and main, "
                    "those the template defines)")
      ->take_all()
      ->allow_extra_args(false);
  AddReadFlags(*check, command->read, "fail on warnings too (of the check and of the reader)");
  check->callback([command] { Check(*command); });
}

}  // namespace quorvan::cli
