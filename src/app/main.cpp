// quorvan: the workbench. Start-up makes the main window, then the about box
// (which reads the program's version once), and runs until the window closes.
// The command line is not read.

#include <QApplication>

#include "dlgAbout.h"
#include "frmMain.h"
#include "version.h"
#include "versionnote.h"
#include "workbenchdialogs.h"

QUORVAN_VERSION_NOTE(QUORVAN_VERSION_MAJOR, QUORVAN_VERSION_MINOR, QUORVAN_VERSION_PATCH, QUORVAN_VERSION_TWEAK);

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorvan::app::SetUpApplication();

  quorvan::app::TQtDialogs dialogs;
  quorvan::app::Tmainform mainform(dialogs);
  quorvan::app::TAboutBox aboutBox(QApplication::applicationFilePath());
  dialogs.SetAboutBox(&aboutBox);

  mainform.show();
  return QApplication::exec();
}
