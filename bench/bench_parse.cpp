// bench_parse: how fast the two IDL readers (classic and full) read large IDL
// files and how much memory they hold at their peak, relative to the file size. Generates the files into a
// temporary directory, parses each several times in a child process and
// prints one line of figures per file. Speed is the file's size over the best
// CPU time of a read: the machine is shared, and wall time there measures
// the neighbours.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
#include "idl_generator.h"
#include "reader/reader.h"

namespace fs = std::filesystem;

using namespace quorvan::bench;

namespace {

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

// Reads one byte of every page of the program's code and read-only data,
// its own and its libraries' (the file-backed mappings it cannot write).
// The first read would otherwise fault those pages in and count them in
// its peak: the same few hundred KB for any file, shared with every other
// process of the program and dropped by the system at need, not memory
// that a read holds.
void PageInProgram() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  unsigned sum = 0;
  while (std::getline(maps, line)) {
    unsigned long begin = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, perms) != 3) continue;
    if (perms[0] != 'r' || perms[1] == 'w' || line.find(" /") == std::string::npos) continue;
    for (unsigned long page = begin; page < end; page += 4096)
      sum += *reinterpret_cast<const volatile unsigned char*>(page);
  }
  if (sum == 1) std::fflush(stdout);  // uses sum, so the reads stay
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One read of the file by the reader named "classic" or "full".
std::unique_ptr<quorvan::TModule> Read(const std::string& reader, const fs::path& file) {
  quorvan::TReadOptions options;
  options.Reader = reader == "classic" ? quorvan::TReaderKind::Classic : quorvan::TReaderKind::Full;
  return quorvan::ReadIdlFile(file.string(), options).Module;
}

// In a fresh process: read `runs` times, print size, best speed and peak memory.
void Measure(const std::string& reader, const char* name, const fs::path& file, int runs) {
  const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
  // The peak of the first parse, over the memory in use before it, with
  // the program itself in memory already.
  PageInProgram();
  const long before = StatusKiB("VmRSS:");
  { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets VmHWM to the current RSS
  long peak = 0;
  {
    std::unique_ptr<quorvan::TModule> module = Read(reader, file);
    peak = StatusKiB("VmHWM:") - before;
  }
  double best = 1e30;
  size_t interfaces = 0;
  // At least runs reads, and more of a small file until they took a second
  // of CPU in all: a few reads of some milliseconds measure how soon the
  // processor is up to speed more than the reader.
  constexpr double kMinSeconds = 1.0;
  constexpr int kMaxRuns = 1000;
  double total = 0;
  for (int i = 0; i < runs || (total < kMinSeconds && i < kMaxRuns); ++i) {
    const double start = CpuSeconds();
    std::unique_ptr<quorvan::TModule> module = Read(reader, file);
    const double took = CpuSeconds() - start;
    total += took;
    if (took < best) best = took;
    interfaces = module ? module->InterfaceCount() : 0;
  }
  const double peakMb = static_cast<double>(peak) * 1024 / 1e6;
  std::printf("%-8s %-28s %8.1f MB %7zu intf %9.1f MB/s %9.1f MB peak %6.2fx file\n", reader.c_str(), name, mb, interfaces,
              mb / best, peakMb, peakMb / mb);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--measure") {
    try {
      Measure(argv[5], argv[2], argv[3], std::atoi(argv[4]));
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
      {"mixed 20 MB, LF line ends", [] { return MixedModule(20'000'000, "\n"); }},
  };
  const fs::path dir = fs::temp_directory_path() / ("quorvan_bench_parse_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf(
      "IDL readers, best CPU time of %d runs or more (a second of reads at least); peak = growth of resident\n"
      "memory during one read, the program's code paged in before\n",
      runs);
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
    for (const char* reader : {"classic", "full"}) {
      const pid_t child = fork();
      if (child == 0) {
        execl("/proc/self/exe", argv[0], "--measure", cases[i].name, file.c_str(), runText.c_str(), reader,
              static_cast<char*>(nullptr));
        std::perror("bench_parse: exec");
        _exit(1);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    fs::remove(file);
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
