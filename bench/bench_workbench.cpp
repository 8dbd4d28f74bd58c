// bench_workbench: the workbench's commands on a large file, through the real
// window without a display. Writes a generated IDL file of about 20 MB (or the
// size in MB given as the first argument), then times Open (read, editor,
// parse, tree), Generate and Update with the shipped templates, Search for a
// text near the end and Save of the input text, and prints the figures.

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "frmMain.h"
#include "reader/idlparse.h"
#include "templates/macro.h"
#include "workbenchdialogs.h"

using namespace quorvan::app;

namespace {

// Answers every dialog at once: the file names and search text set beforehand.
class TScriptedDialogs : public TWorkbenchDialogs {
 public:
  QString OpenName, SaveName, SearchText;
  QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return OpenName; }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return SaveName; }
  QString AskSearchText(QWidget*) override { return SearchText; }
  void ShowError(QWidget*, const QString& message) override {
    std::fprintf(stderr, "error: %s\n", qPrintable(message));
    std::exit(1);
  }
  void ShowAbout(QWidget*) override {}
};

// Interfaces of ten operations each (two of them a property pair), a struct,
// an enum and a constant per interface, until the text holds `size` bytes.
std::string LargeModule(size_t size) {
  static const char* const kTypes[] = {"long", "string", "double", "boolean", "TAmount"};
  std::string out = "// Generated for the workbench benchmark\r\nmodule Ledger {\r\n  typedef long TAmount;\r\n";
  for (int n = 0; out.size() < size; ++n) {
    const std::string id = std::to_string(n);
    out += "  typedef struct tagEntry" + id + " { long Id; string Text; double Sum; } TEntry" + id + ";\r\n";
    out += "  typedef enum tagState" + id + " { st" + id + "Open = 0, st" + id + "Closed = 1 } TState" + id + ";\r\n";
    out += "  const long Limit" + id + " = " + std::to_string(n * 7 % 1000) + ";\r\n";
    out += "  interface IEntry" + id + " : IUnknown {\r\n";
    out += "    string get_Name();\r\n    void set_Name(in string Value);\r\n";
    for (int m = 0; m < 8; ++m) {
      out += std::string("    ") + kTypes[(n + m) % 5] + " Post" + std::to_string(m) + "(";
      for (int p = 0; p <= m % 4; ++p)
        out += std::string(p ? ", " : "") + (p % 3 ? "out " : "in ") + kTypes[(m + p) % 5] + " Arg" + std::to_string(p);
      out += ");\r\n";
    }
    out += "  };\r\n  #pragma id IEntry" + id + " DCE:6f1c2a40-1b2c-4d5e-8f90-" + std::to_string(100000000000 + n) + ":1\r\n";
  }
  out += "  interface IZLast : IUnknown { void Needle(in long Haystack); };\r\n};\r\n";
  return out;
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  QApplication::processEvents();  // layout and painting that the command left pending
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const double asked = argc > 1 ? std::atof(argv[1]) : 0.0;
  const double megabytes = asked > 0 ? asked : 20.0;
  QApplication application(argc, argv);
  QTemporaryDir tmp;
  const QString idl = tmp.filePath("ledger.idl");
  const std::string text = LargeModule(static_cast<size_t>(megabytes * 1e6));
  std::ofstream(idl.toStdString(), std::ios::binary) << text;

  TScriptedDialogs dialogs;
  dialogs.OpenName = idl;
  dialogs.SaveName = tmp.filePath("saved.idl");
  dialogs.SearchText = "needle";
  Tmainform form(dialogs);  // the shipped templates beside this program
  form.show();
  QApplication::processEvents();

  const double open = Seconds([&] { form.Open1Click(); });
  const double parse = Seconds([&] { quorvan::ParseIdl(QFile::encodeName(idl).toStdString()); });
  size_t nodes = 0;
  for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it) ++nodes;
  const double generate = Seconds([&] { form.Generate1Click(); });
  const size_t serverLines = static_cast<size_t>(form.meServer->document()->blockCount());
  const size_t clientLines = static_cast<size_t>(form.meClient->document()->blockCount());
  // The template engine's share of Generate, without the editors.
  std::string server, client;
  const double engine = Seconds([&] {
    quorvan::TMacroEngine macros;
    macros.LoadTemplates(QFile::encodeName(form.TemplateDir() + "/quorvan.txt").toStdString());
    server = macros.RunMacro(*form.LoadedModule(), "main_S");
    client = macros.RunMacro(*form.LoadedModule(), "main_C");
  });
  const double update = Seconds([&] { form.Update1Click(); });
  form.Open1Click();  // the input text again, for Search and Save
  form.PageControl1->setCurrentIndex(0);
  const double search = Seconds([&] { form.mnSearchClick(); });
  const double save = Seconds([&] { form.Save1Click(); });

  const double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("input %.1f MB, %zu tree nodes, %d interfaces\n", mb, nodes, form.LoadedModule()->InterfaceCount());
  std::printf("%-9s %7.2f s  %6.1f MB/s\n", "Open", open, mb / open);
  std::printf("%-9s %7.2f s  (the reader alone)\n", "", parse);
  std::printf("%-9s %7.2f s  (%zu server lines, %zu client lines)\n", "Generate", generate, serverLines, clientLines);
  std::printf("%-9s %7.2f s  (template engine alone: %.2f s for %.1f MB of code)\n", "", engine, engine,
              static_cast<double>(server.size() + client.size()) / 1e6);
  std::printf("%-9s %7.2f s\n", "Update", update);
  std::printf("%-9s %7.3f s  (text near the end)\n", "Search", search);
  std::printf("%-9s %7.3f s\n", "Save", save);
  std::printf("peak memory %ld MiB\n", PeakRssMiB());
  return 0;
}
