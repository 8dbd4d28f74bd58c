#pragma once

// Answers the workbench's dialogs in place of the user and records what the
// window asked.

#include <QApplication>
#include <QStringList>

#include "workbenchdialogs.h"

namespace quorvan::app {

class TFakeDialogs : public TWorkbenchDialogs {
 public:
  struct TFileRequest {
    bool Save;
    QString FileName;
    QString Filter;
  };

  QString ChooseOpenFile(QWidget*, const QString& fileName, const QString& filter) override {
    return AnswerFile(false, fileName, filter);
  }
  QString ChooseSaveFile(QWidget*, const QString& fileName, const QString& filter) override {
    return AnswerFile(true, fileName, filter);
  }
  QString AskSearchText(QWidget*) override {
    ++SearchAsked;
    return SearchAnswers.isEmpty() ? QString() : SearchAnswers.takeFirst();
  }
  void ShowError(QWidget*, const QString& message) override {
    Errors << message;
    BusyDuringError = BusyDuringError || QApplication::overrideCursor() != nullptr;
  }
  void ShowAbout(QWidget*) override { ++AboutShown; }
  TSaveAnswer AskSaveChanges(QWidget*, const QString& document) override {
    SaveQuestions << document;
    return SaveAnswers.isEmpty() ? TSaveAnswer::Cancel : SaveAnswers.takeFirst();
  }
  std::optional<QStringList> AskIncludeDirs(QWidget*, const QStringList& current) override {
    IncludeDirsShown = current;
    return IncludeDirsAnswer;
  }

  QStringList FileAnswers;  // one per file dialog, in order; empty: cancelled
  QList<TFileRequest> FileRequests;
  QStringList SearchAnswers;
  int SearchAsked = 0;
  QStringList Errors;
  bool BusyDuringError = false;
  int AboutShown = 0;
  QList<TSaveAnswer> SaveAnswers;  // one per question, in order; none left: Cancel
  QStringList SaveQuestions;       // the documents asked about
  QStringList IncludeDirsShown;
  std::optional<QStringList> IncludeDirsAnswer;

 private:
  QString AnswerFile(bool save, const QString& fileName, const QString& filter) {
    FileRequests.append({save, fileName, filter});
    return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
  }
};

}  // namespace quorvan::app
