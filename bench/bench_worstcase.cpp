// bench_worstcase: the input shapes most likely to make reading or expansion
// slower than linear, each timed at a size N and at 4N. A linear shape takes
// about 4 times as long at 4N; the last column flags a ratio above 6.
//
// Each measurement runs in a child process with a time limit, so a shape that
// crashes or runs away is reported and the others still run. Times are the
// process's CPU time, best of five: on shared cores, wall time mostly
// measures the neighbours.
// Usage: bench_worstcase [SCALE] [SHAPE-SUBSTRING]   (SCALE multiplies every N; default 1)

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "reader/idlparse.h"
#include "reader/reader.h"
#include "templates/engine.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvan;

// A private directory for the files of one measurement.
fs::path WorkDir() {
  // The static runs its initialiser on the first call only, so the process id in the name is that
  // of the process making that call, and a forked child inherits the finished path.
  static const fs::path dir = [] {
    fs::path path = fs::temp_directory_path() / ("quorvan_bench_worstcase_" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return dir;
}

// Binary mode keeps CR, LF and CR LF exactly as the shape built them. The temporary stream closes
// at the end of the statement, so the text is flushed before the caller opens the file.
void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// --- IDL shapes ---

std::string Module(const std::string& body) { return "module Bank {\r\n" + body + "};\r\n"; }

std::string RedeclaredOperation(int n) {
  std::string body = "interface IAccount {\r\n";
  for (int i = 0; i < n; ++i) body += "  long Transfer(in long Amount" + std::to_string(i % 10) + ");\r\n";
  return Module(body + "};\r\n");
}

// Names run from Name0 to Name(n-1), so the Name7 that kInterfaceLoop looks up is among them once
// n is 8 or more.
std::string PragmaMacros(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "#pragma macro Name" + std::to_string(i) + " value " + std::to_string(i) + "\r\n";
  return Module(body);
}

std::string Interfaces(int n, const char* eol = "\r\n") {
  std::string text = std::string("module Bank {") + eol;
  for (int i = 0; i < n; ++i)
    text += "interface IAccount" + std::to_string(i) + " { long Balance(in long Id); };" + eol;
  return text + "};" + eol;
}

// With "\n" or "\r" as eol the text holds no CR LF pair at all, which is what the two
// single-character line end shapes depend on.
std::string Operations(int n, const char* eol) {
  std::string text = std::string("module Bank {") + eol + "interface IAccount {" + eol;
  for (int i = 0; i < n; ++i) text += "long Op" + std::to_string(i) + "(in long a, out string b);" + eol;
  return text + "};" + eol + "};" + eol;
}

// Depth equals n: all modules are opened before any is closed, and the only interface sits in the
// innermost one.
std::string NestedModules(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "module M" + std::to_string(i) + " {\r\n";
  text += "interface I { long F(); };\r\n";
  for (int i = 0; i < n; ++i) text += "};\r\n";
  return text;
}

// Every tenth name is used again as a constant's value: n = 25 gives 25 defines and the constants
// C0, C10 and C20.
std::string Defines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "#define D" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
  text += "module Bank {\r\n";
  for (int i = 0; i < n; i += 10) text += "const long C" + std::to_string(i) + " = D" + std::to_string(i) + ";\r\n";
  return text + "};\r\n";
}

// n interfaces, each with a typedef, a sequence, a constant and an enum: the
// shipped templates' Pascal built-ins look across the whole module for them.
std::string TypedModule(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    body += "typedef struct tagEntry" + id + " { long Id; sequence<string> Notes; } TEntry" + id + ";\r\n";
    body += "typedef sequence<TEntry" + id + "> TEntries" + id + ";\r\n";
    body += "typedef enum tagState" + id + " { st" + id + "Open, st" + id + "Closed } TState" + id + ";\r\n";
    body += "const long Limit" + id + " = " + id + ";\r\n";
    // Both types named here carry the interface's own number (IEntry3 uses TEntries3 and TState3),
    // so the number of different names to resolve grows with n.
    body += "interface IEntry" + id + " { TEntries" + id + " Find(in TState" + id + " s); long get_Count(); };\r\n";
  }
  return Module(body);
}

// n files, each including the next; the last declares the module.
fs::path IncludeChain(int n) {
  // The directory is shared by all sizes; a later call rewrites f0 up to its own last file. With n
  // = 1, f0.idl holds the module itself and includes nothing.
  const fs::path dir = WorkDir() / "chain";
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i)
    WriteFile(dir / ("f" + std::to_string(i) + ".idl"),
              i + 1 < n ? "#include \"f" + std::to_string(i + 1) + ".idl\"\r\n" : Module("interface I { };\r\n"));
  return dir / "f0.idl";
}

// The count gives every timed operation the same size_t result; a null module counts as 0.
size_t ReadClassic(const std::string& text) {
  std::unique_ptr<TModule> module = ParseIdlText(text);
  return module ? static_cast<size_t>(module->InterfaceCount()) : 0;
}

size_t ReadFull(const std::string& text) {
  TReadResult result = ReadIdlText(text, "bench.idl", TReadOptions{TReaderKind::Full, {}});
  return result.Module ? static_cast<size_t>(result.Module->InterfaceCount()) : 0;
}

// --- Template shapes: expanded through the engine's public interface ---

// Loads the template text and expands "main" over the module.
size_t Expand(const std::string& templateText, const TModule& module) {
  // Both files are written and the templates loaded inside the timed operation, so their CPU time
  // is part of every engine figure that goes through here.
  WriteFile(WorkDir() / "security.txt", "IAccount.Transfer\r\n");
  WriteFile(WorkDir() / "template.txt", templateText);
  const std::shared_ptr<const TTemplateSet> set = LoadTemplates((WorkDir() / "template.txt").string());
  return RunMacro(*set, module, "main").size();
}

std::unique_ptr<TModule> SmallModule() { return ParseIdlText(Interfaces(3)); }

// n = 2 gives {{x}}: the braces hold no macro name, only further braces.
std::string DeepBraces(int n) {
  return "$macro main\n" + std::string(static_cast<size_t>(n), '{') + "x" + std::string(static_cast<size_t>(n), '}') +
         "\n$end\n";
}

// Each call sits in the last argument of the one around it: n = 2 gives {IIF|a|b|c|{IIF|a|b|c|x}}.
std::string DeepIif(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "{IIF|a|b|c|";
  body += "x";
  body += std::string(static_cast<size_t>(n), '}');
  return "$macro main\n" + body + "\n$end\n";
}

// Each round adds two calls to the same line, so n = 25,000 makes one line of 50,000 calls.
std::string LongBody(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "{ModuleName}{IIF|a|a|b|c} ";
  return "$macro main\n" + body + "\n$end\n";
}

// n macros in the file; main calls each once.
std::string ManyMacros(int n, const char* eol = "\n") {
  // All calls stand on one line of main, ahead of the macros they name, so main can be expanded
  // only once the whole file has been read.
  std::string text = std::string("$macro main") + eol;
  for (int i = 0; i < n; ++i) text += "{M" + std::to_string(i) + "}";
  text += std::string(eol) + "$end" + eol;
  for (int i = 0; i < n; ++i)
    text += "$macro M" + std::to_string(i) + eol + "$nolf" + eol + "m" + std::to_string(i) + eol + "$end" + eol;
  return text;
}

// main calls Intf, which calls Meth for each interface, which calls Par for each method.
// Interfaces() gives each interface one method with one parameter, so the loop bodies run about 3n
// times in all.
const char kInterfaceLoop[] =
    "$macro main\n{Intf}\n$end\n"
    "$macro Intf\n$loop Interfaces\n{InterfaceName} {Macro|Name7} {Meth}\n$end\n"
    "$macro Meth\n$loop Methods\n$nolf\n{MethodName}({Par}){IIF|IsSecure|Y|!|}\n$end\n"
    "$macro Par\n$loop Parameters\n$nolf\n{ParameterDir} {ParameterName}: {PascalType|ParameterType}\n$end\n";

// --- Measuring ---

struct TShape {
  // Printed in the table and also searched for the command line's SHAPE-SUBSTRING.
  const char* name;
  int n;  // the smaller size; also measured at 4n
  // Builds the input (not timed) and returns the timed operation.
  std::function<std::function<size_t()>(int)> prepare;
};

// The helper lambdas below turn a text generator into a prepare function. They capture by value
// because their parameters are gone when the returned function runs, and nothing is generated
// until prepare is called in the child.
std::vector<TShape> Shapes() {
  auto classic = [](std::function<std::string(int)> make) {
    return [make](int n) {
      // A shared_ptr lets copies of the returned std::function share one text instead of
      // duplicating it.
      auto text = std::make_shared<std::string>(make(n));
      return std::function<size_t()>([text] { return ReadClassic(*text); });
    };
  };
  auto full = [](std::function<std::string(int)> make) {
    return [make](int n) {
      auto text = std::make_shared<std::string>(make(n));
      return std::function<size_t()>([text] { return ReadFull(*text); });
    };
  };
  auto expand = [](std::function<std::string(int)> makeTemplate, std::function<std::string(int)> makeIdl) {
    return [makeTemplate, makeIdl](int n) {
      auto text = std::make_shared<std::string>(makeTemplate(n));
      // A nullptr passed for makeIdl becomes an empty std::function, which tests false and selects
      // the three-interface module. Parsing happens here, outside the timed operation.
      std::shared_ptr<TModule> module = makeIdl ? ParseIdlText(makeIdl(n)) : SmallModule();
      return std::function<size_t()>([text, module] { return Expand(*text, *module); });
    };
  };
  // Ignores the size, so the template stays the same while the module grows.
  auto fixed = [](const char* text) { return [text](int) { return std::string(text); }; };
  auto shipped = [](const char* entry, std::function<std::string(int)> makeIdl) {
    return [entry, makeIdl](int n) {
      std::shared_ptr<TModule> module = ReadIdlText(makeIdl(n), "bench.idl", TReadOptions{}).Module;
      // Unlike in Expand, the templates are loaded during preparation, so only RunMacro is timed.
      // The file is looked for beside the executable.
      std::shared_ptr<const TTemplateSet> set = LoadTemplates(platform::ExecutableDir() + "/quorvan.txt");
      // Copies both shared pointers, which keeps module and templates alive after prepare returns.
      return std::function<size_t()>([=] { return RunMacro(*set, *module, entry).size(); });
    };
  };
  return {
      {"reader: one operation declared again", 25'000, classic(RedeclaredOperation)},
      {"reader: #pragma macro names", 25'000, classic(PragmaMacros)},
      {"reader: interfaces", 25'000, classic([](int n) { return Interfaces(n); })},
      {"reader: operations, LF only (one line)", 25'000, classic([](int n) { return Operations(n, "\n"); })},
      {"reader: operations, CR only", 25'000, classic([](int n) { return Operations(n, "\r"); })},
      {"full reader: nested modules", 2'500, full(NestedModules)},
      {"full reader: #define lines", 25'000, full(Defines)},
      {"full reader: include chain (files)", 250,
       [](int n) {
         // The chain is written here, untimed; each run then reads it from disk again, 250 files
         // at N and 1,000 at 4N.
         auto file = std::make_shared<std::string>(IncludeChain(n).string());
         return std::function<size_t()>([file] {
           TReadResult result = ReadIdlFile(*file, TReadOptions{TReaderKind::Full, {}});
           return result.FilesRead.size();
         });
       }},
      {"engine: braces nested deep", 2'500, expand(DeepBraces, nullptr)},
      {"engine: IIF nested deep", 2'500, expand(DeepIif, nullptr)},
      {"engine: long body of calls", 25'000, expand(LongBody, nullptr)},
      {"engine: many macros", 5'000, expand([](int n) { return ManyMacros(n); }, nullptr)},
      {"engine: many macros, CR-only file", 5'000, expand([](int n) { return ManyMacros(n, "\r"); }, nullptr)},
      {"engine: loops over interfaces", 10'000, expand(fixed(kInterfaceLoop), [](int n) { return Interfaces(n); })},
      {"engine: Macro look-ups, as many pragmas", 5'000,
       expand(fixed(kInterfaceLoop), [](int n) { return PragmaMacros(n) + Interfaces(n); })},
      {"shipped templates: server unit of typed interfaces", 1'000, shipped("main_S", TypedModule)},
      {"shipped templates: client unit of typed interfaces", 1'000, shipped("main_C", TypedModule)},
  };
}

// Covers a child's whole life, preparation and all five runs together, not one run.
constexpr unsigned kTimeLimitSeconds = 120;

// Counts the CPU time of all threads of this process and none of the time spent waiting. Only the
// difference of two readings is used.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of five runs of the shape at size n, in a child process; negative
// when the child failed (-1) or ran past the time limit (-2).
double TimeInChild(const TShape& shape, int n) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  // A failed fork returns -1 and takes the parent's path: with no writer left, the read below gets
  // nothing and the result is -1.
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // Counts real time, not CPU time, so a child that blocks is ended too. SIGALRM is left at its
    // default action, which kills the child and lets the parent recognise a timeout.
    alarm(kTimeLimitSeconds);
    double best = 1e30;
    try {
      std::function<size_t()> run = shape.prepare(n);
      for (int i = 0; i < 5; ++i) {
        const double start = CpuSeconds();
        // The volatile store keeps the compiler from discarding the result as unused.
        volatile size_t result = 0;
        try {
          result = run();
        } catch (const std::exception&) {
          // An error is a result too: reaching it must be as fast.
        }
        (void)result;
        // Stands after the inner try, so a run that ends in an exception is timed like the others.
        best = std::min(best, CpuSeconds() - start);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", shape.name, e.what());
      // Reached when prepare throws; the status of 1 makes the parent report a failure.
      _exit(1);
    }
    (void)!write(pipeFds[1], &best, sizeof best);
    // _exit rather than exit: the child must not flush stdio buffers copied from the parent or run
    // its exit handlers.
    _exit(0);
  }
  // Must come before the read: while the parent holds a write end, a child that dies without
  // writing would leave the read waiting forever.
  close(pipeFds[1]);
  double best = -1;
  // A write this small to a pipe is not split, so the read gets the whole double or, at end of
  // file, nothing.
  const bool got = read(pipeFds[0], &best, sizeof best) == static_cast<ssize_t>(sizeof best);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return -2;
  // Needs both a complete number and a normal exit with status 0.
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? best : -1;
}

// The timeout value is tested first, since -2 is also below zero.
std::string Shown(double seconds) {
  if (seconds == -2) return "timeout";
  if (seconds < 0) return "failed";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f s", seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0, and every size then becomes 1 through the max below.
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const std::string only = argc > 2 ? argv[2] : "";
  WorkDir();  // made here, so that every child uses this one
  std::printf("Worst-case shapes at N and 4N, CPU time, best of 5; linear is a ratio near 4 (flagged above 6)\n");
  std::printf("%-42s %8s %10s %10s %6s\n", "shape", "N", "t(N)", "t(4N)", "ratio");
  int flagged = 0;
  for (const TShape& shape : Shapes()) {
    // Case matters, and the text may match anywhere: "reader:" also selects the "full reader:"
    // rows.
    if (!only.empty() && std::string(shape.name).find(only) == std::string::npos) continue;
    // The fraction is cut off: 250 at scale 0.01 gives 2. The lower bound keeps every shape at 1
    // or more.
    const int n = std::max(1, static_cast<int>(shape.n * scale));
    const double small = TimeInChild(shape, n);
    const double large = TimeInChild(shape, 4 * n);
    std::string ratio = "-";
    std::string verdict;
    // Shuts out the negative failure codes and also a time of zero, which cannot be divided by.
    if (small > 0 && large > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", large / small);
      ratio = text;
      // Tests the unrounded ratio, so 6.04 is printed as 6.0 and still flagged.
      if (large / small > 6) verdict = "  NOT LINEAR";
    } else {
      verdict = "  FAILED";
    }
    if (!verdict.empty()) ++flagged;
    std::printf("%-42s %8d %10s %10s %6s%s\n", shape.name, n, Shown(small).c_str(), Shown(large).c_str(),
                ratio.c_str(), verdict.c_str());
    // Shows each row as soon as it is measured, even when the output goes to a file or pipe.
    std::fflush(stdout);
  }
  std::error_code ignored;
  // The error_code overload does not throw on a file system error, so failed cleanup leaves the
  // exit status to the measurements.
  fs::remove_all(WorkDir(), ignored);
  std::printf("%d shape(s) flagged\n", flagged);
  return flagged ? 1 : 0;
}
