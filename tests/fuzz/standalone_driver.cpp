// A main() for the fuzz targets where libFuzzer is not linked in (the normal
// GCC build): runs every seed file, then a fixed-seed series of inputs made
// from the seeds by byte-level mutations, through LLVMFuzzerTestOneInput. The
// same arguments always run the same inputs, so a failure repeats.
//
//   fuzz_x [--runs=N] [--seed=S] [--max-len=L] PATH...
//
// PATH is a file or a directory (read recursively, in name order). When an
// input crashes, aborts or trips a sanitizer, it is written to
// fuzz-failure-<target>.bin in the working directory, so that
// `fuzz_x fuzz-failure-<target>.bin` repeats it alone.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present in sanitized builds: called before a sanitizer ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadSeeds(const std::vector<std::string>& paths, size_t maxLen) {
  std::vector<fs::path> files;
  for (const std::string& path : paths) {
    if (fs::is_directory(path)) {
      for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.emplace_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> seeds;
  for (const fs::path& file : files) {
    std::string bytes = ReadFile(file);
    if (bytes.size() > maxLen) bytes.resize(maxLen);
    seeds.push_back(std::move(bytes));
  }
  return seeds;
}

// Bytes that steer the readers and the engine, more likely than others.
constexpr std::string_view kSpecial("{}|%$;:,()=#\r\n\t \x00\x1a\xff", 20);

class TMutator {
 public:
  TMutator(uint64_t seed, const std::vector<std::string>& seeds) : random_(seed), seeds_(seeds) {}

  std::string Next(size_t maxLen) {
    std::string data = seeds_.empty() ? std::string() : seeds_[Below(seeds_.size())];
    const size_t steps = 1 + Below(6);
    for (size_t i = 0; i < steps; ++i) Mutate(data);
    if (data.size() > maxLen) data.resize(maxLen);
    return data;
  }

 private:
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  char AnyByte() { return Below(2) ? kSpecial[Below(kSpecial.size())] : static_cast<char>(Below(256)); }

  void Mutate(std::string& data) {
    const size_t at = Below(data.size() + 1);
    switch (Below(7)) {
      case 0:  // flip a bit
        if (!data.empty()) data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // set a byte
        if (!data.empty()) data[Below(data.size())] = AnyByte();
        break;
      case 2:  // insert bytes
        data.insert(at, 1 + Below(4), AnyByte());
        break;
      case 3:  // delete a range
        data.erase(at, Below(16));
        break;
      case 4: {  // repeat a range: long lists, deep nesting
        const size_t length = 1 + Below(12);
        const std::string range = data.substr(at, length);
        const size_t times = 1 + Below(64);
        for (size_t k = 0; k < times; ++k) data.insert(at, range);
        break;
      }
      case 5: {  // splice in a piece of another seed
        if (seeds_.empty()) break;
        const std::string& other = seeds_[Below(seeds_.size())];
        const size_t from = Below(other.size() + 1);
        data.insert(at, other.substr(from, Below(64)));
        break;
      }
      default:  // cut the end
        data.resize(at);
        break;
    }
  }

  std::mt19937_64 random_;
  const std::vector<std::string>& seeds_;
};

// The input being run and where it goes when the process dies of it.
const std::string* currentInput = nullptr;
char failureFile[512];

// Only async-signal-safe calls: it may run from a signal handler.
void SaveCurrentInput() {
  if (!currentInput) return;
  const int fd = open(failureFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const char* data = currentInput->data();
  size_t left = currentInput->size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<size_t>(written);
  }
  close(fd);
  static const char kNote[] = "fuzz driver: the failing input is in ";
  (void)!write(2, kNote, sizeof kNote - 1);
  (void)!write(2, failureFile, std::strlen(failureFile));
  (void)!write(2, "\n", 1);
  currentInput = nullptr;
}

void OnFatalSignal(int signal) {
  SaveCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

size_t NumberOption(std::string_view arg, std::string_view name, size_t fallback) {
  if (arg.substr(0, name.size()) != name) return fallback;
  return std::strtoull(std::string(arg.substr(name.size())).c_str(), nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
  size_t runs = 0, seed = 1, maxLen = 4096;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--runs=")) {
      runs = NumberOption(arg, "--runs=", runs);
    } else if (arg.starts_with("--seed=")) {
      seed = NumberOption(arg, "--seed=", seed);
    } else if (arg.starts_with("--max-len=")) {
      maxLen = NumberOption(arg, "--max-len=", maxLen);
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "usage: %s [--runs=N] [--seed=S] [--max-len=L] PATH...\n", argv[0]);
      return 2;
    } else {
      paths.emplace_back(arg);
    }
  }
  const std::vector<std::string> seeds = ReadSeeds(paths, maxLen);
  std::snprintf(failureFile, sizeof failureFile, "fuzz-failure-%s.bin",
                fs::path(argv[0]).filename().string().c_str());
  for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrentInput);
  auto run = [&](const std::string& input) {
    currentInput = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    currentInput = nullptr;
  };

  const auto start = std::chrono::steady_clock::now();
  for (const std::string& input : seeds) run(input);
  TMutator mutator(seed, seeds);
  for (size_t i = 0; i < runs; ++i) run(mutator.Next(maxLen));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu seed inputs and %zu mutated inputs (seed %zu) in %.2f s: no failure\n", seeds.size(), runs,
              seed, seconds);
  return 0;
}
