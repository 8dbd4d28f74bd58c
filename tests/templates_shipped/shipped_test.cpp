// The shipped templates (data/quorvan.txt, data/idl.ini) over the examples:
// generated units and rewrites against golden files, no marker or call left
// in the output, and rewrites that read back to the same model, also for
// generated odd modules.
//
// Set QUORVAN_UPDATE_GOLDEN=1 to rewrite the golden files from the output.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reader/idlparse.h"
#include "reader/reader.h"
#include "templates/check.h"
#include "templates/engine.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(QUORVAN_TEST_DATA_DIR) / ".." / ".." / "data";
const fs::path kGoldenDir = fs::path(QUORVAN_TEST_DATA_DIR) / "shipped";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// Generated text joins lines with CR; golden files hold LF.
std::string WithLf(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// A file in the temporary directory, unique to this process: test runs of
// several build trees may share the directory.
fs::path ScratchPath(const std::string& name) {
  return fs::temp_directory_path() / ("quorvan_shipped_" + std::to_string(::getpid()) + "_" + name);
}

std::unique_ptr<TModule> Parse(const fs::path& file) {
  std::unique_ptr<TModule> module = ParseIdl(file.string());
  EXPECT_NE(module, nullptr) << file;
  return module;
}

std::string Expand(const TModule& module, const std::string& templateFile, std::string_view macro) {
  return RunMacro(*LoadTemplates((kDataDir / templateFile).string()), module, macro);
}

// Every field of the model, in list order: two modules are the same model
// exactly when their descriptions are equal.
std::string Describe(const TModule& m) {
  std::ostringstream s;
  s << "module [" << m.Name << "]\n";
  for (int i = 0; i < m.Macros.Count(); ++i) s << " macro [" << m.Macros.Line(i) << "]\n";
  for (int i = 0; i < m.ConstCount(); ++i) {
    const TConst& c = m.Const(i);
    s << " const [" << c.DataType << "] [" << c.Name << "] [" << c.Value << "]\n";
  }
  for (int i = 0; i < m.TypeDefCount(); ++i) {
    const TTypeDef& t = m.TypeDef(i);
    s << " typedef [" << t.Kind << "] [" << t.Tag << "] [" << t.Name << "] [" << t.GUID << "]\n";
    for (int j = 0; j < t.FieldCount(); ++j)
      s << "  field [" << t.Field(j).FieldType << "] [" << t.Field(j).Name << "]\n";
    for (int j = 0; j < t.MemberCount(); ++j)
      s << "  member [" << t.Member(j).Name << "] [" << t.Member(j).DataType << "] ["
        << t.Member(j).Value << "]\n";
  }
  for (int i = 0; i < m.InterfaceCount(); ++i) {
    const TInterface& f = m.Interface(i);
    s << " interface [" << f.Name << "] [" << f.Parent << "] [" << f.GUID << "]\n";
    for (int j = 0; j < f.MethodCount(); ++j) {
      const TMethod& op = f.Method(j);
      s << "  method [" << op.ReturnType << "] [" << op.Name << "]\n";
      for (int k = 0; k < op.ParameterCount(); ++k) {
        const TParameter& p = op.Parameter(k);
        s << "   param [" << p.Direction << "] [" << p.ParamType << "] [" << p.Name << "]\n";
      }
    }
    for (int j = 0; j < f.PropertyCount(); ++j) {
      const TProperty& p = f.Property(j);
      s << "  property [" << p.Name << "] [" << p.PropType << "] [" << p.Getter << "] ["
        << p.Setter << "]\n";
    }
  }
  return s.str();
}

// Update's text saved (CR LF, as Save writes it) and read again.
std::string DescribeRewrite(const TModule& module, const fs::path& scratch) {
  std::string text = Expand(module, "idl.ini", "main");
  std::string saved;
  for (char c : text) {
    saved += c;
    if (c == '\r') saved += '\n';
  }
  WriteFile(scratch, saved);
  std::unique_ptr<TModule> again = Parse(scratch);
  return again ? Describe(*again) : "no module";
}

// A call left unexpanded shows as "{" right before a name; Pascal compiler
// directives "{$" and GUIDs "['{" are meant.
std::vector<std::string> Leftovers(const std::string& text) {
  std::vector<std::string> found;
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    char next = at + 1 < text.size() ? text[at + 1] : ' ';
    bool guid = at >= 2 && text.compare(at - 2, 2, "['") == 0;
    if (next != '$' && !guid && (std::isalpha(static_cast<unsigned char>(next)) || next == '%'))
      found.push_back(text.substr(at, 40));
  }
  for (size_t at = text.find("Error"); at != std::string::npos; at = text.find("Error", at + 1))
    found.push_back(text.substr(at, 40));
  return found;
}

struct TOutputCase {
  std::string idl;       // file in examples/ or tests/data/shipped/
  std::string golden;    // folder under tests/data/shipped/
};

const std::vector<TOutputCase> kOutputCases = {
    {QUORVAN_EXAMPLES_DIR "/bank.idl", "bank"},
    {QUORVAN_EXAMPLES_DIR "/inventory.idl", "inventory"},
    {QUORVAN_EXAMPLES_DIR "/showcase.idl", "showcase"},
    {QUORVAN_TEST_DATA_DIR "/shipped/voidprop.idl", "voidprop"},
};

struct TOutputFile {
  std::string templateFile, macro, file;
};
const std::vector<TOutputFile> kOutputFiles = {
    {"quorvan.txt", "main_S", "server.pas"},
    {"quorvan.txt", "main_C", "client.pas"},
    {"idl.ini", "main", "update.idl"},
};

TEST(ShippedTemplates, OutputMatchesGoldenFiles) {
  bool update = std::getenv("QUORVAN_UPDATE_GOLDEN") != nullptr;
  for (const TOutputCase& c : kOutputCases) {
    std::unique_ptr<TModule> module = Parse(c.idl);
    ASSERT_NE(module, nullptr);
    for (const TOutputFile& f : kOutputFiles) {
      SCOPED_TRACE(c.golden + "/" + f.file);
      std::string text = WithLf(Expand(*module, f.templateFile, f.macro));
      fs::path golden = kGoldenDir / c.golden / f.file;
      if (update) {
        fs::create_directories(golden.parent_path());
        WriteFile(golden, text);
      }
      EXPECT_EQ(text, ReadFile(golden));
    }
  }
}

// The tricky set of tests/data/pascal: each fixture's units against its
// golden files (their compilation is a CTest test of its own).
TEST(ShippedTemplates, PascalFixturesMatchGoldenFiles) {
  bool update = std::getenv("QUORVAN_UPDATE_GOLDEN") != nullptr;
  const fs::path dir = fs::path(QUORVAN_TEST_DATA_DIR) / "pascal";
  int fixtures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const fs::path idl = entry.path();
    if (idl.extension() != ".idl" || idl.stem().string().rfind("wait_", 0) == 0) continue;
    ++fixtures;
    // The full reader, as quorvanc generate reads them for the compile check.
    std::unique_ptr<TModule> module = ReadIdlFile(idl.string(), TReadOptions()).Module;
    ASSERT_NE(module, nullptr) << idl;
    for (const TOutputFile& f : kOutputFiles) {
      if (f.templateFile != "quorvan.txt") continue;
      SCOPED_TRACE(idl.stem().string() + "/" + f.file);
      std::string text = Expand(*module, f.templateFile, f.macro);
      EXPECT_EQ(Leftovers(text), std::vector<std::string>());
      text = WithLf(text);
      fs::path golden = dir / idl.stem() / f.file;
      if (update) {
        fs::create_directories(golden.parent_path());
        WriteFile(golden, text);
      }
      EXPECT_EQ(text, ReadFile(golden));
    }
  }
  EXPECT_GE(fixtures, 30);
}

TEST(ShippedTemplates, OutputHoldsNoMarkerOrUnexpandedCall) {
  for (const TOutputCase& c : kOutputCases) {
    std::unique_ptr<TModule> module = Parse(c.idl);
    ASSERT_NE(module, nullptr);
    for (const TOutputFile& f : kOutputFiles) {
      SCOPED_TRACE(c.idl + " " + f.macro);
      std::string text = Expand(*module, f.templateFile, f.macro);
      EXPECT_EQ(Leftovers(text), std::vector<std::string>());
      EXPECT_EQ(text.find('\n'), std::string::npos) << "generated lines end with CR alone";
    }
  }
}

TEST(ShippedTemplates, CheckFindsNothing) {
  for (const char* templateFile : {"quorvan.txt", "idl.ini"}) {
    const auto set = LoadTemplates((kDataDir / templateFile).string());
    std::vector<std::unique_ptr<TModule>> modules;
    std::vector<const TModule*> runs = {nullptr};  // the template alone, then over each example
    for (const TOutputCase& c : kOutputCases) runs.push_back((modules.emplace_back(Parse(c.idl))).get());
    for (const TModule* module : runs) {
      SCOPED_TRACE(std::string(templateFile) + (module ? " over " + std::string(module->Name) : ""));
      TCheckOptions options;
      options.Module = module;
      std::string printed;
      for (const TDiagnostic& d : CheckTemplates(*set, options)) printed += FormatDiagnostic(d) + "\n";
      EXPECT_EQ(printed, "");
    }
  }
}

TEST(ShippedTemplates, LeftoverCheckFindsCallsAndMarkers) {
  // The check above must be able to fail.
  EXPECT_EQ(Leftovers("{$MODE DELPHI} ['{0A1B}'] x { y"), std::vector<std::string>());
  EXPECT_EQ(Leftovers("a {MethodName} b").size(), 1u);
  EXPECT_EQ(Leftovers("{MethodName Error, Method=nil}").size(), 2u);
  EXPECT_EQ(Leftovers("x {%1} y").size(), 1u);
}

TEST(ShippedTemplates, ServerNamesFollowMacrosAndSecurityList) {
  std::unique_ptr<TModule> module = Parse(QUORVAN_EXAMPLES_DIR "/showcase.idl");
  ASSERT_NE(module, nullptr);
  std::string server = WithLf(Expand(*module, "quorvan.txt", "main_S"));
  std::string client = WithLf(Expand(*module, "quorvan.txt", "main_C"));
  // First lines name the units, so that Save proposes ShowcaseImpl.pas.
  EXPECT_EQ(server.substr(0, server.find('\n')), "unit ShowcaseImpl;");
  EXPECT_EQ(client.substr(0, client.find('\n')), "unit ShowcaseIntf;");
  EXPECT_NE(server.find("uses\n  QuorvanRuntime, ShowcaseIntf\n"), std::string::npos);
  EXPECT_NE(server.find("TDemoCanvasSkeleton = class(TDemoShape, ICanvas)"), std::string::npos);
  EXPECT_NE(server.find("TDemoCanvas = class(TDemoCanvasSkeleton)"), std::string::npos);
  // The skeleton's method implements the interface, checks a secured
  // operation and hands over to the protected virtual one.
  struct {
    const char* heading;
    bool secured;
  } operations[] = {
      {"procedure TDemoShapeSkeleton.Set_Shade(const Value: TShade);", true},   // IShape.Update
      {"procedure TDemoShapeSkeleton.set_Name(const Value: WideString);", false},  // set_, not Set_
      {"function TDemoCanvasSkeleton.Clear: WordBool;", true},                  // ICanvas.Clear
      {"procedure TDemoObjCollectionSkeleton.Remove(const Item: IInterface);", true},
      {"procedure TDemoShapeSkeleton.Move(const DX, DY: Integer);", false},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.heading);
    std::string heading = op.heading;
    heading += "\nbegin\n";
    size_t at = server.find(heading);
    ASSERT_NE(at, std::string::npos);
    size_t body = server.find("begin\n", at) + 6;
    EXPECT_EQ(server.compare(body, 31, "  QuorvanRuntime.CheckSecurity(") == 0, op.secured);
    size_t call = server.find("Do", body);
    EXPECT_LT(call, server.find("end;", body));
  }
  EXPECT_NE(server.find("    procedure DoMove(const DX, DY: Integer); virtual; abstract;"), std::string::npos);
  EXPECT_NE(server.find("    procedure DoMove(const DX, DY: Integer); override;"), std::string::npos);
}

// Round trip: the rewrite of every example and fixture reads back to the
// model of the original.
TEST(ShippedTemplates, UpdateReadsBackToTheSameModel) {
  std::vector<fs::path> files = {QUORVAN_EXAMPLES_DIR "/bank.idl", QUORVAN_EXAMPLES_DIR "/inventory.idl",
                                 QUORVAN_EXAMPLES_DIR "/showcase.idl",
                                 QUORVAN_TEST_DATA_DIR "/shipped/odd.idl",
                                 QUORVAN_TEST_DATA_DIR "/shipped/voidprop.idl"};
  fs::path scratch = ScratchPath("roundtrip.idl");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::unique_ptr<TModule> module = Parse(file);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DescribeRewrite(*module, scratch), Describe(*module));
  }
  fs::remove(scratch);
}

// Odd modules made up from a fixed seed: words out of the usual places,
// accessor orderings, repeated operations, the module's own name as a type.
class TIdlGenerator {
 public:
  explicit TIdlGenerator(unsigned seed) : random_(seed) {}

  std::string Module() {
    getters_.clear();
    std::string out = "module M {\r\n";
    int items = Pick(4, 14);
    for (int i = 0; i < items; ++i) {
      switch (Pick(0, 6)) {
        case 0: Add(out, {"  #pragma macro ", Word(kMacroNames), " ", MacroValue(), "\r\n"}); break;
        case 1: Add(out, {"  #pragma id ", Word(kInterfaces), " DCE:", Word(kGuids), ":1\r\n"}); break;
        case 2: Add(out, {"  const ", Type(), " ", Word(kNames), " = ", Word(kValues), ";\r\n"}); break;
        case 3: Add(out, {"  typedef ", Type(), " ", Word(kNames), ";\r\n"}); break;
        case 4: out += Struct(); break;
        case 5: out += Enum(); break;
        default: out += Interface(); break;
      }
    }
    // Junk words may run a construct on; this closes any of them before the
    // end of the file (a word read at the very end would be the empty word,
    // which no text can reproduce).
    out += "  ; ; } ; } ; } ;\r\n};\r\n";
    return out;
  }

 private:
  using TWords = std::vector<std::string>;
  inline static const TWords kInterfaces = {"IA", "IB", "ia", "IC", "M"};
  inline static const TWords kNames = {"Count", "Value", "Name", "x", "M", "Item", "count", "//"};
  inline static const TWords kTypes = {"long", "void", "wstring", "M", "M::M", "M::T", "TList",
                                       "sequence<long>", "Long", "IA", "//"};
  inline static const TWords kValues = {"1", "0x10", "\"text\"", "TRUE", "M", "-3"};
  inline static const TWords kMacroNames = {"Unit", "unit", "Prefix", "Copyright"};
  inline static const TWords kGuids = {"0a1b2c3d-0000-1111-2222-333344445555",
                                       "ffffffff-eeee-dddd-cccc-bbbbbbbbbbbb"};
  inline static const TWords kPrefixes = {"get_", "set_", "Get_", "SET_", "", ""};
  inline static const TWords kDirections = {"in", "out", "inout", "In"};

  static void Add(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) out.append(piece);
  }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  const std::string& Word(const TWords& words) { return words[Pick(0, static_cast<int>(words.size()) - 1)]; }
  const std::string& Type() { return Word(kTypes); }
  const std::string& MacroValue() {
    static const TWords values = {"", "a", "a  b", "x=y", "(c) 2024, all"};
    return Word(values);
  }

  std::string Struct() {
    std::string out;
    Add(out, {"  typedef struct tag", Word(kNames), " {"});
    for (int n = Pick(0, 3); n > 0; --n) Add(out, {" ", Type(), " ", Word(kNames), ";"});
    Add(out, {" } ", Word(kNames), ";\r\n"});
    return out;
  }

  std::string Enum() {
    std::string out = "  typedef enum tagE {";
    bool valued = Pick(0, 3) != 0;
    for (int n = Pick(0, 3); n > 0; --n) {
      Add(out, {" ", Word(kNames)});
      if (valued) Add(out, {" = ", Word(kValues)});
      out += ",";
    }
    Add(out, {" } ", Word(kNames), ";\r\n"});
    return out;
  }

  std::string Interface() {
    std::string out;
    const std::string& name = Word(kInterfaces);
    Add(out, {"  interface ", name});
    if (Pick(0, 4) == 0) {
      out += ";\r\n";
      return out;
    }
    if (Pick(0, 1)) Add(out, {" : ", Word(kInterfaces)});
    out += " {\r\n";
    for (int n = Pick(0, 6); n > 0; --n) {
      Add(out, {"    ", Type(), " ", Operation(name), "("});
      for (int p = Pick(0, 2); p > 0; --p)
        Add(out, {Word(kDirections), " ", Type(), " ", Word(kNames), p > 1 ? ", " : ""});
      out += ");\r\n";
    }
    out += "  };\r\n";
    return out;
  }

  // An operation name for the interface. A get_ operation is declared once:
  // a getter declared again with another type after its setter is the one
  // case the rewrite cannot keep (see data/idl.ini).
  std::string Operation(const std::string& interfaceName) {
    std::string name = Word(kPrefixes) + Word(kNames);
    std::string key = interfaceName + "." + name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.find(".get_") != std::string::npos && !getters_.insert(key).second) name.erase(0, 4);
    return name;
  }

  std::mt19937 random_;
  std::set<std::string> getters_;
};

TEST(ShippedTemplates, UpdateReadsBackGeneratedModules) {
  fs::path original = ScratchPath("generated.idl");
  fs::path scratch = ScratchPath("rewrite.idl");
  TIdlGenerator generator(20240611);
  for (int i = 0; i < 300; ++i) {
    std::string idl = generator.Module();
    WriteFile(original, idl);
    std::unique_ptr<TModule> module = Parse(original);
    ASSERT_NE(module, nullptr) << idl;
    std::string expected = Describe(*module);
    ASSERT_EQ(DescribeRewrite(*module, scratch), expected) << "module " << i << ":\n" << idl;
  }
  fs::remove(original);
  fs::remove(scratch);
}

// Describe, and what the full reader adds that the rewrite must keep: whole
// types, bounds, union labels, enum values, raises, oneway, parents (a lone
// IUnknown is the default and may go unwritten).
std::string DescribeFull(const TModule& m) {
  std::ostringstream s;
  s << Describe(m);
  for (int i = 0; i < m.TypeDefCount(); ++i) {
    const TTypeDef& t = m.TypeDef(i);
    s << " typedef [" << t.Name << "] type [" << t.Type << "] bounds [" << t.Bounds << "]\n";
    for (int j = 0; j < t.FieldCount(); ++j)
      s << "  field [" << t.Field(j).Name << "] bounds [" << t.Field(j).Bounds << "] labels ["
        << t.Field(j).Labels << "]\n";
    for (int j = 0; j < t.MemberCount(); ++j)
      s << "  member [" << t.Member(j).Name << "] evaluated [" << t.Member(j).Evaluated << "]\n";
  }
  for (int i = 0; i < m.InterfaceCount(); ++i) {
    const TInterface& f = m.Interface(i);
    const bool defaultParent = f.Parents.size() == 1 && f.Parents[0] == "IUnknown";
    s << " interface [" << f.Name << "] parents";
    for (size_t j = 0; j < f.Parents.size() && !defaultParent; ++j) s << " [" << f.Parents[j] << "]";
    s << "\n";
    for (int j = 0; j < f.MethodCount(); ++j) {
      const TMethod& op = f.Method(j);
      s << "  method [" << op.Name << "] oneway " << op.Details->Oneway << " raises";
      for (const TText& raised : op.Details->Raises) s << " [" << raised << "]";
      s << "\n";
    }
  }
  return s.str();
}

std::unique_ptr<TModule> ReadFull(const fs::path& file) {
  TReadResult read = ReadIdlFile(file.string(), TReadOptions());
  EXPECT_NE(read.Module, nullptr) << file;
  return std::move(read.Module);
}

// Update over the full reader's model writes forms that other IDL compilers
// read too (the update_omniidl tests run omniidl on them), keeps the file's
// comments beside their declarations, and the rewrite reads back to the same
// model, full reader's additions included.
TEST(ShippedTemplates, UpdateOfFullModelsReadsBack) {
  struct Case {
    fs::path idl;
    std::string golden;  // a golden rewrite under tests/data/shipped, or none
  } cases[] = {
      {fs::path(QUORVAN_TEST_DATA_DIR) / "shipped" / "idlforms.idl", "idlforms"},
      {fs::path(QUORVAN_TEST_DATA_DIR) / "shipped" / "portable.idl", "portable"},
      {fs::path(QUORVAN_TEST_DATA_DIR) / "shipped" / "commented.idl", "commented"},
      {fs::path(QUORVAN_EXAMPLES_DIR) / "bank.idl", ""},
      {fs::path(QUORVAN_EXAMPLES_DIR) / "inventory.idl", ""},
      {fs::path(QUORVAN_EXAMPLES_DIR) / "showcase.idl", ""},
  };
  fs::path scratch = ScratchPath("fullrewrite.idl");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idl.string());
    std::unique_ptr<TModule> module = ReadFull(c.idl);
    ASSERT_NE(module, nullptr);
    std::string text = Expand(*module, "idl.ini", "main");
    EXPECT_EQ(Leftovers(text), std::vector<std::string>());
    if (!c.golden.empty()) {
      fs::path golden = kGoldenDir / c.golden / "update_full.idl";
      if (std::getenv("QUORVAN_UPDATE_GOLDEN") != nullptr) WriteFile(golden, WithLf(text));
      EXPECT_EQ(WithLf(text), ReadFile(golden));
    }
    WriteFile(scratch, text);
    std::unique_ptr<TModule> again = ReadFull(scratch);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DescribeFull(*again), DescribeFull(*module));
    // and the comments come back where they were: a second rewrite changes nothing
    EXPECT_EQ(Expand(*again, "idl.ini", "main"), text);
  }
  fs::remove(scratch);
}

}  // namespace
}  // namespace quorvan
