// The trace: each output byte range names the template line and column it
// was copied from (or the call that gave it) and the calls that led there.

#include <gtest/gtest.h>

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
  const TTraceEntry* entry = trace.At(at);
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
  ASSERT_FALSE(trace.Entries.empty());
  EXPECT_EQ(trace.Entries.front().Begin, 0u);
  EXPECT_EQ(trace.Entries.back().End, out.size());
  for (size_t i = 1; i < trace.Entries.size(); ++i)
    EXPECT_EQ(trace.Entries[i].Begin, trace.Entries[i - 1].End);

  // A find/replace that moves bytes traces its whole result to its macro.
  TTrace upper;
  options.Trace = &upper;
  EXPECT_EQ(RunMacro(*set, *module, "Upper", options), "AAbc\r");
  ASSERT_EQ(upper.Entries.size(), 1u);
  EXPECT_EQ(upper.Entries[0].Line, 15);
}

TEST(Trace, OriginOfAnOutputLine) {
  const auto set = LoadTemplatesFromText("t.txt", kTemplate, "");
  std::unique_ptr<TModule> module = MakeBankModule();
  TTrace trace;
  TRunOptions options;
  options.Trace = &trace;
  const std::string out = RunMacro(*set, *module, "main_S", options);
  // Line 0 is "unit Bank;", line 1 "type Account", line 2 "  procedure Deposit;".
  const TTraceEntry* first = trace.OriginOfLine(out, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Line, 3);
  const TTraceEntry* third = trace.OriginOfLine(out, 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Line, 13);
  EXPECT_EQ(trace.CallStack(third->Frame), "main_S > Intf[IAccount] > Meth[Deposit]");
  EXPECT_EQ(trace.OriginOfLine(out, 1000), nullptr);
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

}  // namespace
}  // namespace quorvan
