// quorvanc tree / dump / --version, run as a program: exit status, stdout
// bytes and the one stderr line.

#include "cli_run.h"

#include <algorithm>

namespace {

using namespace quorvan::clitest;

using ReadCli = TCliTest;

// Both constants are fs::path, not strings, so that the tests can join names to them with "/".
const fs::path kExamples = QUORVAN_EXAMPLES_DIR;
const fs::path kGolden = fs::path(QUORVAN_TEST_DATA_DIR) / "reader" / "examples";

// Each example runs through both commands, and the whole stdout must equal a stored file byte for
// byte, so a change to the output format needs new golden files as well.
TEST_F(ReadCli, TreeAndDumpOfTheExamples) {
  for (const char* example : {"bank", "inventory"}) {
    SCOPED_TRACE(example);
    // The joined path has no extension yet, so replace_extension adds one: "bank" becomes
    // "bank.idl".
    const std::string input = (kExamples / example).replace_extension(".idl").string();
    for (const char* command : {"tree", "dump"}) {
      SCOPED_TRACE(command);
      // command is a const char*; wrapping the literal in std::string makes == compare the text
      // and not two pointers. Only dump gets --classic-keys, the key style its golden files are
      // compared in.
      const TRun run = command == std::string("dump") ? Run({command, "--classic-keys", input}) : Run({command, input});
      EXPECT_EQ(run.status, 0);
      // inventory.idl names a constant MAIN that it never declares
      EXPECT_EQ(run.err, example == std::string("bank") ? "" : input + ":28:34: warning: unknown constant MAIN\n");
      // The golden name is the example plus a suffix per command: bank.tree for tree,
      // bank.dump.json for dump.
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
  // tree writes the name bytes as they stand in the file: the single byte E4 comes out as E4. The
  // last expected line ends in "set " with a blank, because the property has no setter to print
  // after it.
  const TRun tree = Run({"tree", input});
  EXPECT_EQ(tree.status, 0);
  EXPECT_EQ(tree.out,
            "0 M\xe4\n"
            "  1 I\xff : IUnknown ['{}']\n"
            "    2 get_\xc4 : long\n"
            "    3 \xc4 : long get get_\xc4 set \n");
  // dump writes the same names as UTF-8, each high byte read as the code point of that value: E4
  // becomes C3 A4 and C4 becomes C3 84.
  const TRun dump = Run({"dump", input});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("\"Name\": \"M\xc3\xa4\""), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\"Getter\": \"get_\xc3\x84\""), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.back(), '\n');
}

TEST_F(ReadCli, ErrorsExitWithOneLine) {
  const std::string nothing = Write("nothing.idl", "// no declaration at all\n");
  // This file does hold a module, but behind a forward declaration; the classic reader is expected
  // to report none all the same.
  const std::string classicNoModule = Write("nomodule.idl", "interface IFoo;\r\nmodule M { };\r\n");
  struct TCase {
    std::vector<std::string> args;
    std::string err;
  };
  // Only the path is made here, never the file; the second loop needs a name that does not exist.
  const std::string missing = (dir_ / "missing.idl").string();
  const std::vector<TCase> cases = {
      {{"tree", nothing}, "quorvanc: No module declaration in " + nothing + "\n"},
      {{"dump", nothing}, "quorvanc: No module declaration in " + nothing + "\n"},
      {{"dump", "--reader", "classic", classicNoModule}, "quorvanc: No module declaration in " + classicNoModule + "\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // Files that cannot be read: one line naming the file.
  for (const std::string& path : {missing, dir_.string()}) {
    for (const char* command : {"tree", "dump"}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      const TRun run = Run({command, path});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      // rfind with position 0 can match only at the start, so this is a prefix test. Together with
      // the path and the count of line ends it fixes the shape of the message, while the system's
      // wording of the reason stays open.
      EXPECT_EQ(run.err.rfind("quorvanc: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

// Input files: the role, the file and the system's reason; a FIFO or a
// device is refused at once (reading one would wait for a writer or never
// end), and so is a file above the size limit.
TEST_F(ReadCli, InputFilesMustBeRegularAndWithinTheSizeLimit) {
  const std::string missing = (dir_ / "missing.idl").string();
  const std::string fifo = Path("fifo.idl");
  // An ASSERT, since the row for the FIFO means nothing if the FIFO was not made: the message
  // would then be that of a missing file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // "module M {};" is 12 bytes and the blanks add 89, so the file has 101 bytes, just one above
  // the limit of 100 used below.
  const std::string big = Write("big.idl", "module M {};" + std::string(89, ' '));
  struct TCase {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The last two rows read the same file: refused at 100 bytes, accepted at 1KB. They also place
  // the option once before the command and once after the file, and both places must work.
  const std::vector<TCase> cases = {
      {{"tree", missing}, 1, "quorvanc: cannot read IDL file " + missing + ": No such file or directory\n"},
      {{"tree", dir_.string()}, 1, "quorvanc: cannot read IDL file " + dir_.string() + ": Is a directory\n"},
      {{"tree", fifo}, 1, "quorvanc: cannot read IDL file " + fifo + ": not a regular file\n"},
      {{"dump", "/dev/zero"}, 1, "quorvanc: cannot read IDL file /dev/zero: not a regular file\n"},
      {{"--max-input-size", "100", "tree", big}, 1, "quorvanc: File too large: " + big + " (101 bytes, limit 100)\n"},
      {{"tree", big, "--max-input-size", "1KB"}, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const TRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    // The accepted row prints a tree, which is not compared here; only a refused file must leave
    // stdout empty.
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
  }
}

// Diagnostics go to stderr as compilers print them; warnings leave status 0
// unless --warnings-as-errors; errors give status 1 after the output.
TEST_F(ReadCli, DiagnosticsAndExitStatus) {
  // The expected positions count from 1: after two blanks, "interface I : " fills columns 3 to 16,
  // so IMissing starts at 17. In the broken file the ';' that stands where a value should be is at
  // column 18.
  const std::string warned = Write("warned.idl", "module M {\n  interface I : IMissing { void f(); };\n};\n");
  const std::string broken = Write("broken.idl", "module M {\n  const long A = ;\n  const long B = 2;\n};\n");
  const std::string warning = warned + ":2:17: warning: undeclared interface 'IMissing'\n";

  TRun run = Run({"tree", warned});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, warning);
  EXPECT_EQ(run.out, "0 M\n  1 I : IMissing ['{}']\n    2 f : void\n");

  // The warning itself keeps its text and stays a warning; the option adds a summary line after it
  // and turns the status into 1.
  run = Run({"tree", "--warnings-as-errors", warned});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, warning + "quorvanc: " + warned + ": 1 warning (--warnings-as-errors)\n");

  run = Run({"dump", "--classic-keys", broken});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, broken + ":2:18: error: expected a value, found ';'\nquorvanc: " + broken + ": 1 error\n");
  EXPECT_NE(run.out.find("\"Name\": \"B\""), std::string::npos) << "the rest is still read: " << run.out;

  // generate writes nothing when the read fails
  run = Run({"generate", broken, "--dir", dir_.string()});
  EXPECT_EQ(run.status, 1);
  // The name comes from module M, which the failed read still delivers, so the missing file shows
  // that the status stopped the writing and not the lack of a model.
  EXPECT_FALSE(fs::exists(dir_ / "MServer.pas"));
}

// -I folders, the including file's own folder first; included declarations
// resolve but stay out of the model, which lists the file.
TEST_F(ReadCli, IncludeDirectories) {
  // The folder comes first, so that the file written next has a place to go.
  fs::create_directories(dir_ / "inc");
  Write("inc/base.idl", "module Base { interface IBase { void Ping(); }; typedef long TId; };\n");
  // main.idl lies in dir_ and base.idl one level below in inc, so the search in the including
  // file's own folder fails and only -I can find it.
  const std::string main = Write("main.idl", "#include <base.idl>\nmodule App {\n  interface IApp : Base::IBase { Base::TId Id(); };\n};\n");

  TRun run = Run({"tree", main});
  EXPECT_EQ(run.status, 1);
  // Just the start of stderr is compared, since names from Base may bring further diagnostics once
  // the include is lost. Column 2 is the word after the '#'.
  EXPECT_EQ(run.err.rfind(main + ":1:2: error: cannot find include file \"base.idl\"\n", 0), 0u) << run.err;
  run = Run({"tree", "-I", (dir_ / "inc").string(), main});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Module Base has no line of its own, and the names taken from it appear without their scope:
  // Base::IBase as IBase, Base::TId as TId.
  EXPECT_EQ(run.out, "0 App\n  1 IApp : IBase ['{}']\n    2 Id : TId\n");
  run = Run({"dump", "-I", (dir_ / "inc").string(), main});
  EXPECT_NE(run.out.find("\"IncludedAs\": \"base.idl\""), std::string::npos) << run.out;
}

// -D defines a macro before the file is read, as an IDL compiler's own
// (__OMNIIDL__) is defined; NAME alone is 1, NAME= is empty.
TEST_F(ReadCli, DefinesBeforeReading) {
  // Each macro leaves its own trace: EXTRA decides about IExtra by being defined at all, SIZE
  // decides about IBig by its value and also shows up in the constant.
  const std::string input = Write("defines.idl",
                                  "module M {\n"
                                  "#ifdef EXTRA\n"
                                  "  interface IExtra { void Ping(); };\n"
                                  "#endif\n"
                                  "#if SIZE > 2\n"
                                  "  interface IBig { void Grow(); };\n"
                                  "#endif\n"
                                  "  const long Size = SIZE + 0;\n"
                                  "};\n");
  struct TCase {
    std::vector<std::string> defines;
    int status;
    std::string tree;  // stdout, or the start of stderr when the status is not 0
  };
  // The constant's value is kept as text after the macro is replaced and is not computed: SIZE=3
  // gives "3 + 0". An empty EXTRA= still satisfies #ifdef, and SIZE alone gives "1 + 0", too small
  // for IBig.
  const TCase cases[] = {
      {{"-D", "SIZE=1"}, 0, "0 M\n  7 Size : long : 1 + 0\n"},
      {{"-D", "EXTRA", "-D", "SIZE=3"},
       0,
       "0 M\n  1 IBig : IUnknown ['{}']\n    2 Grow : void\n  1 IExtra : IUnknown ['{}']\n    2 Ping : void\n"
       "  7 Size : long : 3 + 0\n"},
      {{"--define", "EXTRA=", "-D", "SIZE"}, 0, "0 M\n  1 IExtra : IUnknown ['{}']\n    2 Ping : void\n  7 Size : long : 1 + 0\n"},
      {{"-D", "=1"}, 1, "quorvanc: -D =1: the macro name is no identifier"},
      {{"-D", "2X"}, 1, "quorvanc: -D 2X: the macro name is no identifier"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.defines.back());
    std::vector<std::string> args = {"tree"};
    args.insert(args.end(), c.defines.begin(), c.defines.end());
    args.push_back(input);
    const TRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, c.tree);
    } else {
      // Here c.tree holds the start of the error message; what follows it on stderr is left open.
      EXPECT_EQ(run.err.rfind(c.tree, 0), 0u) << run.err;
    }
  }
}

// An LF-only file reads the same with both readers.
TEST_F(ReadCli, ClassicReaderOnLfFiles) {
  const std::string input = Write("lf.idl", "// lf only\nmodule M {\n  interface I { long get_X(); };\n};\n");
  const TRun classic = Run({"tree", "--reader", "classic", input});
  const TRun full = Run({"tree", input});
  EXPECT_EQ(classic.status, 0);
  EXPECT_EQ(classic.out, "0 M\n  1 I : IUnknown ['{}']\n    2 get_X : long\n    3 X : long get get_X set \n");
  // The classic output was compared with fixed text above, so equality here ties the full reader
  // to that same text, including the property X made from get_X.
  EXPECT_EQ(full.out, classic.out);
  // An unknown reader name is a usage error with status 2, unlike a failed read, which gives 1.
  const TRun bad = Run({"tree", "--reader", "other", input});
  EXPECT_EQ(bad.status, 2);
}

TEST_F(ReadCli, DashReadsStandardInput) {
  const std::string input = (kExamples / "bank.idl").string();
  const TRun fromFile = Run({"tree", input});
  // The third argument of Run names the file that feeds standard input; the second, empty here, is
  // the target of stdout, as the /dev/full test uses it.
  const TRun fromStdin = Run({"tree", "-"}, "", input);
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, fromFile.out);
  // /dev/null ends at once, so the text is empty: the same error as for a file without a module,
  // with "standard input" in place of the path.
  const TRun none = Run({"dump", "-"}, "", "/dev/null");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quorvanc: No module declaration in standard input\n");
}

TEST_F(ReadCli, UsageErrorsExitWithStatus2) {
  const std::string input = (kExamples / "bank.idl").string();
  const std::vector<std::vector<std::string>> cases = {
      {"tree"}, {"dump"}, {"tree", input, input}, {"frobnicate", input}, {}, {"--max-input-size", "x", "tree", input}};
  for (const auto& args : cases) {
    // The whole list is printed because one case has no arguments, so there is no args[0] to show.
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
  // This cuts out the first line with its line end. Without any line end, npos + 1 wraps to 0, the
  // piece is empty and the comparison fails as it should.
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "quorvanc: unknown command 'foo'\n");
  EXPECT_NE(run.err.find("usage: quorvanc"), std::string::npos) << run.err;
}

TEST_F(ReadCli, VersionAndHelp) {
  const TRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorvanc 1.2.0.0\n");
  EXPECT_EQ(version.err, "");
  // The first element spells out its type so that the braced list has one to deduce; the second is
  // converted to it. Help that was asked for goes to stdout with status 0, while the usage text
  // after an error goes to stderr with status 2.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"tree", "--help"}}) {
    SCOPED_TRACE(args.back());
    const TRun help = Run(args);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quorvanc"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
  }
}

// Every write to /dev/full fails with "no space left". Buffered output may meet that failure only
// when it is flushed, so a program that does not check the flush would exit with 0 here.
TEST_F(ReadCli, OutputThatCannotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string input = (kExamples / "bank.idl").string();
  // The four calls cover the short texts as well as the output of both reading commands; each must
  // end in the same single line.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"tree", input}, {"dump", input}}) {
    SCOPED_TRACE(args[0]);
    const TRun run = Run(args, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvanc: cannot write to standard output: No space left on device\n");
  }
}

}  // namespace
