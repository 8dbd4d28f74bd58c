// quorvan: the workbench. Start-up reads the command line (--help and
// --version print and exit before any window exists, so they need no
// display), makes the main window, then the about box (which reads the
// program's version once), opens the file named on the command line, and
// runs until the window closes.

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "commandline.h"
#include "dlgAbout.h"
#include "frmMain.h"
#include "version.h"
#include "versionnote.h"
#include "workbenchdialogs.h"

QUORVAN_VERSION_NOTE(QUORVAN_VERSION_MAJOR, QUORVAN_VERSION_MINOR, QUORVAN_VERSION_PATCH, QUORVAN_VERSION_TWEAK);

namespace {

int Print(const quorvan::app::TCommandLine& line) {
  const bool error = line.Action == quorvan::app::TCommandLine::TAction::Error;
  std::fputs(line.Text.toLocal8Bit().constData(), error ? stderr : stdout);
  return error ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using quorvan::app::TCommandLine;
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  if (quorvan::app::AsksForTextOnly(raw)) return Print(quorvan::app::ParseCommandLine(raw));

  QApplication application(argc, argv);
  const TCommandLine line = quorvan::app::ParseCommandLine(QApplication::arguments().mid(1));
  if (line.Action != TCommandLine::TAction::Run) return Print(line);
  quorvan::app::SetUpApplication();

  quorvan::app::TQtDialogs dialogs;
  quorvan::app::Tmainform mainform(dialogs);
  quorvan::app::TAboutBox aboutBox(QApplication::applicationFilePath());
  dialogs.SetAboutBox(&aboutBox);

  mainform.show();
  if (!line.File.isEmpty())
    QTimer::singleShot(0, &mainform, [&] { mainform.OpenFile(line.File); });
  return QApplication::exec();
}
