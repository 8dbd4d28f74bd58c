// quorvanc generate / update, run as a program: exit status, stdout bytes,
// the error line, and the files written or left alone.

#include "cli_run.h"

namespace {

using namespace quorvan::clitest;

const char kIdl[] =
    "module Bank {\n"
    "  interface IBank {\n"
    "    void Deposit(in long Amount);\n"
    "    double GetBalance();\n"
    "  };\n"
    "};\n";

const char kWorkedExample[] =
    "$macro main_S\nunit {ModuleName};\n{Procs|procedure}\n$end\n"
    "$macro Procs\n$loop Interfaces\n$nolf\n{Proc|%1}\n$end\n"
    "$macro Proc\n$loop Methods\n$find get\n$replace Read\n%1 {MethodName};\n$end\n"
    "$macro main_C\nunit {ModuleName}Client;\ninterface\n$end\n"
    "$macro main\nmodule {ModuleName}\n$end\n";

class GenerateCli : public TCliTest {
 protected:
  void SetUp() override {
    TCliTest::SetUp();
    fs::create_directories(dir_ / "out");
    idl_ = Write("bank.idl", kIdl);
    template_ = Write("t.txt", kWorkedExample);
    Write("security.txt", "");
  }

  std::string idl_, template_;
};

TEST_F(GenerateCli, OneMacroToStandardOutputOrAFile) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"generate", idl_, "--raw", "--macro", "main_S", "--template", template_},
       "unit Bank;\rprocedure Deposit;\rprocedure ReadBalance;\r\r"},
      {{"generate", idl_, "--macro", "main_S", "--template", template_},
       "unit Bank;\r\nprocedure Deposit;\r\nprocedure ReadBalance;\r\n\r\n\r\n"},
      {{"generate", idl_, "--macro", "Proc|function", "--raw", "--template", template_},
       "{GenerateLoop Error, Interface=nil}"},
      {{"generate", idl_, "--macro", "none", "--template", template_}, "none\r\n"},
      {{"generate", idl_, "--macro", "", "--raw", "--template", template_}, ""},
      {{"update", idl_, "--template", template_}, "module Bank\r\n\r\n"},
      {{"update", idl_, "--raw", "--template", template_}, "module Bank\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    TRun run = Run(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");

    // --output writes the same bytes to a file, replacing an old one.
    std::vector<std::string> args = c.args;
    Write("result.pas", "old");
    args.insert(args.end(), {"--output", Path("result.pas")});
    run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(Path("result.pas")), c.out);
  }
}

TEST_F(GenerateCli, DefaultTemplatesLieBesideTheProgram) {
  const std::string bin = QUORVAN_BIN_DIR;
  TRun fromDefault = Run({"generate", idl_, "--raw", "--macro", "main_S"});
  TRun fromPath = Run({"generate", idl_, "--raw", "--macro", "main_S", "--template", bin + "/quorvan.txt"});
  EXPECT_EQ(fromDefault.status, 0) << fromDefault.err;
  EXPECT_EQ(fromDefault.out, fromPath.out);
  TRun updateDefault = Run({"update", idl_, "--raw"});
  TRun updatePath = Run({"update", idl_, "--raw", "--template", bin + "/idl.ini"});
  EXPECT_EQ(updateDefault.status, 0) << updateDefault.err;
  EXPECT_EQ(updateDefault.out, updatePath.out);
}

TEST_F(GenerateCli, BatchWritesBothProposedFilesAndNeverReplacesUnasked) {
  const std::string out = Path("out");
  const std::string server = (fs::path(out) / "Bank.pas").string();
  const std::string client = (fs::path(out) / "BankClient.pas").string();
  const std::string serverText = "unit Bank;\r\nprocedure Deposit;\r\nprocedure ReadBalance;\r\n\r\n\r\n";
  const std::string clientText = "unit BankClient;\r\ninterface\r\n\r\n";

  TRun run = Run({"generate", idl_, "--template", template_, "--dir", out});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, server + "\n" + client + "\n");
  EXPECT_EQ(ReadBytes(server), serverText);
  EXPECT_EQ(ReadBytes(client), clientText);

  // An existing client file stops the run before either file is written.
  fs::remove(server);
  std::ofstream(client, std::ios::binary) << "keep";
  run = Run({"generate", idl_, "--template", template_, "--dir", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: " + client + " exists; use --force to replace it\n");
  EXPECT_FALSE(fs::exists(server));
  EXPECT_EQ(ReadBytes(client), "keep");

  run = Run({"generate", idl_, "--template", template_, "--dir", out, "--force"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(server), serverText);
  EXPECT_EQ(ReadBytes(client), clientText);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

TEST_F(GenerateCli, FailuresExitWithTheMessageAndWriteNothing) {
  fs::create_directories(dir_ / "nosec");
  struct Case {
    const char* what;
    std::string templateText;
    std::string templateName;  // where the template is written
    std::string idl;
    std::string macro;
    std::string message;
  } cases[] = {
      {"broken macro", "$macro main_S\n$macro x\n$end\n", "t2.txt", kIdl, "main_S",
       "Macro def without $END clause ! Line#1"},
      {"no end line", "$macro main_S\nx\n", "t2.txt", kIdl, "main_S", "List index out of bounds (2)"},
      {"unknown loop", "$macro main_S\n$loop Classes\n$end\n", "t2.txt", kIdl, "main_S",
       "Unknown loop variable 'Classes'!"},
      {"conversion", "$macro main_S\n{SubStr|abc|one|2}\n$end\n", "t2.txt", kIdl, "main_S",
       "'one' is not a valid integer value"},
      {"self recursion", "$macro main_S\n{main_S}\n$end\n", "t2.txt", kIdl, "main_S",
       "Macro nesting too deep in 'main_S'"},
      {"missing security list", "$macro main_S\n$end\n", "nosec/t.txt", kIdl, "main_S",
       "Cannot open file " + Path("nosec/") + "security.txt"},
      {"no module", "$macro main_S\n$end\n", "t2.txt", "// nothing declared\n", "main_S",
       "No module declaration in " + Path("input.idl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string templateName = Write(c.templateName, c.templateText);
    std::string idl = Write("input.idl", c.idl);
    for (bool batch : {false, true}) {
      std::vector<std::string> args = {"generate", idl, "--template", templateName};
      if (batch) {
        args.insert(args.end(), {"--dir", Path("out")});
      } else {
        args.insert(args.end(), {"--macro", c.macro, "--output", Path("out/result.pas")});
      }
      TRun run = Run(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "quorvanc: " + c.message + "\n");
      EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    }
  }
  TRun run = Run({"generate", idl_, "--template", Path("none.txt"), "--macro", "main_S"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: Cannot open file " + Path("none.txt") + "\n");
  run = Run({"update", Path("none.idl"), "--template", template_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
}

TEST_F(GenerateCli, ProposedNamesThatCannotBeWrittenSafelyAreRefused) {
  struct Case {
    std::string templateText, message;
  } cases[] = {
      {"$macro main_S\nunit Same;\n$end\n$macro main_C\nunit Same; client\n$end\n",
       "main_S and main_C both propose the file " + (fs::path(Path("out")) / "Same.pas").string()},
      {"$macro main_S\nunit ../escape;\n$end\n$macro main_C\nunit C;\n$end\n",
       "The file name '../escape.pas' proposed for main_S is not a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TRun run = Run({"generate", idl_, "--template", Write("t3.txt", c.templateText), "--dir", Path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvanc: " + c.message + "\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
}

TEST_F(GenerateCli, OptionsThatOnlyBelongToOneFormAreRejected) {
  for (std::vector<std::string> args : {
           std::vector<std::string>{"generate", idl_, "--raw"},
           std::vector<std::string>{"generate", idl_, "--output", Path("x")},
           std::vector<std::string>{"generate", idl_, "--macro", "m", "--dir", Path("out")},
           std::vector<std::string>{"generate", idl_, "--macro", "m", "--force"},
       }) {
    SCOPED_TRACE(args[2]);
    TRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(Path("x")));
  }
}

}  // namespace

namespace {

// The text between the region's two marker lines replaced by body.
std::string WithRegion(std::string text, const std::string& key, const std::string& body) {
  const std::string begin = "// <quorvan:" + key + ">\r\n";
  const size_t from = text.find(begin);
  const size_t to = text.find("// </quorvan:" + key + ">");
  if (from == std::string::npos || to == std::string::npos) return text + "[no region " + key + "]";
  const size_t lineStart = text.rfind('\n', to) + 1;  // keep the end marker's indent
  return text.replace(from + begin.size(), lineStart - from - begin.size(), body);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const char kAccountV1[] =
    "module Bank {\r\n"
    "  interface IAccount {\r\n"
    "    long Withdraw(in long Amount);\r\n"
    "    void Deposit(in long Amount);\r\n"
    "    long Old();\r\n"
    "  };\r\n"
    "  interface INotes { void Note(in string Text); };\r\n"
    "};\r\n";

// Withdraw gains a parameter, Deposit becomes Put, Old and INotes go, Fresh comes.
const char kAccountV2[] =
    "module Bank {\r\n"
    "  interface IAccount {\r\n"
    "    long Fresh();\r\n"
    "    long Withdraw(in long Amount, in string Memo);\r\n"
    "    void Put(in long Amount);\r\n"
    "  };\r\n"
    "};\r\n";

}  // namespace

// The shipped templates: the developer's regions survive regeneration, and
// those whose operation went are kept after "end." and reported.
TEST_F(GenerateCli, RegenerationKeepsEveryBodyOrReportsIt) {
  const std::string idl = Write("account.idl", kAccountV1);
  const std::string out = Path("out");
  const std::string server = (fs::path(out) / "BankServer.pas").string();
  TRun run = Run({"generate", idl, "--dir", out});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::pair<std::string, std::string> edits[] = {
      {"uses", "  , SysUtils // mine: uses\r\n"},
      {"implementation", "var Calls: Integer; // mine: unit code\r\n"},
      {"IAccount", "  private\r\n    FBalance: Integer; // mine: fields\r\n"},
      {"IAccount.Withdraw", "begin\r\n  Result := Amount; // mine: Withdraw\r\nend;\r\n"},
      {"IAccount.Deposit", "begin\r\n  Inc(FBalance, Amount); // mine: Deposit\r\nend;\r\n"},
      {"IAccount.Old", "begin\r\n  Result := 1; // mine: Old\r\nend;\r\n"},
      {"INotes.Note", "begin\r\n  Inc(Calls); // mine: Note\r\nend;\r\n"},
  };
  std::string text = ReadBytes(server);
  for (const auto& [key, body] : edits) text = WithRegion(text, key, body);
  std::ofstream(server, std::ios::binary) << text;

  Write("account.idl", kAccountV2);
  run = Run({"generate", idl, "--dir", out, "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string merged = ReadBytes(server);
  for (const auto& [key, body] : edits) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Count(merged, body), 1u);
  }
  // Still in place: the regions the new text has.
  const size_t end = merged.find("\r\nend.\r\n");
  ASSERT_NE(end, std::string::npos);
  for (const char* kept : {"mine: uses", "mine: unit code", "mine: fields", "mine: Withdraw"})
    EXPECT_LT(merged.find(kept), end) << kept;
  // After the end, and named on stderr: the ones whose operation went.
  for (const char* gone : {"mine: Deposit", "mine: Old", "mine: Note"})
    EXPECT_GT(merged.find(gone), end) << gone;
  EXPECT_EQ(run.err,
            "quorvanc: " + server + ": the region IAccount.Deposit has no place in the new text; it is kept after the unit's end\n"
            "quorvanc: " + server + ": the region IAccount.Old has no place in the new text; it is kept after the unit's end\n"
            "quorvanc: " + server + ": the region INotes.Note has no place in the new text; it is kept after the unit's end\n");
  // The new operations have their default bodies.
  EXPECT_NE(merged.find("function TAccount.DoFresh: Integer;\r\n// <quorvan:IAccount.Fresh>\r\nbegin\r\n"
                        "  Result := Default(Integer);\r\nend;\r\n"),
            std::string::npos);
  EXPECT_NE(merged.find("// <quorvan:IAccount.Put>\r\nbegin\r\nend;\r\n"), std::string::npos);

  // Regenerating again changes nothing and reports the same regions.
  TRun again = Run({"generate", idl, "--dir", out, "--force"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadBytes(server), merged);
  EXPECT_EQ(again.err, run.err);

  // A broken region stops the run and leaves the file whole.
  std::ofstream(server, std::ios::binary) << "// <quorvan:IAccount.Put>\r\nbegin\r\n";
  run = Run({"generate", idl, "--dir", out, "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: " + server + ", line 1: region IAccount.Put has no end\n");
  EXPECT_EQ(ReadBytes(server), "// <quorvan:IAccount.Put>\r\nbegin\r\n");
}
