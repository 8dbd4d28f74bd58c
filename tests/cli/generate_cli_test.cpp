// quorvanc generate / update, run as a program: exit status, stdout bytes,
// the error line, and the files written or left alone.

#include <sys/sysmacros.h>

#include <algorithm>
#include <thread>

#include "cli_run.h"

namespace {

using namespace quorvan::clitest;

// Drives the generate and update commands as a user would: tests write IDL and template text to a
// scratch directory, run the program and compare exit status, streams and files. A small IDL
// module and a worked template are shared through the GenerateCli fixture, so expected text and
// line numbers in several tests depend on them. GenerateBatchCli builds on it for runs over
// several IDL files and for depfiles, which are also given to Make and Ninja. The failure tests
// check that nothing new appears and that old files stay whole. The last test edits a generated
// unit, changes the IDL and follows the edited regions through regeneration.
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
    // The folder starts out empty; failure tests rely on this when they assert that it is still
    // empty after the run.
    fs::create_directories(dir_ / "out");
    idl_ = Write("bank.idl", kIdl);
    template_ = Write("t.txt", kWorkedExample);
    // The security list is looked for in the template's own folder, so templates written straight
    // into dir_ depend on this file.
    Write("security.txt", "");
  }

  std::string idl_, template_;
};

TEST_F(GenerateCli, OneMacroToStandardOutputOrAFile) {
  // Raw text ends its lines with a lone CR. Without --raw each CR becomes CRLF and one more CRLF
  // closes the output: "module Bank\r" turns into "module Bank\r\n\r\n". Two odd requests still
  // succeed with status 0: Proc called directly has no interface to loop over and gives the error
  // text as its output, and the unknown macro name none gives the name itself.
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
    // The shortest rows have four arguments, so indexes 2 and 3 exist in every row; a new row must
    // keep to that.
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    TRun run = Run(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");

    // --output writes the same bytes to a file, replacing an old one.
    std::vector<std::string> args = c.args;
    // The old content is put back for each row, so a run that wrote nothing would be noticed, even
    // in the row whose expected output is empty.
    Write("result.pas", "old");
    args.insert(args.end(), {"--output", Path("result.pas")});
    run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(Path("result.pas")), c.out);
  }
}

TEST_F(GenerateCli, DefaultTemplatesLieBesideTheProgram) {
  // generate falls back to quorvan.txt and update to idl.ini in the program's directory. The
  // expected text comes from a second run that names the file, so editing those templates does not
  // call for a change here.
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

  // The file names are taken from the expanded text: "unit Bank;" proposes Bank.pas and "unit
  // BankClient;" proposes BankClient.pas. On success the paths are printed one per line, server
  // unit first.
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
  // This folder gets no security.txt, so the template written into it finds no list at its side.
  fs::create_directories(dir_ / "nosec");
  struct Case {
    const char* what;
    std::string templateText;
    std::string templateName;  // where the template is written
    std::string idl;
    std::string macro;
    std::string message;
    std::string place;  // "LINE:COL" in the template: printed as compilers print errors
  } cases[] = {
      {"broken macro", "$macro main_S\n$macro x\n$end\n", "t2.txt", kIdl, "main_S",
       "Macro def without $END clause ! Line#1", "2:1"},
      {"no end line", "$macro main_S\nx\n", "t2.txt", kIdl, "main_S", "List index out of bounds (2)", "1:1"},
      {"unknown loop", "$macro main_S\nx\n$loop Classes\n$end\n", "t2.txt", kIdl, "main_S",
       "Unknown loop variable 'Classes'!", "3:1"},
      {"conversion", "$macro main_S\nab {SubStr|abc|one|2}\n$end\n", "t2.txt", kIdl, "main_S",
       "'one' is not a valid integer value", "2:4"},
      {"self recursion", "$macro main_S\n{main_S}\n$end\n", "t2.txt", kIdl, "main_S",
       "Macro nesting too deep in 'main_S'", "2:1"},
      {"missing security list", "$macro main_S\n$end\n", "nosec/t.txt", kIdl, "main_S",
       "Cannot open file " + Path("nosec/") + "security.txt", ""},
      {"no module", "$macro main_S\n$end\n", "t2.txt", "// nothing declared\n", "main_S",
       "No module declaration in " + Path("input.idl"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string templateName = Write(c.templateName, c.templateText);
    std::string idl = Write("input.idl", c.idl);
    // The two forms choose their targets differently: --macro writes one named file, --dir the
    // files the units propose. The named result also lies in out, so one check for an empty folder
    // covers both.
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
      // A failure with a place is printed as FILE:LINE:COL: error:, one without a place gets the
      // program's name in front instead.
      EXPECT_EQ(run.err, c.place.empty() ? "quorvanc: " + c.message + "\n"
                                         : templateName + ":" + c.place + ": error: " + c.message + "\n");
      EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    }
  }
  TRun run = Run({"generate", idl_, "--template", Path("none.txt"), "--macro", "main_S"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: cannot read template " + Path("none.txt") + ": No such file or directory\n");
  // The template is readable here, so the failure can only come from the IDL file.
  run = Run({"update", Path("none.idl"), "--template", template_});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
}

TEST_F(GenerateCli, ProposedNamesThatCannotBeWrittenSafelyAreRefused) {
  // The literal "A\x01" "B" is split on purpose: a hex escape runs on through every hex digit that
  // follows, so unsplit the B would become part of the number. "\x7f;" needs no split, as a
  // semicolon is no hex digit.
  struct Case {
    std::string templateText, message;
  } cases[] = {
      {"$macro main_S\nunit Same;\n$end\n$macro main_C\nunit Same; client\n$end\n",
       "main_S and main_C both propose the file " + (fs::path(Path("out")) / "Same.pas").string()},
      {"$macro main_S\nunit ../escape;\n$end\n$macro main_C\nunit C;\n$end\n",
       "The file name '../escape.pas' proposed for main_S is not a plain file name"},
      // Control characters would make the list of written files ambiguous.
      {"$macro main_S\nunit S;\n$end\n$macro main_C\nunit A\x01" "B;\n$end\n",
       "The file name 'A\x01" "B.pas' proposed for main_C is not a plain file name"},
      {"$macro main_S\nunit A\tB;\n$end\n$macro main_C\nunit C;\n$end\n",
       "The file name 'A\tB.pas' proposed for main_S is not a plain file name"},
      {"$macro main_S\nunit A\x7f;\n$end\n$macro main_C\nunit C;\n$end\n",
       "The file name 'A\x7f.pas' proposed for main_S is not a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The template goes into dir_ itself, beside security.txt, so the run gets past the list and
    // reaches the check of the names.
    TRun run = Run({"generate", idl_, "--template", Write("t3.txt", c.templateText), "--dir", Path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvanc: " + c.message + "\n");
    // In the row with the \x01 character main_S proposes a plain name and only main_C is refused.
    // The folder must be empty all the same, so both names have to be checked before the first
    // unit is written.
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  }
}

// Targets that are no regular file are written in place, as other compilers
// do: a device or a FIFO stays what it is, and /dev/stdout is the output.
TEST_F(GenerateCli, OutputToDevicesFifosAndStandardOutputIsWrittenInPlace) {
  const std::vector<std::string> args = {"generate", idl_, "--macro", "main_S", "--template", template_};
  const std::string text = Run(args).out;
  // With an empty text the comparisons below would pass without proving anything, so the test
  // stops here.
  ASSERT_FALSE(text.empty());
  auto withOutput = [&](const std::string& output) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--output", output});
    return all;
  };

  // Run redirects standard output to a file in dir_, so /dev/stdout leads to that file. The text
  // must arrive there, and the link itself must not be replaced by a file.
  TRun run = Run(withOutput("/dev/stdout"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, text);
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));

  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string fromFifo;
  // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
  // own while Run waits for the program.
  std::thread reader([&] { fromFifo = ReadBytes(fifo); });
  run = Run(withOutput(fifo));
  // The thread ends when the writer closes the FIFO; fromFifo may be read only after this join.
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fromFifo, text);
  EXPECT_TRUE(fs::is_fifo(fifo));

  if (geteuid() == 0) {  // a null device of our own, so that a fault never breaks the system's
    const std::string device = Path("null");
    // Making a device node takes root's rights, hence the condition around this part; device 1, 3
    // is the null device on Linux.
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    run = Run(withOutput(device));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_character_file(device));
  }

  // On Linux every write to /dev/full fails as if the disk were full, which gives a write error
  // without filling anything.
  run = Run(withOutput("/dev/full"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: cannot write output file /dev/full: No space left on device\n");

  run = Run(withOutput(Path("out")));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: cannot write output file " + Path("out") + ": Is a directory\n");
  EXPECT_TRUE(fs::is_directory(Path("out")));
}

TEST_F(GenerateCli, AReplacedFileKeepsItsModeAndOwner) {
  const std::string result = Write("result.pas", "old");
  // Under the common umask 022 a new file would get 0644, so 0640 tells a kept mode from a default
  // one.
  ASSERT_EQ(chmod(result.c_str(), 0640), 0);
  // Only root may give a file to another user, so the owner is checked just in that case. The ids
  // are plain numbers and need no account behind them.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(result.c_str(), 4321, 4322), 0);
  }
  TRun run = Run({"generate", idl_, "--macro", "main_S", "--template", template_, "--output", result});
  EXPECT_EQ(run.status, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(stat(result.c_str(), &info), 0);
  // st_mode also holds the file type; the mask leaves the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  // Without this check a run that never touched the file would pass all the tests above.
  EXPECT_NE(ReadBytes(result), "old");
}

// The pair is replaced together or not at all: a write failure of the
// second unit (here a file size limit, as on a full disk), or standard
// output failing, leaves both old files whole.
TEST_F(GenerateCli, BatchReplacesBothUnitsOrNeither) {
  const std::string server = Path("out/Bank.pas"), client = Path("out/BankClient.pas");
  // The client unit must exceed the limit set below while the server unit fits. ulimit -f counts
  // blocks of 512 or 1024 bytes depending on the shell, so 8 blocks are 4096 or 8192 bytes; 9000
  // characters are too many in both cases.
  const std::string bigClient = "$macro main_S\nunit Bank;\n$end\n$macro main_C\nunit BankClient;\n" +
                                std::string(9000, 'x') + "\n$end\n";
  const std::string big = Write("big.txt", bigClient);
  for (bool fullStdout : {false, true}) {
    SCOPED_TRACE(fullStdout ? "standard output on /dev/full" : "client unit too large");
    Write("out/Bank.pas", "old server");
    Write("out/BankClient.pas", "old client");
    // With standard output on /dev/full both units are small enough to be written, and what fails
    // is printing the list of paths. The old files must survive that as well.
    std::vector<std::string> args = {"generate", idl_, "--template", fullStdout ? template_ : big,
                                     "--dir", Path("out"), "--force"};
    // Going over the limit normally kills a process with SIGXFSZ. An ignored signal stays ignored
    // in the programs the shell starts, so the write fails with "File too large" instead and
    // quorvanc can report it and clean up.
    shellPrefix_ = fullStdout ? "" : "trap '' XFSZ; ulimit -f 8; ";
    TRun run = Run(args, fullStdout ? "/dev/full" : "");
    shellPrefix_.clear();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, fullStdout ? "quorvanc: cannot write to standard output: No space left on device\n"
                                  : "quorvanc: cannot write client unit " + client + ": File too large\n");
    EXPECT_EQ(ReadBytes(server), "old server");
    EXPECT_EQ(ReadBytes(client), "old client");
    // More than two entries would mean that a temporary file stayed behind after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), fs::directory_iterator()), 2);
  }
}

TEST_F(GenerateCli, OptionsThatOnlyBelongToOneFormAreRejected) {
  // --raw and --output go with --macro, while --dir and --force go with the batch form, so each
  // row mixes the two. Status 2 stands for wrong usage, as against 1 for a run that fails.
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

// --trace: where each output line came from, for people and as JSON.
TEST_F(GenerateCli, TraceNamesTheTemplateLineOfEveryOutputLine) {
  const std::string out = Path("out");
  const std::string server = (fs::path(out) / "Bank.pas").string();
  const std::string client = (fs::path(out) / "BankClient.pas").string();
  TRun run = Run({"generate", idl_, "--template", template_, "--dir", out, "--trace",
                  Path("trace.txt"), "--trace-format", "lines"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Template lines are numbered through the whole file, not from the macro's header. The chain
  // behind them names the calls that led to the text, with the loop item in brackets. Output lines
  // that consist of a line end alone, such as 4 and 5 of the server unit, have no place.
  EXPECT_EQ(ReadBytes(Path("trace.txt")),
            server + ":1: " + template_ + ":2  main_S\n" +
            // Proc's $find/$replace changes lengths: its result is traced to its header.
            server + ":2: " + template_ + ":10  main_S > Procs[IBank] > Proc\n" +
            server + ":3: " + template_ + ":10  main_S > Procs[IBank] > Proc\n" +
            server + ":4: \n" + server + ":5: \n" +
            client + ":1: " + template_ + ":17  main_C\n" +
            client + ":2: " + template_ + ":18  main_C\n" + client + ":3: \n");

  run = Run({"generate", idl_, "--template", template_, "--macro", "main_C", "--trace",
             Path("trace.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("trace.json")),
            "{\"version\":1,\"units\":[{\"macro\":\"main_C\",\"output\":\"-\",\"template\":\"" +
                template_ +
                "\",\"frames\":[{\"name\":\"main_C\",\"item\":\"\",\"parent\":-1}],"
                "\"entries\":[[0,5,17,1,0],[5,9,17,6,0],[9,17,17,18,0],[17,27,18,1,0]],"
                "\"lines\":[[1,17,1,0],[2,18,1,0],[3,0,0,-1]]}]}\n");
}

}  // namespace

// Adds modules with names of the test's choice to the inherited template and folders, so that one
// run can cover several IDL files without clashing units: module Alpha gives Alpha.pas and
// AlphaClient.pas.
class GenerateBatchCli : public GenerateCli {
 protected:
  // An IDL file of the module with one interface.
  std::string Module(const std::string& fileName, const std::string& module) {
    return Write(fileName, "module " + module + " {\n  interface I" + module + " {\n    void Run();\n  };\n};\n");
  }
  // A directory iterator promises no order, so the names are sorted before they are compared with
  // a fixed list.
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(GenerateBatchCli, SeveralFilesAreGeneratedInOneCallOrNotAtAll) {
  const std::string out = Path("out");
  const std::string a = Module("a.idl", "Alpha"), b = Module("b.idl", "Beta");
  TRun run = Run({"generate", a, b, "--template", template_, "--dir", out});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> written = {"Alpha.pas", "AlphaClient.pas", "Beta.pas", "BetaClient.pas"};
  std::string listed;
  // The list printed follows the order of the IDL arguments, with the server unit before the
  // client unit of each file.
  for (const char* name : {"Alpha.pas", "AlphaClient.pas", "Beta.pas", "BetaClient.pas"})
    listed += (fs::path(out) / name).string() + "\n";
  EXPECT_EQ(run.out, listed);
  EXPECT_EQ(OutFiles(), written);
  EXPECT_EQ(ReadBytes(Path("out/BetaClient.pas")), "unit BetaClient;\r\ninterface\r\n\r\n");

  // --dry-run names the same files and writes none.
  fs::remove_all(out);
  // Units left from the first run would hide whether the dry run had written anything.
  fs::create_directories(out);
  run = Run({"generate", a, b, "--template", template_, "--dir", out, "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, listed);
  EXPECT_TRUE(fs::is_empty(out));

  // In every row the file that causes the failure comes last, behind at least one good file. The
  // empty folder afterwards shows that no unit is written until all files have passed.
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string message;
  } failures[] = {
      {"the last file has no module", {a, b, Write("c.idl", "// nothing declared\n")},
       "No module declaration in " + Path("c.idl")},
      {"two files propose one name", {a, b, Module("a2.idl", "Alpha")},
       "main_S of " + a + " and main_S of " + Path("a2.idl") + " both propose the file " +
           (fs::path(out) / "Alpha.pas").string()},
      {"a file cannot be read", {a, Path("none.idl")}, ""},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"generate"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    // The depfile is aimed into out too, so the check for an empty folder also covers a depfile
    // written by a failed run.
    args.insert(args.end(), {"--template", template_, "--dir", out, "--depfile", Path("out/deps.d")});
    run = Run(args);
    EXPECT_EQ(run.status, 1);
    // The classic reader's "File not found" does not name the file yet.
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, "quorvanc: " + c.message + "\n");
    }
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(out));
  }

  // One expansion reads one file: two are a usage error.
  run = Run({"generate", a, b, "--template", template_, "--macro", "main_S"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  run = Run({"update", a, b, "--template", template_});
  EXPECT_EQ(run.status, 2);
}

TEST_F(GenerateBatchCli, DepfileNamesTheFilesWrittenAndEveryFileRead) {
  // Names with blanks, "$" and "#" are escaped as Make and Ninja read them.
  fs::create_directories(dir_ / "my out");
  fs::create_directories(dir_ / "tpl $dir#1");
  const std::string templateFile = Write("tpl $dir#1/t.txt", kWorkedExample);
  Write("tpl $dir#1/security.txt", "");
  // An included file is read too.
  fs::create_directories(dir_ / "inc dir");
  Write("inc dir/types.idl", "typedef long TCount;\n");
  const std::string a = Write("a b.idl", "#include \"inc dir/types.idl\"\nmodule Alpha {\n  interface IAlpha {\n"
                                         "    void Run(in TCount n);\n  };\n};\n");
  // The scratch path comes from the system's temporary directory and may itself hold a blank or
  // "$", so it is escaped here: a blank becomes backslash and blank, "$" becomes "$$".
  const std::string esc = [&] {
    std::string path = dir_.string();
    std::string escaped;
    for (char c : path) escaped += c == ' ' ? std::string("\\ ") : c == '$' ? std::string("$$") : std::string(1, c);
    return escaped;
  }();
  const std::string depfile = Path("my out/gen.d");
  TRun run = Run({"generate", a, idl_, "--template", templateFile, "--dir", Path("my out"), "--depfile", depfile});
  ASSERT_EQ(run.status, 0) << run.err;
  // The order is part of the expected bytes: each IDL file is followed by what it includes, then
  // come the template and its security list.
  const std::string inputs[] = {esc + "/a\\ b.idl", esc + "/inc\\ dir/types.idl", esc + "/bank.idl", esc + "/tpl\\ $$dir\\#1/t.txt",
                                esc + "/tpl\\ $$dir\\#1/security.txt"};
  std::string expected = esc + "/my\\ out/Alpha.pas " + esc + "/my\\ out/AlphaClient.pas " + esc +
                         "/my\\ out/Bank.pas " + esc + "/my\\ out/BankClient.pas:";
  for (const std::string& input : inputs) expected += " \\\n  " + input;
  expected += "\n";
  // Each input is also a target without prerequisites or recipe. Make then treats an input that
  // has since been deleted as changed, instead of stopping because it knows no rule for it.
  for (const std::string& input : inputs) expected += "\n" + input + ":\n";
  EXPECT_EQ(ReadBytes(depfile), expected);

  // With --macro and --output: the one file written is the target.
  run = Run({"generate", a, "--template", templateFile, "--macro", "main_C", "--output", Path("one.pas"),
             "--depfile", Path("one.d")});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the part before the first colon, the target, is compared here.
  EXPECT_EQ(ReadBytes(Path("one.d")).substr(0, ReadBytes(Path("one.d")).find(':')), esc + "/one.pas");

  // A failed run leaves the old depfile, as it leaves the old units.
  Write("broken.txt", "$macro main_S\n");
  // --force is given so that the units already in the folder cannot be what stops the run; the
  // template without $end must be.
  run = Run({"generate", a, "--template", Path("broken.txt"), "--dir", Path("my out"), "--force",
             "--depfile", depfile});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadBytes(depfile), expected);

  // A path with a line break cannot be written to a depfile: nothing is written.
  fs::create_directories(dir_ / "line\nbreak");
  // The break is in the output folder's name, so it would end up in the names of the targets.
  run = Run({"generate", a, "--template", templateFile, "--dir", Path("line\nbreak"), "--depfile", Path("x.d")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("has a line break"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("x.d")));

  // --depfile needs a file to name: not with --macro to standard output, nor with --dry-run.
  for (std::vector<std::string> args : {
           std::vector<std::string>{"generate", a, "--macro", "main_S", "--depfile", Path("y.d")},
           std::vector<std::string>{"generate", a, "--dry-run", "--depfile", Path("y.d")}}) {
    run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(fs::exists(Path("y.d")));
  }
}

namespace {

// A path in a build.ninja: "$", blank and ":" after a "$".
std::string NinjaPath(const std::string& path) {
  // "my out" becomes "my$ out". The conditional operator binds more loosely than ||, so the three
  // comparisons together choose the branch.
  std::string escaped;
  for (char c : path) escaped += c == '$' || c == ' ' || c == ':' ? std::string("$") + c : std::string(1, c);
  return escaped;
}

// A larger number makes the file older. Setting the times outright spares the test from sleeping
// between writes and from depending on the file system's time resolution.
void SetAge(const std::string& path, int seconds) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

}  // namespace

// Make and Ninja themselves read the depfile: the units are up to date until
// the template in a folder named with a blank, "$" and "#" is newer.
TEST_F(GenerateBatchCli, MakeAndNinjaReadTheDepfileAsMeant) {
  fs::create_directories(dir_ / "my out");
  fs::create_directories(dir_ / "tpl $dir#1");
  const std::string templateFile = Write("tpl $dir#1/t.txt", kWorkedExample);
  const std::string securityList = Write("tpl $dir#1/security.txt", "");
  const std::string a = Module("a b.idl", "Alpha");
  TRun run = Run({"generate", a, "--template", templateFile, "--dir", Path("my out"), "--depfile", Path("gen.d")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string server = Path("my out/Alpha.pas"), client = Path("my out/AlphaClient.pas");

  // Make remakes an older target only when it has a recipe.
  Write("Makefile", "include gen.d\n%.pas:\n\ttouch '$@'\n");
  // Ninja normally calls an output out of date when its log has no command for it. It never builds
  // anything in this test, so there is no such log entry, and generator = 1 leaves the file times
  // to decide.
  Write("build.ninja", "rule gen\n  command = touch $out\n  depfile = gen.d\n  generator = 1\n"
                       "build " + NinjaPath(server) + " " + NinjaPath(client) + ": gen\n");
  auto upToDate = [&] {
    // make -q: 0 when the target is up to date, 1 when it is not, 2 on an error
    // (such as a misread prerequisite that does not exist).
    const std::string make = "make -q -C " + Quoted(dir_.string()) + " " + Quoted(server) + " >/dev/null 2>&1";
    const int makeStatus = WEXITSTATUS(std::system(make.c_str()));
    EXPECT_NE(makeStatus, 2) << "make could not read the depfile";
    // With -n Ninja only says what it would do and exits with 0 either way, so the answer has to
    // be read from its text. Neither tool runs the touch commands, so the ages set below stay as
    // they are.
    const std::string ninja = "ninja -n -C " + Quoted(dir_.string()) + " >" + Quoted(Path("ninja.log")) + " 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(ninja.c_str())), 0) << ReadBytes(Path("ninja.log"));
    const bool ninjaUpToDate = ReadBytes(Path("ninja.log")).find("no work to do") != std::string::npos;
    // Both tools must come to the same answer, or one of them reads a name in the depfile
    // differently.
    EXPECT_EQ(makeStatus == 0, ninjaUpToDate) << ReadBytes(Path("ninja.log"));
    return makeStatus == 0 && ninjaUpToDate;
  };
  // Inputs 20 seconds old and units 10 seconds old make the units newer, so nothing is to be done.
  // An input set to 5 seconds is newer than the units and makes them out of date.
  for (const std::string& input : {a, templateFile, securityList}) SetAge(input, 20);
  for (const std::string& output : {server, client}) SetAge(output, 10);
  EXPECT_TRUE(upToDate());
  SetAge(templateFile, 5);
  EXPECT_FALSE(upToDate());
  // The template is made old again first, so that the next answer rests on the security list
  // alone.
  SetAge(templateFile, 20);
  SetAge(securityList, 5);
  EXPECT_FALSE(upToDate());
}

namespace {

// The text between the region's two marker lines replaced by body.
std::string WithRegion(std::string text, const std::string& key, const std::string& body) {
  // Both marker lines stay and only what lies between them is exchanged. If a marker is missing,
  // the text comes back with a note at its end and without the body, so the count of that body
  // fails later in the test.
  const std::string begin = "// <quorvan:" + key + ">\r\n";
  const size_t from = text.find(begin);
  const size_t to = text.find("// </quorvan:" + key + ">");
  if (from == std::string::npos || to == std::string::npos) return text + "[no region " + key + "]";
  // The search runs back from the end marker to the line break before it. In an empty region that
  // is the break that ends the begin marker, so the length replaced is 0 and body is simply
  // inserted.
  const size_t lineStart = text.rfind('\n', to) + 1;  // keep the end marker's indent
  return text.replace(from + begin.size(), lineStart - from - begin.size(), body);
}

// The search goes on one character after each match, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// INotes stands beside IAccount so that the second version can drop a whole interface as well as
// single operations.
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
  const std::string idl = Write("bank.idl", kAccountV1);
  const std::string out = Path("out");
  const std::string server = (fs::path(out) / "BankServer.pas").string();
  // Without --template the program's own quorvan.txt is used. It names the server unit BankServer,
  // not Bank as the worked template does.
  TRun run = Run({"generate", idl, "--dir", out});
  ASSERT_EQ(run.status, 0) << run.err;

  // Keys come in three kinds: uses and implementation belong to the unit, IAccount to an
  // interface, IAccount.Withdraw to one operation. Each body has a "mine:" mark of its own, by
  // which it is found again below.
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

  Write("bank.idl", kAccountV2);
  run = Run({"generate", idl, "--dir", out, "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string merged = ReadBytes(server);
  for (const auto& [key, body] : edits) {
    SCOPED_TRACE(key);
    // Exactly one: zero would mean lost work, two that a body was both put in place and kept after
    // the end.
    EXPECT_EQ(Count(merged, body), 1u);
  }
  // Still in place: the regions the new text has.
  const size_t end = merged.find("\r\nend.\r\n");
  // npos is the largest size_t, so without this stop every EXPECT_LT below would hold. A missing
  // text would pass the EXPECT_GT checks for the same reason, which the counts above rule out.
  ASSERT_NE(end, std::string::npos);
  for (const char* kept : {"mine: uses", "mine: unit code", "mine: fields", "mine: Withdraw"})
    EXPECT_LT(merged.find(kept), end) << kept;
  // After the end, and named on stderr: the ones whose operation went.
  for (const char* gone : {"mine: Deposit", "mine: Old", "mine: Note"})
    EXPECT_GT(merged.find(gone), end) << gone;
  // Withdraw is not reported although its parameters changed: a region belongs to the names of
  // interface and operation, not to the signature. Deposit became Put, a different name, so its
  // body is not carried over to Put.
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
  // Even --force does not replace this file: where a region ends is unknown, so its body could not
  // be carried over.
  run = Run({"generate", idl, "--dir", out, "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quorvanc: " + server + ", line 1: region IAccount.Put has no end\n");
  EXPECT_EQ(ReadBytes(server), "// <quorvan:IAccount.Put>\r\nbegin\r\n");
}
