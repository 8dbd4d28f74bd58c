// The places that template errors carry: the file, and the line and column
// of the definition or call that failed, next to the message as it was.

#include <gtest/gtest.h>

#include "model/diagnostic.h"
#include "model/errors.h"
#include "template_fixture.h"
#include "templates/engine.h"

namespace quorvan {
namespace {

// Runs a table of failing templates through loading and expansion, and compares each caught
// error's message and place with the expected ones. The place must also survive conversion to a
// diagnostic and its formatting as file:line:column. A second test builds errors by hand to pin
// down which of them convert at all.
struct TPlaceCase {
  const char* what;
  std::string templateText;
  std::string callText;  // empty: the load fails
  std::string message;
  int line, column;      // 0: no place
};

const TPlaceCase kPlaceCases[] = {
    {"header inside a macro", "$macro A\nx\n$macro B\n$end\n", "", "Macro def without $END clause ! Line#2", 3, 1},
    {"file ends inside a macro", "$macro Z\n$end\n$macro A\nx\n", "", "List index out of bounds (4)", 3, 1},
    {"unknown loop of a called macro", "$macro main\nab{C}\n$end\n$macro C\nx\n$loop Classes\n$end\n", "main",
     "Unknown loop variable 'Classes'!", 6, 1},
    {"conversion in an argument that IIF runs", "$macro main\nx\n  {IIF|a|a|{SubStr|abc|one|1}|n}\n$end\n",
     "main", "'one' is not a valid integer value", 3, 12},
    {"a call text that IIF runs", "$macro main\n{IIF|x|x|Bad|}\n$end\n$macro Bad\n{SubStr|a|b|1}\n$end\n",
     "main", "'b' is not a valid integer value", 5, 1},
    {"recursion", "$macro A\n\n {A}\n$end\n", "A", "Macro nesting too deep in 'A'", 3, 2},
    {"a call in a body with placeholders: the call of that macro",
     "$macro main\n  {P|one}\n$end\n$macro P\n{SubStr|abc|%1|1}\n$end\n", "main",
     "'one' is not a valid integer value", 2, 3},
    {"the run's own macro with placeholders: its header", "$macro main\nx\n$end\n$macro P\n{SubStr|abc|%1|1}\n$end\n",
     "P|one", "'one' is not a valid integer value", 4, 1},
    {"a run of a text outside the template", "$macro main\nx\n$end\n", "{SubStr|abc|x|1}",
     "'x' is not a valid integer value", 0, 0},
};

TEST(TemplateDiagnostics, ErrorsNameTheirTemplateLineAndColumn) {
  const std::unique_ptr<TModule> module = test::MakeBankModule();
  for (const TPlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.what);
    // Tracing must change neither the message nor the place, so each row runs both ways.
    for (bool traced : {false, true}) {
      SCOPED_TRACE(traced ? "traced" : "not traced");
      try {
        const auto set = LoadTemplatesFromText("dir/t.txt", c.templateText, "");
        // Reached only when the load succeeded, which a row with an empty call text forbids.
        ASSERT_FALSE(c.callText.empty()) << "the load did not fail";
        TTrace trace;
        TRunOptions options;
        if (traced) options.Trace = &trace;
        RunMacro(*set, *module, c.callText, options);
        ADD_FAILURE() << "no error";
      } catch (const EQuorvanError& error) {
        EXPECT_EQ(error.what(), c.message);
        EXPECT_EQ(error.Place.Line, c.line);
        EXPECT_EQ(error.Place.Column, c.column);
        const std::optional<TDiagnostic> diagnostic = DiagnosticOf(error);
        ASSERT_EQ(diagnostic.has_value(), c.line > 0);
        if (diagnostic) {
          EXPECT_EQ(FormatDiagnostic(*diagnostic), "dir/t.txt:" + std::to_string(c.line) + ":" +
                                                       std::to_string(c.column) + ": error: " + c.message);
        }
      }
    }
  }
}

TEST(TemplateDiagnostics, OnlyErrorsWithAPlaceBecomeDiagnostics) {
  EXPECT_FALSE(DiagnosticOf(EInOutError("Cannot open file x")).has_value());
  EXPECT_FALSE(DiagnosticOf(std::runtime_error("other")).has_value());
  // A line and column without a file name are not enough.
  EXPECT_FALSE(DiagnosticOf(At(EMacroError("no file yet"), {{}, 3, 1})).has_value());
  // Column 0 still gives a diagnostic; the formatted text then leaves the column out.
  const auto placed = DiagnosticOf(At(EConvertError("bad"), {"t.txt", 3, 0}));
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(FormatDiagnostic(*placed), "t.txt:3: error: bad");
}

}  // namespace
}  // namespace quorvan
