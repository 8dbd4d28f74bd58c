#pragma once

// The dialogs the workbench asks the user through. The window only talks to
// this interface, so tests can answer in place of the user.

#include <QString>

class QWidget;

namespace quorvan::app {

class TAboutBox;

class TWorkbenchDialogs {
 public:
  virtual ~TWorkbenchDialogs() = default;

  // filter is in the form "IDL files|*.idl|All files|*.*"; fileName is the
  // name the dialog shows first (maybe empty). Empty result: cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& fileName, const QString& filter) = 0;
  virtual QString ChooseSaveFile(QWidget* parent, const QString& fileName, const QString& filter) = 0;
  // The text typed into a new search dialog; empty when it was cancelled.
  virtual QString AskSearchText(QWidget* parent) = 0;
  virtual void ShowError(QWidget* parent, const QString& message) = 0;
  virtual void ShowAbout(QWidget* parent) = 0;
};

// The caption of the error box.
inline constexpr char kProgramTitle[] = "QUORVAN";

// The program's icon and desktop entry for every window. No display name is
// set: the platform would append it to every dialog's caption.
void SetUpApplication();

// "Pascal files|*.pas|All files|*.*" as Qt name filters:
// "Pascal files (*.pas);;All files (*)". "*.*" means every file.
QString QtNameFilters(const QString& filter);

// The real dialogs: QFileDialog, the search dialog, a critical message box and
// the about box made at start-up (after the main window, hence the setter).
class TQtDialogs : public TWorkbenchDialogs {
 public:
  void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

  QString ChooseOpenFile(QWidget* parent, const QString& fileName, const QString& filter) override;
  QString ChooseSaveFile(QWidget* parent, const QString& fileName, const QString& filter) override;
  QString AskSearchText(QWidget* parent) override;
  void ShowError(QWidget* parent, const QString& message) override;
  void ShowAbout(QWidget* parent) override;

 private:
  TAboutBox* aboutBox_ = nullptr;
  QString lastDirectory_;
};

}  // namespace quorvan::app
