/*
 * Runs a one-row modal dialog whose outcome travels through the global SearchDlgResult, not
 * through exec()'s return code. OK and each way of cancelling set that global before the dialog
 * ends, so AskSearchText can return it without checking how the dialog closed.
 */
#include "frmSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvan::app {

QString SearchDlgResult;

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SearchDlg");
  setWindowTitle("Search for string");
  Label1 = new QLabel("Search", this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setFixedWidth(185);
  Label1->setBuddy(Edit1);
  btOk = new QPushButton("&Ok", this);
  btOk->setObjectName("btOk");
  // Being the default button, it also answers Enter typed in the text field.
  btOk->setDefault(true);
  btCancel = new QPushButton("&Cancel", this);
  btCancel->setObjectName("btCancel");

  auto* row = new QHBoxLayout(this);
  row->addWidget(Label1);
  row->addWidget(Edit1);
  row->addStretch();
  row->addWidget(btOk);
  row->addWidget(btCancel);
  // 416 x 51 inside the frame, wider where the platform's font and buttons
  // need more, so that the buttons never cover the text field.
  setFixedSize(QSize(416, 51).expandedTo(row->sizeHint()));
  Edit1->setFocus();

  connect(btOk, &QPushButton::clicked, this, &TSearchDlg::btOkClick);
  connect(btCancel, &QPushButton::clicked, this, &TSearchDlg::btCancelClick);
}

void TSearchDlg::btOkClick() {
  // OK on an empty field leaves the same empty string as a cancel, so callers cannot tell them
  // apart.
  SearchDlgResult = Edit1->text();
  accept();
}

void TSearchDlg::btCancelClick() { reject(); }

void TSearchDlg::reject() {
  SearchDlgResult.clear();
  QDialog::reject();
}

QString AskSearchText(QWidget* parent) {
  TSearchDlg dialog(parent);
  dialog.exec();
  return SearchDlgResult;
}

}  // namespace quorvan::app
