/*
 * Runs the workbench's main window, from opening an IDL file to saving the generated Pascal.
 * Opening fills the input page, parses the file into LoadedModule_ and shows the module as a tree;
 * Generate and Update then work from that module, not from what is typed in the input page.
 * Commands that can fail run inside RunCommand, which turns an exception into an error box. Search
 * and Next look through an editor's bytes, and SelectHit turns the offset found into a place in
 * the document.
 */
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWindow>

#include "editorbytes.h"
#include "model/errors.h"
#include "model/layouttree.h"
#include "nodeicons.h"
#include "reader/idlparse.h"
#include "templates/commands.h"
#include "templates/editortext.h"
#include "textsearch.h"
#include "workbenchdialogs.h"

namespace quorvan::app {

namespace {

constexpr QSize kOuterSize(721, 618);

// The busy cursor for the length of a command, whichever way it ends.
class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each one set must be restored exactly once; a copy
  // would restore a second time.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The arg call with three values fills all places in one go, so a "%1" within a file name stays as
// it is. The message travels as UTF-8, which MessageText decodes again in RunCommand.
[[noreturn]] void FileError(const char* what, const QString& fileName, const QString& reason) {
  throw EInOutError(QString("%1 %2 (%3)").arg(what, fileName, reason).toUtf8().toStdString());
}

std::string FileNameBytes(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

// Made without a parent: the caller must hand it to one, as CreateControls does by adding it to
// the tabs.
QPlainTextEdit* MakeEditor(const char* name) {
  auto* editor = new QPlainTextEdit;
  editor->setObjectName(name);
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font("Courier New", 9);
  font.setStyleHint(QFont::TypeWriter);
  editor->setFont(font);
  return editor;
}

// A tree item that shows a node of the layout tree: its caption, and the
// picture and kind of the node's kind, read from the node when the view asks.
// Keeps nothing of its own, so a tree of a million nodes stays small.
class TLayoutItem : public QTreeWidgetItem {
 public:
  // Node and image list are held by reference: both must outlive the item, and the node must not
  // move in memory while the item exists.
  TLayoutItem(const TLayoutNode& node, const std::vector<QIcon>& images)
      : QTreeWidgetItem(UserType), node_(node), images_(images) {}

  QVariant data(int column, int role) const override {
    if (column == 0) {
      switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
          return QString::fromLatin1(node_.Caption);
        case Qt::DecorationRole:
          // A kind outside the image list gives no picture instead of reading past its end.
          if (node_.Kind >= 0 && node_.Kind < static_cast<int>(images_.size())) return images_[node_.Kind];
          return QVariant();
        case Qt::UserRole:
          return node_.Kind;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  const TLayoutNode& node_;
  const std::vector<QIcon>& images_;
};

// Builds the whole subtree depth first and hands over the children of a node in one call. No item
// is in a view yet, so the view is told of nothing until the caller adds the top one. The
// recursion goes as deep as the layout tree.
QTreeWidgetItem* MakeTreeItem(const TLayoutNode& node, const std::vector<QIcon>& images) {
  auto* item = new TLayoutItem(node, images);
  if (!node.Children.empty()) {
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(node.Children.size()));
    for (const TLayoutNode& child : node.Children) children.append(MakeTreeItem(child, images));
    item->addChildren(children);
  }
  return item;
}

}  // namespace

Tmainform::Tmainform(TWorkbenchDialogs& dialogs, const QString& templateDir, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      templateDir_(templateDir.isEmpty() ? QCoreApplication::applicationDirPath() : templateDir),
      ImageList1(MakeImageList1()) {
  setObjectName("mainform");
  setWindowTitle("QUORVAN");
  setWindowIcon(ProgramIcon());
  CreateControls();
  CreateActions();
  resize(kOuterSize);
}

Tmainform::~Tmainform() { TreeView1->clear(); }  // before the nodes its items show

void Tmainform::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show sets size and place; a window hidden and shown again stays where the user
  // left it.
  if (shown_) return;
  shown_ = true;
  // The outer size, frame included, is 721 x 618, centred on the desktop.
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // resize counts the inside of the window only, so the frame comes off: margins of 1 left, right
  // and below and 30 above leave 719 x 587.
  resize(kOuterSize.shrunkBy(frame));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect outer(QPoint(), kOuterSize);
    outer.moveCenter(screen->availableGeometry().center());
    // Unlike resize, move places the frame's corner, so the outer rectangle is used as it is.
    move(outer.topLeft());
  }
}

void Tmainform::CreateControls() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  meIDL = MakeEditor("meIDL");
  TreeView1 = new QTreeWidget;
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  TreeView1->setIconSize(QSize(16, 16));
  // Lets the view measure one row for all of them, which counts with very many nodes.
  TreeView1->setUniformRowHeights(true);
  TreeView1->setSortingEnabled(false);
  meServer = MakeEditor("meServer");
  meClient = MakeEditor("meClient");
  // The order of these calls gives the page numbers used as plain figures elsewhere: 0 input, 1
  // tree, 2 server, 3 client. A page put in between means changing LoadFile, SearchEditor and the
  // Generate, Update and Save handlers.
  PageControl1->addTab(meIDL, "Input File");
  PageControl1->addTab(TreeView1, "Module layout");
  PageControl1->addTab(meServer, "Server code");
  PageControl1->addTab(meClient, "Client code");
  PageControl1->setCurrentIndex(1);
  setCentralWidget(PageControl1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  statusText_ = new QLabel(StatusBar1);
  statusText_->setObjectName("StatusText");
  StatusBar1->addWidget(statusText_, 1);
  setStatusBar(StatusBar1);

  for (QWidget* control : {static_cast<QWidget*>(meIDL), static_cast<QWidget*>(TreeView1),
                           static_cast<QWidget*>(meServer), static_cast<QWidget*>(meClient)})
    control->installEventFilter(this);
}

QAction* Tmainform::AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                              void (Tmainform::*handler)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, handler);
  return action;
}

void Tmainform::CreateActions() {
  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  Open1 = AddAction(File1, "Open1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &Tmainform::Open1Click);
  Generate1 = AddAction(File1, "Generate1", "&Generate", QKeySequence(Qt::CTRL | Qt::Key_G), &Tmainform::Generate1Click);
  Update1 = AddAction(File1, "Update1", "&Update", QKeySequence(Qt::CTRL | Qt::Key_U), &Tmainform::Update1Click);
  Save1 = AddAction(File1, "Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &Tmainform::Save1Click);
  File1->addSeparator()->setObjectName("N1");
  Exit1 = AddAction(File1, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X), &Tmainform::Exit1Click);

  mnEdit = menuBar()->addMenu("Edit");
  mnEdit->setObjectName("mnEdit");
  mnSearch = AddAction(mnEdit, "mnSearch", "&Search", QKeySequence(Qt::CTRL | Qt::Key_F), &Tmainform::mnSearchClick);
  mnNext = AddAction(mnEdit, "mnNext", "&Next", QKeySequence(Qt::Key_F3), &Tmainform::mnNextClick);

  mnHelp = menuBar()->addMenu("Help");
  mnHelp->setObjectName("mnHelp");
  mnHelp->setSeparatorsCollapsible(false);  // the menu opens with its separator line
  mnHelp->addSeparator()->setObjectName("N2");
  mnAbout = AddAction(mnHelp, "mnAbout", "About", QKeySequence(), &Tmainform::mnAboutClick);
}

// Qt first offers a shortcut's keys to the focused control, and a text editor claims some of them,
// such as Ctrl+X for cutting. This filter sits on all four pages and answers before the control
// can, so Ctrl+X in an editor runs Exit. Keys of a disabled action go on to the control as usual.
bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* action : {Open1, Generate1, Update1, Save1, Exit1, mnSearch, mnNext}) {
      if (action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();  // not overridden: the shortcut map runs the action
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Keeps exceptions from leaving a slot and passing through Qt's event loop. The command's locals
// are gone by the time the handler runs, so a TBusyCursor has already given the normal cursor back
// when the error box opens.
template <class Command>
void Tmainform::RunCommand(Command command) {
  try {
    command();
  } catch (const std::exception& e) {
    dialogs_.ShowError(this, MessageText(e.what()));
  }
}

QString Tmainform::StatusText() const { return statusText_->text(); }

std::string Tmainform::TemplatePath(const char* fileName) const {
  return FileNameBytes(QDir(templateDir_).filePath(QString::fromLatin1(fileName)));
}

// Finds the name to show at first: the one in the settings, nothing if none is stored there, and
// in either case proposedName instead when it is given. Each dialog has its own last name, but the
// settings go by valueName, so opening and saving an IDL file share one entry. Cancel returns an
// empty string and stores nothing; a chosen name is stored before the caller touches the file.
QString Tmainform::ChooseFileName(TFileDialog dialog, const QString& proposedName, const QString& valueName) {
  QSettings settings(kSettingsOrganization, kSettingsApplication);
  QString& shown = dialog == TFileDialog::OpenDialog1 ? OpenDialog1FileName_ : SaveDialog1FileName_;
  const QVariant remembered = settings.value(valueName);
  if (!remembered.isValid())
    shown.clear();
  else if (remembered.typeId() == QMetaType::QString)
    shown = remembered.toString();
  // A value of another type is ignored: the dialog keeps what it showed last.
  const QString filter = valueName == "IDL" ? kIdlFilter : kPascalFilter;
  if (!proposedName.isEmpty()) shown = proposedName;

  const QString chosen = dialog == TFileDialog::OpenDialog1 ? dialogs_.ChooseOpenFile(this, shown, filter)
                                                             : dialogs_.ChooseSaveFile(this, shown, filter);
  if (chosen.isEmpty()) return QString();
  shown = chosen;
  settings.setValue(valueName, chosen);
  // Writes the settings out now, so that status() tells of a failed write here and not at some
  // later time.
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw EInOutError(QString("Failed to set data for '%1'").arg(valueName).toUtf8().toStdString());
  return chosen;
}

void Tmainform::LoadFile(const QString& fileName) {
  TBusyCursor busy;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) FileError("Cannot open file", fileName, file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll has no failure value of its own: an empty result may be an empty file or an error, and
  // only error() tells which.
  if (file.error() != QFileDevice::NoError) FileError("Cannot read file", fileName, file.errorString());
  file.close();
  FillEditor(meIDL, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), EditorTextOfFile, false);

  // The parser gets the file's name, not the text just put into the editor.
  LoadedModule_ = ParseIdl(FileNameBytes(fileName));
  FillLayoutTree();
  PageControl1->setCurrentIndex(1);
  TreeView1->setFocus();
  // A file without a module leaves nothing to generate from; say so where the file is named.
  statusText_->setText(" " + fileName + (LoadedModule_ ? QString() : QString(" (no module declaration)")));
}

void Tmainform::FillLayoutTree() {
  // Filled with sorting off and sorted once, on the node tree, before any item exists.
  // The items show the nodes of layoutTree_, so they go first.
  TreeView1->setSortingEnabled(false);
  TreeView1->clear();
  layoutTree_.reset();
  if (!LoadedModule_) return;
  // The qualified name is needed: within the class, FillLayoutTree alone means this method.
  layoutTree_ = std::make_unique<TLayoutNode>(quorvan::FillLayoutTree(*LoadedModule_));
  // Must come before MakeTreeItem, since sorting moves nodes and the items hold references to
  // them.
  SortLayoutTree(*layoutTree_);
  QTreeWidgetItem* moduleItem = MakeTreeItem(*layoutTree_, ImageList1);
  TreeView1->addTopLevelItem(moduleItem);
  moduleItem->setExpanded(true);
}

// Replaces an editor's text by convert applied to each piece of bytes in turn, so convert must
// give the same result for pieces cut by PieceEnd as for the whole. With finalLineEnd one line end
// follows the last piece, even when bytes is empty.
void Tmainform::FillEditor(QPlainTextEdit* editor, std::string_view bytes, QString (*convert)(std::string_view),
                           bool finalLineEnd) {
  constexpr std::size_t kPieceSize = 1 << 20;
  editor->clear();
  // A page behind gets its size when it comes to the front, and an editor that
  // changes its width lays out every line anew, keeping a QTextLayout per line.
  // Bring the page to the front for a moment while its editor is empty.
  const int page = PageControl1->indexOf(editor), current = PageControl1->currentIndex();
  if (page != current && isVisible()) {
    PageControl1->setCurrentIndex(page);
    PageControl1->setCurrentIndex(current);
  }
  // The text goes into the document piece by piece: besides the document, no
  // copy of the whole text is made, and there is no undo record of it. As with
  // setPlainText, the caret ends at the start with nothing to undo.
  QTextDocument* document = editor->document();
  const bool undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  // Has no step of its own: start takes over each piece's end, which lies past it while text is
  // left. A text of 2.5 MiB goes in as three pieces.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = PieceEnd(bytes, start, kPieceSize);
    cursor.insertText(convert(bytes.substr(start, end - start)));
    start = end;
  }
  if (finalLineEnd) cursor.insertText(QString(u'\n'));
  cursor.endEditBlock();
  document->setUndoRedoEnabled(undo);
  // Comes after the inserts, since each of them marks the document as changed.
  document->setModified(false);
  editor->moveCursor(QTextCursor::Start);
}

void Tmainform::FillMemo(QPlainTextEdit* editor, std::string_view text) {
  FillEditor(editor, text, GeneratedEditorText, true);
}

std::string Tmainform::EditorBytesOf(const QPlainTextEdit* editor) {
  // The raw text keeps a no-break space (A0) as it is; toPlainText would turn it into a plain
  // space and so change the byte.
  return EditorBytes(editor->document()->toRawText());
}

// Writes the editor's text to fileName or throws; a failure at any step leaves a file that was
// already there as it was.
void Tmainform::SaveEditor(const QPlainTextEdit* editor, const QString& fileName) {
  // A file holds one byte per character: a character beyond FF would turn into
  // another one on the way, so nothing is written.
  const QString text = editor->document()->toRawText();
  if (const auto wide = FirstWideChar(text))
    FileError("Cannot write file", fileName,
              QString("line %1 holds \"%2\", which is no 8-bit character").arg(wide->Line).arg(wide->Character));
  const std::string bytes = EditorBytes(text);
  // QSaveFile writes to a temporary file and puts it in place of the old one in commit(). Without
  // that call, as when an exception leaves early, the new content is dropped.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) FileError("Cannot create file", fileName, file.errorString());
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !file.commit())
    FileError("Cannot write file", fileName, file.errorString());
}

QPlainTextEdit* Tmainform::SearchEditor() const {
  switch (PageControl1->currentIndex()) {
    case 0: return meIDL;
    case 2: return meServer;
    case 3: return meClient;
    // The tree page has no text to look through; Search and Next do nothing on a null editor.
    default: return nullptr;
  }
}

// An offset counts a line end as two bytes, the document as one position. With the lines "ab" and
// "cd" the c has offset 4 but position 3, so the line is needed to get from one to the other.
void Tmainform::SelectHit(QPlainTextEdit* editor, std::size_t offset, std::size_t line, std::size_t length) {
  const int start = static_cast<int>(PositionOfOffset(offset, line));
  QTextCursor cursor(editor->document());
  cursor.setPosition(start);
  // The first setPosition sets the anchor and this one moves only the caret, so the hit is
  // selected and selectionStart() is its first character, where mnNextClick takes up the search.
  cursor.setPosition(start + static_cast<int>(length), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
}

void Tmainform::Open1Click() {
  RunCommand([this] {
    const QString fileName = ChooseFileName(TFileDialog::OpenDialog1, QString(), "IDL");
    if (!fileName.isEmpty()) LoadFile(fileName);
  });
}

void Tmainform::Generate1Click() {
  RunCommand([this] {
    if (!LoadedModule_) return;
    TBusyCursor busy;
    // Loaded before anything is changed: if this throws, both code pages and the page in front
    // stay as they were.
    const auto templates = LoadTemplates(TemplatePath(kGenerateTemplate.data()));
    PageControl1->setCurrentIndex(1);
    FillMemo(meServer, RunMacro(*templates, *LoadedModule_, kServerMacro));
    FillMemo(meClient, RunMacro(*templates, *LoadedModule_, kClientMacro));
    PageControl1->setCurrentIndex(2);
    meServer->setFocus();
  });
}

void Tmainform::Update1Click() {
  RunCommand([this] {
    if (!LoadedModule_) return;
    TBusyCursor busy;
    // Replaces all of the input page, typed changes included; the tree page is not filled anew.
    FillMemo(meIDL, Update(*LoadedModule_, TemplatePath(kUpdateTemplate.data())));
    PageControl1->setCurrentIndex(0);
    meIDL->setFocus();
  });
}

void Tmainform::Save1Click() {
  RunCommand([this] {
    // The tree cannot be saved, so Save on that page brings the server code to the front and goes
    // on with it.
    if (PageControl1->currentIndex() == 1) PageControl1->setCurrentIndex(2);
    const int page = PageControl1->currentIndex();
    const QPlainTextEdit* editor = page == 0 ? meIDL : page == 2 ? meServer : meClient;
    QString proposedName;
    // The code pages take their proposal from the first line of their text. The input page passes
    // none, so the dialog starts with the remembered IDL name.
    if (page != 0) {
      const std::string firstLine = EditorBytes(editor->document()->firstBlock().text());
      proposedName = QString::fromLatin1(ProposedName(firstLine));
    }
    const QString fileName =
        ChooseFileName(TFileDialog::SaveDialog1, proposedName, page == 0 ? "IDL" : "PAS");
    if (!fileName.isEmpty()) SaveEditor(editor, fileName);
  });
}

void Tmainform::Exit1Click() { close(); }

void Tmainform::mnSearchClick() {
  QPlainTextEdit* editor = SearchEditor();
  if (!editor) return;
  // Stored before the test for empty, so an empty answer also clears the text for Next, and F3
  // then does nothing until a new search.
  SearchText_ = LowerAscii(dialogs_.AskSearchText(this).toLatin1().toStdString());
  if (SearchText_.empty()) return;
  // Passes -1 wherever the caret is, while Next passes the offset of the current selection.
  if (const auto hit = FindInLines(EditorBytesOf(editor), SearchText_, -1))
    SelectHit(editor, hit->Offset, hit->Line, hit->Length);
}

void Tmainform::mnNextClick() {
  QPlainTextEdit* editor = SearchEditor();
  if (!editor || SearchText_.empty()) return;
  // The selection's start and not the caret, which stands behind a hit; with nothing selected the
  // two are the same.
  const int start = editor->textCursor().selectionStart();
  // Block numbers count from 0, so this is also the number of line ends before the position.
  const int line = editor->document()->findBlock(start).blockNumber();
  const auto after = static_cast<long long>(OffsetOfPosition(start, line));
  if (const auto hit = FindInLines(EditorBytesOf(editor), SearchText_, after))
    SelectHit(editor, hit->Offset, hit->Line, hit->Length);
}

void Tmainform::mnAboutClick() { dialogs_.ShowAbout(this); }

}  // namespace quorvan::app
