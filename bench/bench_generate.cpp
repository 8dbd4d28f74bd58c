// bench_generate: expansion speed of a realistic server template, and of the
// shipped templates (quorvan.txt beside this program, main_S and main_C),
// over large generated IDL files (about 1 MB and 20 MB), in MB/s of
// generated text, and the peak memory of each run (in a process of its own).
// Also worst cases per construct, and a text of unmatched braces, which must
// stay linear. It links quorvanc's operator new (platform/largebuffers.cpp),
// so that its figures are those of `quorvanc generate`.
// Usage: bench_generate [IDL megabytes...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jinja2_compare.h"
#include "reader/idlparse.h"
#include "templates/engine.h"

namespace {

namespace fs = std::filesystem;
using quorvan::TTemplateSet;
using quorvan::TModule;

const char kTemplate[] =
    "$macro main_S\n"
    "unit {ModuleName}Server;\n"
    "\n"
    "interface\n"
    "\n"
    "uses QuorvanRuntime;\n"
    "{Intfs}\n"
    "implementation\n"
    "\n"
    "end.\n"
    "$end\n"
    "$macro Intfs\n"
    "$loop Interfaces\n"
    "type\n"
    "  T{InterfaceName} = class(T{InterfaceParent}, {InterfaceRawName})\n"
    "  {GUID}\n"
    "{Meths}{Props}  end;\n"
    "\n"
    "$end\n"
    "$macro Meths\n"
    "$loop Methods\n"
    "$find get_\n"
    "$replace Get\n"
    "    {IIF|MethodReturn|void|procedure|function} {MethodName}({Params})"
    "{IIF|MethodReturn|void||: {PascalType|MethodReturn}};{IIF|IsSecure|Y| // secure|}\n"
    "$end\n"
    "$macro Params\n"
    "$loop Parameters\n"
    "$nolf\n"
    "{IIF|{ParameterMdf}||| }{ParameterMdf} {ParameterName}: {PascalType|ParameterType}{Sep};\n"
    "$end\n"
    "$macro Sep\n"
    "$nolf\n"
    "\n"
    "$end\n"
    "$macro Props\n"
    "$loop Properties\n"
    "    property {PropertyName}{PropertyIndex}: {PascalType|PropertyReturn} read {PropertyGet}"
    " write {PropertySet};\n"
    "$end\n";

const char* const kTypes[] = {"long", "wstring", "boolean", "double", "short", "TAmount", "string"};

// An IDL module of about `bytes` bytes: interfaces of 12 operations with 0 to
// 3 parameters, getters and setters among them. Lines end in CR LF, as the
// reader ends a line only at a CR.
std::string MakeIdl(size_t bytes) {
  std::string idl = "module Bench {\r\n  #pragma macro Unit BenchIntf\r\n";
  for (int i = 0; idl.size() < bytes; ++i) {
    std::string name = "IThing" + std::to_string(i);
    idl += "  interface " + name + " : " + (i % 5 == 0 ? "IUnknown" : "IThing" + std::to_string(i / 5)) +
           " {\r\n";
    for (int m = 0; m < 12; ++m) {
      const char* type = kTypes[(i + m) % 7];
      std::string method = m % 4 == 0   ? "get_Value" + std::to_string(m)
                           : m % 4 == 1 ? "set_Value" + std::to_string(m - 1)
                                        : "Operation" + std::to_string(m);
      idl += std::string("    ") + (m % 4 == 1 ? "void" : type) + " " + method + "(";
      for (int p = 0; p < (i + m) % 4; ++p) {
        if (p) idl += ", ";
        idl += std::string(p == 2 ? "out " : "in ") + kTypes[(m + p) % 7] + " Arg" + std::to_string(p);
      }
      idl += ");\r\n";
    }
    if (i % 50 == 0) {  // typedefs of every kind, for the shipped templates' type section
      std::string n = std::to_string(i);
      idl += "  typedef struct TRec" + n + " { long Count; wstring Text; sequence<long> Items; } TRec" +
             n + ";\r\n  typedef enum TKind" + n + " { kFirst" + n + ", kSecond" + n +
             " } TKind" + n + ";\r\n  typedef sequence<TRec" + n + "> TRecs" + n +
             ";\r\n  const long Max" + n + " = " + n + ";\r\n";
    }
    idl += "  };\r\n  #pragma id " + name + " DCE:6f1c2a40-1b2c-4d5e-8f90-" + std::to_string(100000 + i) + ":1\r\n";
  }
  return idl + "};\r\n";
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU time of this process: the machine is shared, and wall time there
// measures the neighbours.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Best CPU time of three runs of macroName, with or without a trace.
double BestSeconds(const TTemplateSet& set, const TModule& module, const char* what, bool trace,
                   size_t& produced) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    quorvan::TTrace record;
    quorvan::TRunOptions options;
    if (trace) options.Trace = &record;
    const double start = CpuSeconds();
    std::string text = quorvan::RunMacro(set, module, what, options);
    best = std::min(best, CpuSeconds() - start);
    produced = text.size();
  }
  return best;
}

// The child's part: reads the IDL, loads the template, runs the macro three
// times (with a trace when asked) and prints its figures on one line:
// seconds, bytes out, peak resident megabytes.
int MeasureInChild(const char* templateFile, const char* idlFile, const char* macro, bool trace) {
  std::unique_ptr<TModule> module = quorvan::ParseIdl(idlFile);
  if (!module) return 1;
  const auto set = quorvan::LoadTemplates(templateFile);
  size_t produced = 0;
  const double seconds = BestSeconds(*set, *module, macro, trace, produced);
  std::printf("%.6f %zu %.1f\n", seconds, produced, PeakMegabytes());
  return 0;
}

struct TFigures {
  double Seconds = 0;
  size_t Produced = 0;
  double PeakMegabytes = 0;
};

// Runs the measurement in a new program, so that each peak is that run's
// own: a forked child would inherit this process's heap.
bool MeasureApart(const char* self, const fs::path& templateFile, const fs::path& idlFile,
                  const char* macro, bool trace, TFigures& figures) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl("/proc/self/exe", self, "--measure", templateFile.c_str(), idlFile.c_str(), macro,
          trace ? "trace" : "plain", static_cast<char*>(nullptr));
    std::perror("bench_generate: exec");
    _exit(1);
  }
  close(pipeEnds[1]);
  std::string answer;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(answer.c_str(), "%lf %zu %lf", &figures.Seconds, &figures.Produced,
                     &figures.PeakMegabytes) == 3;
}

// Prints the rate of macroName, its peak against input and output, and the
// cost of its trace, each run in a process of its own.
bool Measure(const char* self, const fs::path& templateFile, const fs::path& idlFile, const char* what) {
  TFigures plain, traced;
  if (!MeasureApart(self, templateFile, idlFile, what, false, plain) ||
      !MeasureApart(self, templateFile, idlFile, what, true, traced)) {
    std::printf("  %-7s failed\n", what);
    return false;
  }
  const double inOut = (static_cast<double>(fs::file_size(idlFile)) + static_cast<double>(plain.Produced)) / 1e6;
  std::printf("  %-7s generated %7.1f MB in %.3f s CPU = %7.1f MB/s, peak RSS %.0f MB (%.1fx input+output); "
              "with trace %.3f s (%.2fx), peak %.0f MB\n",
              what, static_cast<double>(plain.Produced) / 1e6, plain.Seconds,
              static_cast<double>(plain.Produced) / 1e6 / plain.Seconds, plain.PeakMegabytes,
              plain.PeakMegabytes / inOut, traced.Seconds, traced.Seconds / plain.Seconds,
              traced.PeakMegabytes);
  return true;
}

// One template of one macro "main" over module; CPU seconds and output size.
double RunOnce(const fs::path& dir, const std::string& templateText, const TModule& module,
               size_t& produced, std::string& error) {
  std::ofstream(dir / "quorvan.txt", std::ios::binary) << templateText;
  const auto set = quorvan::LoadTemplates((dir / "quorvan.txt").string());
  const double start = CpuSeconds();
  try {
    produced = quorvan::RunMacro(*set, module, "main").size();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return CpuSeconds() - start;
}

// A construct at size n and 4n: linear when the time grows about 4 times.
void WorstCase(const fs::path& dir, const char* what, const TModule& module,
               const std::function<std::string(size_t)>& make, size_t n) {
  size_t small = 0, large = 0;
  std::string error;
  double t1 = 1e30, t4 = 1e30;
  for (int run = 0; run < 3; ++run) {  // the best of three: the machine is shared
    t1 = std::min(t1, RunOnce(dir, make(n), module, small, error));
    t4 = std::min(t4, RunOnce(dir, make(4 * n), module, large, error));
  }
  std::printf("  %-34s n=%-8zu %.3f s, 4n: %.3f s, ratio %.1f; %.1f MB out%s%s\n", what, n, t1, t4,
              t4 / std::max(t1, 1e-6), static_cast<double>(large) / 1e6, error.empty() ? "" : "; ",
              error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--measure") {
    try {
      return MeasureInChild(argv[2], argv[3], argv[4], std::string(argv[5]) == "trace");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_generate: %s: %s\n", argv[4], e.what());
      return 1;
    }
  }
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 20};

  const fs::path dir = fs::temp_directory_path() / ("quorvan_bench_generate_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path benchTemplate = dir / "bench" / "quorvan.txt";
  fs::create_directories(benchTemplate.parent_path());
  std::ofstream(benchTemplate, std::ios::binary) << kTemplate;
  std::ofstream(dir / "bench" / "security.txt", std::ios::binary) << "IThing1.Operation2\nIThing3.Update\n";
  std::ofstream(dir / "security.txt", std::ios::binary) << "IThing1.Operation2\nIThing3.Update\n";

  // The build copies data/ beside the programs.
  const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "quorvan.txt";

  int status = 0;
  std::printf("each figure from a process of its own: best CPU time of 3 runs, and that process's peak\n");
  for (double megabytes : sizes) {
    const fs::path idlFile = dir / "bench.idl";
    std::ofstream(idlFile, std::ios::binary) << MakeIdl(static_cast<size_t>(megabytes * 1e6));
    std::unique_ptr<TModule> module = quorvan::ParseIdl(idlFile.string());
    if (!module) {
      std::fprintf(stderr, "bench_generate: no module read\n");
      return 1;
    }
    std::printf("IDL %6.1f MB, %6d interfaces\n", static_cast<double>(fs::file_size(idlFile)) / 1e6,
                module->InterfaceCount());
    module.reset();
    std::printf(" bench template:\n");
    if (!Measure(argv[0], benchTemplate, idlFile, "main_S")) status = 1;
    if (fs::exists(shipped)) {
      std::printf(" shipped %s:\n", shipped.string().c_str());
      for (const char* macro : {"main_S", "main_C"})
        if (!Measure(argv[0], shipped, idlFile, macro)) status = 1;
    } else {
      std::fprintf(stderr, "bench_generate: %s not found\n", shipped.string().c_str());
      status = 1;
    }
  }

  // The bench template against the same unit rendered by Jinja2, on 2 MB.
  {
    const fs::path idlFile = dir / "jinja2.idl";
    std::ofstream(idlFile, std::ios::binary) << MakeIdl(2000000);
    std::unique_ptr<TModule> module = quorvan::ParseIdl(idlFile.string());
    const auto set = quorvan::LoadTemplates(benchTemplate.string());
    std::printf("Jinja2 comparison, IDL %.1f MB:\n", static_cast<double>(fs::file_size(idlFile)) / 1e6);
    TFigures ours;
    if (!module || !MeasureApart(argv[0], benchTemplate, idlFile, "main_S", false, ours) ||
        !quorvan::bench::CompareWithJinja2(dir, *set, *module, "main_S", ours.Seconds))
      status = 1;
  }

  // Worst cases, one construct each, at n and 4n.
  {
    std::printf("worst cases (CPU time, best of 3):\n");
    std::unique_ptr<TModule> module = quorvan::ParseIdl((dir / "bench.idl").string());
    const std::string head = "$macro main\n$nolf\n";
    WorstCase(dir, "braces nested n deep", *module, [&](size_t n) {
      return head + std::string(n, '{') + "x" + std::string(n, '}') + "\n$end\n";
    }, 25000);
    WorstCase(dir, "IIF chain n deep", *module, [&](size_t n) {
      std::string chain;
      for (size_t i = 0; i < n; ++i) chain += "{IIF|x|y||";
      return head + chain + "z" + std::string(n, '}') + "\n$end\n";
    }, 25000);
    WorstCase(dir, "find/replace over an n-line block", *module, [&](size_t n) {
      std::string body;
      for (size_t i = 0; i < n; ++i) body += "get_Value{LBrace}x{RBrace} get_Other;\n";
      return "$macro main\n$find get_\n$replace Read\n" + body + "$end\n";
    }, 100000);
    WorstCase(dir, "n calls with 4 arguments", *module, [&](size_t n) {
      std::string body;
      for (size_t i = 0; i < n; ++i) body += "{M|a" + std::to_string(i) + "|{ModuleName}|c|d}";
      return head + body + "\n$end\n$macro M\n$nolf\n%1-%2-%3-%4;\n$end\n";
    }, 20000);
    WorstCase(dir, "long loops: n/12 interfaces x methods", *module, [&](size_t) {
      return std::string("$macro main\n$loop Interfaces\n$nolf\n{M}\n$end\n"
                         "$macro M\n$loop Methods\n{MethodName}({P})\n$end\n"
                         "$macro P\n$loop Parameters\n$nolf\n{ParameterName}: {ParameterType};\n$end\n");
    }, 1);
    WorstCase(dir, "doubling macros, 2^24 and 2^26 bytes", *module, [&](size_t n) {
      std::string text;
      const int levels = n > 20 ? 26 : 24;
      for (int i = 0; i < levels; ++i)
        text += "$macro " + std::string(i ? "D" + std::to_string(i) : "main") + "\n$nolf\n{D" +
                std::to_string(i + 1) + "}{D" + std::to_string(i + 1) + "}\n$end\n";
      return text + "$macro D" + std::to_string(levels) + "\n$nolf\nx\n$end\n";
    }, 20);
  }

  // Unmatched "{" all through a large body: each "{" is dropped, the rest kept.
  {
    std::string body = "$macro main\n$nolf\n";
    for (int i = 0; i < 200000; ++i) body += "{a {b} ";
    std::ofstream(dir / "quorvan.txt", std::ios::binary) << body << "\n$end\n";
    const auto set = quorvan::LoadTemplates((dir / "quorvan.txt").string());
    TModule module("M");
    auto start = std::chrono::steady_clock::now();
    std::string text = quorvan::RunMacro(*set, module, "main");
    double seconds = Seconds(std::chrono::steady_clock::now() - start);
    std::printf("unmatched braces: %.1f MB body in %.3f s = %.1f MB/s\n",
                static_cast<double>(body.size()) / 1e6, seconds,
                static_cast<double>(body.size()) / 1e6 / seconds);
    if (text.size() != 200000u * 4) status = 1;  // each "{a {b} " gives "a b "
  }
  // QUORVAN_BENCH_KEEP=1 keeps the IDL and templates, e.g. to profile one run
  // of quorvanc over them.
  if (const char* keep = std::getenv("QUORVAN_BENCH_KEEP"); keep && *keep == '1')
    std::printf("kept %s\n", dir.string().c_str());
  else
    fs::remove_all(dir);
  return status;
}
