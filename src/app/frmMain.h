#pragma once

// The main window of the workbench: four pages (input, layout tree, server
// code, client code), the menu with its shortcuts, the status line, and the
// commands Open, Generate, Update, Save, Exit, Search, Next and About.

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/intf.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

namespace quorvan {
struct TLayoutNode;
}

namespace quorvan::app {

class TWorkbenchDialogs;

inline constexpr char kSettingsOrganization[] = "Dravik";
inline constexpr char kSettingsApplication[] = "Quorvan";
inline constexpr char kIdlFilter[] = "IDL files|*.idl|All files|*.*";
inline constexpr char kPascalFilter[] = "Pascal files|*.pas|All files|*.*";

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
  const std::string& SearchText() const { return SearchText_; }
  QString StatusText() const;
  QString TemplateDir() const { return templateDir_; }

  // Shows the dialog with the remembered name of valueName ("IDL" or "PAS"),
  // or proposedName when one is given, and remembers the chosen path. Empty
  // when the user cancelled.
  QString ChooseFileName(TFileDialog dialog, const QString& proposedName, const QString& valueName);
  // Open after the file is chosen: loads, parses and shows the file.
  void LoadFile(const QString& fileName);
  // Writes the editor's text to the file; a failed write leaves the old file whole.
  void SaveEditor(const QPlainTextEdit* editor, const QString& fileName);
  // Replaces the editor's lines by those of a generated text.
  void FillMemo(QPlainTextEdit* editor, std::string_view text);
  // The editor's text as bytes, lines joined by CR LF.
  static std::string EditorBytesOf(const QPlainTextEdit* editor);

  QTabWidget* PageControl1;
  QPlainTextEdit* meIDL;
  QTreeWidget* TreeView1;
  QPlainTextEdit* meServer;
  QPlainTextEdit* meClient;
  QStatusBar* StatusBar1;

  QMenu* File1;
  QAction* Open1;
  QAction* Generate1;
  QAction* Update1;
  QAction* Save1;
  QAction* Exit1;
  QMenu* mnEdit;
  QAction* mnSearch;
  QAction* mnNext;
  QMenu* mnHelp;
  QAction* mnAbout;

 public slots:
  void Open1Click();
  void Generate1Click();
  void Update1Click();
  void Save1Click();
  void Exit1Click();
  void mnSearchClick();
  void mnNextClick();
  void mnAboutClick();

 protected:
  // Lets the menu's shortcuts win over the keys an editor or the tree would take.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreateActions();
  QAction* AddAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                     void (Tmainform::*handler)());
  template <class Command>
  void RunCommand(Command command);
  std::string TemplatePath(const char* fileName) const;
  void FillLayoutTree();
  // Replaces the editor's text by the bytes, as convert turns them into lines.
  void FillEditor(QPlainTextEdit* editor, std::string_view bytes, QString (*convert)(std::string_view),
                  bool finalLineEnd);
  QPlainTextEdit* SearchEditor() const;
  void SelectHit(QPlainTextEdit* editor, std::size_t offset, std::size_t line, std::size_t length);

  TWorkbenchDialogs& dialogs_;
  QString templateDir_;
  std::unique_ptr<TModule> LoadedModule_;
  std::string SearchText_;
  QString OpenDialog1FileName_;
  QString SaveDialog1FileName_;
  QLabel* statusText_;
  std::vector<QIcon> ImageList1;
  std::unique_ptr<TLayoutNode> layoutTree_;  // what TreeView1's items show
  bool shown_ = false;
};

}  // namespace quorvan::app
