// The main window through its commands, with the dialogs answered by a fake.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <memory>

#include "editorbytes.h"
#include "fakedialogs.h"
#include "frmMain.h"
#include "nodeicons.h"
#include "textsearch.h"

using namespace quorvan::app;

namespace {

const QString kDataDir = QUORVAN_APP_TEST_DATA;

const char kTemplates[] =
    "$macro main_S\nunit {ModuleName}Server;\n{ModuleName}\n$end\n"
    "$macro main_C\nunit {ModuleName}Client;\n$end\n";
const char kUpdateTemplates[] = "$macro main\nmodule {ModuleName} updated\n$end\n";

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Bytes(const QPlainTextEdit* editor) {
  return QByteArray::fromStdString(Tmainform::EditorBytesOf(editor));
}

// The tree as "kind caption" lines, two blanks of indent per level.
void DumpItem(const QTreeWidgetItem* item, int depth, QString& out) {
  out += QString(depth * 2, u' ') + QString::number(item->data(0, Qt::UserRole).toInt()) + u' ' + item->text(0) + u'\n';
  for (int i = 0; i < item->childCount(); ++i) DumpItem(item->child(i), depth + 1, out);
}

QString TreeText(const QTreeWidget* tree) {
  QString out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) DumpItem(tree->topLevelItem(i), 0, out);
  return out;
}

// The editor's selection as {offset, length}, lines counted with CR LF.
QPair<int, int> Selection(const QPlainTextEdit* editor) {
  const QTextCursor cursor = editor->textCursor();
  const int start = cursor.selectionStart();
  const int line = editor->document()->findBlock(start).blockNumber();
  return {static_cast<int>(OffsetOfPosition(start, line)), cursor.selectionEnd() - start};
}

}  // namespace

class MainformTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> tmp_;
  TFakeDialogs dialogs_;
  std::unique_ptr<Tmainform> form_;

  QString TempPath(const QString& name) const { return tmp_->filePath(name); }
  QString TemplatePath(const QString& name) const { return tmp_->filePath("bin/" + name); }
  QVariant Remembered(const QString& valueName) const {
    return QSettings(kSettingsOrganization, kSettingsApplication).value(valueName);
  }
  void Open(const QString& path) {
    dialogs_.FileAnswers << path;
    form_->Open1Click();
  }
  QString OpenOrder() {
    const QString path = kDataDir + "/order.idl";
    Open(path);
    return path;
  }
  // A settings directory that cannot be made: settings writes then fail.
  void BreakSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TempPath("blocked/settings"));
    WriteBytes(TempPath("blocked"), "a file where a folder should be");
  }

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TempPath("settings"));
    QVERIFY(QDir(tmp_->path()).mkpath("bin"));
    WriteBytes(TemplatePath("quorvan.txt"), kTemplates);
    WriteBytes(TemplatePath("idl.ini"), kUpdateTemplates);
    WriteBytes(TemplatePath("security.txt"), "IAccount.Withdraw\n");
    dialogs_ = TFakeDialogs();
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  void cleanup() {
    QCOMPARE(QApplication::overrideCursor(), nullptr);  // every command gives the cursor back
    QVERIFY(!dialogs_.BusyDuringError);
    form_.reset();
    tmp_.reset();
  }

  void startUpState() {
    QCOMPARE(form_->windowTitle(), QString("QUORVAN"));
    // 721 x 618 with the frame, centred on the desktop.
    QCOMPARE(form_->frameGeometry().size(), QSize(721, 618));
    const QPoint offCentre = form_->frameGeometry().center() - form_->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QStringList captions;
    for (int i = 0; i < form_->PageControl1->count(); ++i) {
      captions << form_->PageControl1->tabText(i);
      QVERIFY(form_->PageControl1->tabIcon(i).isNull());
    }
    QCOMPARE(captions, QStringList({"Input File", "Module layout", "Server code", "Client code"}));
    QCOMPARE(form_->PageControl1->widget(0), form_->meIDL);
    QCOMPARE(form_->PageControl1->widget(1), form_->TreeView1);
    QCOMPARE(form_->PageControl1->widget(2), form_->meServer);
    QCOMPARE(form_->PageControl1->widget(3), form_->meClient);
    QCOMPARE(form_->PageControl1->currentIndex(), 1);
    QCOMPARE(form_->TreeView1->topLevelItemCount(), 0);
    for (const QPlainTextEdit* editor : {form_->meIDL, form_->meServer, form_->meClient})
      QCOMPARE(Bytes(editor), QByteArray());
    QCOMPARE(form_->StatusText(), QString());
    QCOMPARE(form_->LoadedModule(), nullptr);
    QCOMPARE(form_->SearchText(), std::string());
  }

  void menu_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("items");  // object names in menu order
    QTest::newRow("File") << "&File" << "Open1 Generate1 Update1 Save1 N1 Exit1";
    QTest::newRow("Edit") << "Edit" << "mnSearch mnNext";
    QTest::newRow("Help") << "Help" << "N2 mnAbout";  // opens with its separator line
  }
  void menu() {
    QFETCH(QString, menu);
    QFETCH(QString, items);
    QMenu* found = nullptr;
    for (QMenu* m : {form_->File1, form_->mnEdit, form_->mnHelp})
      if (m->title() == menu) found = m;
    QVERIFY(found);
    QStringList names;
    for (const QAction* action : found->actions()) {
      names << action->objectName();
      QCOMPARE(action->isSeparator(), action->objectName().startsWith("N"));
    }
    QCOMPARE(names.join(u' '), items);
  }

  void menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Open1") << "Open1" << "&Open" << QKeySequence("Ctrl+O");
    QTest::newRow("Generate1") << "Generate1" << "&Generate" << QKeySequence("Ctrl+G");
    QTest::newRow("Update1") << "Update1" << "&Update" << QKeySequence("Ctrl+U");
    QTest::newRow("Save1") << "Save1" << "&Save" << QKeySequence("Ctrl+S");
    QTest::newRow("Exit1") << "Exit1" << "E&xit" << QKeySequence("Ctrl+X");
    QTest::newRow("mnSearch") << "mnSearch" << "&Search" << QKeySequence("Ctrl+F");
    QTest::newRow("mnNext") << "mnNext" << "&Next" << QKeySequence("F3");
    QTest::newRow("mnAbout") << "mnAbout" << "About" << QKeySequence();
  }
  void menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    const QAction* action = form_->findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
  }

  void openShowsTheSortedTree() {
    const QString path = OpenOrder();
    QVERIFY(dialogs_.Errors.isEmpty());
    QCOMPARE(TreeText(form_->TreeView1), QString::fromLatin1(ReadBytes(kDataDir + "/order.tree")));
    const QTreeWidgetItem* moduleItem = form_->TreeView1->topLevelItem(0);
    QVERIFY(moduleItem->isExpanded());
    for (int i = 0; i < moduleItem->childCount(); ++i) QVERIFY(!moduleItem->child(i)->isExpanded());
    // Every node shows the picture of its kind.
    const std::vector<QIcon> images = MakeImageList1();
    for (QTreeWidgetItemIterator it(form_->TreeView1); *it; ++it) {
      const int kind = (*it)->data(0, Qt::UserRole).toInt();
      QCOMPARE((*it)->icon(0).pixmap(16).toImage(), images.at(kind).pixmap(16).toImage());
    }
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QVERIFY(form_->LoadedModule());
    QCOMPARE(form_->PageControl1->currentIndex(), 1);
    QVERIFY(form_->TreeView1->hasFocus());
    QCOMPARE(form_->StatusText(), " " + path);
  }

  void openRemembersTheFileName() {
    const QString path = OpenOrder();
    QCOMPARE(dialogs_.FileRequests.size(), 1);
    QCOMPARE(dialogs_.FileRequests[0].FileName, QString());
    QCOMPARE(dialogs_.FileRequests[0].Filter, QString("IDL files|*.idl|All files|*.*"));
    QVERIFY(!dialogs_.FileRequests[0].Save);
    QCOMPARE(Remembered("IDL").toString(), path);

    // A cancelled second Open shows the remembered name and changes nothing.
    const quorvan::TModule* module = form_->LoadedModule();
    const QString tree = TreeText(form_->TreeView1);
    const QByteArray text = Bytes(form_->meIDL);
    form_->PageControl1->setCurrentIndex(0);
    form_->Open1Click();
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    QCOMPARE(dialogs_.FileRequests[1].FileName, path);
    QCOMPARE(form_->LoadedModule(), module);
    QCOMPARE(TreeText(form_->TreeView1), tree);
    QCOMPARE(Bytes(form_->meIDL), text);
    QCOMPARE(form_->StatusText(), " " + path);
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QCOMPARE(Remembered("IDL").toString(), path);
  }

  // A remembered value that is no text is passed over: the dialog shows the
  // name it showed last; a missing value shows none.
  void rememberedValueOfAnotherTypeIsIgnored() {
    const QString path = OpenOrder();
    QSettings(kSettingsOrganization, kSettingsApplication).setValue("IDL", QStringList{"a.idl", "b.idl"});
    form_->Open1Click();
    QCOMPARE(dialogs_.FileRequests.last().FileName, path);
    QSettings(kSettingsOrganization, kSettingsApplication).remove("IDL");
    form_->Open1Click();
    QCOMPARE(dialogs_.FileRequests.last().FileName, QString());
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void openMissingFileKeepsTheOldDocument() {
    const QString path = OpenOrder();
    const quorvan::TModule* module = form_->LoadedModule();
    const QString tree = TreeText(form_->TreeView1);
    const QString missing = TempPath("gone.idl");
    Open(missing);
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].startsWith("Cannot open file " + missing), qPrintable(dialogs_.Errors[0]));
    QCOMPARE(form_->LoadedModule(), module);
    QCOMPARE(TreeText(form_->TreeView1), tree);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QCOMPARE(form_->StatusText(), " " + path);
    QCOMPARE(Remembered("IDL").toString(), missing);  // stored before the file was read
  }

  void openStopsWhenTheNameCannotBeRemembered() {
    BreakSettings();
    OpenOrder();
    QCOMPARE(dialogs_.Errors, QStringList("Failed to set data for 'IDL'"));
    QCOMPARE(form_->LoadedModule(), nullptr);
    QCOMPARE(Bytes(form_->meIDL), QByteArray());
    QCOMPARE(form_->StatusText(), QString());
  }

  void openFileWithoutModule() {
    OpenOrder();
    form_->Generate1Click();
    const QByteArray server = Bytes(form_->meServer);
    const QString path = kDataDir + "/nomodule.idl";
    Open(path);
    QVERIFY(dialogs_.Errors.isEmpty());
    QCOMPARE(form_->LoadedModule(), nullptr);
    QCOMPARE(form_->TreeView1->topLevelItemCount(), 0);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QCOMPARE(form_->StatusText(), " " + path + " (no module declaration)");
    // Generate and Update have nothing to work on; the old code stays.
    form_->PageControl1->setCurrentIndex(3);
    form_->Generate1Click();
    form_->Update1Click();
    QCOMPARE(form_->PageControl1->currentIndex(), 3);
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void openKeepsGeneratedCode() {
    OpenOrder();
    form_->Generate1Click();
    const QByteArray server = Bytes(form_->meServer), client = Bytes(form_->meClient);
    WriteBytes(TempPath("other.idl"), "module Other {\r\n};\r\n");
    Open(TempPath("other.idl"));
    QCOMPARE(TreeText(form_->TreeView1), QString("0 Other\n"));
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(Bytes(form_->meClient), client);
  }

  void commandsWithoutModuleDoNothing() {
    form_->Generate1Click();
    form_->Update1Click();
    QCOMPARE(form_->PageControl1->currentIndex(), 1);
    for (const QPlainTextEdit* editor : {form_->meIDL, form_->meServer, form_->meClient})
      QCOMPARE(Bytes(editor), QByteArray());
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void generate_data() {
    QTest::addColumn<QByteArray>("templates");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("client");
    QTest::newRow("both macros") << QByteArray(kTemplates) << QByteArray("unit OrderServer;\r\nOrder\r\n\r\n")
                                 << QByteArray("unit OrderClient;\r\n\r\n");
    QTest::newRow("no main_C") << QByteArray("$macro main_S\n$nolf\nx\ny\n$end\n") << QByteArray("xy\r\n")
                               << QByteArray("main_C\r\n");
    QTest::newRow("empty result") << QByteArray("$macro main_S\n$end\n$macro main_C\n$end\n") << QByteArray("\r\n")
                                  << QByteArray("\r\n");
  }
  void generate() {
    QFETCH(QByteArray, templates);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, client);
    OpenOrder();
    WriteBytes(TemplatePath("quorvan.txt"), templates);
    form_->Generate1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(Bytes(form_->meClient), client);
    QCOMPARE(form_->PageControl1->currentIndex(), 2);
    QVERIFY(form_->meServer->hasFocus());
  }

  // Only a carriage return ends a generated line; a line feed stays in its line.
  void fillMemoCutsAtCarriageReturns() {
    form_->FillMemo(form_->meServer, "unit A;\r\nend.\r\n\r");
    QCOMPARE(form_->meServer->document()->blockCount(), 5);  // four lines and the final line end
    QCOMPARE(form_->meServer->document()->findBlockByNumber(1).text(), QString(QChar(kLineFeedInLine)) + "end.");
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit A;\r\n\nend.\r\n\n\r\n\r\n"));
    // As after setPlainText: the caret at the start, nothing to undo.
    QCOMPARE(form_->meServer->textCursor().position(), 0);
    QVERIFY(!form_->meServer->document()->isUndoAvailable());
    QVERIFY(form_->meServer->document()->isUndoRedoEnabled());
    dialogs_.SearchAnswers << "END";
    form_->PageControl1->setCurrentIndex(2);
    form_->mnSearchClick();
    QCOMPARE(Selection(form_->meServer), qMakePair(10, 3));
  }

  void generateReadsTheTemplatesAnew() {
    OpenOrder();
    form_->Generate1Click();
    QCOMPARE(form_->meServer->document()->firstBlock().text(), QString("unit OrderServer;"));
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nprogram {ModuleName};\n$end\n");
    form_->Generate1Click();
    QCOMPARE(form_->meServer->document()->firstBlock().text(), QString("program Order;"));
  }

  void updateReplacesTheInputText() {
    const QString path = OpenOrder();
    const quorvan::TModule* module = form_->LoadedModule();
    const QString tree = TreeText(form_->TreeView1);
    form_->Update1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(Bytes(form_->meIDL), QByteArray("module Order updated\r\n\r\n"));
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QVERIFY(form_->meIDL->hasFocus());
    QCOMPARE(form_->LoadedModule(), module);
    QCOMPARE(TreeText(form_->TreeView1), tree);
    QCOMPARE(form_->StatusText(), " " + path);
    // Generate still works on the module as it was opened.
    form_->meIDL->setPlainText("module Edited {};");
    form_->Generate1Click();
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit OrderServer;\r\nOrder\r\n\r\n"));
  }

  void generateErrors_data() {
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QByteArray>("templates");  // empty: security.txt is removed instead
    QTest::addColumn<QString>("message");       // the start of the message shown
    QTest::addColumn<int>("page");              // -1: the page in front before the command
    QTest::addColumn<bool>("serverChanged");
    QTest::newRow("no security list") << "quorvan.txt" << QByteArray() << "Cannot open file " << -1 << false;
    QTest::newRow("header inside a macro") << "quorvan.txt" << QByteArray("$macro main_S\nx\n$macro main_C\n$end\n")
                                           << "Macro def without $END clause ! Line#2" << -1 << false;
    QTest::newRow("file ends inside a macro") << "quorvan.txt" << QByteArray("$macro main_S\nx\n")
                                              << "List index out of bounds" << -1 << false;
    QTest::newRow("main_S fails") << "quorvan.txt" << QByteArray("$macro main_S\n$loop Nothing\nx\n$end\n")
                                  << "Unknown loop variable 'Nothing'" << 1 << false;
    QTest::newRow("main_C fails")
        << "quorvan.txt" << QByteArray("$macro main_S\nnew\n$end\n$macro main_C\n$loop Nothing\nx\n$end\n")
        << "Unknown loop variable 'Nothing'" << 1 << true;
    QTest::newRow("update: no security list") << "idl.ini" << QByteArray() << "Cannot open file " << -1 << false;
    QTest::newRow("update: main fails") << "idl.ini" << QByteArray("$macro main\n$loop Nothing\nx\n$end\n")
                                        << "Unknown loop variable 'Nothing'" << -1 << false;
  }
  void generateErrors() {
    QFETCH(QString, templateFile);
    QFETCH(QByteArray, templates);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(bool, serverChanged);
    OpenOrder();
    if (templates.isEmpty())
      QVERIFY(QFile::remove(TemplatePath("security.txt")));
    else
      WriteBytes(TemplatePath(templateFile), templates);
    for (QPlainTextEdit* editor : {form_->meIDL, form_->meServer, form_->meClient})
      editor->setPlainText("old " + editor->objectName());
    form_->PageControl1->setCurrentIndex(3);
    if (templateFile == "quorvan.txt")
      form_->Generate1Click();
    else
      form_->Update1Click();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].startsWith(message), qPrintable(dialogs_.Errors[0]));
    QCOMPARE(form_->PageControl1->currentIndex(), page < 0 ? 3 : page);
    QCOMPARE(Bytes(form_->meIDL), QByteArray("old meIDL"));
    QCOMPARE(Bytes(form_->meServer), serverChanged ? QByteArray("new\r\n\r\n") : QByteArray("old meServer"));
    QCOMPARE(Bytes(form_->meClient), QByteArray("old meClient"));
  }

  void save_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");  // put into the editor of the saved page
    QTest::addColumn<int>("savedPage");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QString>("shown");  // the name the dialog shows; "@idl" the opened file
    QTest::addColumn<QString>("filter");
    const QString pascal = "Pascal files|*.pas|All files|*.*";
    QTest::newRow("input text") << 0 << "module X {};\nend" << 0 << "IDL" << "@idl" << "IDL files|*.idl|All files|*.*";
    QTest::newRow("layout page saves the server code") << 1 << "unit Bank;\nbegin" << 2 << "PAS" << "Bank.pas" << pascal;
    QTest::newRow("server code, comment after ;") << 2 << "unit Bank; // the bank\n" << 2 << "PAS" << "Bank.pas" << pascal;
    QTest::newRow("server code without ;") << 2 << "unit Bank" << 2 << "PAS" << "Bank.pas" << pascal;
    QTest::newRow("client code, two blanks") << 3 << "unit  Two;" << 3 << "PAS" << " Two.pas" << pascal;
    QTest::newRow("no blank in the first line") << 3 << "unit;\nx y;" << 3 << "PAS" << ".pas" << pascal;
    QTest::newRow("empty server code") << 2 << "" << 2 << "PAS" << ".pas" << pascal;
  }
  void save() {
    QFETCH(int, page);
    QFETCH(QString, text);
    QFETCH(int, savedPage);
    QFETCH(QString, valueName);
    QFETCH(QString, shown);
    QFETCH(QString, filter);
    const QString idl = OpenOrder();
    QPlainTextEdit* editor = qobject_cast<QPlainTextEdit*>(form_->PageControl1->widget(savedPage));
    editor->setPlainText(text);
    form_->PageControl1->setCurrentIndex(page);
    const QString target = TempPath("saved");  // typed without an extension: kept so
    dialogs_.FileAnswers << target;
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(form_->PageControl1->currentIndex(), savedPage);
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    QVERIFY(dialogs_.FileRequests[1].Save);
    QCOMPARE(dialogs_.FileRequests[1].FileName, shown == "@idl" ? idl : shown);
    QCOMPARE(dialogs_.FileRequests[1].Filter, filter);
    QCOMPARE(ReadBytes(target), text.toLatin1().replace("\n", "\r\n"));
    QCOMPARE(Remembered(valueName).toString(), target);
  }

  void savedInputNameIsOfferedByOpen() {
    OpenOrder();
    form_->PageControl1->setCurrentIndex(0);
    dialogs_.FileAnswers << TempPath("copy.idl");
    form_->Save1Click();
    form_->Open1Click();  // cancelled
    QCOMPARE(dialogs_.FileRequests.last().FileName, TempPath("copy.idl"));
    QVERIFY(!dialogs_.FileRequests.last().Save);
  }

  void saveCancelledWritesNothing() {
    OpenOrder();
    form_->Generate1Click();
    form_->Save1Click();
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files), QStringList());
    QVERIFY(!Remembered("PAS").isValid());
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void saveErrors() {
    form_->meServer->setPlainText("unit Bank;");
    // A folder that does not exist: the name is remembered, the error shown.
    const QString missing = TempPath("no folder/Bank.pas");
    dialogs_.FileAnswers << missing;
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].startsWith("Cannot create file " + missing), qPrintable(dialogs_.Errors[0]));
    QCOMPARE(Remembered("PAS").toString(), missing);

    // A name that cannot be remembered stops the command before writing.
    BreakSettings();
    dialogs_.FileAnswers << TempPath("Bank.pas");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors.size(), 2);
    QCOMPARE(dialogs_.Errors[1], QString("Failed to set data for 'PAS'"));
    QVERIFY(!QFile::exists(TempPath("Bank.pas")));
  }

  void saveReplacesAnExistingFile() {
    WriteBytes(TempPath("Bank.pas"), "old content that is longer than the new one");
    form_->meServer->setPlainText("unit Bank;");
    dialogs_.FileAnswers << TempPath("Bank.pas");
    form_->Save1Click();
    QCOMPARE(ReadBytes(TempPath("Bank.pas")), QByteArray("unit Bank;"));
  }

  // A character that was typed or pasted beyond FF has no byte: Save says
  // where it is and leaves the old file whole instead of writing another one.
  void saveRefusesCharactersWithoutAByte() {
    WriteBytes(TempPath("Bank.idl"), "old file");
    form_->meIDL->setPlainText(QString::fromUtf16(u"module Bank {\n  // costs 5 \u20AC\n};"));
    form_->PageControl1->setCurrentIndex(0);
    dialogs_.FileAnswers << TempPath("Bank.idl");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors,
             QStringList(QString::fromUtf16(u"Cannot write file ") + TempPath("Bank.idl") +
                         QString::fromUtf16(u" (line 2 holds \"\u20AC\", which is no 8-bit character)")));
    QCOMPARE(ReadBytes(TempPath("Bank.idl")), QByteArray("old file"));
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files), QStringList("Bank.idl"));

    // Once the character is gone, the same text saves.
    form_->meIDL->setPlainText(QString::fromUtf16(u"module Bank {\n  // costs 5 \u00A4\n};"));
    dialogs_.FileAnswers << TempPath("Bank.idl");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QCOMPARE(ReadBytes(TempPath("Bank.idl")), QByteArray("module Bank {\r\n  // costs 5 \xA4\r\n};"));
  }

  void openThenSaveKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QByteArray all;
    for (int c = 0; c < 256; ++c)
      if (c != '\r' && c != '\n') all += static_cast<char>(c);
    QTest::newRow("every byte") << all << all;
    QTest::newRow("mixed line ends") << QByteArray("a\rb\nc\r\nd") << QByteArray("a\r\nb\r\nc\r\nd");
    QTest::newRow("line end at the end") << QByteArray("a\n\n") << QByteArray("a\r\n\r\n");
    QTest::newRow("bytes around line ends") << all + "\n" + all + "\r" << all + "\r\n" + all + "\r\n";
    // A large file goes into the editor in pieces of 1 MiB: a CR LF across the
    // first border, a lone CR at the second.
    QByteArray large = QByteArray(1 << 20, 'a');
    large[(1 << 20) - 1] = '\r';
    large += "\nb" + QByteArray((1 << 20) - 2, 'c') + "\rd";
    QByteArray largeSaved = large;
    largeSaved.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n");
    QTest::newRow("large file") << large << largeSaved;
  }
  void openThenSaveKeepsEveryByte() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    WriteBytes(TempPath("bytes.idl"), file);
    Open(TempPath("bytes.idl"));
    form_->PageControl1->setCurrentIndex(0);
    dialogs_.FileAnswers << TempPath("copy.idl");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(ReadBytes(TempPath("copy.idl")), saved);
  }

  void searchAndNext_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("selections");  // offset, length after Search, Next, Next
    QTest::newRow("two lines") << 0 << QByteArray("ab\r\nxxab") << "ab" << QList<int>{0, 2, 6, 2, 6, 2};
    QTest::newRow("any case") << 2 << QByteArray("x bank BANK\r\nBank\r\nb") << "BANK" << QList<int>{2, 4, 13, 4, 13, 4};
    QTest::newRow("first line only by Search") << 3 << QByteArray("bank\r\nx") << "bank" << QList<int>{0, 4, 0, 4, 0, 4};
    QTest::newRow("accents match only themselves") << 0 << QByteArray("\xC9\r\n\xE9") << QString(QChar(0xE9)) << QList<int>{3, 1, 3, 1, 3, 1};
  }
  void searchAndNext() {
    QFETCH(int, page);
    QFETCH(QByteArray, text);
    QFETCH(QString, search);
    QFETCH(QList<int>, selections);
    auto* editor = qobject_cast<QPlainTextEdit*>(form_->PageControl1->widget(page));
    editor->setPlainText(EditorTextOfFile(text.toStdString()));
    form_->PageControl1->setCurrentIndex(page);
    dialogs_.SearchAnswers << search;
    form_->mnSearchClick();
    QCOMPARE(form_->SearchText(), LowerAscii(search.toLatin1().toStdString()));
    QCOMPARE(Selection(editor), qMakePair(selections[0], selections[1]));
    form_->mnNextClick();
    QCOMPARE(Selection(editor), qMakePair(selections[2], selections[3]));
    form_->mnNextClick();
    QCOMPARE(Selection(editor), qMakePair(selections[4], selections[5]));
  }

  void searchOnTheLayoutPageDoesNothing() {
    form_->meServer->setPlainText("x\nab");
    form_->PageControl1->setCurrentIndex(1);
    dialogs_.SearchAnswers << "ab";
    form_->mnSearchClick();
    form_->mnNextClick();
    QCOMPARE(dialogs_.SearchAsked, 0);
    QCOMPARE(form_->SearchText(), std::string());
    QCOMPARE(Selection(form_->meServer), qMakePair(0, 0));
  }

  void cancelledSearchForgetsTheText() {
    form_->meIDL->setPlainText("ab\nab\nab");
    form_->PageControl1->setCurrentIndex(0);
    dialogs_.SearchAnswers << "ab" << "";
    form_->mnSearchClick();
    form_->mnSearchClick();
    QCOMPARE(form_->SearchText(), std::string());
    form_->mnNextClick();
    QCOMPARE(Selection(form_->meIDL), qMakePair(0, 2));
  }

  void nextOnAnotherPageUsesItsOwnSelection() {
    form_->meServer->setPlainText("key\nkey");
    form_->meClient->setPlainText("a\nb key\nc\nkey");
    form_->PageControl1->setCurrentIndex(2);
    dialogs_.SearchAnswers << "KEY";
    form_->mnSearchClick();
    QCOMPARE(Selection(form_->meServer), qMakePair(0, 3));
    QTextCursor cursor = form_->meClient->textCursor();
    cursor.setPosition(4);  // inside line 1: that line is skipped
    form_->meClient->setTextCursor(cursor);
    form_->PageControl1->setCurrentIndex(3);
    form_->mnNextClick();
    QCOMPARE(Selection(form_->meClient), qMakePair(13, 3));
    QCOMPARE(Selection(form_->meServer), qMakePair(0, 3));
  }

  // The menu's keys win over the focused control on every page.
  void shortcutsInsideControls_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("fileRequests");
    QTest::addColumn<int>("searchAsked");
    QTest::newRow("Ctrl+O in the input editor") << 0 << QKeySequence("Ctrl+O") << 1 << 0;
    QTest::newRow("Ctrl+O in the tree") << 1 << QKeySequence("Ctrl+O") << 1 << 0;
    QTest::newRow("Ctrl+S in the client editor") << 3 << QKeySequence("Ctrl+S") << 1 << 0;
    QTest::newRow("Ctrl+F in the server editor") << 2 << QKeySequence("Ctrl+F") << 0 << 1;
    QTest::newRow("Ctrl+F in the tree") << 1 << QKeySequence("Ctrl+F") << 0 << 0;
  }
  void shortcutsInsideControls() {
    QFETCH(int, page);
    QFETCH(QKeySequence, keys);
    QFETCH(int, fileRequests);
    QFETCH(int, searchAsked);
    form_->PageControl1->setCurrentIndex(page);
    QWidget* control = form_->PageControl1->widget(page);
    control->setFocus();
    QVERIFY(control->hasFocus());
    QTest::keySequence(control, keys);
    QCOMPARE(dialogs_.FileRequests.size(), fileRequests);
    QCOMPARE(dialogs_.SearchAsked, searchAsked);
  }

  void nextKeyInsideAnEditor() {
    form_->meIDL->setPlainText("ab\nxxab");
    form_->PageControl1->setCurrentIndex(0);
    form_->meIDL->setFocus();
    dialogs_.SearchAnswers << "ab";
    QTest::keySequence(form_->meIDL, QKeySequence("Ctrl+F"));
    QTest::keyClick(form_->meIDL, Qt::Key_F3);
    QCOMPARE(Selection(form_->meIDL), qMakePair(6, 2));
    QVERIFY(form_->meIDL->hasFocus());
  }

  void exitKeyInsideAnEditorEndsTheProgram() {
    form_->meIDL->setPlainText("keep this text");
    form_->PageControl1->setCurrentIndex(0);
    form_->meIDL->setFocus();
    form_->meIDL->selectAll();
    QTest::keySequence(form_->meIDL, QKeySequence("Ctrl+X"));
    QVERIFY(!form_->isVisible());
    QCOMPARE(Bytes(form_->meIDL), QByteArray("keep this text"));  // not cut
    QVERIFY(dialogs_.FileRequests.isEmpty() && dialogs_.Errors.isEmpty());
  }

  void closeBoxAsksNothing() {
    form_->meServer->setPlainText("unsaved");
    QVERIFY(form_->close());
    QVERIFY(!form_->isVisible());
    QVERIFY(dialogs_.FileRequests.isEmpty() && dialogs_.Errors.isEmpty());
  }

  void aboutShowsTheBox() {
    form_->mnAboutClick();
    QCOMPARE(dialogs_.AboutShown, 1);
  }
};

QTEST_MAIN(MainformTest)
#include "mainform_test.moc"
