/*
 * Sorts the program's arguments into one action that carries either a file to open or a text to
 * print. ParseCommandLine goes through them once and returns at the first one that settles the
 * outcome, so an early --help wins over a later mistake. AsksForTextOnly runs the same parser on
 * arguments that may still hold Qt's options.
 */
#include "commandline.h"

#include <algorithm>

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
    // After "--" a leading dash no longer marks an option: "-- -a.idl" opens the file "-a.idl".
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

namespace {

// The options QApplication takes out of the command line itself.
bool IsQtOption(QString argument) {
  static const QStringList kQtOptions = {
      "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
      "qwindowtitle", "reverse", "session", "display", "geometry", "style", "stylesheet", "widgetcount",
      "qmljsdebugger", "nograb", "dograb", "sync", "name", "title", "visual", "ncols", "cmap", "im",
      "inputstyle", "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "testability"};
  if (!argument.startsWith(u'-')) return false;
  // Both "-style=x" and "--style=x" come down to "style" before the lookup.
  argument.remove(0, argument.startsWith("--") ? 2 : 1);
  return kQtOptions.contains(argument.section(u'=', 0, 0));
}

}  // namespace

bool AsksForTextOnly(const QStringList& arguments) {
  // Looked for first, because ParseCommandLine stops with an error at a Qt option: "-style x
  // --help" would never reach --help there.
  for (const QString& argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h" || argument == "--version") return true;
  }
  // A usage error, unless it may be one of Qt's own options, which only the
  // application object takes out.
  if (ParseCommandLine(arguments).Action != TCommandLine::TAction::Error) return false;
  // "-style x" is an error to the parser but no usage error here, so the answer is false.
  return std::none_of(arguments.begin(), arguments.end(), IsQtOption);
}

}  // namespace quorvan::app
