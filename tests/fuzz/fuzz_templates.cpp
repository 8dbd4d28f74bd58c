// Fuzz target: loading a template file and expanding its macros, once with
// the engine's caches on and once with them off. Both must give the same
// text (or the same error) at every step and leave the same state behind, as
// the differential test demands of its generated templates.
//
// Input: the template file's text; when it holds a line "#idl", the text
// after that line is read as IDL and its module used instead of the small
// module below (so that names and values with braces, "|" and "%" reach the
// engine).

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "fuzz_common.h"
#include "reader/idlparse.h"
#include "templates/macro.h"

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

// What one step gave, and what a later step could see of the engine.
std::string Outcome(TMacroEngine& engine, const auto& step) {
  std::string result;
  try {
    result = "text: " + step();
  } catch (const std::exception& e) {
    result = std::string("error ") + typeid(e).name() + ": " + e.what();
  }
  const TGenerationContext& c = engine.Context;
  result += "\nleft: ";
  for (const void* item : {static_cast<const void*>(c.CurrentInterface), static_cast<const void*>(c.CurrentMethod),
                           static_cast<const void*>(c.CurrentParameter), static_cast<const void*>(c.CurrentProperty),
                           static_cast<const void*>(c.CurrentConst), static_cast<const void*>(c.CurrentTypeDef),
                           static_cast<const void*>(c.CurrentField), static_cast<const void*>(c.CurrentMacro)})
    result += item ? '1' : '0';
  result += " literal '" + engine.LiteralMacro().Body + "'";
  return result;
}

// The steps of one input on one engine: the macros the commands run, and the
// first macro of the file called with arguments.
std::vector<std::string> RunSteps(bool caching, const std::string& templateFile, const TModule& module) {
  TMacroEngine engine;
  engine.SetCaching(caching);
  std::vector<std::string> outcomes;
  outcomes.push_back(Outcome(engine, [&] {
    engine.LoadTemplates(templateFile);
    return std::to_string(engine.UserMacros().size()) + " macros";
  }));
  std::vector<std::string> calls = {"main_S", "main_C", "main"};
  if (!engine.UserMacros().empty()) calls.push_back(engine.UserMacros().front()->Name + "|a{b|%1|x");
  for (const std::string& call : calls)
    outcomes.push_back(Outcome(engine, [&] { return engine.RunMacro(module, call); }));
  return outcomes;
}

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

  const std::vector<std::string> cached = fuzz::RunSteps(true, file, module);
  const std::vector<std::string> plain = fuzz::RunSteps(false, file, module);
  for (size_t step = 0; step < cached.size(); ++step) {
    if (cached[step] == plain[step]) continue;
    std::fprintf(stderr, "step %zu\nwith caching:\n%s\nwithout caching:\n%s\n", step, cached[step].c_str(),
                 plain[step].c_str());
    fuzz::Fail("caching changed what an expansion gives");
  }
  return 0;
}
