// Fuzz target: loading a template file and expanding its macros, once by the
// engine (compiled template sets and plans) and once by the walking expander
// that looks up and runs each call as it meets it. Both must give the same
// text (or the same error) at every step, as the differential test demands
// of its generated templates. Then the check of quorvanc check reads the
// same template: it reports, and never fails.
//
// Input: the template file's text; when it holds a line "#idl", the text
// after that line is read as IDL and its module used instead of the small
// module below (so that names and values with braces, "|" and "%" reach the
// engine).

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "fuzz_common.h"
#include "model/errors.h"
#include "reader/idlparse.h"
#include "templates/check.h"
#include "templates/engine.h"
#include "templates/walking.h"

namespace quorvan::fuzz {
namespace {

namespace fs = std::filesystem;

// The template file and its security list live in a private directory.
class TTemplateDir {
 public:
  // In memory where the system offers it: the file is written for every input.
  TTemplateDir()
      : path_((fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
              ("quorvan-fuzz-templates-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
    Write("security.txt", "IAccount.Deposit\niaccount.set_Count\nIEmpty.Run\n");
  }
  ~TTemplateDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

 private:
  fs::path path_;
};

// Every kind of item the loops visit, few of each, so that an input runs fast.
std::unique_ptr<TModule> SmallModule() {
  return ParseIdlText(
      "module Bank {\r\n"
      "#pragma macro Prefix Abc\r\n"
      "#pragma macro Unit BankIntf\r\n"
      "typedef long TAmount;\r\n"
      "typedef struct tagPoint { long x; string y; } TPoint;\r\n"
      "typedef enum tagColor { clRed = 0, clBlue = 1 } TColor;\r\n"
      "const long MaxCount = 100;\r\n"
      "interface IAccount : IBase {\r\n"
      "  void Deposit(in long Amount, out double Balance, inout string Memo);\r\n"
      "  long get_Count();\r\n"
      "  void set_Count(in long Value);\r\n"
      "  string get_Item(in long Index);\r\n"
      "};\r\n"
      "#pragma id IAccount DCE:6f1c2a40-1b2c-4d5e-8f90-0123456789ab:1\r\n"
      "interface IEmpty { };\r\n"
      "};\r\n");
}

// What one step gave: its text, or its error's type and message.
std::string Outcome(const auto& step) {
  try {
    return "text: " + step();
  } catch (const std::exception& e) {
    return std::string("error ") + typeid(e).name() + ": " + e.what();
  }
}

// The steps of one input on either expander: the load, then the macros the
// commands run and the file's first macro called with arguments. A failed
// load leaves nothing to run.
template <class Expander>
std::vector<std::string> RunSteps(const std::string& templateFile, const TModule& module) {
  Expander expander;
  std::vector<std::string> outcomes;
  size_t macros = 0;
  bool loaded = false;
  outcomes.push_back(Outcome([&] {
    macros = expander.Load(templateFile);
    loaded = true;
    return std::to_string(macros) + " macros";
  }));
  if (!loaded) return outcomes;
  std::vector<std::string> calls = {"main_S", "main_C", "main"};
  if (macros > 0) calls.push_back(expander.MacroName(0) + "|a{b|%1|x");
  for (const std::string& call : calls)
    outcomes.push_back(Outcome([&] { return expander.Run(module, call); }));
  return outcomes;
}

// Template bombs (macros that double their text) would spend the run on
// gigabytes of output; the engine stops them early and such inputs are not
// compared, since the walking expander has no limit.
constexpr size_t kMaxOutput = size_t(1) << 20;
constexpr std::string_view kTooLarge = "Generated text too large";

// The engine: one template set per load, one expansion per run, traced, so
// that recording origins is fuzzed too and must not change the text.
struct TEngine {
  std::shared_ptr<const TTemplateSet> set;
  size_t Load(const std::string& file) {
    set = LoadTemplates(file);
    return set->Macros().size();
  }
  std::string Run(const TModule& module, const std::string& call) {
    TTrace trace;
    std::string text = RunMacro(*set, module, call, {.MaxOutput = kMaxOutput, .Trace = &trace});
    for (size_t i = 0; i < trace.EntryCount(); ++i) {
      const TTraceEntry entry = trace.Entry(i);
      if (entry.Begin > entry.End || entry.End > text.size()) Fail("a trace entry reaches past the text");
    }
    return text;
  }
  std::string MacroName(size_t i) { return set->Macros()[i]->Name(); }
};

// The walking expander, the engine's oracle.
struct TWalking {
  walking::TMacroEngine engine;
  size_t Load(const std::string& file) {
    engine.LoadTemplates(file);
    return engine.UserMacros().size();
  }
  std::string Run(const TModule& module, const std::string& call) { return engine.RunMacro(module, call); }
  std::string MacroName(size_t i) { return engine.UserMacros()[i]->Name; }
};

}  // namespace
}  // namespace quorvan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvan;
  static const fuzz::TTemplateDir dir;
  static const std::unique_ptr<TModule> small = fuzz::SmallModule();

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view templateText = input;
  std::unique_ptr<TModule> own;
  if (const size_t marker = input.find("\n#idl\n"); marker != std::string_view::npos) {
    templateText = input.substr(0, marker);
    own = ParseIdlText(std::string(input.substr(marker + 6)));
  }
  const TModule& module = own ? *own : *small;
  const std::string file = dir.Write("template.txt", templateText);

  const std::vector<std::string> engine = fuzz::RunSteps<fuzz::TEngine>(file, module);
  for (const std::string& outcome : engine)
    if (outcome.find(fuzz::kTooLarge) != std::string::npos) return 0;
  const std::vector<std::string> walking = fuzz::RunSteps<fuzz::TWalking>(file, module);
  for (size_t step = 0; step < std::max(engine.size(), walking.size()); ++step) {
    const std::string none = "(no step)";
    const std::string& a = step < engine.size() ? engine[step] : none;
    const std::string& b = step < walking.size() ? walking[step] : none;
    if (a == b) continue;
    std::fprintf(stderr, "step %zu\nengine:\n%s\nwalking expander:\n%s\n", step, a.c_str(), b.c_str());
    fuzz::Fail("the engine and the walking expander differ");
  }
  std::shared_ptr<const TTemplateSet> set;
  try {
    set = LoadTemplates(file);
  } catch (const EQuorvanError&) {
    return 0;  // the load's error, compared above
  }
  TCheckOptions options;
  options.Module = &module;
  CheckTemplates(*set, options);
  return 0;
}
