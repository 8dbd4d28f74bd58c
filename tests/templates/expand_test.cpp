// Macro expansion: calls, pieces, placeholders, loops, find and replace,
// errors and nesting depth.

#include <pthread.h>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "template_fixture.h"
#include "templates/plan.h"

namespace quorvan {
namespace {

using test::LoadTemplateText;
using test::MakeBankModule;
using test::TScratchDir;

// Helper macros available to every case below.
const std::string kHelpers =
    "$macro M\n$nolf\n[%1][%2][%3][%4]\n$end\n"
    "$macro N\n$nolf\n(%1,%2)\n$end\n"
    "$macro P\n$nolf\n%1%2\n$end\n"
    "$macro Ten\n$nolf\n%10\n$end\n"
    "$macro ModuleName\nuser macro\n$end\n"
    "$macro Meth\n$loop Methods\n$nolf\n{MethodName};\n$end\n"
    "$macro meths\n$loop methods\n$nolf\n{MethodName},\n$end\n"
    "$macro Params\n$loop Parameters\n$nolf\n{ParameterName} \n$end\n"
    "$macro Intf\n$loop Interfaces\n$nolf\n%1{InterfaceName}:{Meth}\n$end\n"
    "$macro OnlyOutside\n$loop Methods\n$find ERROR\n$replace Oops\n$nolf\nx\n$end\n"
    "$macro XY\n$loop Interfaces\n$find x\n$replace y\n$nolf\nX{InterfaceName}x|\n$end\n"
    "$macro Double\n$find a\n$replace aa\n$nolf\naAa\n$end\n"
    "$macro Ansi\n$find \xE9t\xE9\n$replace summer\n$nolf\n\xC9T\xC9 \xE9t\xE9 ete\n$end\n"
    "$macro Overlap\n$find aa\n$replace b\n$nolf\naaaAa\n$end\n"
    "$macro Shifted\n$find abcab\n$replace R\n$nolf\nxabcabcABx abca\n$end\n"
    "$macro Dots\n$find .x\n$replace !\n$nolf\n.x..xX.\n$end\n"
    "$macro OneCapital\n$find ab\n$replace -\n$nolf\nAb ab ab aB a\n$end\n"
    "$macro Diaeresis\n$find \xFF!\n$replace y\n$nolf\n\x9F!\xFF!\xFF\n$end\n"
    "$macro TooLong\n$find abcdef\n$replace x\n$nolf\nabcde\n$end\n";

struct ExpandCase {
  std::string body;  // the body of the macro run, read under $nolf
  std::string expected;
};

class ExpandTest : public testing::Test {
 protected:
  ExpandTest() : module_(MakeBankModule()) {}

  std::string Expand(const std::string& body) {
    LoadTemplateText(engine_, dir_, kHelpers + "$macro t\n$nolf\n" + body + "\n$end\n");
    return engine_.RunMacro(*module_, "t");
  }
  void ExpectAll(const std::vector<ExpandCase>& cases) {
    for (const ExpandCase& c : cases) {
      SCOPED_TRACE(c.body);
      EXPECT_EQ(Expand(c.body), c.expected);
    }
  }

  TScratchDir dir_;
  test::TTestEngine engine_;
  std::unique_ptr<TModule> module_;
};

TEST_F(ExpandTest, CallsAndLiteralText) {
  ExpectAll({
      {"unit {ModuleName};", "unit Bank;"},
      {"{modulename}", "Bank"},  // the built-in wins over the user macro
      {"{ ModuleName }", " ModuleName "},
      {"{abc}", "abc"},
      {"{abc|def}", "abc"},
      {"{}", ""},
      {"x{}y", "xy"},
      {"{{ModuleName}}", "Bank"},
      {"{{ModuleName}|x}", "Bank"},
      {"a}b", "a}b"},
      {"a{b", "ab"},
      {"{a{b}", "ab"},
      {"{{{a}", "a"},
      {"{a}}", "a}"},
      {"{x|}}", "x}"},
      {"{{}}", ""},
      {"}{", "}"},
      {"{LBrace}ModuleName{RBrace}", "{ModuleName}"},  // results are not expanded again
      {"{MethodName}", "{MethodName Error, Method=nil}"},
      {"50%", "50%"},  // "%" with no digit stays
      {"{50%1}", "50"},  // the body's placeholders are replaced by empty arguments first
      {"{P|%2|x}", "x"},
  });
}

// Call texts given straight to RunMacro, so no outer body's placeholders
// touch the arguments.
TEST_F(ExpandTest, PiecesAndPlaceholders) {
  LoadTemplateText(engine_, dir_, kHelpers);
  const ExpandCase cases[] = {
      {"M|{N|x|y}|z", "[(x,y)][z][][]"},
      {"M|a|b|c|d|e", "[a][b][c][d]"},
      {"M||b", "[][b][][]"},
      {"M|a{|}b|c", "[ab][c][][]"},  // "|" inside braces stays in the piece
      {"M|a}|b|c", "[a}|b|c][][][]"},  // depth below 0: no cut
      {"M| a |b ", "[ a ][b ][][]"},
      {"P|%2|x", "xx"},   // %2 brought in by argument 1 is replaced in the next step
      {"P|%1|x", "%1x"},  // inserted text is not rescanned within its step
      {"N|%3|%4", "(,)"},
      {"M|%10", "[%10][][][]"},  // inserted text: not rescanned
      {"Ten|a", "a0"},           // "%10" in a body: argument 1, then "0"
      {"M|%5|%", "[%5][%][][]"},
      {"50%1", "50"},  // the literal macro's placeholders get empty arguments
      {"main_C", "main_C"},
      {"", ""},
      {" M|x", " M"},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(engine_.RunMacro(*module_, c.body), c.expected);
  }
}

TEST(NextCallPart, CutsAtBarsOutsideBraces) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;  // cut until the rest is empty
  } cases[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"a||", {"a", ""}},  // the rest after the last "|" is empty: no further piece
      {"|a", {"", "a"}},
      {"a{b|c}d|e", {"a{b|c}d", "e"}},
      {"a}|b", {"a}|b"}},
      {"{|}|{{|}}|x", {"{|}", "{{|}}", "x"}},
      {"a{|b", {"a{|b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view rest = c.text;
    std::vector<std::string> pieces;
    do pieces.emplace_back(NextCallPart(rest));
    while (!rest.empty());
    EXPECT_EQ(pieces, c.pieces);
  }
  std::string_view empty;
  EXPECT_EQ(NextCallPart(empty), "");
}

TEST_F(ExpandTest, LoopsAndTheirContext) {
  ExpectAll({
      {"{Intf|>}", ">Account:Deposit;get_Balance;get_Item;set_Limit;>ObjCollection:Add;"},
      {"{Meth}", "{GenerateLoop Error, Interface=nil}"},
      {"{meths}", "{GenerateLoop Error, Interface=nil}"},
      {"{Params}", "{GenerateLoop Error, Method=nil}"},
      {"{OnlyOutside}", "{GenerateLoop Oops, Interface=nil}"},  // marker after find/replace
      {"{XY}", "yAccounty|yObjCollectiony|"},  // x and X of the whole loop output
      {"{Double}", "aaaaaa"},                  // inserted text is not rescanned
      {"{Ansi}", "summer summer ete"},        // ANSI folding: \xC9 is the capital of \xE9
      {"{Overlap}", "bba"},                   // left to right, without overlap
      {"{Shifted}", "xRcABx abca"},
      {"{Dots}", "!.!X."},                      // a first byte that has no other case
      {"{OneCapital}", "- - - - a"},             // one case of the first letter runs out early
      {"{Diaeresis}", "yy\xFF"},                // \x9F is the capital of \xFF; a hit needs the whole text
      {"{TooLong}", "abcde"},
  });
}

TEST_F(ExpandTest, NestedLoopsReachEveryItem) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n$nolf\n{I}\n$end\n"
                   "$macro I\n$loop Interfaces\n$nolf\n{InterfaceName}[{M}]\n$end\n"
                   "$macro M\n$loop Methods\n$nolf\n{MethodName}({P})\n$end\n"
                   "$macro P\n$loop Parameters\n$nolf\n{ParameterName},\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "main"),
            "Account[Deposit(Amount,Memo,)get_Balance()get_Item(Index,Flag,)set_Limit(Value,)]"
            "ObjCollection[Add()]");
}

TEST_F(ExpandTest, SameLoopNestedClearsTheVariableForTheRestOfTheItem) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n$loop Interfaces\n$nolf\n{Outer}|\n$end\n"
                   "$macro Outer\n$loop Methods\n$nolf\n{MethodName}:{Inner}:{MethodName};\n$end\n"
                   "$macro Inner\n$loop Methods\n$nolf\n.\n$end\n"
                   // an Interfaces loop inside a Methods loop: the outer loop keeps its interface
                   "$macro second\n$loop Interfaces\n$nolf\n{Reenter}|\n$end\n"
                   "$macro Reenter\n$loop Methods\n$nolf\n{MethodName}{AllIntf}\n$end\n"
                   "$macro AllIntf\n$loop Interfaces\n$nolf\n\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "main"),
            "Deposit:....:{MethodName Error, Method=nil};"
            "get_Balance:....:{MethodName Error, Method=nil};"
            "get_Item:....:{MethodName Error, Method=nil};"
            "set_Limit:....:{MethodName Error, Method=nil};|"
            "Add:.:{MethodName Error, Method=nil};|");
  EXPECT_EQ(engine_.RunMacro(*module_, "second"), "Depositget_Balanceget_Itemset_Limit|Add|");
}

// A body is cut into calls once per run; the calls, and the arguments that
// IIF, SubStr and PascalType look up, still run afresh for every item.
TEST_F(ExpandTest, PlannedCallsRunPerItem) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n$loop Interfaces\n$nolf\n{M}\n$end\n"
                   "$macro M\n$loop Methods\n$nolf\n"
                   "{IIF|MethodReturn|void|-|{PascalType|MethodReturn}}"
                   "{IIF|{SubStr|MethodName|1|4}|get_|!|}"
                   "{IIF|{P}||-|<{P}>}{PascalType|{MethodReturn}} {{MethodName}};\n$end\n"
                   "$macro P\n$loop Parameters\n$nolf\n{ParameterName}\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "main"),
            "-<AmountMemo> Deposit;Double!-Double get_Balance;WideString!<IndexFlag>WideString get_Item;"
            "-<Value> set_Limit;-- Add;");
}

// Bodies with placeholders are planned once per text their arguments give,
// and the last arguments of each macro are remembered: a changed body, other
// arguments, or a reload with other macros behind the same text must never
// run an old plan.
TEST_F(ExpandTest, PlaceholderPlansFollowArgumentsAndReloads) {
  LoadTemplateText(engine_, dir_,
                   "$macro P\n$nolf\n<{Q|%1}>\n$end\n$macro Q\n$nolf\n1%1\n$end\n"
                   "$macro Many\n$nolf\n{P|a}{P|aa}{P|a}{P|{LBrace}}{P|a|b}{P|%1}\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "P|x"), "<1x>");
  EXPECT_EQ(engine_.RunMacro(*module_, "P|x"), "<1x>");
  EXPECT_EQ(engine_.RunMacro(*module_, "Many|z"), "<1a><1aa><1a><1{><1a><1z>");
  for (int n = 0; n < 12; ++n) {
    const std::string arg(static_cast<size_t>(n + 1), 'a');
    EXPECT_EQ(engine_.RunMacro(*module_, "P|" + arg), std::string("<1").append(arg).append(">"));
  }
  // The same text after a reload names the new file's Q.
  LoadTemplateText(engine_, dir_,
                   "$macro P\n$nolf\n<{Q|%1}>\n$end\n$macro Q\n$nolf\n2%1\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "P|x"), "<2x>");
}

// A built-in's argument that runs a template macro is expanded once per
// context: the same text is reused only while nothing it depends on changed.
TEST_F(ExpandTest, ArgumentValuesAreReusedOnlyInTheirContext) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n$loop Interfaces\n$nolf\n{M}|\n$end\n"
                   "$macro M\n$loop Methods\n$nolf\n{IIF|{X}|get_Balance|-|{X}},\n$end\n"
                   "$macro X\n$nolf\n{MethodName}\n$end\n"
                   // a loop inside the argument clears the method for the rest of the item
                   "$macro clear\n$loop Interfaces\n$nolf\n{C}|\n$end\n"
                   "$macro C\n$loop Methods\n$nolf\n{IIF|{Ms}|||-}{IIF|{Ms}|||-}{MethodName};\n$end\n"
                   "$macro Ms\n$loop Methods\n$nolf\n\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "main"),
            "Deposit,-,get_Item,set_Limit,|Add,|");
  EXPECT_EQ(engine_.RunMacro(*module_, "clear"),
            "{MethodName Error, Method=nil};{MethodName Error, Method=nil};"
            "{MethodName Error, Method=nil};{MethodName Error, Method=nil};|"
            "{MethodName Error, Method=nil};|");

  // Nothing outlives the expansion that made it.
  LoadTemplateText(engine_, dir_, "$macro X\n$nolf\n{ModuleName}\n$end\n");
  TModule other("Other");
  EXPECT_EQ(engine_.RunMacro(*module_, "{IIF|{X}||empty|{X}}"), "Bank");
  EXPECT_EQ(engine_.RunMacro(other, "{IIF|{X}||empty|{X}}"), "Other");
}

// Macros L1 .. L990 that call each other, the last one with the given body,
// and X, which takes 20 levels: X calls X1, ... X20 gives "x".
std::string DeepChain(const std::string& lastBody) {
  std::string chain;
  for (int i = 1; i < 990; ++i)
    chain += "$macro L" + std::to_string(i) + "\n$nolf\n{L" + std::to_string(i + 1) + "}\n$end\n";
  chain += "$macro L990\n$nolf\n" + lastBody + "\n$end\n";
  for (int i = 0; i < 20; ++i)
    chain += "$macro X" + (i ? std::to_string(i) : std::string()) + "\n$nolf\n{X" +
             std::to_string(i + 1) + "}\n$end\n";
  return chain + "$macro X20\n$nolf\nx\n$end\n";
}

// The getter index of a long interface lasts one expansion: methods added
// between two expansions started from outside (which may move the list) are
// seen by the next one.
TEST_F(ExpandTest, GetterIndexDoesNotOutliveTheExpansion) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n$loop Interfaces\n$nolf\n{P}\n$end\n"
                   "$macro P\n$loop Properties\n$nolf\n{PropertyName}{PropertyIndex};\n$end\n");
  TModule module("Long");
  TInterface& intf = module.FindOrAddInterface("ILong");
  for (int i = 0; i < 20; ++i) intf.FindOrAddMethod(module.Keep("M" + std::to_string(i)), "void");
  intf.FindOrAddMethod("get_Item", "long");  // no parameters yet: no index clause
  EXPECT_EQ(engine_.RunMacro(module, "main"), "Item;");
  for (int i = 20; i < 200; ++i) intf.FindOrAddMethod(module.Keep("M" + std::to_string(i)), "void");
  intf.FindOrAddMethod("get_Item", "long").AddParameter("Index", "long", "in");
  EXPECT_EQ(engine_.RunMacro(module, "main"), "Item[Index: Integer];");
}

// A value made near the surface is not reused where expanding it again
// would nest too deep: the error comes as without reuse.
TEST(NestingDepth, ReusedValueStillFailsTooDeep) {
  const std::string chain = DeepChain("{IIF|{X}|||}");
  std::unique_ptr<TModule> module = MakeBankModule();
  TScratchDir dir;
  test::TTestEngine engine;
  LoadTemplateText(engine, dir, chain);
  EXPECT_EQ(engine.RunMacro(*module, "{IIF|{X}|x|ok|no}"), "ok");
  for (const char* call : {"{L1}", "{IIF|{X}|||}{L1}"}) {
    SCOPED_TRACE(call);
    try {
      engine.RunMacro(*module, call);
      ADD_FAILURE() << "no error";
    } catch (const EMacroError& e) {
      EXPECT_STREQ(e.what(), "Macro nesting too deep in 'X7'");
    }
  }
}

// A value reused inside another kept value counts the depth it took when it
// was made: otherwise the outer value looks shallow and is reused where
// expanding it again would nest too deep.
TEST(NestingDepth, ValueReusedInsideAKeptValueCountsItsDepth) {
  const std::string chain = DeepChain("{IIF|{Y}|||}") + "$macro Y\n$nolf\n{IIF|{X}|||}\n$end\n";
  std::unique_ptr<TModule> module = MakeBankModule();
  TScratchDir dir;
  test::TTestEngine engine;
  LoadTemplateText(engine, dir, chain);
  try {
    engine.RunMacro(*module, "{IIF|{X}|||}{IIF|{Y}|||}{L1}");
    ADD_FAILURE() << "no error";
  } catch (const EMacroError& e) {
    EXPECT_STREQ(e.what(), "Macro nesting too deep in 'X4'");
  }
}

// A word, a field or a plain macro given to a built-in ({IIF|x|Y|...}) is a
// call one level deeper than the built-in, like any other, and a field's or a
// plain macro's call in braces two: read in place, they still stop the run at
// the limit, named as their call, and one level higher they give the text
// they give at the top. So they do where the call runs a second time, with
// what its first run kept, the first time near the top.
TEST(NestingDepth, ArgumentsReadInPlaceCountTheirLevels) {
  const struct {
    const char* Call;  // whose argument is read in place
    int Levels;        // of the argument below the call
    const char* TooDeepIn;
  } cases[] = {
      {"{IIF|x|Y|same|other}", 1, "x"},
      {"{IIF|ModuleName|Y|same|other}", 1, "ModuleName"},
      {"{IIF|{ModuleName}|Y|same|other}", 2, "ModuleName"},
      {"{PascalType|ModuleName}", 1, "ModuleName"},
      {"{P}", 0, "P"},
      {"{IIF|P|plain|same|other}", 1, "P"},
      {"{IIF|{P}|plain|same|other}", 2, "P"},
  };
  std::unique_ptr<TModule> module = MakeBankModule();
  for (const auto& c : cases) for (const bool again : {false, true}) {
    SCOPED_TRACE(std::string(c.Call) + (again ? ", run again" : ""));
    // L0 -> L1 -> ... -> Ln, whose body is the call; P has a plain body.
    // Run again, L0 calls Ln first, and then L1.
    auto chain = [&c, again](int n) {
      std::string text = "$macro P\n$nolf\nplain\n$end\n";
      for (int i = 0; i < n; ++i) {
        const std::string first = again && i == 0 ? "{L" + std::to_string(n) + "}" : "";
        text += "$macro L" + std::to_string(i) + "\n$nolf\n" + first + "{L" + std::to_string(i + 1) + "}\n$end\n";
      }
      return text + "$macro L" + std::to_string(n) + "\n$nolf\n" + c.Call + "\n$end\n";
    };
    TScratchDir dir;
    test::TTestEngine engine;
    LoadTemplateText(engine, dir, chain(again ? 1 : 0));
    const std::string atTop = engine.RunMacro(*module, "L0");
    ASSERT_FALSE(atTop.empty());
    // L0 runs at depth 1, Ln at n + 1, the call at n + 2, its argument below.
    const int deepest = TExpansion::kMaxDepth - 2 - c.Levels;
    LoadTemplateText(engine, dir, chain(deepest));
    EXPECT_EQ(engine.RunMacro(*module, "L0"), atTop);
    LoadTemplateText(engine, dir, chain(deepest + 1));
    try {
      engine.RunMacro(*module, "L0");
      ADD_FAILURE() << "no error";
    } catch (const EMacroError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Macro nesting too deep in '") + c.TooDeepIn + "'");
    }
  }
}

// The example of the user documentation, line by line.
const char kWorkedExample[] =
    "$macro main_S\n"
    "unit {ModuleName};\n"
    "{Procs|procedure}\n"
    "$end\n"
    "$macro Procs\n"
    "$loop Interfaces\n"
    "$nolf\n"
    "{Proc|%1}\n"
    "$end\n"
    "$macro Proc\n"
    "$loop Methods\n"
    "$find get\n"
    "$replace Read\n"
    "%1 {MethodName};\n"
    "$end\n";

TEST(WorkedExample, GivesTheDocumentedText) {
  TModule module("Bank");
  TInterface& intf = module.FindOrAddInterface("IBank");
  intf.FindOrAddMethod("Deposit", "void");
  intf.FindOrAddMethod("GetBalance", "double");
  TScratchDir dir;
  test::TTestEngine engine;
  LoadTemplateText(engine, dir, kWorkedExample);
  EXPECT_EQ(engine.RunMacro(module, "main_S"),
            "unit Bank;\rprocedure Deposit;\rprocedure ReadBalance;\r\r");
}

TEST_F(ExpandTest, UnknownLoopFailsWhenItsMacroRuns) {
  LoadTemplateText(engine_, dir_,
                   "$macro main\n{Ok}{I}\n$end\n"
                   "$macro Ok\nfine\n$end\n"
                   "$macro I\n$loop Interfaces\n{M}\n$end\n"
                   "$macro M\n$loop Methods\n{P}\n$end\n"
                   "$macro P\n$loop Parameters\n{C}\n$end\n"
                   "$macro C\n$loop Classes\n$end\n");
  EXPECT_EQ(engine_.RunMacro(*module_, "Ok"), "fine\r");  // loading did not fail
  try {
    engine_.RunMacro(*module_, "main");
    ADD_FAILURE() << "no error";
  } catch (const EMacroError& e) {
    EXPECT_STREQ(e.what(), "Unknown loop variable 'Classes'!");
  }
  // The next run starts afresh.
  EXPECT_EQ(engine_.RunMacro(*module_, "{MethodName}"), "{MethodName Error, Method=nil}");
}

struct DepthCase {
  const char* what;
  std::string templateText;
  std::string message;
};

const DepthCase kDepthCases[] = {
    {"self", "$macro A\n{A}\n$end\n", "Macro nesting too deep in 'A'"},
    {"mutual", "$macro A\nx{B}\n$end\n$macro B\n{A}y\n$end\n", "Macro nesting too deep in 'A'"},
    {"through IIF", "$macro A\n{IIF|{A}|x|y|z}\n$end\n", "Macro nesting too deep in 'IIF'"},
    {"through a loop", "$macro A\n$loop Interfaces\n{B}\n$end\n$macro B\n$loop Methods\n{A}\n$end\n",
     "Macro nesting too deep in 'A'"},
    {"through PascalType", "$macro A\n{PascalType|{SubStr|A|1|2}}\n$end\n",
     "Macro nesting too deep in 'A'"},
};

void RunDepthCases() {
  std::unique_ptr<TModule> module = MakeBankModule();
  for (const DepthCase& c : kDepthCases) {
    SCOPED_TRACE(c.what);
    TScratchDir dir;
    test::TTestEngine engine;
    LoadTemplateText(engine, dir, c.templateText);
    try {
      engine.RunMacro(*module, "A");
      ADD_FAILURE() << "no error";
    } catch (const EMacroError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The depth count is back at zero: a normal call still works.
    EXPECT_EQ(engine.RunMacro(*module, "{ModuleName}"), "Bank");
  }
  // A literal call nested beyond the limit names its text.
  test::TTestEngine engine;
  std::string deep = std::string(1200, '{') + "x" + std::string(1200, '}');
  try {
    engine.RunMacro(*module, deep);
    ADD_FAILURE() << "no error";
  } catch (const EMacroError& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, 28), "Macro nesting too deep in '{");
  }
}

TEST(NestingDepth, RecursionEndsInAnError) { RunDepthCases(); }

// The limit must leave room on the stack of a thread much smaller than the
// 8 MB main thread the programs run on; address-sanitized frames are several
// times the size of plain ones, and must still fit in 8 MB.
TEST(NestingDepth, FitsInAFourMegabyteStack) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr size_t kStack = 8u << 20;
#else
  constexpr size_t kStack = 4u << 20;
#endif
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void*) -> void* {
                  RunDepthCases();
                  return nullptr;
                },
                nullptr),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Nesting far beyond the limit, in braces or in IIF chains, ends in the
// depth error (not in a stack overflow). Only the engine runs these: the
// walking expander rescans the text on every level.
TEST(NestingDepth, TemplatesNestedTensOfThousandsDeepEndInTheDepthError) {
  struct Case {
    const char* what;
    std::string body;
    std::string message;
  } cases[] = {
      {"50,000 braces", std::string(50000, '{') + "x" + std::string(50000, '}'),
       "Macro nesting too deep in '" + std::string(40, '{') + "...'"},
      {"an IIF chain 100,000 deep", [] {
         std::string chain;
         for (int i = 0; i < 100000; ++i) chain += "{IIF|x|y||";
         return chain + "z" + std::string(100000, '}');
       }(),
       "Macro nesting too deep in 'x'"},  // IIF evaluates its first argument first
  };
  TModule module("M");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto set = LoadTemplatesFromText("t.txt", "$macro A\n$nolf\n" + c.body + "\n$end\n", "");
    try {
      RunMacro(*set, module, "A");
      ADD_FAILURE() << "no error";
    } catch (const EMacroError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Text that grows past the limit stops with an error naming the macro that
// was running, whatever construct makes it grow.
TEST(OutputLimit, GeneratedTextAboveTheLimitStops) {
  std::string doubling;
  for (int i = 0; i < 40; ++i)
    doubling += "$macro D" + std::to_string(i) + "\n$nolf\n{D" + std::to_string(i + 1) + "}{D" +
                std::to_string(i + 1) + "}\n$end\n";
  doubling += "$macro D40\n$nolf\n0123456789\n$end\n";
  struct Case {
    const char* what;
    std::string templateText;
    std::string message;
  } cases[] = {
      {"doubling macros", doubling, "Generated text too large in 'D40'"},
      {"nested loops", "$macro A\n$loop Interfaces\n$nolf\n{B}\n$end\n"
                       "$macro B\n$loop Methods\n$nolf\n{C}\n$end\n"
                       "$macro C\n$loop Parameters\n$nolf\n{ParameterName}{ParameterName}\n$end\n",
       "Generated text too large in 'C'"},
      {"find and replace", "$macro A\n$find x\n$replace " + std::string(100, 'y') + "\n$nolf\n" +
                               std::string(500, 'x') + "\n$end\n",
       "Generated text too large in 'A'"},
      {"growing arguments", "$macro A\n$nolf\n{A|%1%1%1}\n$end\n",
       "Generated text too large in 'A'"},
      // A value that IIF tested, put out again: the third copy crosses.
      {"a tested value put out", "$macro A\n$nolf\n{IIF|{B}|||{B}{B}{B}}\n$end\n"
                                 "$macro B\n$nolf\n{ModuleName}" + std::string(4000, 'b') + "\n$end\n",
       "Generated text too large in 'B'"},
      // Only its final text fits: made again, it crosses on the way.
      {"a tested value that a find shortened",
       "$macro A\n$nolf\n{IIF|{B}|||{C}{B}}\n$end\n"
       "$macro B\n$find xx\n$replace x\n$nolf\n{ModuleName}" + std::string(6000, 'x') + "\n$end\n"
       "$macro C\n$nolf\n" + std::string(5000, 'c') + "\n$end\n",
       "Generated text too large in 'B'"},
  };
  std::unique_ptr<TModule> module = MakeBankModule();
  TInterface& intf = module->FindOrAddInterface("IBig");
  for (int i = 0; i < 200; ++i) {
    TMethod& method = intf.FindOrAddMethod(module->Keep("M" + std::to_string(i)), "void");
    for (int p = 0; p < 50; ++p) method.AddParameter("Parameter", "long", "in");
  }
  TRunOptions options;
  options.MaxOutput = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto set = LoadTemplatesFromText("t.txt", c.templateText, "");
    try {
      RunMacro(*set, *module, c.what == std::string("doubling macros") ? "D0" : "A|x", options);
      ADD_FAILURE() << "no error";
    } catch (const EMacroError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Below the limit the text is whole.
  const auto set = LoadTemplatesFromText("t.txt", doubling, "");
  EXPECT_EQ(RunMacro(*set, *module, "D31", options).size(), 5120u);
}

}  // namespace
}  // namespace quorvan
