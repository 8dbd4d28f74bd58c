#include "workbenchdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "dlgAbout.h"
#include "frmSearch.h"
#include "nodeicons.h"

namespace quorvan::app {

void SetUpApplication() {
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setDesktopFileName("quorvan");
}

QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
      if (pattern == "*.*") pattern = "*";
    filters << parts[i] + " (" + patterns.join(u' ') + ")";
  }
  return filters.join(";;");
}

namespace {

QString RunFileDialog(QWidget* parent, const QString& fileName, const QString& filter, bool save,
                      QString& lastDirectory) {
  QFileDialog dialog(parent);
  // A name without a folder (a proposed name) opens where the last dialog ended,
  // as the platform's own dialogs do.
  if (!lastDirectory.isEmpty()) dialog.setDirectory(lastDirectory);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QtNameFilters(filter));
  dialog.setSizeGripEnabled(true);
  if (!fileName.isEmpty()) {
    const QFileInfo info(fileName);
    if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QString chosen = dialog.selectedFiles().value(0);
  lastDirectory = QFileInfo(chosen).absolutePath();
  return chosen;
}

}  // namespace

QString TQtDialogs::ChooseOpenFile(QWidget* parent, const QString& fileName, const QString& filter) {
  return RunFileDialog(parent, fileName, filter, false, lastDirectory_);
}

QString TQtDialogs::ChooseSaveFile(QWidget* parent, const QString& fileName, const QString& filter) {
  return RunFileDialog(parent, fileName, filter, true, lastDirectory_);
}

QString TQtDialogs::AskSearchText(QWidget* parent) { return app::AskSearchText(parent); }

void TQtDialogs::ShowError(QWidget* parent, const QString& message) {
  QMessageBox::critical(parent, kProgramTitle, message);
}

void TQtDialogs::ShowAbout(QWidget*) {
  if (aboutBox_) aboutBox_->exec();
}

TSaveAnswer TQtDialogs::AskSaveChanges(QWidget* parent, const QString& document) {
  QMessageBox box(QMessageBox::Warning, kProgramTitle, QString("Save changes to %1?").arg(document),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
  }
}

std::optional<QStringList> TQtDialogs::AskIncludeDirs(QWidget* parent, const QStringList& current) {
  bool ok = false;
  const QString text = QInputDialog::getMultiLineText(
      parent, "Include directories", "Folders searched for included IDL files, one a line:", current.join(u'\n'),
      &ok);
  if (!ok) return std::nullopt;
  QStringList dirs;
  for (const QString& line : text.split(u'\n'))
    if (!line.trimmed().isEmpty()) dirs << line.trimmed();
  return dirs;
}

}  // namespace quorvan::app
