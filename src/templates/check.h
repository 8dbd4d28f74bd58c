#pragma once

// quorvanc check: what in a template set is probably a mistake, found by
// reading its macros, not by running them: calls to names that nothing
// bears (they give their name as text), macros that no entry macro reaches,
// loops of an unknown kind, built-ins given arguments they ignore. With a
// module, the entry macros also run over it, and the markers of failed
// built-ins ("{ModuleName Error, Module=nil}") and calls left unexpanded in
// the output are traced back to the template lines that made them.

#include <string>
#include <vector>

#include "model/diagnostic.h"
#include "model/intf.h"
#include "templates/engine.h"

namespace quorvan {

struct TCheckOptions {
  // The macros expansion starts from; empty: main_S, main_C and main, those
  // that the template defines.
  std::vector<std::string> EntryMacros;
  const TModule* Module = nullptr;  // when given, the entries run over it
  std::string ModuleFile;           // its file, for messages
};

// The findings, warnings sorted by line; an expansion over the module that
// fails is an error.
TDiagnostics CheckTemplates(const TTemplateSet& set, const TCheckOptions& options = {});

// Loads the template file and checks it. A broken definition is an error
// diagnostic; a file that cannot be read throws as LoadTemplates does.
TDiagnostics CheckTemplateFile(const std::string& fileName, const TCheckOptions& options = {});

}  // namespace quorvan
