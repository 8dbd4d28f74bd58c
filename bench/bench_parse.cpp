// bench_parse: how fast ParseIdl reads large IDL files and how much memory it
// holds at its peak, relative to the file size. Generates the files into a
// temporary directory, parses each several times in a child process and
// prints one line of figures per file.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/intf.h"
#include "reader/idlparse.h"

namespace fs = std::filesystem;

namespace {

// Deterministic choices, so every run parses the same files.
class TRandom {
 public:
  uint32_t Next(uint32_t below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33) % below;
  }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Next(N)];
  }

 private:
  uint64_t state_ = 42;
};

const char* const kTypes[] = {"long", "short", "double", "string", "boolean", "TAmount", "TMoney", "Bank::TAmount"};
const char* const kDirections[] = {"in", "in", "in", "out", "inout"};
const char* const kVerbs[] = {"Open", "Close", "Transfer", "Find", "Post", "Check", "Count", "Lock"};
const char* const kNouns[] = {"Account", "Balance", "Owner", "Entry", "Ledger", "Branch", "Rate", "Limit"};

// One operation line (or a property pair), with a line end of `eol`.
void AppendOperation(std::string& out, TRandom& random, int n, const char* eol, uint32_t minParams = 0) {
  if (random.Next(5) == 0) {
    const std::string noun = std::string(random.Pick(kNouns)) + std::to_string(n);
    const char* type = random.Pick(kTypes);
    out += std::string("    void set_") + noun + "(in " + type + " Value);" + eol;
    out += std::string("    ") + type + " get_" + noun + "();" + eol;
    return;
  }
  out += std::string("    ") + random.Pick(kTypes) + " " + random.Pick(kVerbs) + random.Pick(kNouns) +
         std::to_string(n) + "(";
  const uint32_t count = minParams + random.Next(5);
  for (uint32_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += std::string(random.Pick(kDirections)) + " " + random.Pick(kTypes) + " " + random.Pick(kNouns) +
           std::to_string(i);
  }
  out += std::string(");") + eol;
}

void AppendTypes(std::string& out, TRandom& random, int n, const char* eol) {
  const std::string id = std::to_string(n);
  out += std::string("  // Types of group ") + id + eol;
  out += "  typedef long TAmount" + id + ";" + eol;
  out += "  typedef struct tagMoney" + id + " {" + eol;
  for (uint32_t i = 0, fields = 2 + random.Next(4); i < fields; ++i)
    out += std::string("    ") + random.Pick(kTypes) + " " + random.Pick(kNouns) + std::to_string(i) + ";" + eol;
  out += "  } TMoney" + id + ";" + eol;
  out += "  typedef enum tagKind" + id + " { ak" + id + "Checking = 0, ak" + id + "Savings = 1, ak" + id +
         "Loan = 2 } TKind" + id + ";" + eol;
  out += "  const long MaxCount" + id + " = " + std::to_string(random.Next(100000)) + ";" + eol;
}

void AppendInterface(std::string& out, TRandom& random, int n, int operations, const char* eol,
                     uint32_t minParams = 0) {
  const std::string name = "IAccount" + std::to_string(n);
  out += std::string(eol) + "  // " + name + ": one account of the ledger." + eol;
  out += "  interface " + name + " : " + (n ? "IAccount" + std::to_string(n - 1) : std::string("IUnknown")) + " {" +
         eol;
  for (int i = 0; i < operations; ++i) AppendOperation(out, random, i, eol, minParams);
  out += std::string("  };") + eol;
  out += "  #pragma id " + name + " DCE:6f1c2a40-1b2c-4d5e-8f90-" + std::to_string(100000000000 + n) + ":1" + eol;
}

// A module of interfaces and types until the text reaches `size` bytes. With
// LF line ends the file is one single line, so it has no comment line and no
// #pragma macro, which would take the rest of that line.
std::string MixedModule(size_t size, const char* eol = "\r\n") {
  TRandom random;
  const bool oneLine = std::string(eol) == "\n";
  std::string out = oneLine ? "" : std::string("// Generated accounts module") + eol;
  out += std::string("module Bank {") + eol;
  if (!oneLine) out += std::string("  #pragma macro Unit BankIntf") + eol;
  for (int n = 0; out.size() < size; ++n) {
    if (n % 3 == 0) AppendTypes(out, random, n, eol);
    AppendInterface(out, random, n, 5 + static_cast<int>(random.Next(16)), eol);
  }
  out += std::string("};") + eol;
  return out;
}

std::string OneInterface(int operations) {
  TRandom random;
  std::string out = "module Bank {\r\n";
  AppendInterface(out, random, 0, operations, "\r\n", 4);
  return out + "};\r\n";
}

std::string ManyInterfaces(int interfaces) {
  TRandom random;
  std::string out = "module Bank {\r\n";
  for (int n = 0; n < interfaces; ++n) AppendInterface(out, random, n, 2, "\r\n");
  return out + "};\r\n";
}

struct TCase {
  const char* name;
  std::function<std::string()> make;
};

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}

// In a fresh process: parse `runs` times, print size, best speed and peak memory.
void Measure(const char* name, const fs::path& file, int runs) {
  const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
  // The peak of the first parse, over the memory in use before it.
  const long before = StatusKiB("VmRSS:");
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets VmHWM to the current RSS
  long peak = 0;
  {
    std::unique_ptr<quorvan::TModule> module = quorvan::ParseIdl(file.string());
    peak = StatusKiB("VmHWM:") - before;
  }
  double best = 1e30;
  size_t interfaces = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<quorvan::TModule> module = quorvan::ParseIdl(file.string());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
    interfaces = module ? module->InterfaceCount() : 0;
  }
  const double peakMb = static_cast<double>(peak) * 1024 / 1e6;
  std::printf("%-28s %8.1f MB %7zu intf %9.1f MB/s %9.1f MB peak %6.2fx file\n", name, mb, interfaces,
              mb / best, peakMb, peakMb / mb);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--measure") {
    try {
      Measure(argv[2], argv[3], std::atoi(argv[4]));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
      return 1;
    }
  }
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::vector<TCase> cases = {
      {"mixed 1 MB", [] { return MixedModule(1'000'000); }},
      {"mixed 20 MB", [] { return MixedModule(20'000'000); }},
      {"one interface, 100k ops", [] { return OneInterface(100'000); }},
      {"100k interfaces", [] { return ManyInterfaces(100'000); }},
      {"mixed 20 MB, one LF line", [] { return MixedModule(20'000'000, "\n"); }},
  };
  const fs::path dir = fs::temp_directory_path() / ("quorvan_bench_parse_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("ParseIdl, best of %d runs; peak = highest resident memory during one parse\n", runs);
  int failures = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path file = dir / ("case" + std::to_string(i) + ".idl");
    {
      const std::string text = cases[i].make();
      std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::fflush(stdout);
    // A new program per case: a forked child would inherit this process's
    // heap, and memory it reused from there would not show in its peak.
    const std::string runText = std::to_string(runs);
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", argv[0], "--measure", cases[i].name, file.c_str(), runText.c_str(),
            static_cast<char*>(nullptr));
      std::perror("bench_parse: exec");
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    fs::remove(file);
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
