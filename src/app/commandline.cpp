#include "commandline.h"

#include "version.h"

namespace quorvan::app {

namespace {

const char kUsage[] =
    "Usage: quorvan [FILE.idl]\n"
    "The QUORVAN workbench: turns IDL into Pascal source code.\n"
    "\n"
    "  FILE.idl   opened at start\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine result;
  bool optionsEnd = false;
  for (const QString& argument : arguments) {
    if (!optionsEnd && (argument == "--help" || argument == "-h")) return {TCommandLine::TAction::Help, {}, kUsage};
    if (!optionsEnd && argument == "--version")
      return {TCommandLine::TAction::Version, {}, QString("quorvan %1\n").arg(QUORVAN_VERSION)};
    if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && argument.startsWith(u'-') && argument != "-") {
      return {TCommandLine::TAction::Error, {}, QString("quorvan: unknown option '%1'\n%2").arg(argument, kUsage)};
    } else if (result.File.isEmpty()) {
      result.File = argument;
    } else {
      return {TCommandLine::TAction::Error, {}, QString("quorvan: one file at most\n%1").arg(kUsage)};
    }
  }
  return result;
}

bool AsksForTextOnly(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h" || argument == "--version") return true;
  }
  return false;
}

}  // namespace quorvan::app
