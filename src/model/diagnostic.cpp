#include "model/diagnostic.h"

#include <algorithm>

namespace quorvan {

std::string FormatDiagnostic(const TDiagnostic& diagnostic) {
  std::string text = diagnostic.File;
  if (diagnostic.Line > 0) {
    text += ':' + std::to_string(diagnostic.Line);
    if (diagnostic.Column > 0) text += ':' + std::to_string(diagnostic.Column);
  }
  text += diagnostic.Severity == TDiagnostic::TSeverity::Error ? ": error: " : ": warning: ";
  text += diagnostic.Text;
  return text;
}

bool HasErrors(const TDiagnostics& diagnostics) noexcept {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [](const TDiagnostic& d) {
    return d.Severity == TDiagnostic::TSeverity::Error;
  });
}

}  // namespace quorvan
