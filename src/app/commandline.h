#pragma once

// The workbench's command line: quorvan [FILE.idl] | --help | --version.

#include <QString>
#include <QStringList>

namespace quorvan::app {

struct TCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  QString File;  // Run: the file to open at start, or empty
  QString Text;  // Help, Version: what to print on stdout; Error: on stderr
};

// arguments: without the program's name, Qt's own options already taken out
// (QApplication removes them).
TCommandLine ParseCommandLine(const QStringList& arguments);

// Whether the arguments ask only for text (--help, --version, or a usage
// error that none of Qt's own options explains), which needs no display:
// checked before the application object exists.
bool AsksForTextOnly(const QStringList& arguments);

}  // namespace quorvan::app
