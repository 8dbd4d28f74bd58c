// quorvanc check, run as a program: findings on standard error as compilers
// print them, nothing on standard output, and the exit status.

#include "cli_run.h"

namespace {

using namespace quorvan::clitest;

// Runs the check command on templates written to a scratch directory and compares exit status and
// both output streams with exact text. The fixture puts an empty security.txt beside those
// templates before each test. One test walks a table from a template without findings to one that
// cannot be read, then tries a malformed IDL file. The other runs the templates in the program's
// directory over the example IDL files.
class CheckCli : public TCliTest {
 protected:
  void SetUp() override {
    // The base class empties and recreates dir_, so it must run before anything is written there.
    TCliTest::SetUp();
    Write("security.txt", "");
  }
};

TEST_F(CheckCli, StatusFollowsTheWorstFinding) {
  const std::string clean = Write("clean.txt", "$macro main_S\nunit {ModuleName};\n$end\n");
  const std::string unknown = Write("unknown.txt", "$macro main_S\nunit {ModuleName};\n {Nothing}\n$end\n");
  const std::string failing = Write("failing.txt", "$macro main_S\n{SubStr|a|x|1}\n$end\n");
  const std::string broken = Write("broken.txt", "$macro main_S\n$macro B\n$end\n");
  const std::string idl = Write("bank.idl", "module Bank { interface IA { void Go(); }; };\n");
  const std::string badIdl = Write("bad.idl", "module Bank { interface IA { void Go(in ; }; };\n");
  // The call stands on the third line behind one blank, hence 3:2: lines and columns count from 1.
  const std::string unknownWarning = unknown + ":3:2: warning: 'Nothing' names no built-in or macro: the call gives the name as text\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // empty: only checked for what it starts with below
  } cases[] = {
      {"clean", {"check", clean}, 0, ""},
      {"clean over a module", {"check", clean, idl}, 0, ""},
      {"a warning", {"check", unknown}, 0, unknownWarning},
      {"a warning as an error", {"check", unknown, "--warnings-as-errors"}, 1,
       unknownWarning + "quorvanc: " + unknown + ": 1 warning (--warnings-as-errors)\n"},
      {"a run that fails", {"check", failing, idl}, 1,
       failing + ":2:1: error: 'x' is not a valid integer value (running main_S over " + idl + ")\n" +
           "quorvanc: " + failing + ": 1 error\n"},
      {"a broken template", {"check", broken}, 1,
       broken + ":2:1: error: Macro def without $END clause ! Line#1\nquorvanc: " + broken + ": 1 error\n"},
      {"an entry named", {"check", clean, "--entry", "Other"}, 0,
       clean + ": warning: the template defines no macro 'Other'\n" + clean +
           ":1:1: warning: macro 'main_S' is never called from Other\n"},
      {"no template file", {"check", Path("none.txt")}, 1,
       "quorvanc: cannot read template " + Path("none.txt") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // The comparison is exact in every row, so an empty err demands silence on standard error.
    EXPECT_EQ(run.err, c.err);
  }
  // The reader's diagnostics come first; its errors fail the check too.
  const TRun run = Run({"check", clean, badIdl});
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(run.err.rfind(badIdl + ":1:", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("quorvanc: " + badIdl + ": 1 error"), std::string::npos) << run.err;
}

TEST_F(CheckCli, ShippedTemplatesCheckClean) {
  const std::string bin = QUORVAN_BIN_DIR;
  for (const char* file : {"/quorvan.txt", "/idl.ini"}) {
    for (const char* idl : {"/bank.idl", "/showcase.idl"}) {
      SCOPED_TRACE(std::string(file) + idl);
      // With --warnings-as-errors a single warning would already turn the status to 1.
      const TRun run = Run({"check", bin + file, std::string(QUORVAN_EXAMPLES_DIR) + idl, "--warnings-as-errors"});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
