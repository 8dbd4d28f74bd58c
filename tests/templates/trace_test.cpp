// The trace: each output byte range names the template line and column it
// was copied from (or the call that gave it) and the calls that led there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "template_fixture.h"

namespace quorvan {
namespace {

using test::MakeBankModule;

// Line numbers of the file below, from 1.
const char kTemplate[] =
    "comment\n"                                   // 1
    "$macro main_S\n"                             // 2
    "unit {ModuleName};\n"                        // 3
    "{Intf|procedure}\n"                          // 4
    "$end\n"                                      // 5
    "$macro Intf\n"                               // 6
    "$loop Interfaces\n"                          // 7
    "type {InterfaceName}\n"                      // 8
    "{Meth|%1}\n"                                 // 9
    "$end\n"                                      // 10
    "$macro Meth\n"                               // 11
    "$loop Methods\n"                             // 12
    "  %1 {MethodName};\n"                        // 13
    "$end\n"                                      // 14
    "$macro Upper\n"                              // 15
    "$find a\n"                                   // 16
    "$replace AA\n"                               // 17
    "abc\n"                                       // 18
    "$end\n";                                     // 19

// The origin of the output line that starts with text: "line:column stack".
std::string Origin(const std::string& out, const TTrace& trace, std::string_view text) {
  const size_t at = out.find(text);
  if (at == std::string::npos) return "not in the output";
  const std::optional<TTraceEntry> entry = trace.At(at);
  if (!entry) return "no entry";
  return std::to_string(entry->Line) + ":" + std::to_string(entry->Column) + " " +
         trace.CallStack(entry->Frame);
}

TEST(Trace, EntriesNameTheTemplateLineAndTheCalls) {
  const auto set = LoadTemplatesFromText("t.txt", kTemplate, "");
  std::unique_ptr<TModule> module = MakeBankModule();
  TTrace trace;
  TRunOptions options;
  options.Trace = &trace;
  const std::string out = RunMacro(*set, *module, "main_S", options);
  EXPECT_EQ(out, RunMacro(*set, *module, "main_S"));  // the trace changes nothing
  EXPECT_EQ(trace.TemplateFile, "t.txt");

  EXPECT_EQ(Origin(out, trace, "unit "), "3:1 main_S");
  EXPECT_EQ(Origin(out, trace, "Bank;"), "3:6 main_S");  // a built-in: its call
  EXPECT_EQ(Origin(out, trace, "type Account"), "8:1 main_S > Intf[IAccount]");
  EXPECT_EQ(Origin(out, trace, "type ObjCollection"), "8:1 main_S > Intf[IObjCollection]");
  // An argument put in for %1 is traced to where it was written.
  EXPECT_EQ(Origin(out, trace, "procedure Deposit"), "4:7 main_S > Intf[IAccount] > Meth[Deposit]");
  EXPECT_EQ(Origin(out, trace, "  procedure get_Item"),
            "13:1 main_S > Intf[IAccount] > Meth[get_Item]");
  EXPECT_EQ(Origin(out, trace, "get_Item;"), "13:6 main_S > Intf[IAccount] > Meth[get_Item]");

  // Entries cover the output in order, without gaps or overlaps.
  ASSERT_GT(trace.EntryCount(), 0u);
  EXPECT_EQ(trace.Entry(0).Begin, 0u);
  EXPECT_EQ(trace.Entry(trace.EntryCount() - 1).End, out.size());
  for (size_t i = 1; i < trace.EntryCount(); ++i)
    EXPECT_EQ(trace.Entry(i).Begin, trace.Entry(i - 1).End);

  // A find/replace that moves bytes traces its whole result to its macro.
  TTrace upper;
  options.Trace = &upper;
  EXPECT_EQ(RunMacro(*set, *module, "Upper", options), "AAbc\r");
  ASSERT_EQ(upper.EntryCount(), 1u);
  EXPECT_EQ(upper.Entry(0).Line, 15);
}

TEST(Trace, OriginOfAnOutputLine) {
  const auto set = LoadTemplatesFromText("t.txt", kTemplate, "");
  std::unique_ptr<TModule> module = MakeBankModule();
  TTrace trace;
  TRunOptions options;
  options.Trace = &trace;
  const std::string out = RunMacro(*set, *module, "main_S", options);
  // Line 0 is "unit Bank;", line 1 "type Account", line 2 "  procedure Deposit;".
  const std::optional<TTraceEntry> first = trace.OriginOfLine(out, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Line, 3);
  const std::optional<TTraceEntry> third = trace.OriginOfLine(out, 2);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Line, 13);
  EXPECT_EQ(trace.CallStack(third->Frame), "main_S > Intf[IAccount] > Meth[Deposit]");
  EXPECT_FALSE(trace.OriginOfLine(out, 1000));
  // Walking the lines by their offsets finds the same origins.
  size_t line = 0;
  for (size_t begin = 0; begin != std::string::npos; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(trace.OriginOfLineAt(out, begin), trace.OriginOfLine(out, line));
    begin = out.find('\r', begin);
    if (begin != std::string::npos) ++begin;
  }
  EXPECT_GT(line, 3u);
}

// A section that is tested and then put out (its value made once), filled
// from a macro whose placeholders get a text and a call. Lines from 1.
const char kSectionTemplate[] =
    "$macro main_S\n"                             // 1
    "{IIF|{Decls}|||type\n"                       // 2
    "{Decls}}end.\n"                              // 3
    "$end\n"                                      // 4
    "$macro Decls\n"                              // 5
    "$loop Interfaces\n"                          // 6
    "  {Named|T|{InterfaceName}} = interface\n"   // 7
    "$end\n"                                      // 8
    "$macro Named\n"                              // 9
    "$nolf\n"                                     // 10
    "%1%2\n"                                      // 11
    "$end\n";                                     // 12

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every entry names a place of the template file that made its bytes: the
// bytes themselves (copied from there), the "{" of the call that gave them,
// or the "$macro" line of a macro whose find/replace moved them.
void ExpectEntriesPointAtTheirBytes(const std::vector<std::string>& file, const std::string& out,
                                    const TTrace& trace) {
  ASSERT_GT(trace.EntryCount(), 0u);
  EXPECT_EQ(trace.Entry(trace.EntryCount() - 1).End, out.size());
  for (size_t i = 0; i < trace.EntryCount(); ++i) {
    const TTraceEntry entry = trace.Entry(i);
    SCOPED_TRACE("entry " + std::to_string(i) + " at " + std::to_string(entry.Begin));
    if (i > 0) {
      EXPECT_EQ(entry.Begin, trace.Entry(i - 1).End);
    }
    ASSERT_GT(entry.Line, 0);
    ASSERT_LE(entry.Line, static_cast<int>(file.size()));
    ASSERT_GE(entry.Frame, -1);
    ASSERT_LT(entry.Frame, static_cast<int>(trace.FrameCount()));
    const std::string& line = file[static_cast<size_t>(entry.Line - 1)];
    ASSERT_LE(static_cast<size_t>(entry.Column), line.size() + 1);
    const std::string_view at = std::string_view(line).substr(static_cast<size_t>(entry.Column - 1));
    std::string_view bytes = std::string_view(out).substr(entry.Begin, entry.End - entry.Begin);
    const bool call = !at.empty() && at[0] == '{';
    const bool header = entry.Column == 1 && at.rfind("$macro", 0) == 0;
    // Copied bytes end at the line's end (a CR in the output).
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    const bool copied = at.substr(0, bytes.size()) == bytes;
    EXPECT_TRUE(call || header || copied) << "\"" << bytes << "\" from line " << entry.Line
                                          << " column " << entry.Column << ": " << line;
  }
}

TEST(Trace, ATestedSectionPutOutKeepsItsOrigins) {
  const auto set = LoadTemplatesFromText("t.txt", kSectionTemplate, "");
  std::unique_ptr<TModule> module = MakeBankModule();
  TTrace trace;
  TRunOptions options;
  options.Trace = &trace;
  const std::string out = RunMacro(*set, *module, "main_S", options);
  ASSERT_EQ(out, RunMacro(*set, *module, "main_S"));
  ASSERT_EQ(out, "type\r  TAccount = interface\r  TObjCollection = interface\rend.\r");

  EXPECT_EQ(Origin(out, trace, "type"), "2:16 main_S");
  // The section's bytes are traced to the macro lines that made them, and
  // the text put in for %1 to where the argument was written.
  EXPECT_EQ(Origin(out, trace, "  TAccount"), "7:1 main_S > Decls[IAccount]");
  EXPECT_EQ(Origin(out, trace, "TAccount"), "7:10 main_S > Decls[IAccount] > Named");
  EXPECT_EQ(Origin(out, trace, "Account ="), "7:12 main_S > Decls[IAccount] > Named");
  EXPECT_EQ(Origin(out, trace, " = interface\r  TObj"), "7:28 main_S > Decls[IAccount]");
  EXPECT_EQ(Origin(out, trace, "  TObjCollection"), "7:1 main_S > Decls[IObjCollection]");
  EXPECT_EQ(Origin(out, trace, "end."), "3:9 main_S");
  ExpectEntriesPointAtTheirBytes(Lines(kSectionTemplate), out, trace);
}

// A section of megabytes, tested and then put out: the text and its entries
// outgrow the sizes at which they are first made room for, and stay whole.
TEST(Trace, SectionsOfMegabytesKeepTheirTextAndOrigins) {
  const std::string templateText =
      "$macro main_S\n"
      "$nolf\n"
      "{IIF|{Decls}|||type{Decls}}end.\n"
      "$end\n"
      "$macro Decls\n"
      "$loop Interfaces\n"
      "  {InterfaceName} = interface\n"
      "{Meths}\n"
      "$end\n"
      "$macro Meths\n"
      "$loop Methods\n"
      "    procedure {MethodName}({Params});\n"
      "$end\n"
      "$macro Params\n"
      "$loop Parameters\n"
      "$nolf\n"
      "{ParameterName}: {ParameterType}; \n"
      "$end\n";
  TModule module("Big");
  for (int i = 0; i < 700; ++i) {
    TInterface& intf = module.FindOrAddInterface(module.Keep("IBig" + std::to_string(i)));
    for (int m = 0; m < 40; ++m) {
      TMethod& method = intf.FindOrAddMethod(module.Keep("M" + std::to_string(m)), "void");
      for (int p = 0; p < 10; ++p) method.AddParameter(module.Keep("P" + std::to_string(p)), "long", "in");
    }
  }
  test::TScratchDir dir;
  test::TTestEngine engine;  // compares each text with the walking expander's
  test::LoadTemplateText(engine, dir, templateText);
  TTrace trace;
  TRunOptions options;
  options.Trace = &trace;
  const std::string out = engine.RunMacro(module, "main_S", options);
  ASSERT_GT(out.size(), size_t(3) << 20);
  EXPECT_EQ(out, engine.RunMacro(module, "main_S"));
  EXPECT_EQ(Origin(out, trace, "  Big699 = interface"), "7:1 main_S > Decls[IBig699]");
  ExpectEntriesPointAtTheirBytes(Lines(templateText), out, trace);
}

// The shipped template over the bank module, both units: every entry points
// at the template bytes that made its output.
TEST(Trace, ShippedTemplateEntriesPointAtTheirBytes) {
  const std::filesystem::path file =
      std::filesystem::path(QUORVAN_TEST_DATA_DIR) / ".." / ".." / "data" / "quorvan.txt";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto set = LoadTemplates(file.string());
  std::unique_ptr<TModule> module = MakeBankModule();
  for (const char* macro : {"main_S", "main_C"}) {
    SCOPED_TRACE(macro);
    TTrace trace;
    TRunOptions options;
    options.Trace = &trace;
    const std::string out = RunMacro(*set, *module, macro, options);
    EXPECT_EQ(out, RunMacro(*set, *module, macro));
    ExpectEntriesPointAtTheirBytes(Lines(text.str()), out, trace);
  }
}

}  // namespace
}  // namespace quorvan
