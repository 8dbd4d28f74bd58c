/*
 * Checks the IDL parser from source text to finished module. The table tests write a snippet to a
 * temporary file, parse it, dump the resulting module as JSON and compare that text with an
 * expected dump brought to the same layout. The golden test does the same with input files on disk
 * and compares their dumps byte for byte. Two smaller tests cover what a dump comparison does not:
 * reading a property through the model's own accessors, and the exception raised for a file that
 * does not exist. A source without a usable module gives a null pointer rather than an exception,
 * so both outcomes are tested separately.
 */
#include "reader/idlparse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "model/modeljson.h"
#include "model/errors.h"
#include "model/layouttree.h"
#include "test_files.h"

using namespace quorvan;
using quorvan::testing::TTempFile;

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on disk, so the golden comparison sees the real bytes
  // on platforms that translate text files.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened adds nothing here and the result is an empty string. A missing
  // expected dump therefore shows up as a failed comparison, not as an exception.
  text << in.rdbuf();
  return text.str();
}

// The dump of what the parser makes of these bytes; "null\n" for no module.
std::string DumpOf(const std::string& idl) {
  // A named local rather than a temporary, so that it stays alive until both the parse and the
  // dump are done.
  TTempFile file(idl);
  std::unique_ptr<TModule> module = ParseIdl(file.Path());
  // The null check has to come before the dereference. The word it yields matches what Pretty
  // makes of an expected "null", so rows without a module need no separate comparison.
  return module ? DumpModule(*module, TDumpKeys::Classic) : "null\n";
}

// Lines end with CR LF, as the reader wants them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too, and an empty entry becomes a blank line. The row that ends
  // inside an interface body uses this: its closing "" adds one more CR LF after "long f();". Rows
  // that need LF only, a lone CR or no line end at all pass a plain literal instead.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Compact JSON in the dump's key order.
std::string Pretty(const std::string& json) { return nlohmann::ordered_json::parse(json).dump(2) + "\n"; }

// One row of the table, filled in by position, so the order of the fields matters.
struct TParseCase {
  const char* name;
  std::string idl;
  // For a source without a module this holds the text "null", which is valid JSON, and not an
  // empty string, which would make the JSON parse throw. Line breaks and indentation between
  // tokens don't matter, but the order of the keys does.
  std::string dump;  // compact JSON, or null
};

const std::vector<TParseCase> kParseCases = {
    {"no module at all", Lines({"interface IFoo {", "};"}), "null"},
    {"declaration before the module ends the parse", Lines({"interface IFoo;", "module M { const long A = 1; };"}),
     "null"},
    {"empty module", "module M { };",
     R"j({"Name":"M","Macros":[],"Interfaces":[],"TypeDefs":[],"Consts":[]})j"},
    {"last of two modules", Lines({"module A { const long X = 1; };", "module B { const long Y = 2; };"}),
     R"j({"Name":"B","Macros":[],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"Y","DataType":"long","Value":"2"}]})j"},
    {"nested module: inner names land outside, only the outer scope is stripped",
     Lines({"module Outer {", "module Inner {", "const Outer::T A = 1;", "const Inner::T B = 2;", "};",
            "const long C = 3;", "};"}),
     R"j({"Name":"Outer","Macros":[],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"A","DataType":"T","Value":"1"},{"Name":":","DataType":"Inner","Value":":"}]})j"},
    {"keywords are case-sensitive, directives are not",
     Lines({"module M {", "#pragma ID IFoo DCE:1234:1", "#pragma Macro Unit FooIntf", "Interface IBar;",
            "const long X = 1;", "};"}),
     R"j({"Name":"M","Macros":["Unit=FooIntf"],
         "Interfaces":[{"Name":"IFoo","Parent":"IUnknown","GUID":"1234","Methods":[],"Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"struct without typedef ends the body at its first semicolon",
     Lines({"module M {", "struct S { long a; };", "const long X = 1;", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],"TypeDefs":[],"Consts":[]})j"},
    {"struct typedef without a tag reads the first member as tag words",
     Lines({"module M {", "typedef struct { long a; } X;", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],
         "TypeDefs":[{"Name":"X","Kind":"struct","Tag":"a","GUID":"","Fields":[],"Members":[]}],"Consts":[]})j"},
    {"forward struct typedef runs on to the next closing brace and semicolon",
     Lines({"module M {", "typedef struct Foo;", "typedef long T;", "interface I { };",
            "typedef struct S { M::T a; } SS;", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],
         "TypeDefs":[{"Name":"","Kind":"struct","Tag":"I","GUID":"","Fields":[],"Members":[]},
                     {"Name":"SS","Kind":"struct","Tag":"S","GUID":"","Fields":[{"Name":"a","FieldType":"T"}],
                      "Members":[]}],
         "Consts":[]})j"},
    {"enum members without values", Lines({"module M {", "typedef enum tagShade { red, green, blue } TShade;", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],
         "TypeDefs":[{"Name":"","Kind":"enum","Tag":"tagShade","GUID":"","Fields":[],
                      "Members":[{"Name":"red","DataType":"","Value":"green"},
                                 {"Name":"blue","DataType":"","Value":"TShade"}]}],
         "Consts":[]})j"},
    {"aliases: two-word type and scoped name",
     Lines({"module M {", "typedef unsigned long ULong;", "typedef M::Base Derived;", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],
         "TypeDefs":[{"Name":"ULong","Kind":"unsigned","Tag":"","GUID":"","Fields":[],"Members":[]},
                     {"Name":"Derived","Kind":"M","Tag":"","GUID":"","Fields":[],"Members":[]}],
         "Consts":[]})j"},
    {"constants: scope stripped from the type only, extra words ignored",
     Lines({"module M {", "const M::TAmount Max = 100 units;", "const string Name \"Dravik\";", "};"}),
     R"j({"Name":"M","Macros":[],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"Max","DataType":"TAmount","Value":"100"},
                   {"Name":"Name","DataType":"string","Value":"\"Dravik\""}]})j"},
    {"parents, forward declaration and a second declaration",
     Lines({"module M {", "interface IA;", "interface IB : IA, M::IBase {", "};", "interface ia { long f(); };", "};"}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"IA","Parent":"IUnknown","GUID":"","Methods":[
                          {"Name":"f","ReturnType":"long","Parameters":[]}],"Properties":[]},
                       {"Name":"IB","Parent":"IBase","GUID":"","Methods":[],"Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"parameters: directions, empty list, missing direction, foreign scope",
     Lines({"module M {", "interface I {", "M::T f(in M::T a, out string b, inout long c);", "void g();",
            "void h(long a);", "void k(in Other::T x);", "};", "};"}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"I","Parent":"IUnknown","GUID":"","Methods":[
           {"Name":"f","ReturnType":"T","Parameters":[
             {"Name":"a","ParamType":"T","Direction":"in"},
             {"Name":"b","ParamType":"string","Direction":"out"},
             {"Name":"c","ParamType":"long","Direction":"inout"}]},
           {"Name":"g","ReturnType":"void","Parameters":[]},
           {"Name":"h","ReturnType":"void","Parameters":[{"Name":")","ParamType":"a","Direction":"long"}]},
           {"Name":"k","ReturnType":"void","Parameters":[
             {"Name":":","ParamType":"Other","Direction":"in"},
             {"Name":"x","ParamType":"T","Direction":":"}]}],
           "Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"repeated operation: later type, parameters appended",
     Lines({"module M {", "interface I {", "long f(in long a);", "string F(in long b);", "};", "};"}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"I","Parent":"IUnknown","GUID":"","Methods":[
           {"Name":"f","ReturnType":"string","Parameters":[
             {"Name":"a","ParamType":"long","Direction":"in"},{"Name":"b","ParamType":"long","Direction":"in"}]}],
           "Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"pragma id before the interface, quoted identifier",
     Lines({"module M {", "#pragma id IFoo \"DCE:0123-4567:1\"", "interface ifoo : IBase { };", "};"}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"IFoo","Parent":"IBase","GUID":"0123-4567","Methods":[],"Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"pragma macro: replace in place with new spelling, remove, unknown directive",
     Lines({"module M {", "#pragma macro Unit  A  b ", "#pragma macro Other x", "#pragma macro unit v",
            "#pragma macro Other", "#pragma once const long X = 1;", "};"}),
     R"j({"Name":"M","Macros":["unit=v"],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"X","DataType":"long","Value":"1"}]})j"},
    {"pragma line and trailing comment inside an interface body are operations",
     Lines({"module M {", "interface I {", "#pragma id I x", "long f(); // note;", "};", "};"}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"I","Parent":"IUnknown","GUID":"","Methods":[
           {"Name":"id","ReturnType":"#pragma","Parameters":[
             {"Name":"long","ParamType":"x","Direction":"I"},{"Name":")","ParamType":"(","Direction":"f"}]},
           {"Name":"note","ReturnType":"//","Parameters":[]}],
           "Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"scope stripped once and in any case",
     Lines({"module Bank {", "interface I { BANK::Bank::T f(); };", "};"}),
     R"j({"Name":"Bank","Macros":[],
         "Interfaces":[{"Name":"I","Parent":"IUnknown","GUID":"","Methods":[
           {"Name":":","ReturnType":"Bank","Parameters":[{"Name":"f","ParamType":"T","Direction":":"}]}],
           "Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"LF-only file: comment lines and the pragma macro value end at LF",
     "// header\nmodule M {\n#pragma macro Unit A b\nconst long X = 1;\n};\n",
     R"j({"Name":"M","Macros":["Unit=A b"],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"X","DataType":"long","Value":"1"}]})j"},
    {"lone CR line ends as before", "// header\rmodule M {\r#pragma macro Unit A\rconst long X = 1;\r};\r",
     R"j({"Name":"M","Macros":["Unit=A"],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"X","DataType":"long","Value":"1"}]})j"},
    {"byte 26 ends the input", "module M { const long X = 1; };\x1a module N { };",
     R"j({"Name":"M","Macros":[],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"X","DataType":"long","Value":"1"}]})j"},
    {"file ending inside an interface body after a blank line",
     Lines({"module M {", "interface I {", "long f();", ""}),
     R"j({"Name":"M","Macros":[],
         "Interfaces":[{"Name":"I","Parent":"IUnknown","GUID":"","Methods":[
           {"Name":"f","ReturnType":"long","Parameters":[]},{"Name":"","ReturnType":"","Parameters":[]}],
           "Properties":[]}],
         "TypeDefs":[],"Consts":[]})j"},
    {"module name at the very end", "module", R"j({"Name":"","Macros":[],"Interfaces":[],"TypeDefs":[],"Consts":[]})j"},
    {"pragma macro names fold as the ANSI code page does",
     Lines({"module M {", "#pragma macro \xc4x 1", "#pragma macro \xe4X 2", "#pragma macro \xc4X 3", "};"}),
     R"j({"Name":"M","Macros":["\u00c4X=3"],"Interfaces":[],"TypeDefs":[],"Consts":[]})j"},
    {"8-bit names are kept as bytes", Lines({"module M\xe4 {", "const long \xc4\xff = 1;", "};"}),
     R"j({"Name":"M\u00e4","Macros":[],"Interfaces":[],"TypeDefs":[],
         "Consts":[{"Name":"\u00c4\u00ff","DataType":"long","Value":"1"}]})j"},
};

TEST(ParseIdl, ReadsEveryConstructByItsRule) {
  for (const TParseCase& c : kParseCases) {
    // Names the row in a failure message, since all rows share the same assertion line below.
    SCOPED_TRACE(c.name);
    // Non-fatal, so one failing row does not hide the ones after it. The comparison is of whole
    // strings: Pretty reparses the expected JSON with its key order kept, indents it by two and
    // adds the final newline, and a key in another position counts as a difference.
    EXPECT_EQ(DumpOf(c.idl), Pretty(c.dump));
  }
}

// tests/data/reader/parse/<case>/input.idl, read to dump.json.
TEST(ParseIdl, GoldenFiles) {
  const std::filesystem::path root = std::filesystem::path(QUORVAN_TEST_DATA_DIR) / "reader" / "parse";
  int cases = 0;
  // Each entry directly under the root is taken as a case directory, so a stray file there fails
  // the test. The iteration order is unspecified, which is why no case may depend on another. A
  // missing root makes the iterator throw, and that fails the test as well.
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++cases;
    std::unique_ptr<TModule> module = ParseIdl((entry.path() / "input.idl").string());
    // Fatal, because the next line dereferences the pointer. It leaves the whole test, so cases
    // later in the iteration are not run after a null module.
    ASSERT_NE(module, nullptr);
    // The expected file is not reformatted as the table's JSON is, so its indentation, line ends
    // and final newline must be exactly those of the dump.
    EXPECT_EQ(DumpModule(*module, TDumpKeys::Classic), ReadBytes(entry.path() / "dump.json"));
  }
  // Without this count an empty directory would pass, as the loop body would never run.
  EXPECT_GT(cases, 0) << "no golden cases in " << root;
}

// Complements the table, where all expected property lists are empty. Its input lies in the golden
// directory too, so changing that file also affects the golden test.
TEST(ParseIdl, WorkedExampleProperty) {
  std::unique_ptr<TModule> module =
      ParseIdl((std::filesystem::path(QUORVAN_TEST_DATA_DIR) / "reader/parse/worked_example/input.idl").string());
  ASSERT_NE(module, nullptr);
  // Fatal, so that index 0 is known to exist before it is used; the property count below is
  // checked for the same reason.
  ASSERT_EQ(module->InterfaceCount(), 1);
  // A reference taken from the module, which therefore has to stay in scope for the rest of the
  // test.
  const TInterface& account = module->Interface(0);
  ASSERT_EQ(account.PropertyCount(), 1);
  EXPECT_EQ(account.Property(0).Name, "Balance");
  EXPECT_EQ(account.Property(0).PropType, "TAmount");
  EXPECT_EQ(account.Property(0).Getter, "get_Balance");
  EXPECT_EQ(account.Property(0).Setter, "set_Balance");
}

TEST(ParseIdl, MissingFileRaisesInOutError) {
  try {
    ParseIdl("/nonexistent/quorvan/missing.idl");
    // Reached only if the parser returns normally. FAIL records the failure and returns from the
    // test; in its default mode it does not throw, so the handler below is not involved.
    FAIL() << "no error for a missing file";
  } catch (const EInOutError& e) {
    // Compares the characters, as what() returns a C string and a plain equality check would
    // compare pointers. An exception of an unrelated type passes this handler by and is reported
    // by the test framework as a failure.
    EXPECT_STREQ(e.what(), "File not found");
  }
}

}  // namespace
