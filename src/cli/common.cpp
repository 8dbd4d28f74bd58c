#include "cli/common.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "model/diagnostic.h"
#include "model/errors.h"
#include "platform/files.h"
#include "reader/reader.h"

namespace quorvan::cli {

void AddReadFlags(CLI::App& command, TReadFlags& flags, const char* warningsHelp) {
  command.add_option("--reader", flags.Reader, "IDL reader: full (default) or classic (the original subset)")
      ->check(CLI::IsMember({"full", "classic"}));
  command.add_option("-I,--include-dir", flags.IncludeDirs,
                     "folder searched for #include and import files after the including file's own (repeatable)")
      ->take_last()
      ->allow_extra_args(false);
  command.add_option("-D,--define", flags.Defines,
                     "define a macro before reading, NAME or NAME=VALUE (NAME alone is 1; full reader; repeatable)")
      ->allow_extra_args(false);
  command.add_flag("--warnings-as-errors", flags.WarningsAsErrors, warningsHelp);
}

TReadModule ReadModule(const std::string& fileName, const TReadFlags& flags) {
  TReadOptions options;
  options.Reader = flags.Reader == "classic" ? TReaderKind::Classic : TReaderKind::Full;
  options.IncludeDirs = flags.IncludeDirs;
  for (const std::string& define : flags.Defines) {
    const size_t equals = define.find('=');
    const std::string name = define.substr(0, equals);
    const bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                            std::all_of(name.begin(), name.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                            });
    if (!identifier) throw EQuorvanError("-D " + define + ": the macro name is no identifier");
    options.Defines.emplace_back(define.substr(0, equals),
                                 equals == std::string::npos ? "1" : define.substr(equals + 1));
  }
  // "-" reads standard input; every other name must be a regular file.
  const bool standardInput = fileName == "-";
  const std::string shownName = standardInput ? "standard input" : fileName;
  TReadResult read = standardInput
                         ? ReadIdlText(platform::ReadStandardInput("IDL file"), shownName, options)
                         : ReadIdlFile(fileName, options);
  std::cout.flush();
  int errors = 0;
  int warnings = 0;
  for (const TDiagnostic& d : read.Diagnostics) {
    std::cerr << FormatDiagnostic(d) << "\n";
    ++(d.Severity == TDiagnostic::TSeverity::Error ? errors : warnings);
  }
  std::cerr.flush();
  if (!read.Module) throw EQuorvanError("No module declaration in " + shownName);
  TReadModule result{std::move(read.Module), {}, std::move(read.FilesRead)};
  if (errors > 0)
    result.Failure = shownName + ": " + std::to_string(errors) + (errors == 1 ? " error" : " errors");
  else if (flags.WarningsAsErrors && warnings > 0)
    result.Failure = shownName + ": " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
                     " (--warnings-as-errors)";
  return result;
}

std::unique_ptr<TModule> ReadModuleOrFail(const std::string& fileName, const TReadFlags& flags,
                                          std::vector<std::string>* filesRead) {
  TReadModule read = ReadModule(fileName, flags);
  if (!read.Failure.empty()) throw EQuorvanError(read.Failure);
  if (filesRead) filesRead->insert(filesRead->end(), read.FilesRead.begin(), read.FilesRead.end());
  return std::move(read.Module);
}

void WriteOut(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw EInOutError(std::string("cannot write to standard output: ") + std::strerror(errno ? errno : EIO));
}

}  // namespace quorvan::cli
