#pragma once

// The main window of the workbench: four pages (input, layout tree, server
// code, client code) above a problems list, the menu with its shortcuts, the
// status line (file name; caret line and column), and the commands Open,
// Generate, Update, Check templates, Save, Exit, Search, Next and About,
// with recent files, the reader choice and auto-generation.

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/diagnostic.h"
#include "model/intf.h"
#include "reader/reader.h"
#include "templates/engine.h"

class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvan {
struct TLayoutNode;
}

namespace quorvan::app {

class TCodeEditor;
class TWorkbenchDialogs;

inline constexpr char kSettingsOrganization[] = "Dravik";
inline constexpr char kSettingsApplication[] = "Quorvan";
inline constexpr char kIdlFilter[] = "IDL files|*.idl|All files|*.*";
inline constexpr char kPascalFilter[] = "Pascal files|*.pas|All files|*.*";
inline constexpr int kRecentFileCount = 8;

class Tmainform : public QMainWindow {
  Q_OBJECT

 public:
  enum class TFileDialog { OpenDialog1, SaveDialog1 };

  // templateDir holds quorvan.txt, idl.ini and security.txt; empty means the
  // directory of the running executable.
  explicit Tmainform(TWorkbenchDialogs& dialogs, const QString& templateDir = QString(),
                     QWidget* parent = nullptr);
  ~Tmainform() override;

  const TModule* LoadedModule() const { return LoadedModule_.get(); }
  const TDiagnostics& Diagnostics() const { return diagnostics_; }
  const std::string& SearchText() const { return SearchText_; }
  QString StatusText() const;
  QString CaretText() const;
  // On the Server and Client pages: the template line that made the caret's
  // line, "quorvan.txt:47  main_S > IntfDecl[IAccount] > Meth[Deposit]".
  QString OriginText() const;
  QString TemplateDir() const { return templateDir_; }
  QString FileName() const { return fileName_; }
  QStringList RecentFiles() const;

  // Shows the dialog with the remembered name of valueName ("IDL" or "PAS"),
  // or proposedName when one is given, and remembers the chosen path. Empty
  // when the user cancelled.
  QString ChooseFileName(TFileDialog dialog, const QString& proposedName, const QString& valueName);
  // Opens a named file (command line, drop, recent files) as Open does once
  // the file is chosen, after asking about unsaved input.
  void OpenFile(const QString& fileName);
  // Open after the file is chosen: reads the file once, shows its text and
  // its model.
  void LoadFile(const QString& fileName);
  // Writes the editor's bytes to the file; a failed write leaves the old file whole.
  void SaveEditor(TCodeEditor* editor, const QString& fileName);
  // Replaces the editor's lines by those of a generated text.
  void FillMemo(TCodeEditor* editor, std::string_view text);
  // The same for a text the editor may use up: its memory goes back to the
  // system as its lines go in, so a large unit is never held twice.
  void FillMemoTaking(TCodeEditor* editor, std::string text);
  // Empties the editor and takes the room that FillMemo of the text needs.
  void ReserveMemo(TCodeEditor* editor, std::string_view text);
  // The editor's text as bytes, lines joined by CR LF.
  static std::string EditorBytesOf(const TCodeEditor* editor);
  // Lists the reader's diagnostics under the pages; hides the list when there are none.
  void ShowDiagnostics(TDiagnostics diagnostics);
  // Lists the templates' problems after the reader's: a failing command's
  // error at its template line, or what Check templates found.
  void ShowTemplateProblems(TDiagnostics problems);
  const TDiagnostics& TemplateProblems() const { return templateProblems_; }

  QSplitter* Splitter1;
  QTabWidget* PageControl1;
  TCodeEditor* meIDL;
  QTreeWidget* TreeView1;
  TCodeEditor* meServer;
  TCodeEditor* meClient;
  QListWidget* Problems;
  QStatusBar* StatusBar1;

  QMenu* File1;
  QAction* Open1;
  QMenu* Recent1;
  QAction* Generate1;
  QAction* Update1;
  QAction* mnCheckTemplates;
  QAction* Save1;
  QAction* Exit1;
  QMenu* mnEdit;
  QAction* mnSearch;
  QAction* mnNext;
  QAction* mnGoToTemplate;
  QMenu* mnOptions;
  QAction* mnAutoGenerate;
  QAction* mnClassicReader;
  QAction* mnTraceTemplates;
  QAction* mnIncludeDirs;
  QMenu* mnHelp;
  QAction* mnAbout;
  // The template file at a line, read-only, made when first shown.
  QDialog* TemplateView = nullptr;
  TCodeEditor* meTemplate = nullptr;

 public slots:
  void Open1Click();
  void Generate1Click();
  void Update1Click();
  // Checks quorvan.txt and idl.ini (over the loaded module, when there is
  // one) and lists what they found in the problems list.
  void mnCheckTemplatesClick();
  void Save1Click();
  void Exit1Click();
  void mnSearchClick();
  void mnNextClick();
  // Shows the template file at the line that made the caret's line.
  void mnGoToTemplateClick();
  void mnAboutClick();
  void mnIncludeDirsClick();
  // Enter or double-click on a tree node: the Input page, caret on its declaration.
  void TreeView1Activate(QTreeWidgetItem* item);
  // Double-click on a problem: the Input page, caret at its line and column;
  // for a template's problem, the template at that line.
  void ProblemsActivate(QListWidgetItem* item);

 protected:
  // Lets the menu's shortcuts win over the keys an editor or the tree would take.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  // Asks about unsaved changes; remembers the window's place.
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateActions();
  QAction* AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                     void (Tmainform::*handler)());
  template <class Command>
  void RunCommand(Command command);
  std::string TemplatePath(const char* fileName) const;
  TReadOptions ReadOptions() const;
  // Reads the model from bytes (the file's, or the input editor's) and shows
  // its tree and problems.
  void ReadModel(std::string bytes, const QString& fileName);
  // Shows a file's bytes in the input editor and reads the model from them.
  void ShowFileAndReadModel(std::string bytes, const QString& fileName);
  void ForgetModel();
  void ShowModel(TReadResult result);
  // Reads the model anew from the input editor when its text changed since
  // the model was read, so that commands work on the text on screen.
  void RefreshModel();
  void ShowStatus();
  void FillLayoutTree();
  // Generate's work; switchPage: show the server page (auto-generation keeps
  // the page and each editor's scroll position instead).
  void GenerateCode(bool switchPage);
  TCodeEditor* SearchEditor() const;
  TCodeEditor* EditorOfPage(int page) const;
  // Save of the editor under a chosen name: false when cancelled.
  bool SaveAs(TCodeEditor* editor);
  // True when the unsaved changes in the editors may go: each was saved, or
  // the user let it go; false when the user cancelled.
  bool MayDiscard(std::initializer_list<TCodeEditor*> editors);
  QString DocumentName(const TCodeEditor* editor) const;
  void ShowUnsavedMark(TCodeEditor* editor, bool unsaved);
  void ShowCaret();
  // The template file, read anew, in its read-only window, caret at the place.
  void ShowTemplateAt(const std::string& templateFile, int line, int column);
  void FillProblems();
  // After a command that worked: the template errors listed before are gone.
  void ForgetTemplateErrors();
  // The trace entry that made the caret's line of a generated page; nothing
  // when none is known (no trace, text edited since Generate, an empty line).
  std::optional<TTraceEntry> OriginOfCaretLine(const TCodeEditor* editor, const TTrace** trace) const;
  void AddRecentFile(const QString& fileName);
  void FillRecentMenu();
  void OpenRecent(const QString& fileName);
  void WatchFiles();
  void FileChangedOnDisk(const QString& path);
  void AutoGenerate();
  // Keeps the window whole on the screen that holds most of it.
  void FitOnScreen();

  TWorkbenchDialogs& dialogs_;
  QString templateDir_;
  std::unique_ptr<TModule> LoadedModule_;
  TDiagnostics diagnostics_;
  TDiagnostics templateProblems_;
  std::uint64_t modelChangeCount_ = 0;  // meIDL's ChangeCount when the model was read
  QString fileName_;                    // the IDL file opened last
  std::string SearchText_;
  QString OpenDialog1FileName_;
  QString SaveDialog1FileName_;
  QLabel* statusText_;
  QLabel* originText_;
  QLabel* caretText_;
  // What Generate recorded of one unit: the trace, and the editor's change
  // count after the fill, so that an edited text is not traced by mistake.
  struct TUnitTrace {
    TTrace Trace;
    std::uint64_t ChangeCount = 0;
    bool Recorded = false;
    bool LoneLineFeeds = false;  // the editor then counts more lines than the output has
  };
  TUnitTrace serverTrace_, clientTrace_;
  std::vector<QIcon> ImageList1;
  std::unique_ptr<TLayoutNode> layoutTree_;  // what TreeView1's items show
  QFileSystemWatcher watcher_;
  QTimer autoGenerateTimer_;
  bool idlChangedOnDisk_ = false;
  bool shown_ = false;
  bool fittedWithFrame_ = false;
};

}  // namespace quorvan::app
