// The full reader: the same model as the classic reader on the classic
// subset, the constructs of CORBA and COM IDL, the preprocessor, diagnostics
// and bad input.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "idl_generator.h"
#include "model/layouttree.h"
#include "model/modeljson.h"
#include "reader/idlparse.h"
#include "reader/idltokens.h"
#include "reader/reader.h"
#include "test_files.h"

using namespace quorvan;
using quorvan::testing::TTempFile;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TReadResult ReadFull(const std::string& idl, const std::string& fileName = "input.idl",
                     std::vector<std::string> includeDirs = {}) {
  TReadOptions options;
  options.IncludeDirs = std::move(includeDirs);
  return ReadIdlText(idl, fileName, options);
}

void AppendTree(const TLayoutNode& node, int depth, std::string& out) {
  out.append(2 * static_cast<size_t>(depth), ' ');
  out.append(std::to_string(node.Kind)).append(1, ' ').append(node.Caption).append(1, '\n');
  for (const TLayoutNode& child : node.Children) AppendTree(child, depth + 1, out);
}

// The sorted layout tree, as `quorvanc tree` prints it.
std::string TreeOf(const TModule& module) {
  TLayoutNode root = FillLayoutTree(module);
  SortLayoutTree(root);
  std::string out;
  AppendTree(root, 0, out);
  return out;
}

std::string DiagnosticsOf(const TReadResult& read) {
  std::string out;
  for (const TDiagnostic& d : read.Diagnostics) out += FormatDiagnostic(d) + "\n";
  return out;
}

// Both readers, one file: the same classic dump and the same tree.
void ExpectSameModel(const std::string& bytes, const std::string& name) {
  SCOPED_TRACE(name);
  std::unique_ptr<TModule> classic = ParseIdlText(bytes);
  TReadResult full = ReadFull(bytes, name);
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(full.Module, nullptr) << DiagnosticsOf(full);
  EXPECT_EQ(DumpModule(*full.Module, TDumpKeys::Classic), DumpModule(*classic, TDumpKeys::Classic));
  EXPECT_EQ(TreeOf(*full.Module), TreeOf(*classic));
  EXPECT_FALSE(HasErrors(full.Diagnostics)) << DiagnosticsOf(full);
}

TEST(FullReader, SameModelAsClassicOnEveryFixtureOfTheSubset) {
  // Left out, with their reason: files of the classic reader's quirks, files
  // that the classic reader finds no module in, and Pascal fixtures written in
  // standard IDL beyond the classic subset (several parents, enums without
  // values, multi-word types, constant expressions, unions and exceptions,
  // COM attributes, scoped names of an included module, CORBA's own types,
  // imported C headers, COM's base names and unions, comments where the classic reader takes them as
  // words, the update template's rewrites of such files,
  // forward declarations of included interfaces, a module opened in two
  // files, a parent of the same name from an included module, parents from
  // an included module, names no file declares beside value types, COM
  // constants and SAFEARRAY, a MIDL file's #included part and the part
  // itself, CORBA:: scoped pseudo-objects, and WinRT's forms).
  const std::vector<std::string> quirks = {"odd.idl",
                                           "nomodule.idl",
                                           "const_expression.idl",
                                           "enum_without_values.idl",
                                           "multiword_types.idl",
                                           "several_parents.idl",
                                           "com_safecall.idl",
                                           "include_base.idl",
                                           "include_user.idl",
                                           "shared_module_base.idl",
                                           "shared_module_user.idl",
                                           "same_name_parent_base.idl",
                                           "same_name_parent.idl",
                                           "union_exception.idl",
                                           "corba_types.idl",
                                           "c_header_import.idl",
                                           "com_base_names.idl",
                                           "com_unions.idl",
                                           "idlforms.idl",
                                           "portable.idl",
                                           "commented.idl",
                                           "update_full.idl",
                                           "streams.idl",
                                           "objects.idl",
                                           "package_included.idl",
                                           "package_imported.idl",
                                           "package_unknown.idl",
                                           "included_parents_base.idl",
                                           "included_parents.idl",
                                           "undeclared_names.idl",
                                           "winrt_base.idl",
                                           "winrt.idl",

                                           "com_constant_values.idl",
                                           "midl_parts.idl",
                                           "midl_piece.idl",
                                           "corba_pseudo_objects.idl",
                                           "corba_interface_def.idl",
                                           "com_rect_unread.idl",
                                           "com_out_pointer_names.idl"};
  int files = 0;
  for (const fs::path& root : {fs::path(QUORVAN_EXAMPLES_DIR), fs::path(QUORVAN_TEST_DATA_DIR),
                              fs::path(QUORVAN_TEST_DATA_DIR) / ".." / "app" / "data"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".idl") continue;
      if (std::find(quirks.begin(), quirks.end(), entry.path().filename().string()) != quirks.end()) continue;
      ++files;
      ExpectSameModel(ReadBytes(entry.path()), entry.path().string());
    }
  }
  EXPECT_GE(files, 8);
}

TEST(FullReader, SameModelAsClassicOnGeneratedModules) {
  using namespace quorvan::bench;
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    ExpectSameModel(MixedModule(200'000, eol), std::string("mixed, eol ") + (eol[0] == '\r' ? "CR" : "LF"));
  }
  ExpectSameModel(OneInterface(2000), "one interface");
  ExpectSameModel(ManyInterfaces(2000), "many interfaces");
}

struct TCase {
  const char* name;
  std::string idl;
  std::string tree;
  std::string diagnostics;
};

const std::vector<TCase> kCases = {
    {"attributes become getter, setter and property",
     "module M { interface I { readonly attribute long Count; attribute string A, B; }; };",
     "0 M\n  1 I : IUnknown ['{}']\n    2 get_A : string\n    2 get_B : string\n    2 get_Count : long\n"
     "    2 set_A : void\n      4 Value : string : in\n    2 set_B : void\n      4 Value : string : in\n"
     "    3 A : string get get_A set set_A\n    3 B : string get get_B set set_B\n"
     "    3 Count : long get get_Count set \n",
     ""},
    {"several parents, forward declaration, scoped names",
     "module M { interface A; interface B {}; interface A {}; interface C : M::A, ::M::B { void f(in A a); }; };",
     "0 M\n  1 A : IUnknown ['{}']\n  1 B : IUnknown ['{}']\n  1 C : A ['{}']\n    2 f : void\n      4 a : A : in\n",
     ""},
    {"a result type named from the root scope",
     "module M { interface B {}; interface C { ::M::B f(); ::M::B g(in ::M::B b); }; };",
     "0 M\n  1 B : IUnknown ['{}']\n  1 C : IUnknown ['{}']\n    2 f : B\n    2 g : B\n      4 b : B : in\n",
     ""},
    {"multi-word types, sequences, bounded strings, arrays",
     "module M { typedef unsigned long long U; typedef sequence<long, 10> S; typedef string<8> N;\n"
     "  struct P { long double d; short m[2][3]; }; };",
     "0 M\n  5 N : string<8> :  ['{}']\n  5 P : struct : P ['{}']\n    6 d : long double\n    6 m : short\n"
     "  5 S : sequence<long,10> :  ['{}']\n  5 U : unsigned :  ['{}']\n",
     ""},
    {"nested and reopened modules flatten, clashing names kept apart",
     "module A { const long X = 1; module B { const long X = 2; }; }; module A { const long Y = X; };",
     "0 A\n  7 A_B_X : long : 2\n  7 X : long : 1\n  7 Y : long : X\n",
     "input.idl:1:52: warning: 'X' is also declared as A::X; this one is named A_B_X\n"},
    {"union, exception and enum without typedef",
     "module M { enum E { a, b }; union U switch (E) { case a: long x; default: string s; };\n"
     "  exception Failed { string why; }; interface I { void f() raises (Failed); }; };",
     "0 M\n  1 I : IUnknown ['{}']\n    2 f : void\n  5 E : enum : E ['{}']\n    7 a :  : 0\n    7 b :  : 1\n"
     "  5 Failed : exception : Failed ['{}']\n    6 why : string\n  5 U : union : U ['{}']\n    6 s : string\n    6 x : long\n",
     ""},
    {"valuetypes are skipped with a diagnostic, their names kept as aliases of ValueBase",
     "module M { valuetype V { public long x; }; interface I { V f(in W w); }; abstract valuetype W; };",
     "0 M\n  1 I : IUnknown ['{}']\n    2 f : V\n      4 w : W : in\n  5 V : ValueBase :  ['{}']\n"
     "  5 W : ValueBase :  ['{}']\n",
     "input.idl:1:12: warning: valuetype declarations are not read; 'V' stands for ValueBase\n"
     "input.idl:1:65: warning: undeclared type 'W'\n"
     "input.idl:1:74: warning: abstract valuetype declarations are not read; 'W' stands for ValueBase\n"},
    {"undeclared names, duplicates, case, parent after child",
     "module M { interface C : P {}; interface P {}; typedef T X; typedef long X; typedef long x; };",
     "0 M\n  1 C : P ['{}']\n  1 P : IUnknown ['{}']\n  5 X : long :  ['{}']\n  5 x : long :  ['{}']\n  5 X : T :  ['{}']\n",
     "input.idl:1:26: warning: undeclared interface 'P'\n"
     "input.idl:1:42: warning: interface 'P' is declared after its child at 1\n"
     "input.idl:1:56: warning: undeclared type 'T'\n"
     "input.idl:1:74: warning: 'X' is declared twice\n"
     "input.idl:1:90: warning: 'x' differs only in case from an earlier declaration\n"},
    {"syntax errors recover at the next ; or }",
     "module M { interface I { void f(in long a b); long g(); }; const long = 3; const long K = 4; };",
     "0 M\n  1 I : IUnknown ['{}']\n    2 g : long\n  7 K : long : 4\n",
     "input.idl:1:43: error: syntax error: expected ',' or ')' in the parameter list, found 'b'\n"
     "input.idl:1:71: error: syntax error: expected a constant name, found '='\n"},
    {"COM: library, uuid, propget/propput, retval, coclass, dispinterface",
     "[uuid(11111111-2222-3333-4444-555555555555)] library Lib {\n"
     "  [object, uuid(aaaaaaaa-0000-0000-0000-000000000001), dual] interface IFoo : IDispatch {\n"
     "    [propget, id(1)] HRESULT Name([out, retval] BSTR *p);\n"
     "    [propput, id(1)] HRESULT Name([in] BSTR v);\n"
     "    HRESULT Query([in] REFIID riid, [out, iid_is(riid)] void **ppv);\n  };\n"
     "  dispinterface DFoo { properties: [id(1)] long Size; methods: [id(2)] void Go(); };\n"
     "  [uuid(bbbbbbbb-0000-0000-0000-000000000002)] coclass Foo { [default] interface IFoo; };\n};\n",
     "0 Lib\n  1 DFoo : IDispatch ['{}']\n    2 get_Size : long\n    2 Go : void\n    2 set_Size : void\n"
     "      4 Value : long : in\n    3 Size : long get get_Size set set_Size\n"
     "  1 IFoo : IDispatch ['{aaaaaaaa-0000-0000-0000-000000000001}']\n    2 get_Name : HRESULT\n"
     "      4 p : BSTR* : out\n    2 Query : HRESULT\n      4 ppv : void** : out\n      4 riid : REFIID : in\n"
     "    2 set_Name : HRESULT\n      4 v : BSTR : in\n    3 Name : BSTR get get_Name set set_Name\n"
     "  5 Foo : coclass :  ['{bbbbbbbb-0000-0000-0000-000000000002}']\n    6 IFoo : interface\n",
     ""},
    {"preprocessor: redefined, undefined and function-like macros",
     "#define T short\n#define T long\n#define GONE 1\n#undef GONE\n#undef NEVER\n#define CAT(a, b) a ## b\n"
     "#define TWICE(x) (x + x)\nmodule M {\n#ifdef GONE\n  const long Bad = 1;\n#endif\n"
     "  const T CAT(Go, od) = TWICE(2); const long TWICE = 1;\n};\n",
     // a function-like macro's name without "(" stays a name
     "0 M\n  7 Good : long : (2 +2)\n  7 TWICE : long : 1\n", ""},
    {"no module: named after the file",
     "interface IFree { void f(); };", "0 input\n  1 IFree : IUnknown ['{}']\n    2 f : void\n", ""},
    {"preprocessor: defines, conditions, cpp_quote, pragmas",
     "#define N 3\n#define TYPE long\n#if defined(N) && N > 2\nmodule M {\n#else\nmodule Wrong {\n#endif\n"
     "#ifdef MISSING\n  const long Bad = 1;\n#elif N == 3\n  const TYPE Good = N * 2;\n#endif\n"
     "  cpp_quote(\"// for C only\")\n#pragma ID I \"IDL:M/I:1.0\"\n#pragma id J DCE:12345678-1234-1234-1234-123456789012:1\n"
     "  interface I {}; interface J {};\n};\n",
     // a value is written as the preprocessor leaves it
     "0 M\n  1 I : IUnknown ['{}']\n  1 J : IUnknown ['{12345678-1234-1234-1234-123456789012}']\n  7 Good : long : 3 * 2\n",
     ""},
    {"WinRT: dotted and nested namespaces are one scope, requires lists, events, a delegate",
     "interface IInspectable : IUnknown {};\n"
     "namespace A.B { interface J; delegate HRESULT D([in] INT32 x); }\n"
     "namespace A { namespace B {\n"
     "  [uuid(00000000-0000-0000-0000-00000000000a)] interface I : IInspectable requires A.B.J, A::B::J {\n"
     "    [eventadd] HRESULT Done([in] A.B.D *h, [out, retval] INT64 *t);\n"
     "    [eventremove] HRESULT Done([in] INT64 t);\n  } } }\n",
     // the requires list is no parent: I has its own two methods only
     "0 A\n  1 D : IUnknown ['{}']\n    2 Invoke : HRESULT\n      4 x : INT32 : in\n"
     "  1 I : IInspectable ['{00000000-0000-0000-0000-00000000000a}']\n    2 add_Done : HRESULT\n"
     "      4 h : D* : in\n      4 t : INT64* : out\n    2 remove_Done : HRESULT\n      4 t : INT64 : in\n"
     "  1 IInspectable : IUnknown ['{}']\n  1 J : IUnknown ['{}']\n",
     ""},
    {"WinRT: runtime classes, instantiations, contracts, enumerators scoped to their enum",
     "namespace N { typedef enum E E; runtimeclass R; runtimeclass S;\n"
     "  declare { interface N.IV<N.R *>; }\n"
     "  [contractversion(2)] apicontract C {};\n"
     "  enum E { None, Double }; enum F { None = 4 };\n"
     "  interface IR { HRESULT Get([in] N.E e, [out, retval] N.IV<N.R *> **v); HRESULT Make([out, retval] N.S **s); }\n"
     "  [static(N.IR, N.C, 1.0)] runtimeclass R { interface N.Other; [default] interface N.IR; } }\n",
     // R stands for its default interface, S (never defined) for IInspectable;
     // the class's other interfaces are not looked up
     "0 N\n  1 IR : IUnknown ['{}']\n    2 Get : HRESULT\n      4 e : E : in\n      4 v : IV_1_R** : out\n"
     "    2 Make : HRESULT\n      4 s : S** : out\n  5 E : enum : E ['{}']\n    7 E_Double :  : 1\n"
     "    7 E_None :  : 0\n  5 F : enum : F ['{}']\n    7 F_None :  : 4\n  5 IV_1_R : IUnknown :  ['{}']\n"
     "  5 R : IR :  ['{}']\n  5 S : IInspectable :  ['{}']\n",
     ""},
    {"WinRT: malformed forms are errors with recovery",
     "namespace B { delegate HRESULT (void); runtimeclass R { [default] foo; }; declare { interface B.IV<long; };"
     " interface I : IUnknown requires { }; enum E { X }; } namespace A. { }",
     "0 B\n  1 I : IUnknown ['{}']\n  5 E : enum : E ['{}']\n    7 E_X :  : 0\n  5 R : IInspectable :  ['{}']\n",
     "input.idl:1:32: error: syntax error: expected a delegate name, found '('\n"
     "input.idl:1:67: error: syntax error: expected 'interface' in the runtime class, found 'foo'\n"
     "input.idl:1:104: error: syntax error: expected '>' after the type arguments, found ';'\n"
     "input.idl:1:141: error: syntax error: expected a type, found '{'\n"
     "input.idl:1:175: error: syntax error: expected a module name, found '{'\n"},
};

TEST(FullReader, ReadsEveryConstruct) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const TReadResult read = ReadFull(c.idl);
    ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
    EXPECT_EQ(TreeOf(*read.Module), c.tree);
    EXPECT_EQ(DiagnosticsOf(read), c.diagnostics);
  }
}

TEST(FullReader, KeepsWhatTemplatesNeed) {
  const TReadResult read = ReadFull(
      "module M {\r\n  const long Shifted = (1 << 4) | 0x3;\r\n  const double Half = 1.0 / 2;\r\n"
      "  const string S = \"a\\tb\" \"c\";\n  const boolean B = !FALSE;\r  const char C = '\\x41';\n"
      "  exception E {};\n  module Inner { interface I : ::M::Base2 { oneway void f(in short a[4]) raises (E) context (\"x\"); }; };\n"
      "  interface Base2 {};\n};\n");
  ASSERT_NE(read.Module, nullptr);
  const TModule& m = *read.Module;
  ASSERT_EQ(m.ConstCount(), 5);
  const std::vector<std::pair<std::string, std::string>> values = {
      {"(1 << 4) | 0x3", "19"}, {"1.0 / 2", "0.5"}, {"\"a\\tb\" \"c\"", "a\tbc"}, {"!FALSE", "TRUE"}, {"'\\x41'", "A"}};
  for (int i = 0; i < m.ConstCount(); ++i) {
    EXPECT_EQ(m.Const(i).Value, values[static_cast<size_t>(i)].first);
    EXPECT_EQ(m.Const(i).Evaluated, values[static_cast<size_t>(i)].second);
  }
  // positions count lines at CR LF, CR and LF alike
  EXPECT_EQ(m.Const(0).Pos.Line, 2u);
  EXPECT_EQ(m.Const(0).Pos.Column, 14u);
  EXPECT_EQ(m.Const(3).Pos.Line, 5u);
  EXPECT_EQ(m.Const(4).Pos.Line, 6u);
  ASSERT_EQ(m.InterfaceCount(), 2);
  const TInterface& intf = m.Interface(0);
  EXPECT_EQ(intf.ModulePath, "M::Inner");
  EXPECT_EQ(intf.Pos.Line, 8u);
  ASSERT_EQ(intf.MethodCount(), 1);
  const TMethod& f = intf.Method(0);
  EXPECT_TRUE(f.Details->Oneway);
  EXPECT_EQ(f.Details->Raises, TTextList({"E"}));
  EXPECT_EQ(f.Details->Context, TTextList({"\"x\""}));
  ASSERT_EQ(f.ParameterCount(), 1);
  EXPECT_EQ(f.Parameter(0).Details->Bounds, "[4]");
  EXPECT_EQ(intf.Parents, TTextList({"Base2"}));
  EXPECT_EQ(m.Files.size(), 1u);
}

TEST(FullReader, IncludedDeclarationsResolveButStayOut) {
  TTempFile base("module Base { interface IBase {}; typedef long TId; };\n", "base.idl");
  fs::create_directories(fs::path(base.Dir()) / "sub");
  const std::string mainName = (fs::path(base.Dir()) / "sub" / "main.idl").string();
  std::ofstream(fs::path(base.Dir()) / "sub" / "local.idl") << "#include \"../base.idl\"\n#define LOCAL 1\n";
  const std::string idl =
      "import \"local.idl\";\n#include <base.idl>\n#ifndef LOCAL\nmodule App { interface IApp : Base::IBase { Base::TId Id(); }; };\n#endif\n";
  // the including file's folder first, then -I; a file is read once; an
  // import keeps its macros to itself
  TReadOptions options;
  options.IncludeDirs = {base.Dir()};
  const TReadResult read = ReadIdlText(idl, mainName, options);
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  EXPECT_EQ(TreeOf(*read.Module), "0 App\n  1 IApp : IBase ['{}']\n    2 Id : TId\n");
  ASSERT_EQ(read.Module->Files.size(), 3u);
  EXPECT_EQ(read.Module->Files[1].IncludedAs, "local.idl");
  EXPECT_EQ(read.Module->Files[2].IncludedAs, "../base.idl");
  // the module each file gives when read itself: its first, else its stem
  EXPECT_EQ(read.Module->Files[0].ModuleName, "App");
  EXPECT_EQ(read.Module->Files[1].ModuleName, "local");
  EXPECT_EQ(read.Module->Files[2].ModuleName, "Base");
  EXPECT_EQ(read.FilesRead.size(), 3u);
}

// A C header gives no unit of its own: the types of one that the file
// imports itself are the file's; those of one that an included IDL file
// imports stay that file's.
TEST(FullReader, TypesOfAnImportedCHeaderAreTheImportingFiles) {
  TTempFile header("typedef unsigned long COUNT_T;\ntypedef struct _PAIR { long a; } PAIR;\n", "defs.h");
  std::ofstream(fs::path(header.Dir()) / "other.h") << "typedef long OTHER_T;\n";
  std::ofstream(fs::path(header.Dir()) / "base.idl") << "import \"other.h\";\ntypedef OTHER_T BASE_T;\n";
  const std::string idl = "import \"defs.h\";\nimport \"base.idl\";\ntypedef COUNT_T MINE_T;\n";
  const TReadResult read = ReadIdlText(idl, (fs::path(header.Dir()) / "main.idl").string(), TReadOptions{});
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  std::string names;
  for (int i = 0; i < read.Module->TypeDefCount(); ++i)
    names.append(read.Module->TypeDef(i).Name.view()).append(" ");
  EXPECT_EQ(names, "COUNT_T PAIR MINE_T ");
}

// An IDL file that a file using MIDL import #includes afterwards is a part
// of the including file's text, as MIDL reads it: its declarations are that
// file's (or, in an imported file, stay that file's). Without an import
// before it, an #include reads a file of its own, as CORBA's do.
TEST(FullReader, IncludedPartsOfFilesThatImport) {
  TTempFile base("typedef long BASE_T;\n", "base.idl");
  const fs::path dir = base.Dir();
  std::ofstream(dir / "piece.idl") << "typedef BASE_T PIECE_T;\n#include \"inner.idl\"\n";
  std::ofstream(dir / "inner.idl") << "typedef PIECE_T INNER_T;\n";
  std::ofstream(dir / "lib.idl") << "import \"base.idl\";\n#include \"piece.idl\"\ntypedef PIECE_T LIB_T;\n";
  const struct {
    const char* idl;
    const char* names;   // the typedefs of the module, in order
    const char* partOf;  // PartOf of each file read, in order
  } cases[] = {
      // the part and its own #include are the file's
      {"import \"base.idl\";\n#include \"piece.idl\"\ntypedef INNER_T MINE_T;\n", "PIECE_T INNER_T MINE_T ",
       "-1 -1 0 0 "},
      // an #include before any import reads a file of its own
      {"#include \"base.idl\"\nimport \"lib.idl\";\ntypedef BASE_T MINE_T;\n", "MINE_T ", "-1 -1 -1 2 2 "},
      // the parts of an imported file are that file's, not the importer's
      {"import \"lib.idl\";\ntypedef LIB_T MINE_T;\n", "MINE_T ", "-1 -1 -1 1 1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idl);
    const TReadResult read = ReadIdlText(c.idl, (dir / "main.idl").string(), TReadOptions{});
    ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
    EXPECT_EQ(DiagnosticsOf(read), "");
    std::string names;
    for (int i = 0; i < read.Module->TypeDefCount(); ++i)
      names.append(read.Module->TypeDef(i).Name.view()).append(" ");
    EXPECT_EQ(names, c.names);
    std::string partOf;
    for (const TSourceFile& file : read.Module->Files) partOf.append(std::to_string(file.PartOf)).append(" ");
    EXPECT_EQ(partOf, c.partOf);
  }
}

// A struct or union declared without a name inside another one is named
// after the outer type and its field, and comes before the outer type,
// which uses it; so are the ones inside those.
TEST(FullReader, UnnamedInnerTypesAreNamedAfterTheirField) {
  const std::string idl =
      "typedef struct tagOUTER {\n"
      "  long kind;\n"
      "  [switch_is(kind)] union {\n"
      "    [case(1)] struct { short a; struct { char c; } deep; } pair;\n"
      "    [case(2)] long number;\n"
      "  } value, other;\n"
      "} OUTER;\n"
      "struct Tagged { struct { long x; } inner; };\n";
  const TReadResult read = ReadIdlText(idl, "inner.idl", TReadOptions{});
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  std::string types;
  for (int i = 0; i < read.Module->TypeDefCount(); ++i) {
    const TTypeDef& def = read.Module->TypeDef(i);
    types.append(def.Kind.view()).append(" ").append(def.Name.view()).append(":");
    for (int j = 0; j < def.FieldCount(); ++j)
      types.append(" ").append(def.Field(j).Name.view()).append("=").append(def.Field(j).FieldType.view());
    types.append("\n");
  }
  EXPECT_EQ(types,
            "struct OUTER_value_pair_deep: c=char\n"
            "struct OUTER_value_pair: a=short deep=OUTER_value_pair_deep\n"
            "union OUTER_value: pair=OUTER_value_pair number=long\n"
            "struct OUTER: kind=long value=OUTER_value other=OUTER_value\n"
            "struct Tagged_inner: x=long\n"
            "struct Tagged: inner=Tagged_inner\n");
}

// The file's own comments are kept, in order, with where they start and
// whether code stands before them on their line; those of included files and
// of parts that #if leaves out are not.
// OMG IDL's escaped identifier: "_Value" declares Value, which later
// declarations name plainly; the model keeps the name as declared. A name
// declared both ways (COM's _VARIANT_BOOL beside VARIANT_BOOL) stays itself.
TEST(FullReader, EscapedNamesAreFoundByTheirPlainSpelling) {
  const std::string idl =
      "module M { union _Value switch (long) { case 1: long a; }; struct S { Value v; M::Value w; };\n"
      "typedef short B; typedef B _B; struct T { B b; _B c; }; };\n";
  const TReadResult read = ReadFull(idl);
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  const TModule& m = *read.Module;
  std::string fields;
  for (int i = 0; i < m.TypeDefCount(); ++i)
    for (int f = 0; f < m.TypeDef(i).FieldCount(); ++f)
      fields += std::string(m.TypeDef(i).Field(f).Name) + ":" + std::string(m.TypeDef(i).Field(f).FieldType) + " ";
  EXPECT_EQ(fields, "a:long v:_Value w:_Value b:B c:_B ");
}

TEST(FullReader, KeepsTheFilesComments) {
  TTempFile base("// base\nmodule Base { typedef long TId; };\n", "base.idl");
  const std::string idl =
      "// head\r\n#include \"base.idl\"\nmodule M { /* a\n b */ const long X = 1; // x\n"
      "#if 0\n// left out\n#else\n  /* kept */\n#endif\n}; // end";
  const TReadResult read = ReadIdlText(idl, (fs::path(base.Dir()) / "main.idl").string(), TReadOptions{});
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  std::string comments;
  for (const TComment& c : read.Module->Comments)
    comments += std::to_string(c.Pos.Line) + ":" + std::to_string(c.Pos.Column) + (c.OwnLine ? " own " : " after ") +
                std::string(c.Text) + "|";
  EXPECT_EQ(comments, "1:1 own // head|3:12 after /* a\n b */|4:25 after // x|8:3 own /* kept */|10:4 after // end|");
  EXPECT_EQ(read.Module->Pos.Line, 3u);
  EXPECT_EQ(read.Module->EndPos.Line, 10u);
  EXPECT_EQ(read.Module->EndPos.Column, 1u);
}

// The macro table is put back when an imported file ends, even while a
// macro call's arguments run on past that end into the importing file.
TEST(FullReader, MacroArgumentsMayRunPastAnImportedFile) {
  TTempFile half("#define ONLY_HERE 1\nmodule M { const long X = TWICE(\n", "half.idl");
  const std::string idl = "#define TWICE(x) (x + x)\nimport \"half.idl\";\n3); const long Y = TWICE(4); };\n"
                          "#ifdef ONLY_HERE\n#error the macro of the import leaked\n#endif\n";
  const TReadResult read = ReadIdlText(idl, (fs::path(half.Dir()) / "main.idl").string(), TReadOptions{});
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  // X is the imported file's, so it stays out; TWICE works on after it
  EXPECT_EQ(TreeOf(*read.Module), "0 main\n  7 Y : long : (4 +4)\n");
}

// tests/data/reader/forward: a forward declaration of an interface that an
// included or imported file declares leaves it to that file (the model keeps
// no empty copy of it); one of an interface declared nowhere stays.
// The included files' interfaces stay out of the lists but are kept apart,
// by scoped name with their operations and scoped parents, for templates
// that repeat an included parent's operations.
TEST(FullReader, KeepsIncludedInterfacesByScopedName) {
  const fs::path file = fs::path(QUORVAN_TEST_DATA_DIR) / "pascal" / "included_parents.idl";
  const TReadResult read = ReadIdlFile(file.string(), TReadOptions{});
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(read.Module->InterfaceCount(), 4);
  ASSERT_NE(read.Module->Included, nullptr);
  const TModule& included = *read.Module->Included;
  EXPECT_EQ(included.FindInterface("PushConsumer"), nullptr);  // only by its scoped name
  const TInterface* typed = included.FindInterface("Events::Typed");
  ASSERT_NE(typed, nullptr);
  ASSERT_EQ(typed->Parents.size(), 1u);
  EXPECT_EQ(std::string_view(typed->Parents[0]), "Events::PushConsumer");
  EXPECT_EQ(typed->Pos.File, 1);
  const TInterface* consumer = included.FindInterface("Events::PushConsumer");
  ASSERT_NE(consumer, nullptr);
  ASSERT_EQ(consumer->MethodCount(), 2);
  EXPECT_EQ(std::string_view(consumer->Method(0).Name), "push");
  // the file's own PushConsumer names the included one as its second parent
  const TInterface* own = read.Module->FindInterface("PushConsumer");
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->Parents.size(), 2u);
  EXPECT_EQ(std::string_view(own->Parents[1]), "Events::PushConsumer");
  EXPECT_EQ(DiagnosticsOf(read), "");
}

TEST(FullReader, ForwardDeclarationsOfIncludedInterfacesStayOut) {
  const fs::path dir = fs::path(QUORVAN_TEST_DATA_DIR) / "reader" / "forward";
  const struct {
    const char* file;
    std::string tree;
  } cases[] = {
      {"package_included.idl",
       "0 package_included\n  1 IPackage : IUnknown ['{6d0b4446-cd73-4ab3-94f4-8ccdf6116154}']\n"
       "    2 Open : HRESULT\n      4 stream : IStream* : in\n"},
      {"package_imported.idl",
       "0 package_imported\n  1 IPackage : IUnknown ['{6d0b4446-cd73-4ab3-94f4-8ccdf6116155}']\n"
       "    2 Open : HRESULT\n      4 stream : IStream* : in\n"},
      {"package_unknown.idl",
       "0 package_unknown\n  1 IMissing : IUnknown ['{}']\n"
       "  1 IPackage : IUnknown ['{6d0b4446-cd73-4ab3-94f4-8ccdf6116156}']\n"
       "    2 Open : HRESULT\n      4 missing : IMissing* : in\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TReadResult read = ReadIdlFile((dir / c.file).string(), TReadOptions{});
    ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
    EXPECT_EQ(TreeOf(*read.Module), c.tree);
    EXPECT_EQ(DiagnosticsOf(read), "");
  }
}

// The WinRT fixture of the Pascal set, whole: its full dump against a golden
// file (QUORVAN_UPDATE_GOLDEN=1 rewrites it), read without a diagnostic.
TEST(FullReader, ReadsTheWinRtFixture) {
  const fs::path idl = fs::path(QUORVAN_TEST_DATA_DIR) / "pascal" / "winrt.idl";
  const TReadResult read = ReadIdlFile(idl.string(), TReadOptions());
  ASSERT_NE(read.Module, nullptr) << DiagnosticsOf(read);
  EXPECT_EQ(DiagnosticsOf(read), "");
  std::string dump = DumpModule(*read.Module);
  // The fixture's folder differs from machine to machine, and so does the
  // separator after it: JSON writes a Windows backslash as two.
  std::string folder = idl.parent_path().string();
  for (size_t at = 0; (at = folder.find('\\', at)) != std::string::npos; at += 2) folder.insert(at, 1, '\\');
  for (size_t at; (at = dump.find(folder)) != std::string::npos;) dump.replace(at, folder.size(), "DATA");
  for (size_t at; (at = dump.find("DATA\\\\")) != std::string::npos;) dump.replace(at, 6, "DATA/");
  const fs::path golden = fs::path(QUORVAN_TEST_DATA_DIR) / "reader" / "winrt.dump.json";
  if (std::getenv("QUORVAN_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << dump;
  EXPECT_EQ(dump, ReadBytes(golden));
}

// Bad input of every shape ends with a model or none and diagnostics, never a
// crash or a hang: every prefix of a rich file, deep nesting, macro bombs.
// A name ends at the first byte that cannot stand in one, whatever its
// length, wherever it stands in the text and whatever byte ends it: the bytes
// next to each range of name bytes end it, those in the ranges do not.
TEST(FullReader, NamesEndAtTheFirstByteOutsideThem) {
  const std::string nameBytes = std::string("AZaz09_Mq5") + "\x80\xE9\xFF";
  const std::string enders = std::string("@[`{/:;( \t\r\n*") + '\x7F' + '\0';
  for (size_t length = 1; length <= 40; ++length) {
    std::string name;
    for (size_t i = 0; name.size() < length; ++i) name += nameBytes[(i * 7 + length) % nameBytes.size()];
    if (name[0] >= '0' && name[0] <= '9') name[0] = 'n';
    if (name[0] == 'L') name[0] = 'K';
    for (char ender : enders)
      for (const std::string& after : {std::string(), std::string(20, 'x')}) {  // with and without bytes after it
        const std::string text = name + ender + after;
        idl::TDiagnosticSink sink;
        idl::TLexer lexer(text, 0);
        const idl::TToken token = lexer.Next(sink);
        SCOPED_TRACE("length " + std::to_string(length) + ", ender " + std::to_string(static_cast<unsigned char>(ender)));
        EXPECT_EQ(token.Kind, idl::TTokenKind::Identifier);
        EXPECT_EQ(token.Text, name);
      }
    // a name that the text ends with
    idl::TDiagnosticSink sink;
    idl::TLexer lexer(std::string_view(name), 0);
    EXPECT_EQ(lexer.Next(sink).Text, name);
  }
}

TEST(FullReader, BadInputIsBoundedAndNeverCrashes) {
  const std::string rich = kCases[8].idl + kCases[10].idl + kCases[4].idl;
  for (size_t n = 0; n <= rich.size(); ++n) ReadFull(rich.substr(0, n));
  const std::string deep = std::string(100000, '(');
  TReadResult read = ReadFull("module M { const long X = " + deep + "1; };");
  EXPECT_TRUE(HasErrors(read.Diagnostics));
  std::string modules;
  for (int i = 0; i < 5000; ++i) modules += "module M" + std::to_string(i) + " { ";
  read = ReadFull(modules);
  EXPECT_NE(DiagnosticsOf(read).find("nested too deeply"), std::string::npos);
  std::string bomb = "#define A0 x\n";
  for (int i = 1; i < 40; ++i)
    bomb += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  read = ReadFull(bomb + "module M { const long X = A39; };");
  EXPECT_NE(DiagnosticsOf(read).find("macro expansions too large"), std::string::npos);
  // a macro naming itself twice doubles on every pass over a condition
  read = ReadFull("#define long long long\n#if long\n#endif\nmodule M {};");
  EXPECT_NE(DiagnosticsOf(read).find("macro expansions too large in the condition"), std::string::npos);
  EXPECT_NE(read.Module, nullptr);
  // a pragma naming an empty scoped name declares a name of no letters
  read = ReadFull("#pragma id e:: \"IDL:e:1.0\"\nmodule M {};");
  EXPECT_NE(read.Module, nullptr);
  read = ReadFull("#include \"input.idl\"\nmodule M {};");  // includes itself: read once
  EXPECT_NE(read.Module, nullptr);
  read = ReadFull(std::string("module M { interface I { void f(\0\xff\x1f); }; };\"unterminated", 52));
  EXPECT_NE(read.Module, nullptr);
}

}  // namespace
