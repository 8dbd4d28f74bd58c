// quorvanc check's findings over small templates, each with one kind of
// probable mistake or of text that only looks like one. Golden files hold
// the findings as printed: <name>.expected without a module, <name>.bank.expected
// with the test module. QUORVAN_UPDATE_GOLDEN=1 rewrites them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "template_fixture.h"
#include "templates/check.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

// Exercises the template checker by comparing the text or severity of its findings with golden
// files or literal expectations. Templates are either loaded into a set and passed to
// CheckTemplates, or named by path to CheckTemplateFile. Findings compared as text go through
// Printed, so wording, position and order all count. Running a template both with and without the
// Bank module shows which findings depend on a module.
const fs::path kCheckDir = fs::path(QUORVAN_TEST_DATA_DIR) / "check";

std::string ReadBytes(const fs::path& file) {
  // Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that
  // can't be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Printed(const TDiagnostics& found) {
  std::string text;
  for (const TDiagnostic& d : found) text += FormatDiagnostic(d) + "\n";
  return text;
}

TEST(CheckTemplates, FindingsMatchGoldenFiles) {
  const std::unique_ptr<TModule> module = test::MakeBankModule();
  for (const char* name : {"mistakes", "clean", "failing"}) {
    const std::string fileName = std::string(name) + ".txt";
    const auto set = LoadTemplatesFromText(fileName, ReadBytes(kCheckDir / fileName), "");
    for (bool withModule : {false, true}) {
      SCOPED_TRACE(fileName + (withModule ? " over Bank" : ""));
      TCheckOptions options;
      if (withModule) {
        // Options hold a raw pointer, so `module` has to outlive the check.
        options.Module = module.get();
        options.ModuleFile = "bank.idl";
      }
      const std::string printed = Printed(CheckTemplates(*set, options));
      const fs::path golden = kCheckDir / (std::string(name) + (withModule ? ".bank" : "") + ".expected");
      // Only the variable's presence counts, so even a value of 0 rewrites. Nothing is compared in
      // this mode.
      if (std::getenv("QUORVAN_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << printed;
        continue;
      }
      EXPECT_EQ(printed, ReadBytes(golden));
    }
  }
}

TEST(CheckTemplates, OnlyAFailingRunIsAnError) {
  const std::unique_ptr<TModule> module = test::MakeBankModule();
  struct Case {
    const char* fileName;
    bool withModule;
    bool errors;
    // Errors and findings are separate columns because warnings alone must not count as errors:
    // mistakes.txt gives findings but no error, while failing.txt gives nothing until a module is
    // supplied.
    bool findings;
  } cases[] = {{"mistakes.txt", false, false, true}, {"mistakes.txt", true, false, true},
               {"failing.txt", false, false, false}, {"failing.txt", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileName) + (c.withModule ? " over Bank" : ""));
    TCheckOptions options;
    if (c.withModule) options.Module = module.get();
    const TDiagnostics found = CheckTemplateFile((kCheckDir / c.fileName).string(), options);
    EXPECT_EQ(HasErrors(found), c.errors);
    EXPECT_EQ(!found.empty(), c.findings);
  }
}

TEST(CheckTemplates, EntriesCanBeNamed) {
  const auto set = LoadTemplatesFromText("t.txt", "$macro Top\n{Used}\n$end\n$macro Used\n$end\n$macro Left\n$end\n", "");
  EXPECT_EQ(Printed(CheckTemplates(*set)), "t.txt: warning: the template defines none of the entry macros main_S, main_C, main\n");
  TCheckOptions options;
  options.EntryMacros = {"Top", "Missing"};
  EXPECT_EQ(Printed(CheckTemplates(*set, options)),
            "t.txt: warning: the template defines no macro 'Missing'\n"
            "t.txt:6:1: warning: macro 'Left' is never called from Top, Missing\n");
}

TEST(CheckTemplates, ABrokenTemplateIsOneErrorAndAMissingOneThrows) {
  test::TScratchDir dir;
  const std::string broken = dir.Write("broken.txt", "$macro A\nx\n$macro B\n$end\n");
  dir.Write("security.txt", "");
  EXPECT_EQ(Printed(CheckTemplateFile(broken)),
            broken + ":3:1: error: Macro def without $END clause ! Line#2\n");
  EXPECT_THROW(CheckTemplateFile((dir.Path() / "none.txt").string()), EInOutError);
}

TEST(CheckTemplates, CallsNestedBeyondWhatARunTakesAreReportedNotFollowed) {
  // As deep as the engine's own worst-case benchmark: the walk must not run out of stack.
  const size_t depth = 30000;
  const std::string body = std::string(depth, '{') + "x" + std::string(depth, '}');
  const auto set = LoadTemplatesFromText("t.txt", "$macro main_S\n" + body + "\n$end\n", "");
  EXPECT_EQ(Printed(CheckTemplates(*set)),
            "t.txt:2:" + std::to_string(TExpansion::kMaxDepth + 1) + ": warning: calls nested more than " +
                std::to_string(TExpansion::kMaxDepth) + " deep: the run stops with \"Macro nesting too deep\"\n");
}

}  // namespace
}  // namespace quorvan
