/*
 * Formats diagnostics, looks for errors among them, and turns an exception that knows its place
 * into a diagnostic.
 */
#include "model/diagnostic.h"

#include <algorithm>

#include "model/errors.h"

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

std::optional<TDiagnostic> DiagnosticOf(const std::exception& error) {
  const auto* placed = dynamic_cast<const EQuorvanError*>(&error);
  // Both a file and a line are needed; without them main prints the bare message after the
  // program's name.
  if (!placed || placed->Place.File.empty() || placed->Place.Line <= 0) return std::nullopt;
  return TDiagnostic{TDiagnostic::TSeverity::Error, placed->Place.File, placed->Place.Line,
                     placed->Place.Column, placed->what()};
}

}  // namespace quorvan
