// bench_workbench: the workbench's commands on a large file, through the real
// window without a display. Writes a generated IDL file of about 20 MB (or the
// size in MB given as the first argument), then times Open (read, editor,
// parse, tree), Generate and Update with the shipped templates, Search for a
// text near the end and Save of the input text, and prints the time and the
// peak memory of each. `--no-trace` leaves out the traced engine run, which
// takes several times Generate's time and memory.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "codeeditor.h"
#include "frmMain.h"
#include "model/layouttree.h"
#include "reader/reader.h"
#include "templates/commands.h"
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
  TSaveAnswer AskSaveChanges(QWidget*, const QString&) override { return TSaveAnswer::Discard; }
  std::optional<QStringList> AskIncludeDirs(QWidget*, const QStringList&) override { return std::nullopt; }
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

long StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size())) / 1024;
  return -1;
}

// Time and peak memory of one step. The kernel's high-water mark is reset
// before the step (where /proc/self/clear_refs allows it), so the peak is the
// step's own; the largest of them is the program's peak.
struct TMeasure {
  double Seconds = 0;     // wall time
  double CpuSeconds = 0;  // this process's CPU time: the figure to trust on a loaded machine
  // The CPU time of the window's own thread. Open reads the model and Generate
  // expands the client unit on a second thread meanwhile: on two idle cores the
  // wall time is this or the other thread's time, whichever is longer.
  double OwnThreadCpuSeconds = 0;
  long PeakMiB = 0;
  long AfterMiB = 0;  // resident after the step: what it keeps
};
long gPeakMiB = 0;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TMeasure Measure(const std::function<void()>& run) {
  gPeakMiB = std::max(gPeakMiB, StatusMiB("VmHWM"));
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const double threadStart = ThreadCpuSeconds();
  run();
  QApplication::processEvents();  // layout and painting that the command left pending
  TMeasure measure;
  measure.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.CpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  measure.OwnThreadCpuSeconds = ThreadCpuSeconds() - threadStart;
  measure.PeakMiB = StatusMiB("VmHWM");
  measure.AfterMiB = StatusMiB("VmRSS");
  gPeakMiB = std::max(gPeakMiB, measure.PeakMiB);
  return measure;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  double asked = 0.0;
  bool withTrace = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-trace")
      withTrace = false;
    else
      asked = std::atof(argv[i]);
  }
  const double megabytes = asked > 0 ? asked : 20.0;
  QApplication application(argc, argv);
  QTemporaryDir tmp;
  const QString idl = tmp.filePath("ledger.idl");
  std::string text = LargeModule(static_cast<size_t>(megabytes * 1e6));
  std::ofstream(idl.toStdString(), std::ios::binary) << text;
  const double mb = static_cast<double>(text.size()) / 1e6;
  // The workbench reads the file: this copy is no part of its memory, and
  // kept it would be counted in every step's peak.
  std::string().swap(text);

  TScriptedDialogs dialogs;
  dialogs.OpenName = idl;
  dialogs.SaveName = tmp.filePath("saved.idl");
  dialogs.SearchText = "needle";
  Tmainform form(dialogs);  // the shipped templates beside this program
  form.show();
  QApplication::processEvents();

  const TMeasure open = Measure([&] { form.Open1Click(); });
  // Generate as the workbench runs it (an input this large is not traced).
  const TMeasure generate = Measure([&] { form.Generate1Click(); });
  const size_t serverLines = static_cast<size_t>(form.meServer->lines());
  const size_t clientLines = static_cast<size_t>(form.meClient->lines());
  // The template engine's share of Generate, without the editors.
  std::string server, client;
  const TMeasure engine = Measure([&] {
    auto units = quorvan::Generate(
        *form.LoadedModule(), QFile::encodeName(form.TemplateDir() + "/quorvan.txt").toStdString());
    server = std::move(units.Server);
    client = std::move(units.Client);
  });
  // The editors' share: the same texts put into the two editors again, then shown.
  const TMeasure fill = Measure([&] {
    form.FillMemo(form.meServer, server);
    form.FillMemo(form.meClient, client);
    form.PageControl1->setCurrentIndex(3);
    form.PageControl1->setCurrentIndex(2);
  });
  const double codeMb = static_cast<double>(server.size() + client.size()) / 1e6;
  std::string().swap(server);
  std::string().swap(client);
  const TMeasure update = Measure([&] { form.Update1Click(); });
  const TMeasure reopen = Measure([&] { form.Open1Click(); });  // replaces a loaded file
  form.PageControl1->setCurrentIndex(0);
  const TMeasure search = Measure([&] { form.mnSearchClick(); });
  const TMeasure save = Measure([&] { form.Save1Click(); });
  // After the commands: what the reader leaves with the allocator would
  // otherwise be counted in the next step's memory.
  const TMeasure parse =
      Measure([&] { quorvan::ReadIdlFile(QFile::encodeName(idl).toStdString(), quorvan::TReadOptions()); });

  // The engine and fill steps above only split Generate into its shares: no command of the workbench.
  long workbenchPeakMiB = 0;
  for (const TMeasure* command : {&open, &reopen, &generate, &update, &search, &save})
    workbenchPeakMiB = std::max(workbenchPeakMiB, command->PeakMiB);
  // What the trace would cost: the engine with the trace of both units.
  const TMeasure traced = Measure([&] {
    if (!withTrace) return;
    quorvan::TTrace serverTrace, clientTrace;
    quorvan::Generate(*form.LoadedModule(), QFile::encodeName(form.TemplateDir() + "/quorvan.txt").toStdString(),
                      &serverTrace, &clientTrace);
  });
  // Counted last, so that the count's own memory is in no step's figure.
  std::function<size_t(const quorvan::TLayoutNode&)> count = [&](const quorvan::TLayoutNode& node) {
    size_t n = 1;
    for (const quorvan::TLayoutNode& child : node.Children) n += count(child);
    return n;
  };
  const size_t nodes = count(quorvan::FillLayoutTree(*form.LoadedModule()));
  std::printf("input %.1f MB, %zu tree nodes, %d interfaces\n", mb, nodes, form.LoadedModule()->InterfaceCount());
  std::printf("%-9s %7s   %s\n", "", "time", "peak memory during the step, resident after it");
  std::printf("%-9s %7.2f s %5ld MiB %5ld MiB  %.1f MB/s\n", "Open", open.Seconds, open.PeakMiB, open.AfterMiB,
              mb / open.Seconds);
  std::printf("%-9s %7.2f s %5ld MiB  (the reader alone)\n", "", parse.Seconds, parse.PeakMiB);
  std::printf("%-9s %7.2f s %5ld MiB  (a second Open, replacing the first)\n", "", reopen.Seconds, reopen.PeakMiB);
  std::printf("%-9s %7.2f s %5ld MiB %5ld MiB  (%zu server lines, %zu client lines)\n", "Generate",
              generate.Seconds, generate.PeakMiB, generate.AfterMiB, serverLines, clientLines);
  std::printf("%-9s %7.2f s %5ld MiB  (template engine alone, %.1f MB of code)\n", "", engine.Seconds,
              engine.PeakMiB, codeMb);
  std::printf("%-9s %7.2f s %5ld MiB  (filling and showing the two editors alone)\n", "", fill.Seconds,
              fill.PeakMiB);
  if (withTrace)
    std::printf("%-9s %7.2f s %5ld MiB  (template engine with the trace of both units)\n", "", traced.Seconds,
                traced.PeakMiB);
  std::printf("%-9s %7.2f s %5ld MiB\n", "Update", update.Seconds, update.PeakMiB);
  std::printf("%-9s %7.3f s %5ld MiB  (text near the end)\n", "Search", search.Seconds, search.PeakMiB);
  std::printf("%-9s %7.3f s %5ld MiB\n", "Save", save.Seconds, save.PeakMiB);
  std::printf("CPU time: Open %.2f s, Generate %.2f s (engine %.2f s, traced %.2f s, editors %.2f s), Update %.2f s\n",
              open.CpuSeconds, generate.CpuSeconds, engine.CpuSeconds, traced.CpuSeconds, fill.CpuSeconds,
              update.CpuSeconds);
  std::printf("CPU time of the window's thread: Open %.2f s (the reader's thread %.2f s), Generate %.2f s\n",
              open.OwnThreadCpuSeconds, open.CpuSeconds - open.OwnThreadCpuSeconds, generate.OwnThreadCpuSeconds);
  std::printf("peak memory of the workbench's commands %ld MiB (of every step, the trace's included, %ld MiB)\n",
              workbenchPeakMiB, gPeakMiB);
  return 0;
}
