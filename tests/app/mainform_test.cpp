// The main window through its commands, with the dialogs answered by a fake.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QUrl>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerpascal.h>
#include <QSettings>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "codeeditor.h"
#include "commandline.h"
#include "editorbytes.h"
#include "fakedialogs.h"
#include "frmMain.h"
#include "nodeicons.h"
#include "textsearch.h"

using namespace quorvan::app;

namespace {

// Folder of the fixed inputs: order.idl, its expected tree dump order.tree, and nomodule.idl. The
// tests only read here; a changed input is first written to a temporary folder, as
// treeJumpsToTheDeclaration does with its longer order.idl.
const QString kDataDir = QUORVAN_APP_TEST_DATA;

// Written to quorvan.txt by init. For the module Order, main_S gives the lines "unit OrderServer;"
// and "Order", and main_C gives "unit OrderClient;". The generate, openKeepsGeneratedCode and
// changed-input tests depend on these texts, so a change here must be carried into their expected
// bytes.
const char kTemplates[] =
    "$macro main_S\nunit {ModuleName}Server;\n{ModuleName}\n$end\n"
    "$macro main_C\nunit {ModuleName}Client;\n$end\n";
// Written to idl.ini, the template file that Update runs through the macro main. A brace in
// template text opens a call, so the braces of the result come from the calls LBrace and RBrace.
// Order becomes "module OrderUpdated {" and "};".
const char kUpdateTemplates[] = "$macro main\nmodule {ModuleName}Updated {LBrace}\n{RBrace};\n$end\n";

// A file that cannot be opened gives the same empty array as an empty file. Where the difference
// matters, the tests ask QFile::exists as well.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file; its folder must exist already, since QFile makes none. The file is
// closed when the function returns, so a command run next reads the complete bytes. A failed check
// here ends only this helper: the failure is recorded, but the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The bytes the editor holds, line ends included, fetched through the window's own static
// function. Comparing these and not the widget's text shows exactly which line ends are there.
QByteArray Bytes(const TCodeEditor* editor) {
  return QByteArray::fromStdString(Tmainform::EditorBytesOf(editor));
}

// Text typed into an editor (Enter types CR LF): an edit, undoable, unsaved.
void Type(TCodeEditor* editor, const QByteArray& text) {
  // Pass bare LFs: each becomes CR LF, so a CR LF passed in would end up as CR CR LF. fromLatin1
  // turns each byte into the character of the same number, so the bytes 80 to FF survive. The
  // inner copy is needed because replace changes the array it is called on.
  editor->setText(QString::fromLatin1(QByteArray(text).replace("\n", "\r\n")));
}

// The caret as {line, column}, both counted from 1.
QPair<int, int> Caret(const TCodeEditor* editor) {
  // QScintilla counts lines and columns from 0, while the status line, the problems list and the
  // expected values here count from 1, hence the + 1 on both.
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  return {line + 1, index + 1};
}

// The caller owns the returned object and must delete it.
QMimeData* FileDrop(const QString& path) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

// A drop of the file on the widget, as a drag and drop from a file manager delivers it.
void DropFile(QWidget* target, const QString& path) {
  // The events hold only a pointer to the data, so it must outlive both of them; the unique_ptr
  // frees it when the function ends.
  std::unique_ptr<QMimeData> data(FileDrop(path));
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A drag source delivers a drop only after the enter was accepted. Sending events directly would
  // skip that rule, so it is checked here.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QVERIFY(drop.isAccepted());
}

// Expands and collapses every item once, so that the items of all nodes
// exist (they are made when first expanded); what is expanded stays so.
void MakeAllItems(QTreeWidgetItem* item) {
  // Kept to be put back below: openShowsTheSortedTree dumps the tree first and checks afterwards
  // that the module is open and its children are closed.
  const bool expanded = item->isExpanded();
  item->setExpanded(true);
  item->setExpanded(expanded);
  // childCount is read only after the item was expanded, because its children may not exist before
  // that. Each child is then treated the same way, down to the leaves.
  for (int i = 0; i < item->childCount(); ++i) MakeAllItems(item->child(i));
}

// The tree as "kind caption" lines, two blanks of indent per level.
void DumpItem(QTreeWidgetItem* item, int depth, QString& out) {
  // Must come before childCount below, or children not yet made would be missing from the dump.
  MakeAllItems(item);
  // One line is the indent, the kind number stored under UserRole, a blank and the caption. An
  // interface below the module, at depth 1 and of kind 1, reads "  1 ITyped : IUnknown ['{}']".
  // The file order.tree is written in this form, so both must change together.
  out += QString(depth * 2, u' ') + QString::number(item->data(0, Qt::UserRole).toInt()) + u' ' + item->text(0) + u'\n';
  for (int i = 0; i < item->childCount(); ++i) DumpItem(item->child(i), depth + 1, out);
}

// Dumps the whole tree and gives an empty string when it has no items. The items' expanded state
// is the same afterwards, but lazily made children now exist.
QString TreeText(const QTreeWidget* tree) {
  QString out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) DumpItem(tree->topLevelItem(i), 0, out);
  return out;
}

// The editor's selection as {offset, length}, lines counted with CR LF.
QPair<int, int> Selection(const TCodeEditor* editor) {
  // Narrowed to int so that the pair has the type of qMakePair(6, 2) and the like, which QCOMPARE
  // needs. In "ab", CR LF, "xxab" the second "ab" is {6, 2}, because the line end counts as two.
  return {static_cast<int>(editor->SelectionStart()), static_cast<int>(editor->SelectionLength())};
}

}  // namespace

// Each private slot is one test, run once for each row when a slot of the same name ending in
// _data exists. init and cleanup surround every run, so the tests share no window, folder,
// settings or answers. A test queues the user's answers in dialogs_, calls a command of the
// window, then compares editors, tree, page, settings and recorded questions. A dialog with no
// answer queued counts as cancelled, so none waits for a user.
class MainformTest : public QObject {
  Q_OBJECT

 private:
  // Holds everything a run writes through TempPath and TemplatePath: the settings, the templates
  // in bin and the files saved. It is deleted with all its content in cleanup.
  std::unique_ptr<QTemporaryDir> tmp_;
  // Declared before form_, so it is destroyed after it: the window works with this very object.
  // init assigns a fresh value into it in place.
  TFakeDialogs dialogs_;
  std::unique_ptr<Tmainform> form_;

  QString TempPath(const QString& name) const { return tmp_->filePath(name); }
  // The templates lie in the subfolder bin, which is also the folder handed to the window. This
  // keeps the top of the temporary folder free of files, which saveCancelledWritesNothing depends
  // on.
  QString TemplatePath(const QString& name) const { return tmp_->filePath("bin/" + name); }
  QVariant Remembered(const QString& valueName) const {
    // Reads what the window stored, through a QSettings object of its own with the same names.
    // QSettings objects of one process on the same storage see each other's changes at once, so no
    // sync is needed. A value never stored comes back as an invalid QVariant.
    return QSettings(kSettingsOrganization, kSettingsApplication).value(valueName);
  }
  void Open(const QString& path) {
    // The answer is appended and dialogs take from the front, so an unused answer queued earlier
    // would be taken instead of this path. If the input has unsaved text, a save question comes
    // first and needs an answer too.
    dialogs_.FileAnswers << path;
    form_->Open1Click();
  }
  // Opens the input most tests start from and returns its path for later comparison. It adds one
  // entry to FileRequests, which is why many tests expect their own dialog as the second.
  QString OpenOrder() {
    const QString path = kDataDir + "/order.idl";
    Open(path);
    return path;
  }
  // A settings directory that cannot be made: settings writes then fail.
  void BreakSettings() {
    // The new path has a plain file as its parent, so the folder for the settings cannot be made.
    // setPath affects only QSettings objects created after it; the next init points the settings
    // to a fresh folder again.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TempPath("blocked/settings"));
    WriteBytes(TempPath("blocked"), "a file where a folder should be");
  }

 private slots:
  // Sends the standard paths to test locations, so that a run leaves the user's own folders alone.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // The order counts: the folder first, then the settings path, the templates and the answers, and
  // only then the window, which may read all of them from its constructor on.
  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // Each run gets an empty settings store. Names, recent files, options or geometry remembered
    // by an earlier test would otherwise change the start state that startUpState checks.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TempPath("settings"));
    // Must come before the writes below, since writing a file does not create its folder.
    QVERIFY(QDir(tmp_->path()).mkpath("bin"));
    WriteBytes(TemplatePath("quorvan.txt"), kTemplates);
    WriteBytes(TemplatePath("idl.ini"), kUpdateTemplates);
    WriteBytes(TemplatePath("security.txt"), "IAccount.Withdraw\n");
    // Drops answers left over and requests recorded by the test before. Assigning in place keeps
    // the address of dialogs_ the same.
    dialogs_ = TFakeDialogs();
    // The empty name gives the path of bin with a slash at its end, so a file name can be appended
    // to it directly.
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    form_->show();
    form_->activateWindow();
    // Focus checks such as hasFocus hold only in an active window, so the test must not start
    // before the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Runs after every test, failed ones included, and checks what should hold after any command.
  void cleanup() {
    QCOMPARE(QApplication::overrideCursor(), nullptr);  // every command gives the cursor back
    // The fake keeps this flag set once an error was shown under a busy cursor, so one check here
    // covers all errors of the test.
    QVERIFY(!dialogs_.BusyDuringError);
    // The window goes before the folder that it has its settings and templates in.
    form_.reset();
    tmp_.reset();
  }

  void startUpState() {
    QCOMPARE(form_->windowTitle(), QString("QUORVAN"));
    // 721 x 618 with the frame, centred on the desktop where the screen has
    // room (shrunk to it where it has not), and never beyond the screen.
    const QRect area = form_->screen()->availableGeometry();
    // On a screen smaller than 721 x 618, boundedTo cuts each side to what is available, as the
    // window does. The frame is compared, not the client area, since 721 x 618 includes it.
    QCOMPARE(form_->frameGeometry().size(), QSize(721, 618).boundedTo(area.size()));
    QVERIFY(area.contains(form_->frameGeometry()));
    const QPoint offCentre = form_->frameGeometry().center() - form_->screen()->availableGeometry().center();
    // A centre is a whole pixel, so halving an odd size rounds. The two offsets together may
    // therefore reach 2 pixels; more means the window is not centred.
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
    for (const TCodeEditor* editor : {form_->meIDL, form_->meServer, form_->meClient})
      QCOMPARE(Bytes(editor), QByteArray());
    QCOMPARE(form_->StatusText(), QString());
    QCOMPARE(form_->CaretText(), QString());  // the tree has no caret
    QVERIFY(form_->Problems->isHidden());
    QCOMPARE(form_->LoadedModule(), nullptr);
    // No search has run yet, so Next would have nothing to look for.
    QCOMPARE(form_->SearchText(), std::string());
  }

  // Gives each menu by its title, with the "&" in it, and the object names of its entries joined
  // by blanks. A new, moved or renamed entry has to be changed here too.
  void menu_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("items");  // object names in menu order
    QTest::newRow("File") << "&File" << "Open1 Recent1 Generate1 Update1 mnCheckTemplates Save1 N1 Exit1";
    QTest::newRow("Edit") << "Edit" << "mnSearch mnNext N3 mnGoToTemplate";
    QTest::newRow("Options") << "&Options" << "mnAutoGenerate mnClassicReader mnTraceTemplates mnIncludeDirs";
    QTest::newRow("Help") << "Help" << "N2 mnAbout";  // opens with its separator line
  }
  void menu() {
    QFETCH(QString, menu);
    QFETCH(QString, items);
    QMenu* found = nullptr;
    for (QMenu* m : {form_->File1, form_->mnEdit, form_->mnOptions, form_->mnHelp})
      if (m->title() == menu) found = m;
    QVERIFY(found);
    QStringList names;
    for (const QAction* action : found->actions()) {
      names << action->objectName();
      // Separators are told from commands by their names: N1, N2 and N3 are separators, while the
      // commands begin with another letter. A command whose object name began with a capital N
      // would fail here.
      QCOMPARE(action->isSeparator(), action->objectName().startsWith("N"));
    }
    QCOMPARE(names.join(u' '), items);
  }

  // Captions are compared with their "&" and shortcuts as key sequences; an empty sequence means
  // that the command must have no key. Ctrl+X belongs to Exit, not to cutting text, which
  // exitKeyInsideAnEditorEndsTheProgram checks inside an editor.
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
    // Finds the action by object name, so the names set in the window are part of what this test
    // fixes.
    const QAction* action = form_->findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
  }

  void openShowsTheSortedTree() {
    const QString path = OpenOrder();
    QVERIFY(dialogs_.Errors.isEmpty());
    // Comes before the checks on expansion on purpose: TreeText visits every item and must leave
    // each one open or closed as it was.
    QCOMPARE(TreeText(form_->TreeView1), QString::fromLatin1(ReadBytes(kDataDir + "/order.tree")));
    const QTreeWidgetItem* moduleItem = form_->TreeView1->topLevelItem(0);
    QVERIFY(moduleItem->isExpanded());
    // Only the module itself is open after loading; its interfaces, types and constants start
    // closed.
    for (int i = 0; i < moduleItem->childCount(); ++i) QVERIFY(!moduleItem->child(i)->isExpanded());
    // Every node shows the picture of its kind.
    const std::vector<QIcon> images = MakeImageList1();
    for (QTreeWidgetItemIterator it(form_->TreeView1); *it; ++it) {
      // The kind is the index into the image list. A kind beyond the list makes at() throw, so a
      // new kind needs a picture as well.
      const int kind = (*it)->data(0, Qt::UserRole).toInt();
      // Icons cannot be compared directly, so both are drawn at 16 pixels and compared as images.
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
    // The open dialog was asked for, not the save dialog.
    QVERIFY(!dialogs_.FileRequests[0].Save);
    QCOMPARE(Remembered("IDL").toString(), path);

    // A cancelled second Open shows the remembered name and changes nothing.
    const quorvan::TModule* module = form_->LoadedModule();
    const QString tree = TreeText(form_->TreeView1);
    const QByteArray text = Bytes(form_->meIDL);
    form_->PageControl1->setCurrentIndex(0);
    // No answer is queued, so the fake returns an empty name, which is what a cancelled dialog
    // gives.
    form_->Open1Click();
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    QCOMPARE(dialogs_.FileRequests[1].FileName, path);
    // The same module object, not just an equal one: a cancelled Open reads nothing again.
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
    // Two entries matter here: QVariant turns a list of exactly one string into that string, so a
    // single name would still count as text.
    QSettings(kSettingsOrganization, kSettingsApplication).setValue("IDL", QStringList{"a.idl", "b.idl"});
    form_->Open1Click();
    QCOMPARE(dialogs_.FileRequests.last().FileName, path);
    // With the value gone there is no fallback to the name shown last, unlike with the value of a
    // wrong type above.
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
    // Only the start is compared, because the words after the path may differ between systems.
    QVERIFY2(dialogs_.Errors[0].startsWith("cannot read IDL file " + missing), qPrintable(dialogs_.Errors[0]));
    // Opening replaces the document only once the file was read, so module, tree, text and status
    // line still belong to order.idl.
    QCOMPARE(form_->LoadedModule(), module);
    QCOMPARE(TreeText(form_->TreeView1), tree);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QCOMPARE(form_->StatusText(), " " + path);
    QCOMPARE(Remembered("IDL").toString(), missing);  // stored before the file was read
  }

  void openStopsWhenTheNameCannotBeRemembered() {
    // Set before opening, so that storing the name is the step that fails. The name is stored
    // before the file is read, and the failure ends the command there with module, text and status
    // line still empty.
    BreakSettings();
    OpenOrder();
    QCOMPARE(dialogs_.Errors, QStringList("Failed to set data for 'IDL'"));
    QCOMPARE(form_->LoadedModule(), nullptr);
    QCOMPARE(Bytes(form_->meIDL), QByteArray());
    QCOMPARE(form_->StatusText(), QString());
  }

  // The classic reader finds no module where the text declares none (the full
  // one names a module after the file).
  void openFileWithoutModule() {
    // The option is off in a new window, so one trigger turns it on.
    form_->mnClassicReader->trigger();
    OpenOrder();
    form_->Generate1Click();
    // The code generated from order.idl, kept to show below that neither opening a file without a
    // module nor the commands after it touch the editor.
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
    // The client page was brought to the front before. Generate would move to page 2 and Update to
    // page 0, so an unchanged 3 shows that both stopped early.
    QCOMPARE(form_->PageControl1->currentIndex(), 3);
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  // Opening another file replaces the input and the tree but leaves the code of the earlier one
  // until Generate runs again. Module Other has no content, so its dump is the one line "0 Other".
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

  // A new window has no module, so both commands must return without an error, a page change or
  // text in an editor.
  void commandsWithoutModuleDoNothing() {
    form_->Generate1Click();
    form_->Update1Click();
    QCOMPARE(form_->PageControl1->currentIndex(), 1);
    for (const TCodeEditor* editor : {form_->meIDL, form_->meServer, form_->meClient})
      QCOMPARE(Bytes(editor), QByteArray());
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  // The generated text is cut at its carriage returns and each piece gets CR LF, the last one too.
  // Two template lines therefore give two lines and an empty third, which is why the first row
  // ends in two line ends.
  void generate_data() {
    QTest::addColumn<QByteArray>("templates");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("client");
    QTest::newRow("both macros") << QByteArray(kTemplates) << QByteArray("unit OrderServer;\r\nOrder\r\n\r\n")
                                 << QByteArray("unit OrderClient;\r\n\r\n");
    // With $nolf the two template lines join to "xy", a single piece with a single CR LF. A
    // missing main_C is no error: a name that no macro has gives the name itself as text.
    QTest::newRow("no main_C") << QByteArray("$macro main_S\n$nolf\nx\ny\n$end\n") << QByteArray("xy\r\n")
                               << QByteArray("main_C\r\n");
    // An empty result is still one piece, an empty one, and so leaves one line end in the editor.
    QTest::newRow("empty result") << QByteArray("$macro main_S\n$end\n$macro main_C\n$end\n") << QByteArray("\r\n")
                                  << QByteArray("\r\n");
  }
  void generate() {
    QFETCH(QByteArray, templates);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, client);
    OpenOrder();
    // Written after the window was made and the input opened: Generate reads the template file
    // when it runs, so this text is the one used.
    WriteBytes(TemplatePath("quorvan.txt"), templates);
    form_->Generate1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(Bytes(form_->meClient), client);
    QCOMPARE(form_->PageControl1->currentIndex(), 2);
    QVERIFY(form_->meServer->hasFocus());
  }

  // Only a carriage return ends a generated line; a line feed stays in its
  // line as the byte itself.
  void fillMemoCutsAtCarriageReturns() {
    // The three CRs cut this into four pieces: "unit A;", LF with "end.", a lone LF and an empty
    // rest. Each gets CR LF, which gives the bytes expected below; the LFs stay at the start of
    // their pieces.
    form_->FillMemo(form_->meServer, "unit A;\r\nend.\r\n\r");
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit A;\r\n\nend.\r\n\n\r\n\r\n"));
    // As after a fresh load: the caret at the start, nothing to undo, nothing unsaved.
    QCOMPARE(form_->meServer->SelectionStart(), 0);
    QVERIFY(!form_->meServer->isUndoAvailable());
    QVERIFY(!form_->meServer->HasUnsavedChanges());
    // The fill itself must not be on the undo list, or one Undo would empty the editor.
    form_->meServer->undo();
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit A;\r\n\nend.\r\n\n\r\n\r\n"));
    dialogs_.SearchAnswers << "END";
    form_->PageControl1->setCurrentIndex(2);
    form_->mnSearchClick();
    // "unit A;" takes 0 to 6, CR LF 7 and 8, and the kept LF 9, so "end" starts at 10. The capital
    // letters in the search text make no difference.
    QCOMPARE(Selection(form_->meServer), qMakePair(10, 3));
  }

  void generateReadsTheTemplatesAnew() {
    OpenOrder();
    form_->Generate1Click();
    // Only the first line is looked at, which is enough to tell the old template from the new.
    QCOMPARE(QString::fromLatin1(form_->meServer->FirstLineBytes()), QString("unit OrderServer;"));
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nprogram {ModuleName};\n$end\n");
    form_->Generate1Click();
    QCOMPARE(QString::fromLatin1(form_->meServer->FirstLineBytes()), QString("program Order;"));
  }

  void updateReplacesTheInputText() {
    const QString path = OpenOrder();
    const quorvan::TModule* module = form_->LoadedModule();
    const QString tree = TreeText(form_->TreeView1);
    form_->Update1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    // main ends with a line of its own, so the text ends in two line ends, as generated code does.
    QCOMPARE(Bytes(form_->meIDL), QByteArray("module OrderUpdated {\r\n};\r\n\r\n"));
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QVERIFY(form_->meIDL->hasFocus());
    // Update changes the text but does not read it again: module, tree and status line still show
    // the file until the next command or the next look at the tree.
    QCOMPARE(form_->LoadedModule(), module);
    QCOMPARE(TreeText(form_->TreeView1), tree);
    QCOMPARE(form_->StatusText(), " " + path);
    QVERIFY(form_->meIDL->HasUnsavedChanges());  // no file holds the new text
  }

  // Generate and Update read the text on the Input page once it was changed
  // (typed into, or replaced by Update), so the code always follows the text
  // on screen; the tree follows too.
  void changedInputTextIsWhatCommandsRead() {
    OpenOrder();
    form_->Update1Click();
    form_->Generate1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    // Update has put "module OrderUpdated" into the input, and Generate reads that text first, so
    // the names come from it and no longer from order.idl.
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit OrderUpdatedServer;\r\nOrderUpdated\r\n\r\n"));
    QCOMPARE(TreeText(form_->TreeView1), QString("0 OrderUpdated\n"));

    Type(form_->meIDL, "module Typed {\n  interface ITyped {};\n};\n");
    form_->PageControl1->setCurrentIndex(1);  // the tree follows the text as soon as it is shown
    // An interface declared without a base and an id is shown with IUnknown and an empty id.
    QCOMPARE(TreeText(form_->TreeView1), QString("0 Typed\n  1 ITyped : IUnknown ['{}']\n"));
    // Works on the module just typed, so its name grows from Typed to TypedUpdated.
    form_->Update1Click();
    QCOMPARE(Bytes(form_->meIDL), QByteArray("module TypedUpdated {\r\n};\r\n\r\n"));

    form_->Generate1Click();
    QCOMPARE(TreeText(form_->TreeView1), QString("0 TypedUpdated\n"));  // read again after Update
    // Without a change since the last read, the module is not read again: the
    // tree keeps its items, and the one chosen in it.
    const quorvan::TModule* module = form_->LoadedModule();
    // A rebuilt tree would lose its current item. This is the second sign next to the module
    // pointer, since a module read anew could happen to lie at the same address.
    form_->TreeView1->setCurrentItem(form_->TreeView1->topLevelItem(0));
    form_->Generate1Click();
    QCOMPARE(form_->LoadedModule(), module);
    QVERIFY(form_->TreeView1->currentItem() != nullptr);
  }

  // Typed text with no module in it leaves nothing to generate from.
  void inputTextWithoutModuleGeneratesNothing() {
    OpenOrder();
    form_->Generate1Click();
    const QByteArray server = Bytes(form_->meServer);
    // The full reader is on here, and even it finds no module in a text that holds nothing but a
    // comment.
    Type(form_->meIDL, "// nothing here\n");
    form_->PageControl1->setCurrentIndex(3);
    form_->Generate1Click();
    QCOMPARE(form_->LoadedModule(), nullptr);
    QCOMPARE(form_->TreeView1->topLevelItemCount(), 0);
    // The earlier code stays, and the page stays at the client code: with no module, Generate
    // changes nothing but the tree and the status line.
    QCOMPARE(Bytes(form_->meServer), server);
    QCOMPARE(form_->PageControl1->currentIndex(), 3);
    QVERIFY(form_->StatusText().endsWith(" (no module declaration)"));
  }

  // Each row breaks one step, and page and serverChanged show how far the command got. Errors
  // while loading templates leave the page alone. Once the macros run, Generate has already moved
  // to page 1. Update leaves the page alone in both of its rows.
  void generateErrors_data() {
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QByteArray>("templates");  // empty: security.txt is removed instead
    QTest::addColumn<QString>("message");       // the start of the message shown
    QTest::addColumn<int>("page");              // -1: the page in front before the command
    QTest::addColumn<bool>("serverChanged");
    QTest::addColumn<QString>("problem");       // listed after the template's path; empty: nothing listed
    QTest::newRow("no security list") << "quorvan.txt" << QByteArray() << "Cannot open file " << -1 << false << "";
    QTest::newRow("header inside a macro") << "quorvan.txt" << QByteArray("$macro main_S\nx\n$macro main_C\n$end\n")
                                           << "Macro def without $END clause ! Line#2" << -1 << false
                                           << ":3:1: error: Macro def without $END clause ! Line#2";
    // The file has two lines, 0 and 1, and the search for $end asks for index 2. The problem is
    // listed at the header of the macro left open, 1:1.
    QTest::newRow("file ends inside a macro") << "quorvan.txt" << QByteArray("$macro main_S\nx\n")
                                              << "List index out of bounds" << -1 << false
                                              << ":1:1: error: List index out of bounds (2)";
    QTest::newRow("main_S fails") << "quorvan.txt" << QByteArray("$macro main_S\n$loop Nothing\nx\n$end\n")
                                  << "Unknown loop variable 'Nothing'" << 1 << false
                                  << ":2:1: error: Unknown loop variable 'Nothing'!";
    QTest::newRow("main_C fails")
        << "quorvan.txt" << QByteArray("$macro main_S\nnew\n$end\n$macro main_C\n$loop Nothing\nx\n$end\n")
        << "Unknown loop variable 'Nothing'" << 1 << true << ":5:1: error: Unknown loop variable 'Nothing'!";
    QTest::newRow("update: no security list") << "idl.ini" << QByteArray() << "Cannot open file " << -1 << false << "";
    QTest::newRow("update: main fails") << "idl.ini" << QByteArray("$macro main\n$loop Nothing\nx\n$end\n")
                                        << "Unknown loop variable 'Nothing'" << -1 << false
                                        << ":2:1: error: Unknown loop variable 'Nothing'!";
  }
  void generateErrors() {
    QFETCH(QString, templateFile);
    QFETCH(QByteArray, templates);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(bool, serverChanged);
    QFETCH(QString, problem);
    OpenOrder();
    // Empty bytes stand for "remove the security list"; the templates written by init stay in
    // place, so the missing list is the only thing wrong.
    if (templates.isEmpty())
      QVERIFY(QFile::remove(TemplatePath("security.txt")));
    else
      WriteBytes(TemplatePath(templateFile), templates);
    // Gives each editor a text with its own name, "old meServer" and "old meClient", so that a
    // fill of the wrong editor or a cleared one shows.
    for (TCodeEditor* editor : {form_->meServer, form_->meClient})
      Type(editor, "old " + editor->objectName().toLatin1());
    const QByteArray input = Bytes(form_->meIDL);
    // Page 3 is a page neither command leads to, so staying on it can be told from moving.
    form_->PageControl1->setCurrentIndex(3);
    if (templateFile == "quorvan.txt")
      form_->Generate1Click();
    else
      form_->Update1Click();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].startsWith(message), qPrintable(dialogs_.Errors[0]));
    QCOMPARE(form_->PageControl1->currentIndex(), page < 0 ? 3 : page);
    QCOMPARE(Bytes(form_->meIDL), input);
    // "new" is the output of main_S with the line end of its piece and that of the empty piece
    // after it.
    QCOMPARE(Bytes(form_->meServer), serverChanged ? QByteArray("new\r\n\r\n") : QByteArray("old meServer"));
    QCOMPARE(Bytes(form_->meClient), QByteArray("old meClient"));
    // A template's error is listed at its line as well.
    QCOMPARE(form_->Problems->isHidden(), problem.isEmpty());
    // A missing security list is shown as an error only and is not listed, since it belongs to no
    // line of a template.
    if (!problem.isEmpty()) {
      QCOMPARE(form_->Problems->count(), 1);
      QCOMPARE(form_->Problems->item(0)->text(), TemplatePath(templateFile) + problem);
    }
  }

  void templateErrorsJumpToTheTemplateAndGoOnceMended() {
    OpenOrder();
    const QByteArray broken = "comment\n$macro main_S\nunit x;\n  {SubStr|abc|one|1}\n$end\n";
    WriteBytes(TemplatePath("quorvan.txt"), broken);
    form_->Generate1Click();
    QCOMPARE(dialogs_.Errors, QStringList("'one' is not a valid integer value"));
    QCOMPARE(form_->Problems->count(), 1);
    form_->ProblemsActivate(form_->Problems->item(0));
    QVERIFY(form_->TemplateView && form_->TemplateView->isVisible());
    QCOMPARE(Caret(form_->meTemplate), qMakePair(4, 3));
    // The template view shows the file from disk with its bare LFs turned into CR LF, as the other
    // editors do.
    QCOMPARE(Bytes(form_->meTemplate), QByteArray(broken).replace("\n", "\r\n"));
    form_->TemplateView->close();
    // The reader's problems stay listed before the template's.
    using quorvan::TDiagnostic;
    // The list has two sources: what the reader of the input found and what the templates gave.
    // Setting the first leaves the second in place, so one entry becomes two.
    form_->ShowDiagnostics({{TDiagnostic::TSeverity::Warning, "order.idl", 2, 1, "looked at"}});
    QCOMPARE(form_->Problems->count(), 2);
    QCOMPARE(form_->Problems->item(0)->text(), QString("order.idl:2:1: warning: looked at"));
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nunit x;\n$end\n");
    form_->Generate1Click();
    // Still the one error from before: the mended template ran through. A successful Generate
    // takes the template's problem off the list and leaves the reader's warning.
    QCOMPARE(dialogs_.Errors.size(), 1);
    QCOMPARE(form_->Problems->count(), 1);
    QVERIFY(form_->TemplateProblems().empty());
  }

  void checkTemplatesListsWhatItFinds() {
    WriteBytes(TemplatePath("quorvan.txt"),
               "$macro main_S\nunit {ModuleName};\n$end\n$macro main_C\nclient {ModuleName};\n$end\n");
    WriteBytes(TemplatePath("idl.ini"), "$macro main\nmodule {ModuleName}\n$end\n");
    // Without a module the macros cannot be run, so only the templates' own text is looked at.
    form_->mnCheckTemplates->trigger();  // without a module: the templates alone
    QCOMPARE(dialogs_.Errors, QStringList());
    QVERIFY(form_->Problems->isHidden());
    QVERIFY(form_->statusBar()->currentMessage().contains("nothing found"));

    OpenOrder();
    WriteBytes(TemplatePath("quorvan.txt"),
               "$macro main_S\nunit {ModuleName};\n  {Nothing}\n$end\n$macro main_C\n$loop Interfaces\n$end\n"
               "$macro Left\n$end\n");
    WriteBytes(TemplatePath("idl.ini"), "$macro main\nmodule {InterfaceName}\n$end\n");
    form_->mnCheckTemplates->trigger();
    QCOMPARE(dialogs_.Errors, QStringList());
    QStringList texts;
    for (int i = 0; i < form_->Problems->count(); ++i) texts << form_->Problems->item(i)->text();
    const QString generate = TemplatePath("quorvan.txt"), update = TemplatePath("idl.ini");
    QCOMPARE(texts, QStringList({generate + ":3:3: warning: 'Nothing' names no built-in or macro: the call gives the name as text",
                                 generate + ":8:1: warning: macro 'Left' is never called from main_S, main_C",
                                 update + ":2:8: warning: the output of main for " + kDataDir +
                                     "/order.idl holds the marker '{InterfaceName Error, Interface=nil}' (main)"}));
    // The third entry belongs to idl.ini, so activating it must show that file and not
    // quorvan.txt.
    form_->ProblemsActivate(form_->Problems->item(2));
    QVERIFY(form_->TemplateView && form_->TemplateView->isVisible());
    QVERIFY(form_->TemplateView->windowTitle().startsWith("idl.ini"));
    QCOMPARE(Caret(form_->meTemplate), qMakePair(2, 8));
    // A command that works keeps the warnings.
    form_->Generate1Click();
    // Generate works despite the warnings, because an unknown name gives itself as text, and the
    // three entries stay.
    QCOMPARE(form_->Problems->count(), 3);
  }

  // The name proposed for code comes from the first line: what stands between its first blank and
  // the ";", plus ".pas". "unit Bank; // the bank" gives "Bank.pas", and two blanks leave one in "
  // Two.pas". Without a ";" the rest of the line counts, and without a blank only ".pas" is left.
  void save_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");  // put into the editor of the saved page
    QTest::addColumn<int>("savedPage");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QString>("shown");  // the name the dialog shows; "@idl" the opened file
    QTest::addColumn<QString>("filter");
    const QString pascal = "Pascal files|*.pas|All files|*.*";
    QTest::newRow("input text") << 0 << "module X {};\nend" << 0 << "IDL" << "@idl" << "IDL files|*.idl|All files|*.*";
    // The layout page has no text of its own to save, so Save turns to the server code, page 2,
    // and saves that.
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
    // The editor of the page that will be saved, which for the layout row is not the page in
    // front.
    auto* editor = qobject_cast<TCodeEditor*>(form_->PageControl1->widget(savedPage));
    Type(editor, text.toLatin1());
    form_->PageControl1->setCurrentIndex(page);
    const QString target = TempPath("saved");  // typed without an extension: kept so
    dialogs_.FileAnswers << target;
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(form_->PageControl1->currentIndex(), savedPage);
    // The first request came from OpenOrder, so the save dialog is at index 1.
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    QVERIFY(dialogs_.FileRequests[1].Save);
    QCOMPARE(dialogs_.FileRequests[1].FileName, shown == "@idl" ? idl : shown);
    QCOMPARE(dialogs_.FileRequests[1].Filter, filter);
    // The file holds the editor's bytes with CR LF and nothing added at the end: "unit Bank" is
    // written without a line end.
    QCOMPARE(ReadBytes(target), text.toLatin1().replace("\n", "\r\n"));
    QCOMPARE(Remembered(valueName).toString(), target);
    QVERIFY(!editor->HasUnsavedChanges());
  }

  // Open and Save of the input share the value "IDL", so a name saved under is the one that Open
  // proposes next.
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
    // Generate moved to the server page, and with no answer queued the save dialog counts as
    // cancelled.
    form_->Save1Click();
    QCOMPARE(dialogs_.FileRequests.size(), 2);
    // Lists only the top of the temporary folder; the settings and templates lie in subfolders and
    // do not count as files here.
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files), QStringList());
    QVERIFY(!Remembered("PAS").isValid());
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void saveErrors() {
    Type(form_->meServer, "unit Bank;");
    // A folder that does not exist: the name is remembered, the error shown.
    const QString missing = TempPath("no folder/Bank.pas");
    dialogs_.FileAnswers << missing;
    // The layout page is still in front from the start, so Save takes the server code.
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].contains(missing), qPrintable(dialogs_.Errors[0]));
    QCOMPARE(Remembered("PAS").toString(), missing);
    QVERIFY(form_->meServer->HasUnsavedChanges());  // still unsaved

    // A name that cannot be remembered stops the command before writing.
    BreakSettings();
    // The name is valid this time, but storing it fails and so no file may appear. As with Open,
    // the name is stored before the file is touched.
    dialogs_.FileAnswers << TempPath("Bank.pas");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors.size(), 2);
    QCOMPARE(dialogs_.Errors[1], QString("Failed to set data for 'PAS'"));
    QVERIFY(!QFile::exists(TempPath("Bank.pas")));
  }

  void saveReplacesAnExistingFile() {
    // The old content is longer on purpose: writing over it without cutting the file would leave
    // its end behind the new text.
    WriteBytes(TempPath("Bank.pas"), "old content that is longer than the new one");
    Type(form_->meServer, "unit Bank;");
    dialogs_.FileAnswers << TempPath("Bank.pas");
    form_->Save1Click();
    QCOMPARE(ReadBytes(TempPath("Bank.pas")), QByteArray("unit Bank;"));
  }

  // The editors hold bytes: a character beyond FF typed or pasted into one
  // becomes a byte at once, and the editor shows what Save writes.
  void typedCharacterBeyondFfIsShownAsItsByte() {
    form_->meIDL->setFocus();
    form_->PageControl1->setCurrentIndex(0);
    for (const QChar c : QString::fromUtf16(u"5 \u20AC \u00E9")) {
      // The event has no key code, only the text, so the editor has to take the character from the
      // text.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(form_->meIDL, &press);
    }
    const QByteArray typed = Bytes(form_->meIDL);
    // Five characters give five bytes. The one beyond FF takes a single byte, not several, which
    // leaves the last character at index 4 as E9.
    QCOMPARE(typed.size(), 5);
    QCOMPARE(typed.at(4), '\xE9');
    QCOMPARE(form_->meIDL->text().toLatin1(), typed);  // what is shown is what is held
    dialogs_.FileAnswers << TempPath("typed.idl");
    form_->Save1Click();
    QCOMPARE(ReadBytes(TempPath("typed.idl")), typed);
  }

  void openThenSaveKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    // Filled with all byte values but CR and LF, 254 in all, so it must come back unchanged. Zero
    // bytes are among them, so a copy that stops at a zero would show.
    QByteArray all;
    for (int c = 0; c < 256; ++c)
      if (c != '\r' && c != '\n') all += static_cast<char>(c);
    QTest::newRow("every byte") << all << all;
    QByteArray everyByte;  // 0-255 in order: CR LF stays a pair, the lone CR before it a line end
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    // In this order LF (0A) and CR (0D) have 0B and 0C between them, so each is a line end of its
    // own and grows to CR LF.
    QTest::newRow("every byte in order") << everyByte << QByteArray(everyByte).replace("\n\x0B\x0C\r", "\r\n\x0B\x0C\r\n");
    QTest::newRow("mixed line ends") << QByteArray("a\rb\nc\r\nd") << QByteArray("a\r\nb\r\nc\r\nd");
    QTest::newRow("line end at the end") << QByteArray("a\n\n") << QByteArray("a\r\n\r\n");
    QTest::newRow("bytes around line ends") << all + "\n" + all + "\r" << all + "\r\n" + all + "\r\n";
    // A large file with a CR LF and a lone CR far apart.
    QByteArray large = QByteArray(1 << 20, 'a');
    // This CR is the last byte of the first MiB and the LF added next is the first of the second,
    // so the pair lies across that border. The lone CR added after it falls at exactly 2 MiB. Code
    // that handles a text in pieces of this size would have to join the pair.
    large[(1 << 20) - 1] = '\r';
    large += "\nb" + QByteArray((1 << 20) - 2, 'c') + "\rd";
    QByteArray largeSaved = large;
    // The order counts: pairs become one LF first, then lone CRs, and only then does every LF grow
    // to CR LF. Replacing the CRs first would turn each pair into two line ends.
    largeSaved.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n");
    QTest::newRow("large file") << large << largeSaved;
  }
  void openThenSaveKeepsEveryByte() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    WriteBytes(TempPath("bytes.idl"), file);
    Open(TempPath("bytes.idl"));
    form_->PageControl1->setCurrentIndex(0);
    // Saved under another name, so the result cannot be mistaken for the file that was opened.
    dialogs_.FileAnswers << TempPath("copy.idl");
    form_->Save1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    QCOMPARE(ReadBytes(TempPath("copy.idl")), saved);
    QCOMPARE(Bytes(form_->meIDL), saved);  // what the editor held is what was written
  }

  void searchAndNext_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("selections");  // offset, length after Search, Next, Next
    // Line one takes 0 to 3 with its CR LF and "xx" 4 and 5, so the second match is at 6. The last
    // Next finds nothing more and leaves the selection where it is.
    QTest::newRow("two lines") << 0 << QByteArray("ab\r\nxxab") << "ab" << QList<int>{0, 2, 6, 2, 6, 2};
    // Next goes on at the line after the selection, so the "BANK" at 7 in the same line is passed
    // over. The first line has 11 bytes and a line end of two, so the next match is at 13.
    QTest::newRow("any case") << 2 << QByteArray("x bank BANK\r\nBank\r\nb") << "BANK" << QList<int>{2, 4, 13, 4, 13, 4};
    // Next never looks at the line it starts from, so it finds nothing here, and it does not begin
    // again at the top.
    QTest::newRow("first line only by Search") << 3 << QByteArray("bank\r\nx") << "bank" << QList<int>{0, 4, 0, 4, 0, 4};
    // Only the letters A to Z are matched in either case. C9 and E9 are the capital and small form
    // of one accented letter but count as different, so the match is the byte at 3.
    QTest::newRow("accents match only themselves") << 0 << QByteArray("\xC9\r\n\xE9") << QString(QChar(0xE9)) << QList<int>{3, 1, 3, 1, 3, 1};
  }
  void searchAndNext() {
    QFETCH(int, page);
    QFETCH(QByteArray, text);
    QFETCH(QString, search);
    QFETCH(QList<int>, selections);
    auto* editor = qobject_cast<TCodeEditor*>(form_->PageControl1->widget(page));
    // Filled as a file is loaded, not typed, so there is no unsaved text.
    editor->FillBytes(FileEditorBytes(text.toStdString()));
    form_->PageControl1->setCurrentIndex(page);
    dialogs_.SearchAnswers << search;
    form_->mnSearchClick();
    // The window keeps the search text in lower case, with only A to Z changed.
    QCOMPARE(form_->SearchText(), LowerAscii(search.toLatin1().toStdString()));
    QCOMPARE(Selection(editor), qMakePair(selections[0], selections[1]));
    form_->mnNextClick();
    QCOMPARE(Selection(editor), qMakePair(selections[2], selections[3]));
    form_->mnNextClick();
    QCOMPARE(Selection(editor), qMakePair(selections[4], selections[5]));
  }

  void searchMarksEveryMatchOnScreen() {
    // Every match is marked, also the second of a line (which Next skips).
    form_->meIDL->FillBytes(FileEditorBytes("Alpha beta alpha\r\nALPHA\r\nalph\r\na"));
    form_->PageControl1->setCurrentIndex(0);
    dialogs_.SearchAnswers << "aLpHa";
    form_->mnSearchClick();
    using TRanges = std::vector<std::pair<long, long>>;
    // Offsets in bytes: "Alpha beta alpha" has 16, so with CR LF the second line starts at 18. The
    // "alph" on the third line is one letter short and is not marked.
    QCOMPARE(form_->meIDL->HighlightedMatches(), (TRanges{{0, 5}, {11, 5}, {18, 5}}));
    QCOMPARE(Selection(form_->meIDL), qMakePair(0, 5));  // Search itself as before
    form_->mnNextClick();
    QCOMPARE(Selection(form_->meIDL), qMakePair(18, 5));
    // A text filled later is marked too; far down, only what is on screen.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "x alpha\r\n";
    form_->meIDL->FillBytes(many);
    // The marks follow the drawing of the editor, so the events have to run before they can be
    // read.
    QApplication::processEvents();
    const auto marked = form_->meIDL->HighlightedMatches();
    // The text holds 5000 matches; far fewer may be marked, or a large text would be searched in
    // full each time it is drawn.
    QVERIFY(!marked.empty() && marked.size() < 500);
    QCOMPARE(marked.front(), (std::pair<long, long>{2, 5}));
    form_->meIDL->GoToLineColumn(4000, 1);
    QApplication::processEvents();
    QVERIFY(form_->meIDL->HighlightedMatches().front().first > 9 * 3000);
    // An empty search clears the marks.
    dialogs_.SearchAnswers << "";
    form_->mnSearchClick();
    QCOMPARE(form_->meIDL->HighlightedMatches(), TRanges{});
  }

  void searchOnTheLayoutPageDoesNothing() {
    Type(form_->meServer, "x\nab");
    form_->PageControl1->setCurrentIndex(1);
    dialogs_.SearchAnswers << "ab";
    form_->mnSearchClick();
    form_->mnNextClick();
    // The tree has no text to search, so the dialog does not even come up and the queued answer
    // stays unused.
    QCOMPARE(dialogs_.SearchAsked, 0);
    QCOMPARE(form_->SearchText(), std::string());
    QCOMPARE(Selection(form_->meServer), qMakePair(0, 0));
  }

  void cancelledSearchForgetsTheText() {
    Type(form_->meIDL, "ab\nab\nab");
    form_->PageControl1->setCurrentIndex(0);
    // Two answers: the first search finds "ab", the second gets the empty text that a cancelled
    // dialog gives.
    dialogs_.SearchAnswers << "ab" << "";
    form_->mnSearchClick();
    form_->mnSearchClick();
    QCOMPARE(form_->SearchText(), std::string());
    // With the search text forgotten, Next has nothing to look for, so the selection stays on the
    // first match although two more lines would match.
    form_->mnNextClick();
    QCOMPARE(Selection(form_->meIDL), qMakePair(0, 2));
  }

  void nextOnAnotherPageUsesItsOwnSelection() {
    Type(form_->meServer, "key\nkey");
    Type(form_->meClient, "a\nb key\nc\nkey");
    form_->PageControl1->setCurrentIndex(2);
    dialogs_.SearchAnswers << "KEY";
    form_->mnSearchClick();
    QCOMPARE(Selection(form_->meServer), qMakePair(0, 3));
    // The client text has "b key" at 3 to 7, so offset 5 is right at its "key". Next still skips
    // this line and finds the "key" at 13: it starts from the caret's line and not from the
    // caret's offset.
    form_->meClient->SelectBytes(5, 0);  // inside line 1: that line is skipped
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
    // The key reaches the Search command here as well, but on the layout page the command does
    // nothing, so no dialog is counted.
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
    // If the control did not have the focus, the keys would reach the menu anyway and the test
    // would show nothing about it.
    QVERIFY(control->hasFocus());
    QTest::keySequence(control, keys);
    QCOMPARE(dialogs_.FileRequests.size(), fileRequests);
    QCOMPARE(dialogs_.SearchAsked, searchAsked);
  }

  void nextKeyInsideAnEditor() {
    Type(form_->meIDL, "ab\nxxab");
    form_->PageControl1->setCurrentIndex(0);
    form_->meIDL->setFocus();
    dialogs_.SearchAnswers << "ab";
    QTest::keySequence(form_->meIDL, QKeySequence("Ctrl+F"));
    QTest::keyClick(form_->meIDL, Qt::Key_F3);
    // Only F3 leads to the second line, since Search stops at the first match at 0. This shows
    // that both keys reached the window from inside the editor.
    QCOMPARE(Selection(form_->meIDL), qMakePair(6, 2));
    QVERIFY(form_->meIDL->hasFocus());
  }

  void exitKeyInsideAnEditorEndsTheProgram() {
    Type(form_->meIDL, "keep this text");
    form_->PageControl1->setCurrentIndex(0);
    form_->meIDL->setFocus();
    // With all text selected, a cut would empty the editor, so the unchanged text below shows that
    // the key meant Exit and nothing else.
    form_->meIDL->selectAll();
    dialogs_.SaveAnswers << TSaveAnswer::Discard;
    QTest::keySequence(form_->meIDL, QKeySequence("Ctrl+X"));
    QVERIFY(!form_->isVisible());
    QCOMPARE(Bytes(form_->meIDL), QByteArray("keep this text"));  // not cut
    // No file was opened, so the question names the text by its role and not by a file name.
    QCOMPARE(dialogs_.SaveQuestions, QStringList("the input text"));
    QVERIFY(dialogs_.FileRequests.isEmpty() && dialogs_.Errors.isEmpty());
  }

  void closeWithoutChangesAsksNothing() {
    OpenOrder();
    form_->Generate1Click();  // generated code is made again at will: no question
    QVERIFY(form_->close());
    QVERIFY(!form_->isVisible());
    QVERIFY(dialogs_.SaveQuestions.isEmpty());
  }

  // Exit, the close box and Open ask about unsaved text: Save writes it
  // first, Discard lets it go, Cancel keeps the window and the text.
  void unsavedChangesAsk_data() {
    // The columns after the answer say what must follow: whether the save dialog is confirmed,
    // whether the command goes on, and whether the file is written. Saving and then cancelling the
    // save dialog counts as cancelling the whole command.
    QTest::addColumn<QString>("command");  // "exit", "close box" or "open"
    QTest::addColumn<int>("answer");       // TSaveAnswer
    QTest::addColumn<bool>("saveDialogConfirmed");
    QTest::addColumn<bool>("goesOn");  // the window closes, or the open dialog comes
    QTest::addColumn<bool>("written");
    for (const QString command : {"exit", "close box", "open"}) {
      const QByteArray name = command.toLatin1();
      QTest::newRow((name + ": save").constData()) << command << int(TSaveAnswer::Save) << true << true << true;
      QTest::newRow((name + ": save, dialog cancelled").constData())
          << command << int(TSaveAnswer::Save) << false << false << false;
      QTest::newRow((name + ": discard").constData()) << command << int(TSaveAnswer::Discard) << false << true << false;
      QTest::newRow((name + ": cancel").constData()) << command << int(TSaveAnswer::Cancel) << false << false << false;
    }
  }
  void unsavedChangesAsk() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogConfirmed);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);
    OpenOrder();
    form_->meIDL->SelectBytes(0, 0);
    form_->meIDL->insert("// edited\r\n");
    QVERIFY(form_->meIDL->HasUnsavedChanges());
    // The star in the caption of the page marks unsaved text.
    QCOMPARE(form_->PageControl1->tabText(0), QString("Input File *"));
    const QByteArray edited = Bytes(form_->meIDL);
    dialogs_.SaveAnswers << TSaveAnswer(answer);
    const QString target = TempPath("saved.idl");
    // The empty answer works as a cancelled dialog. When the text is discarded no save dialog
    // comes, so the open dialog takes this answer and is cancelled by it.
    dialogs_.FileAnswers << (saveDialogConfirmed ? target : QString());
    // Counted here because OpenOrder has already asked for a file; later indexes are relative to
    // this.
    const qsizetype requestsBefore = dialogs_.FileRequests.size();
    if (command == "exit")
      form_->Exit1Click();
    else if (command == "close box")
      form_->close();
    else
      form_->Open1Click();
    QCOMPARE(dialogs_.SaveQuestions, QStringList("order.idl"));
    const bool saveAsked = answer == int(TSaveAnswer::Save);
    if (saveAsked) {
      QVERIFY(dialogs_.FileRequests.size() > requestsBefore);
      QVERIFY(dialogs_.FileRequests[requestsBefore].Save);
      QCOMPARE(dialogs_.FileRequests[requestsBefore].Filter, QString(kIdlFilter));
    }
    QCOMPARE(QFile::exists(target), written);
    if (written) QCOMPARE(ReadBytes(target), edited);
    // Only writing clears the mark. Discard lets the command go on, but the text itself still
    // counts as unsaved.
    QCOMPARE(form_->meIDL->HasUnsavedChanges(), !written);
    if (command == "open") {
      // The open dialog came (and was cancelled: no answer left) only when the text may go.
      QCOMPARE(dialogs_.FileRequests.size(), requestsBefore + (saveAsked ? 1 : 0) + (goesOn ? 1 : 0));
      QVERIFY(form_->isVisible());
    } else {
      QCOMPARE(form_->isVisible(), !goesOn);
    }
    // Holds for all answers: saving, discarding with the open dialog cancelled, or staying leaves
    // the text in the editor as it was.
    QCOMPARE(Bytes(form_->meIDL), edited);
  }

  void eachEditorWithChangesIsAskedAbout() {
    Type(form_->meServer, "unit S;");
    Type(form_->meClient, "unit C;");
    QCOMPARE(form_->PageControl1->tabText(2), QString("Server code *"));
    QCOMPARE(form_->PageControl1->tabText(3), QString("Client code *"));
    QCOMPARE(form_->PageControl1->tabText(0), QString("Input File"));
    // The answers are taken in the order of the questions, so Save goes to the server code and
    // Discard to the client code. Only one file name is needed.
    dialogs_.SaveAnswers << TSaveAnswer::Save << TSaveAnswer::Discard;
    dialogs_.FileAnswers << TempPath("S.pas");
    QVERIFY(form_->close());
    QCOMPARE(dialogs_.SaveQuestions, QStringList({"the server code", "the client code"}));
    // "S.pas" comes from the first line, "unit S;". value(0) gives an empty request when none was
    // made, so the test then fails in the comparison instead of reading past the list.
    QCOMPARE(dialogs_.FileRequests.value(0).FileName, QString("S.pas"));  // proposed as Save proposes it
    QCOMPARE(ReadBytes(TempPath("S.pas")), QByteArray("unit S;"));
    QCOMPARE(form_->PageControl1->tabText(2), QString("Server code"));
  }

  void dropOfAFileOpensIt_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("on the input editor") << "meIDL";
    QTest::newRow("on the tree") << "TreeView1";
  }
  void dropOfAFileOpensIt() {
    QFETCH(QString, target);
    // Unsaved text makes the drop ask first, as Open does.
    Type(form_->meIDL, "unsaved");
    dialogs_.SaveAnswers << TSaveAnswer::Discard;
    QWidget* widget = form_->findChild<QWidget*>(target);
    form_->PageControl1->setCurrentWidget(widget);
    const QString path = kDataDir + "/order.idl";
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget);
    // A scroll area receives its drops on the viewport, the widget inside it, so that is where the
    // events must go for both the editor and the tree.
    DropFile(scrollArea ? scrollArea->viewport() : widget, path);
    // Waits with the event loop running, since the file may be opened only after the drop has
    // returned.
    QTRY_COMPARE(form_->FileName(), path);
    QCOMPARE(Bytes(form_->meIDL), ReadBytes(path));  // opened, not inserted as "file:///..."
    QCOMPARE(TreeText(form_->TreeView1), QString::fromLatin1(ReadBytes(kDataDir + "/order.tree")));
    QCOMPARE(dialogs_.SaveQuestions, QStringList("the input text"));
    QCOMPARE(Remembered("IDL").toString(), path);
  }

  // quorvan FILE.idl: the file named on the command line, maybe relative, opens at start.
  void startWithAFileArgument() {
    const TCommandLine line = ParseCommandLine({"order.idl"});
    QCOMPARE(line.Action, TCommandLine::TAction::Run);
    const QString previous = QDir::currentPath();
    // The argument is relative, so it resolves only from this folder. The old folder is put back
    // right after opening, because it belongs to the whole process and the tests that follow.
    QVERIFY(QDir::setCurrent(kDataDir));
    form_->OpenFile(line.File);
    QDir::setCurrent(previous);
    QCOMPARE(dialogs_.Errors, QStringList());
    // The status line must show the absolute path, which stays right after the current folder
    // changes.
    QCOMPARE(form_->StatusText(), " " + QDir(kDataDir).absoluteFilePath("order.idl"));
    QVERIFY(form_->LoadedModule());
    QVERIFY(dialogs_.FileRequests.isEmpty());
  }

  void recentFiles() {
    QStringList paths;
    // Opens one file more than the list holds, the newest in front, so that exactly one entry has
    // to fall off.
    for (int i = 0; i < kRecentFileCount + 1; ++i) {
      paths.prepend(TempPath(QString("f%1.idl").arg(i)));
      WriteBytes(paths.first(), "module M" + QByteArray::number(i) + " {};\r\n");
      Open(paths.first());
    }
    paths.removeLast();  // the oldest falls off
    QCOMPARE(form_->RecentFiles(), paths);
    QStringList shown;
    for (const QAction* action : form_->Recent1->actions()) shown << action->data().toString();
    QCOMPARE(shown, paths);

    // Opening one from the list brings it to the front.
    form_->Recent1->actions().at(3)->trigger();
    QCOMPARE(form_->FileName(), paths[3]);
    // Entry 3 goes to the front and the former entries 0 to 2 move down one place; nothing is
    // listed twice.
    paths.move(3, 0);
    QCOMPARE(form_->RecentFiles(), paths);

    // Remembered with the other settings: a new window lists them too.
    form_.reset();
    // The window before it is gone, so what this one lists can only come from the settings.
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    QCOMPARE(form_->Recent1->actions().size(), kRecentFileCount);

    // A file gone is taken off with a note, and nothing else changes.
    QVERIFY(QFile::remove(paths[1]));
    // The menu follows the list, so its entry 1 is the file just removed.
    form_->Recent1->actions().at(1)->trigger();
    QCOMPARE(dialogs_.Errors.size(), 1);
    QVERIFY2(dialogs_.Errors[0].contains(paths[1]), qPrintable(dialogs_.Errors[0]));
    paths.removeAt(1);
    QCOMPARE(form_->RecentFiles(), paths);
    QCOMPARE(form_->Recent1->actions().size(), kRecentFileCount - 1);
    // The new window had no document open, and the failed entry must not have given it one.
    QCOMPARE(form_->LoadedModule(), nullptr);
  }

  void geometryIsRememberedAndKeptOnScreen() {
    const QRect area = form_->screen()->availableGeometry();
    form_->resize(400, 300);
    form_->move(area.topLeft() + QPoint(20, 30));
    // The window system may move the window some time after the call, so the position is waited
    // for. Closing too early would store the old one.
    QTRY_COMPARE(form_->frameGeometry().topLeft(), area.topLeft() + QPoint(20, 30));
    // Closing stores the geometry that the next window starts with.
    QVERIFY(form_->close());
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->size(), QSize(400, 300));
    QCOMPARE(form_->frameGeometry().topLeft(), area.topLeft() + QPoint(20, 30));

    // Remembered partly off the screen (another monitor, a larger scale): put back on it whole.
    form_->move(area.bottomRight() - QPoint(100, 100));
    QVERIFY(form_->close());
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The wait covers a window system that places the window after it is first shown. On failure
    // the message gives its position and size.
    QTRY_VERIFY2(area.contains(form_->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                       .arg(form_->frameGeometry().x())
                                                                       .arg(form_->frameGeometry().y())
                                                                       .arg(form_->frameGeometry().width())
                                                                       .arg(form_->frameGeometry().height())));
    // Putting the window back on the screen moves it but must not shrink it.
    QCOMPARE(form_->size(), QSize(400, 300));
  }

  void treeJumpsToTheDeclaration_data() {
    QTest::addColumn<bool>("classic");      // the classic reader knows no positions: the name is searched
    QTest::addColumn<QStringList>("path");  // captions from below the module down to the node
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    for (const bool classic : {false, true}) {
      const char* reader = classic ? "classic: " : "full: ";
      // Starts a row under the reader's name and fills its first column; the reference returned
      // lets the rest follow. So both readers must reach the same line and column for each of
      // these nodes.
      auto row = [&](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(QString(reader) + name)) << classic;
      };
      // An empty path stays at the module. Its name follows "module " and so starts at column 8.
      row("module") << QStringList() << 1 << 8;
      row("interface") << QStringList{"b : IUnknown ['{}']"} << 4 << 13;
      row("interface named like parts of others") << QStringList{"A : IUnknown ['{}']"} << 12 << 13;
      row("method") << QStringList{"b : IUnknown ['{}']", "Apply : void"} << 7 << 10;
      row("parameter") << QStringList{"b : IUnknown ['{}']", "set_Count : void", "Value : long : in"} << 5 << 28;
      row("property: its getter") << QStringList{"b : IUnknown ['{}']", "Count : long get get_Count set set_Count"}
                                   << 6 << 10;
      row("enum member") << QStringList{"TColour : enum : tagColour ['{}']", "Green :  : 2"} << 3 << 37;
      row("struct field") << QStringList{"TPoint : struct : tagPoint ['{}']", "Y : long"} << 13 << 42;
      row("constant") << QStringList{"Amin : string : \"a\""} << 14 << 16;
    }
    // Where a name search would stop at the first "x" (the method's name is
    // "x" too), the position goes to the parameter itself.
    QTest::newRow("full: parameter named like its method")
        << false << QStringList{"x : IUnknown ['{}']", "x : void", "x : long : in"} << 16 << 20;
  }
  void treeJumpsToTheDeclaration() {
    QFETCH(bool, classic);
    QFETCH(QStringList, path);
    QFETCH(int, line);
    QFETCH(int, column);
    form_->mnClassicReader->setChecked(classic);
    const QString file = TempPath("order.idl");
    QByteArray text = ReadBytes(kDataDir + "/order.idl");
    text.insert(text.lastIndexOf("};"), "  interface x {\r\n    void x(in long x);\r\n  };\r\n");
    WriteBytes(file, text);
    Open(file);
    QTreeWidgetItem* item = form_->TreeView1->topLevelItem(0);
    // Children are made when their parent is first expanded, so without this the search by caption
    // below would find none.
    MakeAllItems(item);
    for (const QString& caption : path) {
      QTreeWidgetItem* child = nullptr;
      for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == caption) child = item->child(i);
      // Stops at the first caption that is missing and names it, instead of going on with a null
      // item.
      QVERIFY2(child, qPrintable(caption));
      item = child;
    }
    form_->TreeView1->setCurrentItem(item);
    QTest::keyClick(form_->TreeView1, Qt::Key_Return);  // Enter, as a double-click does
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QVERIFY(form_->meIDL->hasFocus());
    QCOMPARE(Caret(form_->meIDL), qMakePair(line, column));
    QCOMPARE(form_->CaretText(), QString("Ln %1, Col %2").arg(line).arg(column));
  }

  void statusLineNamesTheTemplateLine() {
    // Line numbers of the template file, from 1.
    WriteBytes(TemplatePath("quorvan.txt"),
               "comment\n"                // 1
               "$macro main_S\n"          // 2
               "unit {ModuleName};\n"     // 3
               "{Intf|procedure}\n"       // 4
               "$end\n"                   // 5
               "$macro Intf\n"            // 6
               "$loop Interfaces\n"       // 7
               "type {InterfaceName}\n"   // 8
               "{Meth|%1}\n"              // 9
               "$end\n"                   // 10
               "$macro Meth\n"            // 11
               "$loop Methods\n"          // 12
               "  %1 {MethodName};\n"     // 13
               "$end\n"                   // 14
               "$macro main_C\n"          // 15
               "\n"                       // 16
               "client {ModuleName}\n"    // 17
               "$end\n");                 // 18
    OpenOrder();
    form_->Generate1Click();
    QCOMPARE(dialogs_.Errors, QStringList());
    // Puts the caret the given number of bytes into the first place where the text occurs, then
    // waits until the status line shows that position. Without the wait, OriginText could still
    // belong to the caret's last place.
    auto caretOn = [&](TCodeEditor* editor, const QByteArray& text, int into) {
      const qsizetype at = Bytes(editor).indexOf(text);
      QVERIFY2(at >= 0, text.constData());
      editor->SelectBytes(static_cast<long>(at + into), 0);
      // The status line follows once the editor is drawn.
      const auto [line, column] = Caret(editor);
      QTRY_COMPARE(form_->CaretText(), QString("Ln %1, Col %2").arg(line).arg(column));
    };
    QCOMPARE(form_->PageControl1->currentIndex(), 2);
    caretOn(form_->meServer, "  procedure Apply;", 5);
    // Reads as file, line, then the calls from the main macro down, with the element each loop was
    // at in brackets. The word "procedure" was passed from main_S through Intf as %1, yet the line
    // named is 13 in Meth, which wrote it.
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:13  main_S > Intf[b] > Meth[Apply]"));
    QVERIFY(form_->mnGoToTemplate->isEnabled());
    // The CR in the text ties the match to the end of the line, so an interface whose name only
    // begins with b would not match.
    caretOn(form_->meServer, "type b\r", 0);
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:8  main_S > Intf[b]"));
    // "unit Order;" has 11 characters, so this is the place right after the semicolon.
    caretOn(form_->meServer, "unit Order;", 11);  // the caret at the line's end
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:3  main_S"));

    // Go to template: the template file, read-only, caret on that line.
    caretOn(form_->meServer, "  procedure set_Count;", 0);
    form_->mnGoToTemplate->trigger();
    QVERIFY(form_->TemplateView && form_->TemplateView->isVisible());
    QVERIFY(form_->meTemplate->isReadOnly());
    QCOMPARE(Caret(form_->meTemplate), qMakePair(13, 1));
    QVERIFY(Bytes(form_->meTemplate).startsWith("comment\r\n$macro main_S\r\n"));
    form_->TemplateView->close();

    // The client unit has its own trace; an empty line was made by nothing.
    form_->PageControl1->setCurrentIndex(3);
    caretOn(form_->meClient, "client Order", 3);
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:17  main_C"));
    form_->meClient->SelectBytes(0, 0);
    QTRY_COMPARE(form_->CaretText(), QString("Ln 1, Col 1"));
    QCOMPARE(form_->OriginText(), QString());
    QVERIFY(!form_->mnGoToTemplate->isEnabled());

    // Not on other pages, not once the text is edited, not with the option off.
    form_->PageControl1->setCurrentIndex(1);
    QCOMPARE(form_->OriginText(), QString());
    form_->PageControl1->setCurrentIndex(2);
    caretOn(form_->meServer, "type b\r", 0);
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:8  main_S > Intf[b]"));
    Type(form_->meServer, "x");
    QCOMPARE(form_->OriginText(), QString());
    // The option counts when code is made: the next Generate keeps no trace. The new setting is
    // also stored at once.
    form_->mnTraceTemplates->setChecked(false);
    form_->Generate1Click();
    caretOn(form_->meServer, "type b\r", 0);
    QCOMPARE(form_->OriginText(), QString());
    QCOMPARE(Remembered("TraceTemplates"), QVariant(false));

    // An input above the limit is not traced.
    form_->mnTraceTemplates->setChecked(true);
    // The long comment line brings the input above 300 KiB without changing the module, so the
    // same code is made and only the trace is missing. order.idl alone is below the limit and is
    // traced again at the end.
    WriteBytes(TempPath("large.idl"), "//" + QByteArray(300 * 1024, 'x') + "\r\n" + ReadBytes(kDataDir + "/order.idl"));
    Open(TempPath("large.idl"));
    form_->Generate1Click();
    caretOn(form_->meServer, "type b\r", 0);
    QCOMPARE(form_->OriginText(), QString());
    Open(kDataDir + "/order.idl");
    form_->Generate1Click();
    caretOn(form_->meServer, "type b\r", 0);
    QCOMPARE(form_->OriginText(), QString("quorvan.txt:8  main_S > Intf[b]"));
  }

  void problemsListJumpsToItsLine() {
    const QString path = OpenOrder();
    QVERIFY(form_->Problems->isHidden());
    using quorvan::TDiagnostic;
    // The path is the file that is open, so activating an entry leads to the input editor. Line
    // and column are counted from 1, as in the entry's text.
    form_->ShowDiagnostics({{TDiagnostic::TSeverity::Warning, path.toStdString(), 5, 10, "set_Count looked at"},
                            {TDiagnostic::TSeverity::Error, path.toStdString(), 99, 1, "past the end"}});
    QVERIFY(!form_->Problems->isHidden());
    QCOMPARE(form_->Problems->count(), 2);
    QCOMPARE(form_->Problems->item(0)->text(), path + ":5:10: warning: set_Count looked at");
    form_->ProblemsActivate(form_->Problems->item(0));
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QCOMPARE(Caret(form_->meIDL), qMakePair(5, 10));
    form_->ProblemsActivate(form_->Problems->item(1));  // beyond the text: its last line
    QCOMPARE(Caret(form_->meIDL).first, form_->meIDL->lines());
    // An empty list hides the whole panel, not only its entries.
    form_->ShowDiagnostics({});
    QVERIFY(form_->Problems->isHidden());
  }

  void caretLineAndColumnInTheStatusLine() {
    Type(form_->meServer, "unit A;\nbegin");
    form_->PageControl1->setCurrentIndex(2);
    form_->meServer->setCursorPosition(1, 3);
    QTRY_COMPARE(form_->CaretText(), QString("Ln 2, Col 4"));
    form_->PageControl1->setCurrentIndex(1);
    QCOMPARE(form_->CaretText(), QString());
    form_->PageControl1->setCurrentIndex(2);
    // The caret's place belongs to the editor, so it is shown again as soon as its page comes
    // back.
    QCOMPARE(form_->CaretText(), QString("Ln 2, Col 4"));
  }

  void editorsHighlightAndNumberLines() {
    QVERIFY(qobject_cast<QsciLexerIDL*>(form_->meIDL->lexer()));
    QVERIFY(qobject_cast<QsciLexerPascal*>(form_->meServer->lexer()));
    QVERIFY(qobject_cast<QsciLexerPascal*>(form_->meClient->lexer()));
    for (const TCodeEditor* editor : {form_->meIDL, form_->meServer, form_->meClient}) {
      QVERIFY(editor->marginLineNumbers(0));
      QVERIFY(editor->marginWidth(0) > 0);
      QVERIFY(!editor->isUtf8());
      QCOMPARE(editor->lexer()->font(0), EditorFont());
      QCOMPARE(EditorFont().pointSize(), 9);
    }
    // The number margin grows with the line count.
    const int narrow = form_->meServer->marginWidth(0);
    // Each CR ends a line, so this makes more than 120000 lines, with six-digit numbers.
    form_->FillMemo(form_->meServer, std::string(123456, '\r'));
    QVERIFY(form_->meServer->marginWidth(0) > narrow);

    // A text above 16 MiB is shown plain, with every byte; a smaller one highlighted again.
    const auto styled = [&] {
      // Asks the document itself whether it was made without room for styles; true means that the
      // text can be highlighted.
      return (form_->meServer->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) &
              QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE) == 0;
    };
    QVERIFY(styled());
    // 17 MiB lies above the limit of 16. The CR, the zero byte and the E9 put in below show that
    // the plain way of showing keeps line ends, zeros and single bytes.
    std::string large(17 << 20, 'x');
    large[100] = '\r';
    large[200] = '\0';
    large[300] = '\xE9';
    form_->FillMemo(form_->meServer, large);
    QVERIFY(!styled());
    // The line end added here is the one that the fill puts after the last piece.
    const std::string expected = GeneratedEditorBytes(large) + "\r\n";
    // Compared with VERIFY, because a failed COMPARE would try to print both texts.
    QVERIFY(form_->meServer->Bytes() == expected);
    QVERIFY(!form_->meServer->isUtf8());
    Type(form_->meServer, "unit A;\n");
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit A;\r\n"));  // Enter still types CR LF
    // A short text brings back a document with styles and the Pascal lexer with it. The one CR
    // gives two pieces, hence two line ends.
    form_->FillMemo(form_->meServer, "unit B;\r");
    QVERIFY(styled());
    QVERIFY(qobject_cast<QsciLexerPascal*>(form_->meServer->lexer()));
    QCOMPARE(Bytes(form_->meServer), QByteArray("unit B;\r\n\r\n"));
    QVERIFY(!form_->meServer->HasUnsavedChanges());
  }

  // A generated unit the editor uses up (its memory given back as it goes)
  // shows the same bytes as one it copies, and the editor takes typing after
  // it; also after a larger text, whose room the editor keeps. With the room
  // reserved first, the editor is empty until the fill, which then moves its
  // text nowhere else (the room was enough, in the same document).
  void fillTakingKeepsEveryByte_data() {
    // The sizes cover a few bytes, several MiB and one above the 16 MiB limit for highlighting.
    // Filling something larger first leaves the editor with spare room, or with a plain document
    // that has to be changed back.
    QTest::addColumn<int>("before");  // bytes filled first
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("small") << 0 << 300 << false;
    QTest::newRow("several pieces") << 0 << (3 << 20) + 12345 << false;
    QTest::newRow("shown plain") << 0 << (17 << 20) << false;
    QTest::newRow("after a larger text") << (5 << 20) << (2 << 20) + 7 << false;
    QTest::newRow("reserved, small") << 0 << 300 << true;
    QTest::newRow("reserved, shown plain") << 0 << (17 << 20) << true;
    QTest::newRow("reserved, after a plain text") << (17 << 20) << (3 << 20) + 5 << true;
  }

  void fillTakingKeepsEveryByte() {
    QFETCH(int, before);
    QFETCH(int, size);
    QFETCH(bool, reserved);
    form_->FillMemoTaking(form_->meServer, std::string(static_cast<size_t>(before), 'y'));
    std::string text(static_cast<size_t>(size), '\0');
    // 7 and 256 have no common factor, so each run of 256 bytes holds every value once. LF comes
    // at index 38 (266 - 256 = 10) and CR at 75 (525 - 512 = 13), so even the 300-byte text has
    // both.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 256);  // CRs and LFs among them
    // Must be worked out before the fill, which uses up the text.
    const std::string expected = GeneratedEditorBytes(text) + "\r\n";
    // The address of the document's text. It changes when the text moves to a larger buffer or
    // another document, so comparing it before and after the fill shows whether the reserved room
    // was enough.
    const auto buffer = [&] { return form_->meServer->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER); };
    const void* room = nullptr;
    if (reserved) {
      // Takes the same text only to measure it; the text itself is handed over by the fill below.
      form_->ReserveMemo(form_->meServer, text);
      QVERIFY(form_->meServer->Bytes().empty());
      room = buffer();
    }
    form_->FillMemoTaking(form_->meServer, std::move(text));
    QVERIFY(form_->meServer->Bytes() == expected);
    if (reserved) QCOMPARE(buffer(), room);
    QVERIFY(!form_->meServer->HasUnsavedChanges());
    form_->meServer->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    form_->meServer->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 3UL, "end");
    // Text added at the end must land after the last byte, which shows that the document's length
    // and caret are right after the fill.
    QVERIFY(form_->meServer->Bytes() == expected + "end");
  }

  void optionsAreRemembered() {
    QVERIFY(!form_->mnClassicReader->isChecked());
    QVERIFY(!form_->mnAutoGenerate->isChecked());
    form_->mnClassicReader->trigger();
    form_->mnAutoGenerate->trigger();
    dialogs_.IncludeDirsAnswer = QStringList{"/usr/share/idl", "/opt/idl"};
    form_->mnIncludeDirsClick();
    // The new window is built before the old one is destroyed, so the options must have been
    // stored when they were chosen and not when the window goes.
    form_ = std::make_unique<Tmainform>(dialogs_, TemplatePath(""));
    QVERIFY(form_->mnClassicReader->isChecked());
    QVERIFY(form_->mnAutoGenerate->isChecked());
    dialogs_.IncludeDirsAnswer.reset();  // cancelled: kept as they were
    form_->mnIncludeDirsClick();
    // The dialog gets the folders stored by the earlier window. The second call then shows that
    // cancelling did not empty them.
    QCOMPARE(dialogs_.IncludeDirsShown, QStringList({"/usr/share/idl", "/opt/idl"}));
    form_->mnIncludeDirsClick();
    QCOMPARE(dialogs_.IncludeDirsShown, QStringList({"/usr/share/idl", "/opt/idl"}));
  }

  // While Auto-generate is on, a template saved on disk makes the code again,
  // with the page and each editor's scroll position kept.
  void autoGenerateOnATemplateChange() {
    form_->mnAutoGenerate->trigger();
    OpenOrder();
    const QByteArray lines = QByteArray("line\n").repeated(400);
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nfirst\n" + lines + "$end\n$macro main_C\nc\n$end\n");
    form_->Generate1Click();
    form_->PageControl1->setCurrentIndex(2);
    form_->meServer->setFirstVisibleLine(200);
    QCOMPARE(form_->meServer->firstVisibleLine(), 200);
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nsecond\n" + lines + "$end\n$macro main_C\nc\n$end\n");
    // No command is called here: the change on disk alone must bring the new code. It arrives at a
    // time the test cannot know, hence the long limit; the wait ends as soon as the text is there.
    QTRY_VERIFY_WITH_TIMEOUT(Bytes(form_->meServer).startsWith("second\r\n"), 10000);
    QCOMPARE(form_->meServer->firstVisibleLine(), 200);
    QCOMPARE(form_->PageControl1->currentIndex(), 2);

    // A change of the IDL file on disk shows the new text and generates from it.
    QTemporaryDir dir;
    const QString idl = dir.filePath("live.idl");
    WriteBytes(idl, "module Live {};\r\n");
    Open(idl);
    // Changed after opening, so that first the template and then, below, the IDL file sets off the
    // new code.
    WriteBytes(TemplatePath("quorvan.txt"), "$macro main_S\nunit {ModuleName};\n$end\n$macro main_C\nc\n$end\n");
    QTRY_VERIFY_WITH_TIMEOUT(Bytes(form_->meServer).startsWith("unit Live;"), 10000);
    WriteBytes(idl, "module Changed {};\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(Bytes(form_->meServer).startsWith("unit Changed;"), 10000);
    // The input editor must show the new file as well, not only the code made from it.
    QCOMPARE(Bytes(form_->meIDL), QByteArray("module Changed {};\r\n"));

    // Off: a change does nothing.
    form_->mnAutoGenerate->trigger();
    WriteBytes(idl, "module Third {};\r\n");
    // That nothing happens can only be seen by waiting, so this is a fixed second in which a
    // watcher still running would have replaced the code.
    QTest::qWait(1000);
    QVERIFY(Bytes(form_->meServer).startsWith("unit Changed;"));
    QVERIFY(dialogs_.Errors.isEmpty());
  }

  void aboutShowsTheBox() {
    form_->mnAboutClick();
    QCOMPARE(dialogs_.AboutShown, 1);
  }
};

// Makes the main function with a QApplication, which the widgets need, and runs the tests of this
// class.
QTEST_MAIN(MainformTest)
#include "mainform_test.moc"
