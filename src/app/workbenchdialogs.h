#pragma once

// The dialogs the workbench asks the user through. The window only talks to
// this interface, so tests can answer in place of the user.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quorvan::app {

class TAboutBox;

// The answers to "Save changes to ...?".
enum class TSaveAnswer { Save, Discard, Cancel };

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
  // "Save changes to <document>?" with Save, Discard and Cancel.
  virtual TSaveAnswer AskSaveChanges(QWidget* parent, const QString& document) = 0;
  // The folders searched for included IDL files, one a line; none: cancelled.
  virtual std::optional<QStringList> AskIncludeDirs(QWidget* parent, const QStringList& current) = 0;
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
  TSaveAnswer AskSaveChanges(QWidget* parent, const QString& document) override;
  std::optional<QStringList> AskIncludeDirs(QWidget* parent, const QStringList& current) override;

 private:
  TAboutBox* aboutBox_ = nullptr;
  QString lastDirectory_;
};

}  // namespace quorvan::app
