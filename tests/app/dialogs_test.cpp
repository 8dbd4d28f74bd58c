// The dialogs themselves: the search dialog, the about box and the real
// dialogs behind the window's seam, answered while they run modally.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <functional>
#include <memory>

#include "dlgAbout.h"
#include "frmSearch.h"
#include "uWinProc.h"
#include "versionnote.h"
#include "workbenchdialogs.h"

// This test program carries a version of its own for the about box to read.
QUORVAN_VERSION_NOTE(10, 0, 65535, 7);

using namespace quorvan::app;

namespace {

// Runs action on the modal dialog once it is up and its own event loop runs
// (seen on two ticks in a row: a dialog closed while it is still being shown
// would leave exec() waiting); the checks come after the dialog closes.
void WhenModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto seen = std::make_shared<QPointer<QWidget>>();
  QObject::connect(timer, &QTimer::timeout, [timer, action, seen] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible() || *seen != dialog) {
      *seen = dialog;
      return;
    }
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void searchDialogLayout() {
    TSearchDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Search for string"));
    QCOMPARE(dialog.Label1->text(), QString("Search"));
    QCOMPARE(dialog.btOk->text(), QString("&Ok"));
    QCOMPARE(dialog.btCancel->text(), QString("&Cancel"));
    QVERIFY(dialog.btOk->isDefault());
    QCOMPARE(dialog.Edit1->width(), 185);
    QCOMPARE(dialog.size().expandedTo(QSize(416, 51)), dialog.size());  // 416 x 51, more where needed
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
  }

  // With the platform's own font, the buttons stand beside the text field, not
  // on it, and every control lies inside the dialog, at the normal font size
  // and at a large one.
  void searchDialogControlsDoNotOverlap_data() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("normal font") << 0;
    QTest::newRow("large font") << 16;
  }
  void searchDialogControlsDoNotOverlap() {
    QFETCH(int, pointSize);
    const QFont normal = QApplication::font();
    if (pointSize > 0) {
      QFont large = normal;
      large.setPointSize(pointSize);
      QApplication::setFont(large);
    }
    {
      TSearchDlg dialog;
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      const QList<QWidget*> row = {dialog.Label1, dialog.Edit1, dialog.btOk, dialog.btCancel};
      for (qsizetype i = 0; i < row.size(); ++i) {
        QVERIFY2(dialog.rect().contains(row[i]->geometry()), qPrintable(row[i]->objectName()));
        if (i > 0)
          QVERIFY2(row[i - 1]->geometry().right() < row[i]->geometry().left(), qPrintable(row[i]->objectName()));
      }
      QCOMPARE(dialog.Edit1->width(), 185);
    }
    QApplication::setFont(normal);
  }

  void askSearchText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK button") << "Bank" << "ok" << "Bank";
    QTest::newRow("Enter") << "IAccount" << "enter" << "IAccount";
    QTest::newRow("Cancel button") << "Bank" << "cancel" << "";
    QTest::newRow("Esc") << "Bank" << "escape" << "";
    QTest::newRow("close box") << "Bank" << "close" << "";
    QTest::newRow("OK with nothing typed") << "" << "ok" << "";
  }
  void askSearchText() {
    QFETCH(QString, typed);
    QFETCH(QString, closeBy);
    QFETCH(QString, result);
    SearchDlgResult = "left from before";
    QString fieldWhenOpened = "not seen";
    bool fieldHadFocus = false;
    WhenModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<TSearchDlg*>(widget);
      QVERIFY(dialog);
      fieldWhenOpened = dialog->Edit1->text();
      fieldHadFocus = QApplication::focusWidget() == dialog->Edit1;
      QTest::keyClicks(dialog->Edit1, typed);
      if (closeBy == "ok") dialog->btOk->click();
      if (closeBy == "cancel") dialog->btCancel->click();
      if (closeBy == "enter") QTest::keyClick(dialog->Edit1, Qt::Key_Return);
      if (closeBy == "escape") QTest::keyClick(dialog->Edit1, Qt::Key_Escape);
      if (closeBy == "close") dialog->close();
    });
    QCOMPARE(AskSearchText(nullptr), result);
    QCOMPARE(fieldWhenOpened, QString());
    QVERIFY(fieldHadFocus);
  }

  void aboutBoxShowsTheProgramVersion() {
    TAboutBox box(QApplication::applicationFilePath());
    QCOMPARE(box.windowTitle(), QString("About"));
    QCOMPARE(box.vVersion->text(), QString("10.0.65535.7"));
    QCOMPARE(box.ProductName->text(), QString("Product Name"));
    QCOMPARE(box.Version->text(), QString("Version"));
    QCOMPARE(box.Copyright->text(), QString("Copyright"));
    QCOMPARE(box.vProductName->text(), QString("QUORVAN"));
    QVERIFY(box.vVersion->alignment() & Qt::AlignRight);
    QVERIFY(box.vProductName->alignment() & Qt::AlignRight);
    QCOMPARE(box.vCopyright->text(), QString("\u00A9 1999-2025 Dravik"));
    QVERIFY(box.vCopyright->alignment() & Qt::AlignRight);
    QCOMPARE(box.vWWW->text(), QString("www.dravik.example"));
    QVERIFY(box.vWWW->alignment() & Qt::AlignHCenter);
    QCOMPARE(box.Panel1->frameShape(), QFrame::Box);  // a bevel sunk outside, raised inside
    QCOMPARE(box.Panel1->frameShadow(), QFrame::Sunken);
    QVERIFY(!box.ProgramIcon->pixmap().isNull());
    QVERIFY(box.width() >= 258 && box.height() >= 170);
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.OKButton->text(), QString("OK"));
    QVERIFY(box.OKButton->isDefault());
  }

  void aboutBoxWithoutVersionShowsTheError() {
    QTemporaryDir tmp;
    TAboutBox box(tmp.filePath("missing program"));
    QVERIFY2(box.vVersion->text().startsWith("GetVersionOfFile exception: "), qPrintable(box.vVersion->text()));
  }

  // The one box made at start-up is shown each time and closes with OK, Enter
  // or its close box. The version is read when the box is made, never again.
  void aboutBoxShownBySeam_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("OK button") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("close box") << "close";
  }
  void aboutBoxShownBySeam() {
    QFETCH(QString, closeBy);
    QTemporaryDir tmp;
    const QString program = tmp.filePath("program");
    QVERIFY(QFile::copy(QApplication::applicationFilePath(), program));
    TAboutBox box(program);
    QVERIFY(QFile::remove(program));
    TQtDialogs dialogs;
    dialogs.SetAboutBox(&box);
    for (int run = 0; run < 2; ++run) {
      QWidget* shown = nullptr;
      WhenModal([&](QWidget* dialog) {
        shown = dialog;
        if (closeBy == "enter") QTest::keyClick(dialog, Qt::Key_Return);
        if (closeBy == "ok") box.OKButton->click();
        if (closeBy == "close") dialog->close();
      });
      dialogs.ShowAbout(nullptr);
      QCOMPARE(shown, &box);
      QVERIFY(!box.isVisible());
      QCOMPARE(box.vVersion->text(), QString("10.0.65535.7"));
    }
  }

  void errorBoxShowsTheMessage() {
    TQtDialogs dialogs;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    WhenModal([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      QVERIFY(box);
      text = box->text();
      icon = box->icon();
      title = box->windowTitle();
      box->accept();
    });
    dialogs.ShowError(nullptr, "Unknown loop variable 'X'!");
    QCOMPARE(text, QString("Unknown loop variable 'X'!"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(title, QString("QUORVAN"));
  }

  // With a display name set, the platform appends it to every dialog's
  // caption ("Search for string \u2014 QUORVAN"): none may be set.
  void dialogCaptionsStayAsSet() {
    SetUpApplication();
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QVERIFY(!QApplication::windowIcon().isNull());
  }

  void fileDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");  // relative to the temporary folder
    QTest::newRow("open with a remembered name") << false << "IDL files|*.idl|All files|*.*" << "bank.idl";
    QTest::newRow("save with a proposed name") << true << "Pascal files|*.pas|All files|*.*" << "Bank.pas";
  }
  void fileDialogs() {
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    QTemporaryDir tmp;
    QFile existing(tmp.filePath("bank.idl"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString fileName = save ? shown : tmp.filePath(shown);  // a proposed name has no folder
    TQtDialogs dialogs;
    QStringList nameFilters;
    QString selected;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    WhenModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      QVERIFY(dialog);
      nameFilters = dialog->nameFilters();
      selected = dialog->selectedNameFilter();
      mode = dialog->acceptMode();
      fileMode = dialog->fileMode();
      QMetaObject::invokeMethod(dialog, "accept");  // takes the name the dialog shows
    });
    const QString chosen = save ? dialogs.ChooseSaveFile(nullptr, fileName, filter)
                                : dialogs.ChooseOpenFile(nullptr, fileName, filter);
    QCOMPARE(nameFilters, QtNameFilters(filter).split(";;"));
    QCOMPARE(selected, nameFilters.first());
    QCOMPARE(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(fileMode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QCOMPARE(QFileInfo(chosen).fileName(), shown);
    if (!save) QCOMPARE(chosen, fileName);
  }

  // A proposed name without a folder opens in the folder of the last choice.
  void proposedNameOpensInTheLastFolder() {
    QTemporaryDir tmp;
    TQtDialogs dialogs;
    WhenModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(tmp.filePath("first.pas"));  // as typed
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, QString(), "Pascal files|*.pas"), tmp.filePath("first.pas"));
    WhenModal([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    QCOMPARE(dialogs.ChooseSaveFile(nullptr, "Bank.pas", "Pascal files|*.pas"), tmp.filePath("Bank.pas"));
  }

  void cancelledFileDialogGivesNoName() {
    TQtDialogs dialogs;
    WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(dialogs.ChooseOpenFile(nullptr, QString(), "IDL files|*.idl"), QString());
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
