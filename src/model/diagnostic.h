#pragma once

// A message about a place in a file: what the full reader skipped or found
// wrong, what a template check found. Printed the way compilers print them,
// so that editors and IDEs can jump to the place.

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace quorvan {

struct TDiagnostic {
  enum class TSeverity { Warning, Error };
  TSeverity Severity = TSeverity::Warning;
  std::string File;
  int Line = 0;    // 1-based; 0 when the message concerns the whole file
  int Column = 0;  // 1-based; 0 when unknown
  std::string Text;
};

using TDiagnostics = std::vector<TDiagnostic>;

// "FILE:LINE:COL: warning: TEXT" (LINE and COL left out where unknown).
std::string FormatDiagnostic(const TDiagnostic& diagnostic);

bool HasErrors(const TDiagnostics& diagnostics) noexcept;

// An error that knows its file and line (a broken template, a failing
// expansion) as an error diagnostic with its message; none for others.
std::optional<TDiagnostic> DiagnosticOf(const std::exception& error);

}  // namespace quorvan
