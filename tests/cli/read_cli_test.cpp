// quorvanc tree / dump / --version, run as a program: exit status, stdout
// bytes and the one stderr line.

#include "cli_run.h"

namespace {

using namespace quorvan::clitest;

using ReadCli = TCliTest;

const fs::path kExamples = QUORVAN_EXAMPLES_DIR;
const fs::path kGolden = fs::path(QUORVAN_TEST_DATA_DIR) / "reader" / "examples";

TEST_F(ReadCli, TreeAndDumpOfTheExamples) {
  for (const char* example : {"bank", "inventory"}) {
    SCOPED_TRACE(example);
    const std::string input = (kExamples / example).replace_extension(".idl").string();
    for (const char* command : {"tree", "dump"}) {
      SCOPED_TRACE(command);
      const TRun run = Run({command, input});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      std::string golden(example);
      golden.append(command == std::string("tree") ? ".tree" : ".dump.json");
      EXPECT_EQ(run.out, ReadBytes(kGolden / golden));
    }
  }
}

TEST_F(ReadCli, BytesPassThroughUnchanged) {
  // An 8-bit name and a property without setter, whose caption ends in a blank.
  const std::string input =
      Write("latin.idl", "module M\xe4 {\r\ninterface I\xff { long get_\xc4(); };\r\n};\r\n");
  const TRun tree = Run({"tree", input});
  EXPECT_EQ(tree.status, 0);
  EXPECT_EQ(tree.out,
            "0 M\xe4\n"
            "  1 I\xff : IUnknown ['{}']\n"
            "    2 get_\xc4 : long\n"
            "    3 \xc4 : long get get_\xc4 set \n");
  const TRun dump = Run({"dump", input});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("\"Name\": \"M\xc3\xa4\""), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\"Getter\": \"get_\xc3\x84\""), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.back(), '\n');
}

TEST_F(ReadCli, ErrorsExitWithOneLine) {
  const std::string noModule = Write("nomodule.idl", "interface IFoo;\r\nmodule M { };\r\n");
  // Reading a FIFO or a device would wait for a writer or never end.
  const std::string fifo = Path("fifo.idl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Write("big.idl", "module M {};" + std::string(89, ' '));
  struct TCase {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<TCase> cases = {
      {{"tree", (dir_ / "missing.idl").string()},
       1,
       "quorvanc: cannot read IDL file " + (dir_ / "missing.idl").string() + ": No such file or directory\n"},
      {{"dump", (dir_ / "missing.idl").string()},
       1,
       "quorvanc: cannot read IDL file " + (dir_ / "missing.idl").string() + ": No such file or directory\n"},
      {{"tree", dir_.string()}, 1, "quorvanc: cannot read IDL file " + dir_.string() + ": Is a directory\n"},
      {{"tree", fifo}, 1, "quorvanc: cannot read IDL file " + fifo + ": not a regular file\n"},
      {{"tree", "/dev/zero"}, 1, "quorvanc: cannot read IDL file /dev/zero: not a regular file\n"},
      {{"--max-input-size", "100", "tree", big}, 1, "quorvanc: File too large: " + big + " (101 bytes, limit 100)\n"},
      {{"tree", big, "--max-input-size", "1KB"}, 0, ""},
      {{"tree", noModule}, 1, "quorvanc: No module declaration in " + noModule + "\n"},
      {{"dump", noModule}, 1, "quorvanc: No module declaration in " + noModule + "\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST_F(ReadCli, DashReadsStandardInput) {
  const std::string input = (kExamples / "bank.idl").string();
  const TRun fromFile = Run({"tree", input});
  const TRun fromStdin = Run({"tree", "-"}, "", input);
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, fromFile.out);
  const TRun none = Run({"dump", "-"}, "", "/dev/null");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quorvanc: No module declaration in standard input\n");
}

TEST_F(ReadCli, UsageErrorsExitWithStatus2) {
  const std::string input = (kExamples / "bank.idl").string();
  const std::vector<std::vector<std::string>> cases = {
      {"tree"}, {"dump"}, {"tree", input, input}, {"frobnicate", input}, {}, {"--max-input-size", "x", "tree", input}};
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const TRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: quorvanc"), std::string::npos) << run.err;
  }
}

TEST_F(ReadCli, AnUnknownCommandIsNamed) {
  const TRun run = Run({"foo", "x.idl"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "quorvanc: unknown command 'foo'\n");
  EXPECT_NE(run.err.find("usage: quorvanc"), std::string::npos) << run.err;
}

TEST_F(ReadCli, VersionAndHelp) {
  const TRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvanc 1.2.0.0\n");
  EXPECT_EQ(version.err, "");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"tree", "--help"}}) {
    SCOPED_TRACE(args.back());
    const TRun help = Run(args);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quorvanc"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
  }
}

TEST_F(ReadCli, OutputThatCannotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string input = (kExamples / "bank.idl").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"tree", input}, {"dump", input}}) {
    SCOPED_TRACE(args[0]);
    const TRun run = Run(args, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvanc: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
