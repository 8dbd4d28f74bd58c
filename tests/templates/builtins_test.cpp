// The built-in macros: what each gives with and without its context item.

#include <gtest/gtest.h>

#include "model/errors.h"
#include "template_fixture.h"
#include "templates/walking.h"

namespace quorvan {
namespace {

using test::LoadTemplateText;
using test::MakeBankModule;
using test::TScratchDir;

// The test engine with a generation context set by hand.
struct TContextEngine : test::TTestEngine {
  // Holds plain pointers to the current items. It keeps them between calls, so a test that points
  // it at a local item has to set it again before the next Call once that item is gone.
  TGenerationContext Context;
};

// Runs a call text in the engine's context, on the engine and on the walking
// expander, which must agree.
std::string Call(TContextEngine& engine, std::string_view callText) {
  // The expansion works on the engine's loaded macros. The constructor takes just the module, so
  // the whole context is assigned afterwards; without that, calls about a method, field or
  // constant would give their error markers.
  TExpansion expansion(engine.Set(), engine.Context.CurrentModule);
  expansion.Context() = engine.Context;
  // If the call throws, the exception leaves here before the walking expander has run. Tests that
  // expect an error therefore check the engine alone.
  const std::string result = expansion.Run(callText);
  walking::TMacroEngine& oracle = engine.Oracle();
  oracle.Context = engine.Context;
  walking::TMacroArgs args;
  std::string expected;
  // FindMacro gives the macro to run and fills args from the call text, and Run writes its text to
  // expected. Both sides start from the same engine.Context, so a difference comes from the
  // expansion and not from the input.
  oracle.Run(oracle.FindMacro(callText, args), args, expected);
  // EXPECT_EQ and not ASSERT_EQ, as the latter returns without a value and cannot stand in a
  // function that gives a string. After a mismatch the caller still gets the engine's text and
  // compares it too.
  EXPECT_EQ(result, expected) << callText;
  return result;
}

// One item of every kind, set as the current ones.
class BuiltinTest : public testing::Test {
 protected:
  // The initializers run in the order in which the members are declared: intf_ refers to an item
  // of module_ and method_ to an item of intf_, so the module has to be built first.
  BuiltinTest()
      : module_("Bank"),
        intf_(module_.FindOrAddInterface("IAccount")),
        method_(intf_.FindOrAddMethod("get_Item", "wstring")),
        parameter_("Index", "long", "in"),
        property_("Item", "wstring"),
        const_("Max", "long", "10"),
        typeDef_("struct", "TPoint"),
        field_("X", "long"),
        macroLine_("Prefix=Abc") {
    intf_.Parent = "IBase";
    intf_.GUID = "0A1B";
    // The same parameter as parameter_, but owned by the method: PropertyIndex and PascalParams
    // read it from get_Item, while ParameterName and its kin read the separate one from the
    // context.
    method_.AddParameter("Index", "long", "in");
    property_.Getter = "get_Item";
    property_.Setter = "set_Item";
    typeDef_.Name = "Point";
    // PascalClass puts this value between the "T" and the interface name without its "I", so
    // IAccount becomes TAbcAccount. The Macro built-in reads the same entry.
    module_.Macros.SetValue("Prefix", "Abc");
  }

  // Points the context at the fixture's items. The constructor leaves this out, so a test starts
  // with an empty context and can set just the item it needs.
  void SetAll() {
    TGenerationContext& ctx = engine_.Context;
    ctx.CurrentModule = &module_;
    ctx.CurrentInterface = &intf_;
    ctx.CurrentMethod = &method_;
    ctx.CurrentParameter = &parameter_;
    ctx.CurrentProperty = &property_;
    ctx.CurrentConst = &const_;
    ctx.CurrentTypeDef = &typeDef_;
    ctx.CurrentField = &field_;
    ctx.CurrentMacro = &macroLine_;
  }

  TContextEngine engine_;
  // Must stay above intf_ and method_, which are references to items this module owns.
  TModule module_;
  TInterface& intf_;
  TMethod& method_;
  TParameter parameter_;
  TProperty property_;
  TConst const_;
  TTypeDef typeDef_;
  TField field_;
  // A whole "name=value" line, as the context holds it: MacroName gives the part before the "="
  // and MacroValue the part after it.
  std::string macroLine_;
};

// Each call runs twice, first with the context items set and then with none. Calls that need no
// item, such as IIF, SubStr, LBrace or PascalType, have the same text in both columns; the others
// turn into a marker that names the missing item.
TEST_F(BuiltinTest, EachGivesItsValueOrItsMarker) {
  struct Case {
    std::string call, value, marker;
  } cases[] = {
      {"ModuleName", "Bank", "{ModuleName Error, Module=nil}"},
      {"InterfaceName", "Account", "{InterfaceName Error, Interface=nil}"},
      {"InterfaceParent", "Base", "{InterfaceParent Error, Interface=nil}"},
      {"MethodName", "get_Item", "{MethodName Error, Method=nil}"},
      {"MethodReturn", "wstring", "{MethodReturn Error, Method=nil}"},
      {"ParameterName", "Index", "{ParameterName Error, Parameter=nil}"},
      {"ParameterType", "long", "{ParameterType Error, Parameter=nil}"},
      {"ParameterDir", "in", "{ParameterDir Error, Parameter=nil}"},
      {"ParameterMdf", "", "{ParameterMdf Error, Parameter=nil}"},
      {"PropertyName", "Item", "{PropertyName Error, Property=nil}"},
      {"PropertyReturn", "wstring", "{PropertyRetunr Error, Property=nil}"},
      {"PropertyGet", "get_Item", "{PropertyGet Error, Property=nil}"},
      {"PropertySet", "set_Item", "{PropertySet Error, Property=nil}"},
      {"IIF|a|A|x|y", "x", "x"},
      {"SubStr|abcdef|2|3", "bcd", "bcd"},
      {"GUID", "['{0A1B}']", "{GUID Error, Interface=nil}"},
      {"PropertyIndex", "[Index: Integer]", "{PropertyIndex Error, Property=nil}"},
      {"IsSecure", "N", "N"},
      {"Macro|Prefix", "Abc", "{Macro Error, Module=nil}"},
      {"ConstantName", "Max", "{ConstantName Error, Constant=nil}"},
      {"ConstantDataType", "long", "{ConstantDataType Error, Constant=nil}"},
      {"ConstantValue", "10", "{ConstantValue Error, Constant=nil}"},
      {"TypeDefName", "Point", "{TypeDefName Error, TypeDef=nil}"},
      {"TypeDefKind", "struct", "{TypeDefKind Error, TypeDef=nil}"},
      {"TypeDefTag", "TPoint", "{TypeDefTag Error, TypeDef=nil}"},
      {"FieldName", "X", "{FieldName Error, Field=nil}"},
      {"FieldType", "long", "{FieldType Error, Field=nil}"},
      {"MacroName", "Prefix", "{MacroName Error, Macro=nil}"},
      {"MacroValue", "Abc", "{MacroValue Error, Macro=nil}"},
      {"InterfaceRawName", "IAccount", "{InterfaceRawName Error, Interface=nil}"},
      {"InterfaceRawParent", "IBase", "{InterfaceRawParent Error, Interface=nil}"},
      {"InterfaceGUID", "0A1B", "{InterfaceGUID Error, Interface=nil}"},
      {"PascalType|wstring", "WideString", "WideString"},
      {"LBrace", "{", "{"},
      {"RBrace", "}", "}"},
      {"PascalName|type", "&type", "&type"},
      {"PascalParams", "(const Index: Integer)", "{PascalParams Error, Method=nil}"},
      {"PascalArgs", "(Index)", "{PascalArgs Error, Method=nil}"},
      {"PascalIndex", "[const Index: Integer]", "{PascalIndex Error, Property=nil}"},
      {"PascalClass", "TAbcAccount", "{PascalClass Error, Interface=nil}"},
      {"PascalParentClass", "QuorvanRuntime.TCorbaDispatch", "{PascalParentClass Error, Interface=nil}"},
      {"ConstLiteral", "10", "{ConstLiteral Error, Constant=nil}"},
      {"ConstType", "", "{ConstType Error, Constant=nil}"},
      {"SequenceDecls", "", "{SequenceDecls Error, Module=nil}"},
      {"TypeDefType", "struct", "{TypeDefType Error, TypeDef=nil}"},
      {"FieldLabels", "", "{FieldLabels Error, Field=nil}"},
      {"PascalOtherParents", "", "{PascalOtherParents Error, Interface=nil}"},
      {"PascalResult", "WideString", "{PascalResult Error, Method=nil}"},
      {"PascalDirective", "", "{PascalDirective Error, Method=nil}"},
      {"PascalParamType", "Integer", "{PascalParamType Error, Parameter=nil}"},
      {"IncludedModules", "", "{IncludedModules Error, Module=nil}"},
      {"UnitName|X", "BankX", "{UnitName Error, Module=nil}"},
      {"ParentUnit|Client", "", "{ParentUnit Error, Interface=nil}"},
      {"TypeDefBase", "struct", "{TypeDefBase Error, TypeDef=nil}"},
      {"TypeDefBounds", "", "{TypeDefBounds Error, TypeDef=nil}"},
      {"EnumSequential", "Y", "{EnumSequential Error, TypeDef=nil}"},
      {"InterfaceParents", "", "{InterfaceParents Error, Interface=nil}"},
      {"FieldBounds", "", "{FieldBounds Error, Field=nil}"},
      {"ModelReader", "classic", "{ModelReader Error, Module=nil}"},
      {"FieldCases", "", "{FieldCases Error, Field=nil}"},
      {"MethodRaises", "", "{MethodRaises Error, Method=nil}"},
      {"MethodOneway", "N", "{MethodOneway Error, Method=nil}"},
      {"PropertyWritable", "N", "{PropertyWritable Error, Property=nil}"},
      {"ParentDeclared", "Y", "{ParentDeclared Error, Interface=nil}"},
      // a model without comments (the classic reader's) gives none, and no marker
      {"LeadingComments|Method|  ", "", ""},
      {"TrailingComments|Method", "", ""},
      {"PascalPropertyType", "WideString", "{PascalPropertyType Error, Property=nil}"},
      {"PascalOverload", "", "{PascalOverload Error, Method=nil}"},
      {"PascalDefault|Integer", "Default(Integer)", "Default(Integer)"},
  };
  // A new built-in needs a row in the table, or the test stops here before any case runs. Just the
  // numbers are compared, so two rows for one built-in would hide a missing one.
  ASSERT_EQ(std::size(cases) + 1, BuiltinNames().size() + 1) << "a built-in without a case";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Needed in each round, as the marker half below empties the context.
    SetAll();
    EXPECT_EQ(Call(engine_, c.call), c.value);
    engine_.Context = TGenerationContext{};
    EXPECT_EQ(Call(engine_, c.call), c.marker);
  }
}

TEST_F(BuiltinTest, NamesIgnoreCaseAndHideUserMacros) {
  TScratchDir dir;
  // The template defines macros under two built-in names, one of them in another case. The
  // built-ins must win, while "Other", which is no built-in, gives the user's body.
  LoadTemplateText(engine_, dir,
                   "$macro ModuleName\nuser\n$end\n$macro lbrace\nuser\n$end\n"
                   "$macro Other\nuser\n$end\n");
  SetAll();
  EXPECT_EQ(Call(engine_, "modulename"), "Bank");
  EXPECT_EQ(Call(engine_, "MODULENAME"), "Bank");
  EXPECT_EQ(Call(engine_, "LBrace"), "{");
  // A body line ends in "\r" in the result. Templates that want no line end put $nolf first, as
  // most of the later tests do.
  EXPECT_EQ(Call(engine_, "Other"), "user\r");
  // The trailing blank belongs to the name, so no macro matches, and a call that matches nothing
  // comes back as its own text.
  EXPECT_EQ(Call(engine_, "ModuleName "), "ModuleName ");
}

// One capital "I" is cut off, whatever follows it: "II" gives "I" and "I" gives an empty name,
// while "iFoo" stays whole. A parent called IUnknown in any case is replaced before that rule
// applies, so it gives "CorbaDispatch" and not "Unknown".
TEST_F(BuiltinTest, InterfaceNameAndParentDropALeadingCapitalI) {
  struct Case {
    std::string_view name, interfaceName;
    std::string_view parent, interfaceParent;
  } cases[] = {
      {"IFoo", "Foo", "IUnknown", "CorbaDispatch"},
      {"Ifoo", "foo", "iunknown", "CorbaDispatch"},
      {"iFoo", "iFoo", "IBase", "Base"},
      {"I", "", "Base", "Base"},
      {"", "", "", ""},
      {"II", "I", "iBase", "iBase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + std::string(c.parent));
    TInterface intf(c.name);
    intf.Parent = c.parent;
    engine_.Context.CurrentInterface = &intf;
    EXPECT_EQ(Call(engine_, "InterfaceName"), c.interfaceName);
    EXPECT_EQ(Call(engine_, "InterfaceParent"), c.interfaceParent);
    // The raw forms give the names as the model has them, with neither the "I" cut off nor
    // IUnknown replaced.
    EXPECT_EQ(Call(engine_, "InterfaceRawName"), c.name);
    EXPECT_EQ(Call(engine_, "InterfaceRawParent"), c.parent);
  }
  // A new interface's parent is IUnknown.
  TInterface fresh("IFresh");
  engine_.Context.CurrentInterface = &fresh;
  EXPECT_EQ(Call(engine_, "InterfaceParent"), "CorbaDispatch");
}

// The direction is compared exactly: "out" gives "out" and "inout" gives "in out". Anything else,
// even "Out" or an empty direction, is decided by the type: long, double and boolean in any case
// give no modifier, and other types such as short give "const". So "INOUT" with wstring ends up as
// "const".
TEST_F(BuiltinTest, ParameterMdfFollowsDirectionThenType) {
  struct Case {
    std::string_view direction, type, modifier;
  } cases[] = {
      {"in", "long", ""},       {"in", "Double", ""},    {"in", "boolean", ""},
      {"in", "LONG", ""},       {"in", "wstring", "const"}, {"in", "MyStruct", "const"},
      {"out", "long", "out"},   {"inout", "long", "in out"}, {"Out", "long", ""},
      {"INOUT", "wstring", "const"}, {"", "long", ""},   {"", "short", "const"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::string(c.type));
    TParameter parameter("p", c.type, c.direction);
    engine_.Context.CurrentParameter = &parameter;
    EXPECT_EQ(Call(engine_, "ParameterMdf"), c.modifier);
  }
}

// Finds the method named by the property's Getter in the current interface and writes its first
// parameter; a second one such as Flag is left out. The type goes through a shorter translation
// than PascalType's: long, wstring, boolean and void are replaced, but short and double stay as
// they are.
TEST_F(BuiltinTest, PropertyIndexNamesTheGettersFirstParameter) {
  struct Case {
    std::string_view getter;
    std::vector<std::pair<std::string_view, std::string_view>> parameters;  // of get_Item
    std::string_view index;
  } cases[] = {
      {"get_Item", {{"Index", "long"}, {"Flag", "boolean"}}, "[Index: Integer]"},
      {"get_Item", {{"Index", "wstring"}}, "[Index: WideString]"},
      {"get_Item", {{"Index", "MyType"}}, "[Index: MyType]"},
      {"get_Item", {{"Index", "void"}}, "[Index: ]"},
      {"get_Item", {{"Index", "LONG"}}, "[Index: Integer]"},
      {"get_Item", {{"Index", "Boolean"}}, "[Index: WordBool]"},
      {"get_Item", {{"Index", "string"}}, "[Index: string]"},
      {"get_Item", {{"Index", "double"}}, "[Index: double]"},
      {"get_Item", {{"Index", "short"}}, "[Index: short]"},
      {"get_Item", {{"Index", "unsigned"}}, "[Index: unsigned]"},
      {"get_Item", {{"Index", "sequence<long>"}}, "[Index: sequence<long>]"},
      {"get_Item", {}, ""},                       // getter without parameters
      {"", {{"Index", "long"}}, ""},              // property without getter
      {"Get_Item", {{"Index", "long"}}, ""},      // the getter name compares exactly
  };
  for (int filler : {0, 20}) {  // short interfaces are scanned, long ones indexed
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.getter) + " with " + std::to_string(filler) + " more methods");
      TModule module("M");
      TInterface& intf = module.FindOrAddInterface("IList");
      // Filled completely before a name is handed to the interface. The model keeps views of the
      // names, and a vector that grew later could move its strings and leave those views pointing
      // at freed memory.
      std::vector<std::string> names;
      for (int i = 0; i < filler; ++i) names.push_back("Other" + std::to_string(i));
      for (const std::string& name : names) intf.FindOrAddMethod(name, "void").AddParameter("a", "long", "in");
      // Added after the fillers, so with 20 of them the getter is the last of 21 methods and a
      // lookup that stops early would miss it.
      TMethod& getter = intf.FindOrAddMethod("get_Item", "wstring");
      for (auto [name, type] : c.parameters) getter.AddParameter(name, type, "in");
      TProperty property("Item", "wstring");
      property.Getter = c.getter;
      engine_.RunMacro(module, "");  // a new run: the getter index is rebuilt
      engine_.Context.CurrentInterface = &intf;
      engine_.Context.CurrentProperty = &property;
      EXPECT_EQ(Call(engine_, "PropertyIndex"), c.index);
      // The property is still set, so there is no error marker; without an interface the getter
      // cannot be looked up and the index is empty.
      engine_.Context.CurrentInterface = nullptr;  // e.g. after the Interfaces loop ended
      EXPECT_EQ(Call(engine_, "PropertyIndex"), "");
    }
  }
}

// An interface without a GUID makes the GUID built-in give an error text with the interface's
// name, since a plain empty text would go unnoticed in the output. InterfaceGUID gives just the
// empty value, which a template can test for.
TEST_F(BuiltinTest, GuidTextsAndMarkers) {
  TInterface intf("IAccount");
  engine_.Context.CurrentInterface = &intf;
  EXPECT_EQ(Call(engine_, "GUID"), "{Error. IAccount's GUID value can not be found!}");
  EXPECT_EQ(Call(engine_, "InterfaceGUID"), "");
  intf.GUID = "0A1B";
  EXPECT_EQ(Call(engine_, "GUID"), "['{0A1B}']");
}

// A method is secure if a whole list line equals interface, "." and method, case aside:
// "IAccount.Withdraw2" does not cover Withdraw. A method starting with exactly "Set_" is also
// covered by its interface's "Update" line, so Set_Limit follows IAccount.Update and set_Limit
// does not. Add, Remove and Clear of IObjCollection are secure without a list, but just in this
// spelling.
TEST(IsSecure, AnswersFromTheListAndTheFixedRule) {
  struct Case {
    std::string_view intf, method;
    const char* list;
    std::string_view answer;
  } cases[] = {
      {"IAccount", "Withdraw", "iaccount.withdraw\n", "Y"},
      {"IAccount", "Withdraw", "IAccount.Withdraw2\nIAccount.Withdra\n", "N"},
      {"IAccount", "Set_Limit", "IAccount.Update\n", "Y"},
      {"IAccount", "set_Limit", "IAccount.Update\n", "N"},
      {"IAccount", "Set_Limit", "IACCOUNT.UPDATE\n", "Y"},
      {"IAccount", "Set_Limit", "", "N"},
      {"IObjCollection", "Add", "", "Y"},
      {"IObjCollection", "Remove", "", "Y"},
      {"IObjCollection", "Clear", "", "Y"},
      {"IObjCollection", "add", "", "N"},
      {"iObjCollection", "Add", "", "N"},
      {"IObjCollection", "Count", "", "N"},
      {"I\xC9t\xE9", "Go", "i\xE9t\xC9.go\n", "Y"},  // ANSI case folding
      {"IAccount", "Withdraw", "IAccount.Deposit\nIACCOUNT.withdraw\n", "Y"},  // the second line of an interface
      {"IAccount", "Withdraw", "IAccountX.Withdraw\nIAccoun.Withdraw\nWithdraw\n.Withdraw\nIAccount\n", "N"},
      {"IAccount", "Set_Limit", "IAccount.Set_Limit\n", "Y"},
      {"IAccount", "A.B", "IAccount.A.B\n", "Y"},  // a line is cut at its first "."
      {"IAccount", "B", "IAccount.A.B\n", "N"},
      {"I.A", "B", "I.A.B\n", "Y"},  // a name that holds a "." itself
      {"I.A", "A.B", "I.A.B\n", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.intf) + "." + std::string(c.method) + " / " + c.list);
    TScratchDir dir;
    // The list is loaded together with the templates, so a new engine per case keeps one case's
    // entries from answering for the next.
    TContextEngine engine;
    LoadTemplateText(engine, dir, "", c.list);
    TInterface intf(c.intf);
    TMethod method(c.method, "void");
    engine.Context.CurrentInterface = &intf;
    engine.Context.CurrentMethod = &method;
    EXPECT_EQ(Call(engine, "IsSecure"), c.answer);
    // As an argument of IIF the name IsSecure is run and not taken as text, so its "Y" or "N" is
    // what gets compared.
    EXPECT_EQ(Call(engine, "IIF|IsSecure|Y|secured|plain"), c.answer == "Y" ? "secured" : "plain");
    // Without a method the answer is "N" and not an error marker, even for a name that the list or
    // the fixed rule would cover.
    engine.Context.CurrentMethod = nullptr;
    EXPECT_EQ(Call(engine, "IsSecure"), "N");
  }
}

TEST(IsSecure, AnswersForEachInterfaceOfARun) {
  TModule module("Bank");
  for (std::string_view name : {"IA", "IB", "IC"}) {
    TInterface& intf = module.FindOrAddInterface(name);
    intf.FindOrAddMethod("Go", "void");
    intf.FindOrAddMethod("Set_Size", "void");
  }
  TScratchDir dir;
  TContextEngine engine;
  // The two loops set the current interface and method that IsSecure reads. "IB.go" secures Go of
  // IB alone, and "IC.Update" secures Set_Size of IC but not its Go, so an answer carried over
  // from one interface to the next would show.
  LoadTemplateText(engine, dir,
                   "$macro Each\n$loop Interfaces\n$nolf\n{InterfaceName}[{Meths}]\n$end\n"
                   "$macro Meths\n$loop Methods\n$nolf\n{MethodName}={IsSecure},\n$end\n",
                   "IB.go\nIC.Update\n");
  engine.Context.CurrentModule = &module;
  EXPECT_EQ(Call(engine, "Each"), "A[Go=N,Set_Size=N,]B[Go=Y,Set_Size=N,]C[Go=N,Set_Size=Y,]");
}

TEST_F(BuiltinTest, MacroLooksUpTheArgumentAsItArrives) {
  // A name that looks like a call: if Macro expanded its argument, it would look up "Bank" and
  // find nothing instead of "literal".
  module_.Macros.SetValue("{ModuleName}", "literal");
  SetAll();
  struct Case {
    std::string call, value;
  } cases[] = {
      {"Macro|Prefix", "Abc"},
      {"Macro|PREFIX", "Abc"},
      {"Macro|Missing", ""},
      {"Macro", ""},
      {"Macro|{ModuleName}", "literal"},
      {"Macro|Prefix|ignored", "Abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(Call(engine_, c.call), c.value);
  }
  // A placeholder in the argument is replaced before the call runs.
  TScratchDir dir;
  // Here %1 stands for the argument of Get, so the body's call becomes "Macro|prefix" before it
  // runs, and the lookup ignores case.
  LoadTemplateText(engine_, dir, "$macro Get\n$nolf\n{Macro|%1}\n$end\n");
  EXPECT_EQ(engine_.RunMacro(module_, "Get|prefix"), "Abc");
}

// IIF compares its first two arguments with a-z folded and gives the third or the fourth, where a
// missing one counts as empty. SubStr counts from 1: in "set_Count" position 5 is the "C", and a
// length of 100 is cut to the five bytes left. A start below 1 counts as 1, one past the end gives
// an empty text, and so does a length of 0 or less.
TEST_F(BuiltinTest, IifAndSubStrEvaluateTheirArguments) {
  TScratchDir dir;
  LoadTemplateText(engine_, dir, "$macro Five\n$nolf\n5\n$end\n");
  struct Case {
    std::string_view method, call, value;
  } cases[] = {
      {"Open", "IIF|MethodName|Open|yes|no", "yes"},
      {"OPEN", "IIF|MethodName|Open|yes|no", "yes"},
      {"Close", "IIF|MethodName|Open|yes|no", "no"},
      {"Open", "IIF|a|A|x", "x"},
      {"Open", "IIF|a|b|x", ""},
      {"Open", "IIF", ""},
      {"Open", "IIF|prefix{MethodName}|prefixOpen|{MethodName}!|n", "Open!"},
      {"Open", "IIF|Five|5|MethodName|x", "Open"},  // a user macro as an argument
      {"Open", "IIF|\xE9|\xC9|same|differ", "differ"},  // only a-z fold here
      {"Open", "IIF|a|a|ok|{SubStr|x|bad|1}", "ok"},    // the other branch is not run
      {"set_Count", "SubStr|MethodName|5|100", "Count"},
      {"set_Count", "IIF|{SubStr|MethodName|1|4}|set_|setter|other", "setter"},
      {"Set_Count", "IIF|{SubStr|MethodName|1|4}|set_|setter|other", "setter"},
      {"Open", "SubStr|abcdef|2|3", "bcd"},
      {"Open", "SubStr|abcdef|0|2", "ab"},
      {"Open", "SubStr|abcdef|-5|2", "ab"},
      {"Open", "SubStr|abcdef|7|2", ""},
      {"Open", "SubStr|abcdef|6|2", "f"},
      {"Open", "SubStr|abcdef|2|0", ""},
      {"Open", "SubStr|abcdef|2|-1", ""},
      {"Open", "SubStr|abcdef| 2|3", "bcd"},
      {"Open", "SubStr|abcdef|$2|x3", "bcd"},
      {"Open", "SubStr|abcdef|1|2147483647", "abcdef"},
      {"Open", "SubStr|{MethodName}x|1|10", "Openx"},
      {"Open", "PascalType|MethodReturn", "Integer"},
      {"Open", "PascalType|{MethodReturn}", "Integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ": " + std::string(c.call));
    TMethod method(c.method, "long");
    engine_.Context.CurrentMethod = &method;
    EXPECT_EQ(Call(engine_, c.call), c.value);
  }
  // The same calls inside a body, whose plan has the arguments looked up.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " in a body: " + std::string(c.call));
    // Five is defined in this text too, so that the row that calls it finds it in the same load as
    // InBody. The angle brackets make an empty result visible as "<>".
    LoadTemplateText(engine_, dir,
                     "$macro Five\n$nolf\n5\n$end\n$macro InBody\n$nolf\n<{" + std::string(c.call) +
                         "}>\n$end\n");
    TMethod method(c.method, "long");
    engine_.Context.CurrentMethod = &method;
    std::string expected = "<";
    expected.append(c.value).append(">");
    EXPECT_EQ(Call(engine_, "InBody"), expected);
  }
}

// The start and the length are taken as raw text and converted as StrToInt does it, so a macro
// name there is not run. A blank before the number is fine, one after it is an error, and a
// missing length is converted as an empty text and fails too.
TEST_F(BuiltinTest, SubStrRejectsTextsThatAreNoWholeNumber) {
  struct Case {
    std::string_view call, message;
  } cases[] = {
      {"SubStr|abcdef|2", "'' is not a valid integer value"},
      {"SubStr|abcdef|2 |3", "'2 ' is not a valid integer value"},
      {"SubStr|abcdef|x|3", "'x' is not a valid integer value"},
      {"SubStr|abcdef|{Five}|3", "'{Five}' is not a valid integer value"},  // not evaluated
      {"SubStr|abcdef|1|4294967296", "'4294967296' is not a valid integer value"},
      // argument 1 is evaluated first, then the start position is converted, then the length
      {"SubStr|abcdef|x|y", "'x' is not a valid integer value"},
      {"SubStr|{SubStr|a|q|1}|x|y", "'q' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    try {
      Call(engine_, c.call);
      // ADD_FAILURE goes on with the next case, where FAIL would return from the whole test.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Blanks may come first, then one sign, then a hexadecimal prefix ("$", "x" or "0x" in either
// case), then at least one digit up to the very end. Decimal numbers must fit a signed 32-bit int,
// but hexadecimal ones may use all 32 bits: "$FFFFFFFF" gives -1 and "$80000000" the lowest int,
// while "$100000000" is refused.
TEST(StrToInt, FollowsTheDelphiRules) {
  struct Case {
    std::string text;
    int value;
  } good[] = {
      {"0", 0},          {"42", 42},          {"   42", 42},       {"+42", 42},
      {"-42", -42},      {" -7", -7},         {"007", 7},          {"$1F", 31},
      {"$1f", 31},       {"x1F", 31},         {"X10", 16},         {"0x10", 16},
      {"0X10", 16},      {"-$10", -16},       {"+0x10", 16},       {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},       {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1}, {"$80000000", -2147483647 - 1},
  };
  for (const Case& c : good) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
  // The order of the parts is fixed: "0x-1" has its sign behind the prefix and "- 1" a blank
  // behind the sign. A tab is not skipped as a blank is. The message quotes the whole text, blanks
  // included.
  const std::string bad[] = {"",         " ",          "+",           "-",         "$",
                             "0x",       "x",          "12a",         "1 ",        "\t1",
                             "--1",      "+-1",        "0x-1",        "1e3",       "1.0",
                             "$G",       "2147483648", "-2147483649", "$100000000", "0x 1",
                             "- 1",      "99999999999999999999"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

// The names of the basic types are matched in any case, and an unknown name such as MyStruct
// passes through unchanged. A sequence becomes a type name built from its translated element, so
// sequence<long> gives TSeq_Integer, and void gives an empty text.
TEST(PascalType, TranslatesIdlTypeNamesIgnoringCase) {
  struct Case {
    std::string_view idl, pascal;
  } cases[] = {
      {"void", ""},           {"long", "Integer"},      {"wstring", "WideString"},
      {"boolean", "WordBool"}, {"short", "SmallInt"},   {"unsigned", "Cardinal"},
      {"float", "Single"},    {"double", "Double"},     {"string", "AnsiString"},
      {"char", "AnsiChar"},   {"wchar", "WideChar"},    {"octet", "Byte"},
      {"any", "OleVariant"},  {"Object", "IInterface"}, {"LONG", "Integer"},
      {"object", "IInterface"}, {"Boolean", "WordBool"}, {"MyStruct", "MyStruct"},
      {"sequence<long>", "TSeq_Integer"}, {"unsigned long", "Cardinal"}, {"", ""},
  };
  TContextEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idl);
    EXPECT_EQ(Call(engine, "PascalType|" + std::string(c.idl)), c.pascal);
  }
}

// An enum's start value is its lowest one, which need not be 0; other types
// start at Default(T). Names are compared a-z folded, `&` escapes aside.
TEST(PascalBuiltins, DefaultOfAnEnumIsItsLowestValue) {
  TModule module("M");
  // The second argument is the tag; the name that the lookup compares is set afterwards through
  // the returned reference.
  module.AddTypeDef("enum", "tagGravity").Name = "TGravity";
  module.AddTypeDef("enum", "tagType").Name = "type";
  module.AddTypeDef("struct", "tagPoint").Name = "TPoint";
  TContextEngine engine;
  engine.Context.CurrentModule = &module;
  // The result repeats the argument as it was written, so "tgravity" finds the enum but stays in
  // small letters. In the last row the inner call runs first, and "Integer" names no enum of the
  // module.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"PascalDefault|TGravity", "Low(TGravity)"},
      {"PascalDefault|tgravity", "Low(tgravity)"},
      {"PascalDefault|&type", "Low(&type)"},
      {"PascalDefault|TPoint", "Default(TPoint)"},
      {"PascalDefault|Integer", "Default(Integer)"},
      {"PascalDefault|{PascalType|long}", "Default(Integer)"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Call(engine, std::string(call)), expected) << call;
}

// The Pascal built-ins over one interface: grouped parameters, index
// clauses from getter or setter, renamed clashes, unique class names.
TEST(PascalBuiltins, ParametersIndexesAndClassNames) {
  TModule module("M");
  // Takes the name TThing, which the class of the interface IThing would have by the plain rule.
  module.AddTypeDef("struct", "tagThing").Name = "TThing";
  TInterface& base = module.FindOrAddInterface("IThing");
  // A "get_" method makes a property, so Count becomes a member that ICorbaDispatch inherits.
  base.FindOrAddMethod("get_Count", "long");
  TInterface& intf = module.FindOrAddInterface("ICorbaDispatch");
  intf.Parent = "IThing";
  TMethod& move = intf.FindOrAddMethod("Move", "void");
  move.AddParameter("DX", "long", "in");
  move.AddParameter("DY", "long", "in");
  move.AddParameter("Count", "long", "out");  // a property of the parent
  move.AddParameter("Result", "long", "out");
  move.AddParameter("Tag", "any", "inout");
  move.AddParameter("Name", "string", "bogus");
  // There is no get_Cell, so the index clause has to come from the setter. Its last parameter is
  // the new value, which leaves Row and Col as the indexes.
  TMethod& setter = intf.FindOrAddMethod("set_Cell", "void");
  setter.AddParameter("Row", "short", "in");
  setter.AddParameter("Col", "short", "in");
  setter.AddParameter("Value", "wstring", "in");
  intf.FindOrAddMethod("get_Free", "long");

  TContextEngine engine;
  TGenerationContext& ctx = engine.Context;
  ctx.CurrentModule = &module;
  ctx.CurrentInterface = &intf;
  ctx.CurrentMethod = &intf.Method(0);
  // Neighbours with the same direction and type share one group: DX and DY, then Count and Result.
  // Count meets the inherited property and Result the Pascal result variable, so both get a "_".
  // An inout parameter becomes var, and an unknown direction such as "bogus" becomes const.
  EXPECT_EQ(Call(engine, "PascalParams"),
            "(const DX, DY: Integer; out Count_, Result_: Integer; var Tag: OleVariant; "
            "const Name: AnsiString)");
  // The arguments must carry the same renamed forms as the parameter list, or the generated call
  // would name identifiers that are not declared.
  EXPECT_EQ(Call(engine, "PascalArgs"), "(DX, DY, Count_, Result_, Tag, Name)");
  ctx.CurrentProperty = &intf.Property(0);  // Cell: setter only, two indexes
  EXPECT_EQ(Call(engine, "PascalIndex"), "[const Row, Col: SmallInt]");
  ctx.CurrentProperty = &intf.Property(1);  // Free: no index
  EXPECT_EQ(Call(engine, "PascalIndex"), "");
  // The last argument says where the name is used. Free is a method of Delphi's TObject and is
  // renamed as a member; Count is renamed as a parameter of this interface but left alone when no
  // use is given.
  EXPECT_EQ(Call(engine, "PascalName|{PropertyName}|member"), "Free_");
  EXPECT_EQ(Call(engine, "PascalName|Count|param"), "Count_");
  EXPECT_EQ(Call(engine, "PascalName|Count"), "Count");
  // TCorbaDispatch is the runtime's, TThing a record of the module.
  EXPECT_EQ(Call(engine, "PascalClass"), "TCorbaDispatch_");
  EXPECT_EQ(Call(engine, "PascalParentClass"), "TThing_");
  // IThing keeps the default parent IUnknown, which maps to the runtime's class, so the name is
  // qualified with its unit and needs no "_".
  ctx.CurrentInterface = &base;
  EXPECT_EQ(Call(engine, "PascalParentClass"), "QuorvanRuntime.TCorbaDispatch");

  // A constant of a named type keeps that type and its value as written. A string constant has no
  // type text, and its literal goes from double to single quotes with the inner quote doubled:
  // "it's" becomes 'it''s'.
  TConst typed("K", "TShade", "shDark"), plain("S", "string", "\"it's\"");
  ctx.CurrentConst = &typed;
  EXPECT_EQ(Call(engine, "ConstType") + " " + Call(engine, "ConstLiteral"), "TShade shDark");
  ctx.CurrentConst = &plain;
  EXPECT_EQ(Call(engine, "ConstType") + " " + Call(engine, "ConstLiteral"), " 'it''s'");
  TConst word("W", "string", "MAIN"), named("N", "string", "W");
  // Puts W into the module, so that a value can refer to it. MAIN names no constant there and is
  // quoted as text, while the value W below is found and stays a bare name.
  module.AddConst() = word;
  ctx.CurrentConst = &word;
  EXPECT_EQ(Call(engine, "ConstLiteral"), "'MAIN'");
  ctx.CurrentConst = &named;  // names the constant W
  EXPECT_EQ(Call(engine, "ConstLiteral"), "W");
}

// Union branches: labels as Pascal constants, empty where the branch must be
// a plain field (the default branch, a managed type).
TEST(PascalBuiltins, FieldLabelsLeaveOutWhatAVariantPartCannotHold) {
  TModule module("M");
  module.AddTypeDef("enum", "TColor").Name = "TColor";
  module.AddTypeDef("struct", "TPoint").Name = "TPoint";
  module.TypeDef(1).AddField("X", "long");
  module.AddTypeDef("struct", "TNamed").Name = "TNamed";
  // With long fields alone a record can stand in a variant part; the wstring added to TNamed below
  // makes that one managed, so its labels come out empty.
  module.TypeDef(2).AddField("X", "long");
  module.TypeDef(2).AddField("Name", "wstring");
  TTypeDef& alias = module.AddTypeDef("sequence", "");
  // TList names a sequence, and TRow below an array of four longs. The check has to look through
  // the name: the sequence is managed and gives no labels, the array is not and keeps them.
  alias.Name = "TList";
  alias.Type = "sequence<long>";
  TTypeDef& fixed = module.AddTypeDef("long", "");
  fixed.Name = "TRow";
  fixed.Type = "long";
  fixed.Bounds = "[4]";
  module.FindOrAddInterface("IThing");

  struct Case {
    std::string_view Type, Labels, Expected;
  };
  // Labels lose their scope ("Color::Red" gives Red), numbers become decimal (0x10 gives 16), and
  // an escaped quote is doubled. One "default" in the list empties the whole text. A type that the
  // module does not know, like Elsewhere::TUnknown, is treated as managed.
  const Case cases[] = {
      {"long", "1, 2", "1, 2"},
      {"double", "-1", "-1"},
      {"char", R"('a', '\'')", "'a', ''''"},
      {"TPoint", "Color::Red", "Red"},
      {"TColor", "0x10", "16"},
      {"TRow", "TRUE", "True"},
      {"long[3]", "1", "1"},
      {"long", "default", ""},
      {"long", "1, default", ""},
      {"string", "1", ""},
      {"string<8>", "1", ""},
      {"sequence<long>", "1", ""},
      {"TList", "1", ""},
      {"TNamed", "1", ""},
      {"IThing", "1", ""},
      {"any", "1", ""},
      {"wstring[2]", "1", ""},
      {"Elsewhere::TUnknown", "1", ""},
  };
  TContextEngine engine;
  engine.Context.CurrentModule = &module;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + std::string(c.Labels));
    TField field("F", c.Type);
    field.Labels = c.Labels;
    engine.Context.CurrentField = &field;
    EXPECT_EQ(Call(engine, "FieldLabels"), c.Expected);
  }
}

// A Pascal interface has one parent: the operations of the other parents'
// lines that the first parent's line lacks are repeated, each name once.
TEST(PascalBuiltins, ParentMethodsRepeatWhatTheFirstParentLacks) {
  TModule module("M");
  // Parents gets the full list and Parent its first entry, the one a Pascal interface can inherit
  // from. An interface added without parents keeps its default Parent.
  auto add = [&module](std::string_view name, std::vector<std::string_view> parents,
                       std::vector<std::string_view> methods) {
    TInterface& intf = module.FindOrAddInterface(name);
    for (std::string_view parent : parents) intf.Parents.push_back(parent);
    if (!parents.empty()) intf.Parent = parents[0];
    for (std::string_view method : methods) intf.FindOrAddMethod(method, "void");
  };
  add("IBase", {}, {"Ping"});
  add("IA", {"IBase"}, {"A"});
  add("IB", {"IBase"}, {"B", "a"});  // "a" is IA's A in another case
  add("IX", {"IB"}, {"X"});
  // The first line, IA and IBase, already has A and Ping. From IX come X and then IB's B, but "a"
  // equals A in another case and IBase is known; IElsewhere is not in the module and adds nothing.
  add("IC", {"IA", "IX", "IBase", "IElsewhere"}, {"C"});
  add("ID", {"IC", "IB"}, {"D"});
  add("ILoop", {"IBase", "ILoop", "ILoop2"}, {"L"});
  add("ILoop2", {"ILoop"}, {"L2"});
  add("IOne", {"IA"}, {"One"});

  struct Case {
    std::string_view Interface, Methods;
  };
  // IsSecure: a repeated operation is secured by its own interface's entry too.
  const Case cases[] = {
      {"IBase", ""},
      {"IOne", ""},
      {"IC", "X=N,B=Y,"},  // IX's line: X, then IB's B; IB's "a" and IBase are IA's
      {"ID", ""},          // IB's operations are already in IC
      {"ILoop", "L2=N,"},  // a cycle ends where it began
  };
  TContextEngine engine;
  TScratchDir dir;
  // Just IB.B is listed, although the loop runs with IC as the current interface. The "B=Y" of the
  // IC case shows that the entry of the interface that declares the method counts.
  LoadTemplateText(engine, dir, "$macro Each\n$loop ParentMethods\n$nolf\n{MethodName}={IsSecure},\n$end\n",
                   "IB.B\n");
  engine.Context.CurrentModule = &module;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Interface);
    engine.Context.CurrentInterface = module.FindInterface(c.Interface);
    EXPECT_EQ(Call(engine, "Each"), c.Methods);
  }
}

// COM's HRESULT operations are safecall: a last [retval] parameter is the
// result, out pointers are Pascal out parameters, interface pointers the
// interface types.
TEST(PascalBuiltins, SafecallFormOfComOperations) {
  TModule module("M");
  TInterface& com = module.FindOrAddInterface("IThing");
  // The "object" attribute marks a COM interface. IPlain below has no attributes, so the same
  // HRESULT operation stays an ordinary function there.
  com.Attributes = "uuid(6B29FC40-CA47-1067-B31D-00DD010662DA), object";
  TInterface& corba = module.FindOrAddInterface("IPlain");
  struct Case {
    TInterface* Interface;
    std::string_view Return;
    std::vector<std::array<std::string_view, 4>> Parameters;  // name, type, direction, attributes
    std::string_view Expected;  // PascalResult|PascalDirective|PascalParams|PascalArgs|each PascalParamType (empty for [retval])
  };
  // In the second row s is the last parameter and a [retval]: it leaves the parameters and
  // arguments, its type becomes the result WideString, and its own type text is empty. Without
  // such a parameter the operation has no result. If it is not last, it stays an out parameter,
  // and a return type other than HRESULT gives no safecall at all.
  const Case cases[] = {
      {&com, "HRESULT", {{"n", "long*", "out", "out, retval"}}, "Integer|safecall|||,"},
      {&com, "HRESULT", {{"i", "long", "in", "in"}, {"s", "BSTR*", "out", "out,retval"}},
       "WideString|safecall|(const i: Integer)|(i)|Integer,,"},
      {&com, "HRESULT", {{"v", "long*", "inout", "in, out"}, {"d", "VARIANT_BOOL*", "out", "out"}},
       "|safecall|(var v: Integer; out d: WordBool)|(v, d)|Integer,WordBool,"},
      {&com, "HRESULT", {{"p", "long*", "in", "in"}}, "|safecall|(const p: Pointer)|(p)|Pointer,"},
      {&com, "HRESULT", {{"o", "IThing*", "in", "in"}, {"f", "IUnknown**", "out", "out, retval"}},
       "IInterface|safecall|(const o: IThing)|(o)|IThing,,"},
      {&com, "HRESULT", {{"r", "long*", "out", "out, retval"}, {"x", "long", "in", "in"}},
       "|safecall|(out r: Integer; const x: Integer)|(r, x)|Integer,Integer,"},  // retval not last
      {&com, "long", {{"r", "long*", "out", "out, retval"}}, "Integer||(out r: Integer)|(r)|Integer,"},
      {&corba, "HRESULT", {{"r", "long*", "out", "out, retval"}}, "HResult||(out r: Integer)|(r)|Integer,"},
  };
  TContextEngine engine;
  TScratchDir dir;
  // Types writes a comma after each parameter, so the last column of the expected text has as many
  // commas as there are parameters, even where a type is empty.
  LoadTemplateText(engine, dir,
                   "$macro Types\n$loop Parameters\n$nolf\n{PascalParamType},\n$end\n"
                   "$macro Head\n$nolf\n{PascalResult}|{PascalDirective}|{PascalParams}|{PascalArgs}|{Types}\n$end\n");
  engine.Context.CurrentModule = &module;
  for (const Case& c : cases) {
    TMethod method("Op", c.Return);
    // The attributes belong to a parameter's details, which Edit opens for writing.
    for (const auto& p : c.Parameters) method.AddParameter(p[0], p[1], p[2]).Details.Edit().Attributes = p[3];
    SCOPED_TRACE(std::string(c.Expected));
    engine.Context.CurrentInterface = c.Interface;
    engine.Context.CurrentMethod = &method;
    EXPECT_EQ(Call(engine, "Head"), c.Expected);
  }
}

// A method's Pascal texts depend on the interface it is written for: one
// repeated from a second parent is no safecall there, and its parameters
// dodge that interface's members. One run meets each method under both,
// in turn and again.
TEST(PascalBuiltins, MethodTextsFollowTheInterfaceTheyAreWrittenFor) {
  TModule module("M");
  TInterface& base = module.FindOrAddInterface("IBase");
  // Makes Op a safecall where IBase is current. IDerived has no attributes and lists IOther first,
  // so it meets Op through its ParentMethods loop and as a plain function.
  base.Attributes = "uuid(6B29FC40-CA47-1067-B31D-00DD010662DA), object";
  TMethod& op = base.FindOrAddMethod("Op", "HRESULT");
  op.AddParameter("Count", "long", "in");
  op.AddParameter("r", "long*", "out").Details.Edit().Attributes = "out, retval";
  module.FindOrAddInterface("IOther").FindOrAddMethod("Other", "void");
  TInterface& derived = module.FindOrAddInterface("IDerived");
  derived.Parents = {"IOther", "IBase"};
  derived.Parent = "IOther";
  // A member with the name of Op's first parameter, so Count has to become Count_ in IDerived but
  // not in IBase.
  derived.FindOrAddMethod("Count", "long");

  test::TTestEngine engine;
  TScratchDir dir;
  // Head writes the three texts twice in a row and main runs All twice. A text kept from one
  // interface and used again under the other would show up in either repetition.
  LoadTemplateText(engine, dir,
                   "$macro main\n$nolf\n{All}{All}\n$end\n"
                   "$macro All\n$loop Interfaces\n$nolf\n{InterfaceRawName}:{Own}/{Repeated};\n$end\n"
                   "$macro Own\n$loop Methods\n$nolf\n{Head}\n$end\n"
                   "$macro Repeated\n$loop ParentMethods\n$nolf\n{Head}\n$end\n"
                   "$macro Head\n$nolf\n{MethodName}{PascalParams}{PascalArgs}{PascalResult}"
                   "{PascalParams}{PascalArgs}{PascalResult},\n$end\n");
  // Under IBase the parameter r is the result, which leaves (Count) and Integer. Under IDerived
  // the same method keeps r as an out parameter and returns HResult. Other is void and has no
  // parameters, so just its name is left.
  const std::string once =
      "IBase:Op(const Count: Integer)(Count)Integer(const Count: Integer)(Count)Integer,/;"
      "IOther:Other,/;"
      "IDerived:CountIntegerInteger,/"
      "Op(const Count_: Integer; out r: Integer)(Count_, r)HResult"
      "(const Count_: Integer; out r: Integer)(Count_, r)HResult,;";
  EXPECT_EQ(engine.RunMacro(module, "main"), once + once);
}

// A parameter named like a member of any ancestor is renamed, however far
// up the line the member is declared, in a line of parents that comes back
// on itself, and for each of many interfaces met twice in one run (more
// than the run keeps the member names of).
TEST(PascalBuiltins, ParameterNamesDodgeTheMembersOfEveryAncestor) {
  TModule module("M");
  TInterface& root = module.FindOrAddInterface("IRoot");
  root.FindOrAddMethod("Shared", "void");
  // The model keeps views: the names made here are kept by the module.
  auto kept = [&module](const std::string& text) { return module.Keep(text); };
  std::string_view parent = "IRoot";
  for (int level = 0; level < 12; ++level) {  // a line longer than the short ones asked one by one
    // Builds IChain0 to IChain11, each a child of the one before and the first a child of IRoot,
    // with one method Own0 to Own11 per level.
    TInterface& link = module.FindOrAddInterface(kept("IChain" + std::to_string(level)));
    link.Parent = parent;
    link.FindOrAddMethod(kept("Own" + std::to_string(level)), "void");
    // Takes the interface's own name, a view that lasts as long as the module, and not the
    // temporary string it was made from.
    parent = link.Name;
  }
  TMethod& deep = module.FindOrAddInterface(parent).FindOrAddMethod("Op", "void");
  // The last interface of the chain inherits Shared and Own0 to Own11, so "shared", "Own0" and
  // "OWN11" are renamed in their own spelling. Own12 is one past the last level and stays, while
  // Free is renamed though no interface here declares it.
  for (const char* name : {"shared", "Own0", "OWN11", "Own12", "Free", "Plain"}) deep.AddParameter(name, "long", "in");
  TInterface& a = module.FindOrAddInterface("IA");
  TInterface& b = module.FindOrAddInterface("IB");
  // The two interfaces are each other's parent. Collecting the members of IB must reach IA's FromA
  // and then stop instead of going round; nothing is called FromB, so that name stays.
  a.Parent = "IB";
  b.Parent = "IA";
  a.FindOrAddMethod("FromA", "void");
  TMethod& cyclic = b.FindOrAddMethod("Op", "void");
  cyclic.AddParameter("FromA", "long", "in");
  cyclic.AddParameter("FromB", "long", "in");
  constexpr int kMany = 1500;
  for (int i = 0; i < kMany; ++i) {
    TInterface& many = module.FindOrAddInterface(kept("IMany" + std::to_string(i)));
    many.Parent = "IRoot";
    TMethod& op = many.FindOrAddMethod("Op", "void");
    op.AddParameter("Shared", "long", "in");
    // Odd interfaces have a parameter named like their own method Op, even ones a name without a
    // clash. Neighbours thus need different texts, and names kept for the wrong interface would
    // show.
    op.AddParameter(i % 2 ? "Op" : "Plain", "long", "in");
  }

  test::TTestEngine engine;
  TScratchDir dir;
  // IIF compares the parameter list with an empty text and gives nothing when they are equal, so
  // methods such as Shared or Own0 leave no trace in the output.
  LoadTemplateText(engine, dir,
                   "$macro main\n$nolf\n{All}{All}\n$end\n"
                   "$macro All\n$loop Interfaces\n$nolf\n{Ops}\n$end\n"
                   "$macro Ops\n$loop Methods\n$nolf\n{IIF|{PascalParams}|||{PascalParams};}\n$end\n");
  std::string once = "(const shared_, Own0_, OWN11_, Own12, Free_, Plain: Integer);"
                     "(const FromA_, FromB: Integer);";
  for (int i = 0; i < kMany; ++i) once += i % 2 ? "(const Shared_, Op_: Integer);" : "(const Shared_, Plain: Integer);";
  EXPECT_EQ(engine.RunMacro(module, "main"), once + once);
}

TEST(ExtensionLoops, WalkTypeDefsFieldsMembersAndMacroLines) {
  std::unique_ptr<TModule> module = MakeBankModule();
  TScratchDir dir;
  TContextEngine engine;
  // A type runs both inner loops: a struct has no members and an enum no fields, so the loop that
  // does not fit adds nothing. "members" is in small letters because loop names are matched in any
  // case.
  LoadTemplateText(engine, dir,
                   "$macro T\n$loop TypeDefs\n$nolf\n{TypeDefName}:{TypeDefKind}:{TypeDefTag}({F}{Mb})\n$end\n"
                   "$macro F\n$loop Fields\n$nolf\n{FieldName} {FieldType};\n$end\n"
                   "$macro Mb\n$loop members\n$nolf\n{ConstantName}={ConstantValue},\n$end\n"
                   "$macro Mc\n$loop Macros\n$nolf\n{MacroName}->{MacroValue};\n$end\n"
                   "$macro After\n$nolf\n{T}{TypeDefName}{FieldName}{ConstantName}{Mc}{MacroName}\n$end\n");
  const std::string typeDefs = "Point:struct:TPoint(X long;Y long;)Color:enum:TColor(Red=1,Green=,)";
  EXPECT_EQ(engine.RunMacro(*module, "T"), typeDefs);
  EXPECT_EQ(engine.RunMacro(*module, "Mc"), "Prefix->Abc;Bare->x=y;");
  // F and Mb loop over parts of the current type, which the TypeDefs loop in T sets. Run on their
  // own they have none and give a marker in place of the loop.
  EXPECT_EQ(engine.RunMacro(*module, "F"), "{GenerateLoop Error, TypeDef=nil}");
  EXPECT_EQ(engine.RunMacro(*module, "Mb"), "{GenerateLoop Error, TypeDef=nil}");
  // Every variable is null again after its loop.
  EXPECT_EQ(engine.RunMacro(*module, "After"),
            typeDefs + "{TypeDefName Error, TypeDef=nil}{FieldName Error, Field=nil}"
            "{ConstantName Error, Constant=nil}Prefix->Abc;Bare->x=y;{MacroName Error, Macro=nil}");

  // RunMacro was handed the module, but Call takes it from the context. With none there, both
  // loops over the module's own lists must give their marker.
  engine.Context.CurrentModule = nullptr;
  for (const char* name : {"T", "Mc"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Call(engine, name), "{GenerateLoop Error, Module=nil}");
  }
}

// Units are named after the IDL file, spelled as its module when they are the
// same word, so that files opening one module get units of their own; the
// included files' units follow the same rule, each once, C headers left out.
TEST(UnitNames, FromTheFileSpelledAsItsModule) {
  struct Case {
    std::string_view path, moduleName, unitName;
  };
  // The file name and the module name count as one word if they differ just in case or
  // underscores, so reserved_params takes the spelling ReservedParams. Otherwise the file name is
  // used, made into an identifier: "-" becomes "_", and a leading digit gets a "_" in front.
  const Case cases[] = {
      {"/idl/bank.idl", "Bank", "BankClient"},
      {"reserved_params.idl", "ReservedParams", "ReservedParamsClient"},
      {"/omni/corbaidl.idl", "CORBA", "corbaidlClient"},
      {"/cos/Lname-library.idl", "Lname-library", "Lname_libraryClient"},
      {"/x/3d.idl", "Shapes", "_3dClient"},
      {"", "Bank", "BankClient"},  // an unsaved text: the module name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TModule module(c.moduleName);
    // The first entry is the file the module was read from. With an empty path the list stays
    // empty, which is the case of the unsaved text.
    if (!c.path.empty()) module.Files.push_back({std::string(c.path), "", std::string(c.moduleName)});
    TContextEngine engine;
    engine.Context.CurrentModule = &module;
    EXPECT_EQ(Call(engine, "UnitName|Client"), c.unitName);
  }

  TModule module("CORBA");
  // The first entry, ir.idl, is the module's own file, so its second appearance is left out of the
  // list. The other corbaidl.idl would give a unit name that is already there, and windef.h is a C
  // header. The names left keep the order of the files.
  module.Files = {{"/omni/ir.idl", "", "CORBA"},
                  {"/omni/corbaidl.idl", "corbaidl.idl", "CORBA"},
                  {"/omni/boxes.idl", "boxes.idl", "CORBA"},
                  {"/other/corbaidl.idl", "../other/corbaidl.idl", "CORBA"},
                  {"/omni/ir.idl", "ir.idl", "CORBA"},
                  {"/win/windef.h", "windef.h", "windef"},
                  {"/cos/TimeBase.idl", "TimeBase.idl", "TimeBase"}};
  TContextEngine engine;
  engine.Context.CurrentModule = &module;
  EXPECT_EQ(Call(engine, "IncludedModules|Server"), "corbaidlServer, boxesServer, TimeBaseServer");
}

}  // namespace
}  // namespace quorvan
