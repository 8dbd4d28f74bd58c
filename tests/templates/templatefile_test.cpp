// Template files: lines, macro definitions, the tables and the security list.

#include <gtest/gtest.h>

#include "model/errors.h"
#include "template_fixture.h"

namespace quorvan {
namespace {

using test::LoadTemplateText;
using test::TScratchDir;

// CR LF is one line end, a lone CR or LF is one each: in "a\r\r\nb" the first CR ends "a" and the
// CR LF ends an empty line. The texts with a NUL are built with an explicit length, since a plain
// literal would already stop at the NUL and leave the cut untested.
TEST(CutTemplateLines, CutsAtCrLfCrAndLfAndStopsAtNul) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},  // a final line end adds no line
      {"a\n\n", {"a", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {std::string("\0a", 2), {}},
      {" x \t", {" x \t"}},
  };
  for (const Case& c : cases) {
    // PrintToString escapes control characters, so a failing case shows its CR, LF and NUL.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(CutTemplateLines(c.text), c.lines);
  }
}

// Directives match in any letter case and may have one blank in front: " $end" ends the macro, but
// "  $end" with two is body text. So are longer words such as "$endx", and "$macro" without a
// space right after it. Body lines each get a CR until $nolf, and again from $lf on: "$nolf", "a",
// "$lf", "b", "c" give "ab\rc\r".
TEST(ReadDefinition, ClassifiesEachLineByTheFirstRuleThatMatches) {
  struct Case {
    std::vector<std::string> lines;  // header first
    std::string name, loop, body, findText, replaceText;
    // Position of the closing line in lines, counted from 0 with the header.
    size_t endIndex;
  } cases[] = {
      {{"$macro main_S", "a", "b", "$end"}, "main_S", "", "a\rb\r", "", "", 3},
      {{"$MACRO Main", "$END"}, "Main", "", "", "", "", 1},
      {{"$macro    main_S   ", " $end"}, "main_S", "", "", "", "", 1},
      {{"$macro ", "$end"}, "", "", "", "", "", 1},
      {{"$macro two words", "$end"}, "two words", "", "", "", "", 1},
      {{"$macro m", "$nolf", "a", "b", "$end"}, "m", "", "ab", "", "", 4},
      {{"$macro m", "$nolf", "a", "$lf", "b", "c", "$end"}, "m", "", "ab\rc\r", "", "", 6},
      {{"$macro m", "  $end", "$endx", "$endif", "$end"}, "m", "", "  $end\r$endx\r$endif\r", "", "", 4},
      {{"$macro m", "$loop   Methods  ", "$end"}, "m", "Methods", "", "", "", 2},
      {{"$macro m", " $loopMethods", "$end"}, "m", "Methods", "", "", "", 2},
      {{"$macro m", "$loopMethods", "$end"}, "m", "", "$loopMethods\r", "", "", 2},
      {{"$macro m", "$loop\tMethods", "$end"}, "m", "Methods", "", "", "", 2},
      {{"$macro m", "$loop A", "$loop B", "$end"}, "m", "B", "", "", "", 3},
      {{"$macro m", "$find get", "$replace Read", "$end"}, "m", "", "", "get", "Read", 3},
      {{"$macro m", "$find", "$replace", "$end"}, "m", "", "", "", "", 3},
      {{"$macro m", "$find x", "$find", "$end"}, "m", "", "", "", "", 3},
      {{"$macro m", "$Find  two words ", "$end"}, "m", "", "", "two words", "", 2},
      {{"$macro m", "$lfx", "$nolfy", "$$end", "$", "$end"}, "m", "", "$lfx\r$nolfy\r$$end\r$\r", "", "", 5},
      {{"$macro m", "  keep blanks  ", "$end"}, "m", "", "  keep blanks  \r", "", "", 2},
      {{"$macro m", "$macro", " $macro x", "$macro\tx", "$end"}, "m", "", "$macro\r $macro x\r$macro\tx\r", "", "", 4},
      {{"$macro m", "\t$nolf", "a", "$end"}, "m", "", "a", "", "", 3},
  };
  for (const Case& c : cases) {
    // Most headers are alike, so the line after the header names the case; each case has at least
    // these two lines.
    SCOPED_TRACE(c.lines[1]);
    // Goes in at the header and comes out at the $end line, not past it, which the last check
    // below relies on.
    size_t index = 0;
    const TMacroDefinition macro = ReadDefinition(c.lines, index);
    EXPECT_EQ(macro.Name, c.name);
    EXPECT_EQ(macro.Loop, c.loop);
    EXPECT_EQ(macro.Body, c.body);
    // A repeated directive replaces the earlier one, even with nothing: "$find x" and then "$find"
    // leave an empty text.
    EXPECT_EQ(macro.FindText, c.findText);
    EXPECT_EQ(macro.ReplaceText, c.replaceText);
    EXPECT_EQ(index, c.endIndex);
  }
}

// The text mixes CR LF, LF and CR line ends and has stray lines outside the macros, which must be
// passed over without ending up in a body.
TEST(LoadTemplates, KeepsMacrosInFileOrderAndLooksUpBuiltinsFirst) {
  TScratchDir dir;
  test::TTestEngine engine;
  LoadTemplateText(engine, dir,
                   "comment line\r\n$macro b\r\nx\r\n$end\r\n\r\n$macro a\n$end\n"
                   "$macro b\r$loop Methods\r$end\r trailing\n$macro modulename\n$end\n",
                   "IAccount.Withdraw\r\nIAccount.Update\n");
  // Refers into the engine's current set, which another load would replace, so no load may come
  // before the last check.
  const TTemplateSet& set = engine.Set();
  // The second "b" and "modulename" are kept and counted although a lookup by name does not reach
  // them.
  ASSERT_EQ(set.Macros().size(), 4u);
  EXPECT_EQ(set.Macros()[0]->Name(), "b");
  EXPECT_EQ(set.Macros()[0]->Body(), "x\r");
  EXPECT_EQ(set.Macros()[0]->Text.HeaderLine, 1);
  EXPECT_EQ(set.Macros()[1]->Name(), "a");
  EXPECT_EQ(set.Macros()[2]->Text.Loop, "Methods");
  EXPECT_EQ(set.Macros()[2]->Loop, TLoopKind::Methods);
  EXPECT_EQ(set.SecureList().Lines(),
            (std::vector<std::string>{"IAccount.Withdraw", "IAccount.Update"}));

  // The 22 built-ins in their order, then the later ones; a built-in hides a
  // macro of its name, and the first of two macros with one name is found.
  const std::vector<std::string_view> builtins = BuiltinNames();
  // Stops the test here if the list is too short for the fixed indexes below.
  ASSERT_GE(builtins.size(), 22u);
  EXPECT_EQ(builtins[0], "ModuleName");
  EXPECT_EQ(builtins[13], "IIF");
  EXPECT_EQ(builtins[21], "ConstantValue");
  for (std::string_view name : builtins) {
    SCOPED_TRACE(name);
    EXPECT_NE(set.Lookup(name).Builtin, TBuiltin::None);
    // Name to built-in and back must give the same spelling, so a built-in filed under a wrong
    // name shows up.
    EXPECT_EQ(BuiltinName(set.Lookup(name).Builtin), name);
  }
  EXPECT_EQ(set.Lookup("MODULENAME").Builtin, TBuiltin::ModuleName);
  // Found in the other letter case, and it is entry 0, not the later "b" at entry 2.
  EXPECT_EQ(set.Lookup("B").Macro, set.Macros()[0].get());
  // A name that is neither a built-in nor a macro stands for its own text.
  EXPECT_TRUE(set.Lookup("c").IsLiteral());
}

// With no $end the reader runs off the list, so the index in the message equals the number of
// lines: 3 for a header and two body lines. Where the security list is missing too, the template's
// error is the one reported, so the template is parsed before that list is needed.
TEST(LoadTemplates, FailuresReportTheirMessage) {
  struct Case {
    const char* what;
    std::string templateText;  // empty: no template file at all
    const char* security;      // null: no security list
    std::string message;       // "{dir}" stands for the scratch directory
  } cases[] = {
      // "*": followed by the system's own reason
      {"missing template file", "", "new", "cannot read template {dir}quorvan.txt: *"},
      // the 6th line (index 5) holds a nested header
      {"nested header", "$macro first\n$end\n$macro second\nbody\nbody\n$macro third\n$end\n", "new",
       "Macro def without $END clause ! Line#5"},
      {"nested header in the first macro", "$macro first\n$MACRO x\n$end\n", "new",
       "Macro def without $END clause ! Line#1"},
      {"missing end line", "$macro only\nline\nline\n", "new", "List index out of bounds (3)"},
      {"missing end line and security list", "$macro only\n", nullptr,
       "List index out of bounds (1)"},
      {"missing security list", "$macro m\n$end\n", nullptr, "Cannot open file {dir}security.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that no file of an earlier case hides a missing one.
    TScratchDir dir;
    // Ends in a slash because the messages put the file name straight after "{dir}".
    const std::string dirName = dir.Path().string() + "/";
    if (c.security) dir.Write("security.txt", c.security);
    std::string templateName = dirName + "quorvan.txt";
    if (!c.templateText.empty()) dir.Write("quorvan.txt", c.templateText);

    std::string message = c.message;
    // 5 is the length of "{dir}"; a message holds it at most once.
    if (size_t at = message.find("{dir}"); at != std::string::npos) message.replace(at, 5, dirName);
    try {
      test::TTestEngine engine;
      engine.LoadTemplates(templateName);
      ADD_FAILURE() << "no error";
    } catch (const EQuorvanError& e) {
      if (message.back() == '*') {
        message.pop_back();
        EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
        // The system's wording differs between platforms, so beyond the fixed start it is only
        // required that some reason follows.
        EXPECT_GT(std::string(e.what()).size(), message.size());
      } else {
        EXPECT_EQ(std::string(e.what()), message);
      }
    }
  }
}

// These checks need the fixture to let the engine's own exception type through; on the way it also
// compares that type with the walking expander's.
TEST(LoadTemplates, ErrorKinds) {
  TScratchDir dir;
  test::TTestEngine engine;
  EXPECT_THROW(engine.LoadTemplates(dir.Path().string() + "/none.txt"), EInOutError);
  EXPECT_THROW(LoadTemplateText(engine, dir, "$macro a\n"), EMacroError);
  EXPECT_THROW(engine.LoadTemplates(dir.Path().string()), EInOutError);  // a directory
}

TEST(LoadTemplates, FileWithoutMacrosHasNoMacros) {
  TScratchDir dir;
  test::TTestEngine engine;
  LoadTemplateText(engine, dir, "$macro main\nold\n$end\n");
  // Shows that the first load worked, so that the empty list after the second one means the old
  // macro was dropped.
  ASSERT_EQ(engine.Set().Macros().size(), 1u);
  LoadTemplateText(engine, dir, "just a comment\n");
  EXPECT_TRUE(engine.Set().Macros().empty());
  TModule module("M");
  // With "main" gone, the call gives back its own text.
  EXPECT_EQ(engine.RunMacro(module, "main"), "main");
}

// The two lists differ in content, so the lines read tell which directory they came from.
TEST(LoadTemplates, SecurityListComesFromTheTemplatesDirectory) {
  TScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "sub");
  dir.Write("security.txt", "outer");
  dir.Write("sub/security.txt", "inner\r\n");
  std::string templateName = dir.Write("sub/t.txt", "$macro m\n$end\n");
  EXPECT_EQ(LoadTemplates(templateName)->SecureList().Lines(), std::vector<std::string>{"inner"});

  // A bare file name: both files relative to the current directory.
  auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks and
  // before dir removes the directory.
  std::filesystem::current_path(dir.Path());
  const auto inner = LoadTemplates("sub/t.txt");
  dir.Write("t.txt", "$macro m\n$end\n");
  const auto outer = LoadTemplates("t.txt");
  std::filesystem::current_path(previous);
  EXPECT_EQ(inner->SecureList().Lines(), std::vector<std::string>{"inner"});
  EXPECT_EQ(outer->SecureList().Lines(), std::vector<std::string>{"outer"});
}

}  // namespace
}  // namespace quorvan
