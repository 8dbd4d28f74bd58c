#pragma once

// The search dialog: asks for the text that Search looks for.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvan::app {

// What the last search dialog closed with: the typed text after OK, empty
// after Cancel, Esc or the close box. Lives for the whole run.
extern QString SearchDlgResult;

class TSearchDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSearchDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* btOk;
  QPushButton* btCancel;

 public slots:
  void btOkClick();
  void btCancelClick();
  // Esc and the close box end up here: they cancel like the Cancel button.
  void reject() override;
};

// Shows a new search dialog modally and returns SearchDlgResult once it closes.
QString AskSearchText(QWidget* parent);

}  // namespace quorvan::app
