// Differential test of the engine: random template files and random modules
// are expanded by the engine (compiled template sets, plans and per-run
// caches) and by the walking expander (every text walked and every call looked
// up where it is met), step by step through the same sequence (runs over two
// modules, repeated runs, a direct call of a macro with arguments, a reload of
// another file and back). Every step must give the same text, or the same
// error type and message.
//
// QUORVAN_DIFF_CASES=<n> sets the number of cases (default 2000) and
// QUORVAN_DIFF_SEED=<s> the seed of the first; case i uses seed s + i. A
// mismatch prints the seed, both template files, the security list and the
// modules, so that QUORVAN_DIFF_SEED=<seed> QUORVAN_DIFF_CASES=1 repeats it;
// QUORVAN_DIFF_TRACE=1 prints each seed to standard error before its case,
// QUORVAN_DIFF_TRACE=2 the whole case as well.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <typeinfo>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/text.h"
#include "template_fixture.h"
#include "templates/engine.h"
#include "templates/walking.h"

namespace quorvan {
namespace {

using test::TScratchDir;

std::string Escaped(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += c;
    }
  }
  return shown;
}

// --- Random inputs ---

class TGenerator {
 public:
  explicit TGenerator(uint64_t seed) : random_(seed) {}

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
  template <size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[Below(N)];
  }

  // A module of a few items whose texts the module keeps. Names come from
  // small pools, so that get_/set_ make properties, getters take parameters
  // and names repeat across modules.
  std::unique_ptr<TModule> Module() {
    static constexpr std::string_view kModules[] = {"Bank", "Shop", "m", "Bank2"};
    static constexpr std::string_view kInterfaces[] = {"IAccount", "IObjCollection", "I", "iFoo",
                                                       "Ibis", "IBase", "IAccount"};
    static constexpr std::string_view kParents[] = {"IUnknown", "iunknown", "IBase", "Base", ""};
    static constexpr std::string_view kMethods[] = {
        "Deposit", "get_Item", "set_Item", "Set_Limit", "get_Count", "Add", "Remove",
        "Clear",   "add",      "Open",     "get_Item",  "set_Count", "x{y}", "50%1"};
    static constexpr std::string_view kTypes[] = {"long", "Double", "boolean", "wstring", "void",
                                                  "MyType", "LONG", "string", "short", "Object"};
    static constexpr std::string_view kDirections[] = {"in", "out", "inout", "Out", ""};
    static constexpr std::string_view kNames[] = {"Index", "Value", "Flag", "Amount", "a", "I"};
    static constexpr std::string_view kGuids[] = {"", "0A1B", "{x}", ""};
    auto module = std::make_unique<TModule>(Pick(kModules));
    TModule& m = *module;
    const size_t interfaces = Below(4);
    for (size_t i = 0; i < interfaces; ++i) {
      TInterface& intf = m.FindOrAddInterface(m.Keep(Pick(kInterfaces)));
      intf.Parent = m.Keep(Pick(kParents));
      intf.GUID = m.Keep(Pick(kGuids));
      // Now and then more methods than the getter lookup scans.
      const size_t methods = Chance(5) ? 18 + Below(4) : Below(5);
      for (size_t k = 0; k < methods; ++k) {
        std::string name(Pick(kMethods));
        if (methods > 16) name += std::to_string(k % 9);
        TMethod& method = intf.FindOrAddMethod(m.Keep(name), m.Keep(Pick(kTypes)));
        const size_t parameters = Below(4);
        for (size_t p = 0; p < parameters; ++p)
          method.AddParameter(m.Keep(Pick(kNames)), m.Keep(Pick(kTypes)), m.Keep(Pick(kDirections)));
      }
    }
    const size_t consts = Below(3);
    for (size_t i = 0; i < consts; ++i) {
      TConst& c = m.AddConst();
      c.Name = m.Keep(Pick(kNames));
      c.DataType = m.Keep(Pick(kTypes));
      c.Value = m.Keep(std::to_string(Below(20)));
    }
    const size_t typeDefs = Below(3);
    for (size_t i = 0; i < typeDefs; ++i) {
      const bool isEnum = Chance(50);
      TTypeDef& t = m.AddTypeDef(isEnum ? "enum" : "struct", m.Keep(Pick(kNames)));
      t.Name = m.Keep(Pick(kNames));
      const size_t members = Below(3);
      for (size_t k = 0; k < members; ++k)
        if (isEnum) {
          t.AddMember(m.Keep(Pick(kNames)), m.Keep(std::to_string(k)));
        } else {
          t.AddField(m.Keep(Pick(kNames)), m.Keep(Pick(kTypes)));
        }
    }
    static constexpr std::string_view kMacroNames[] = {"Prefix", "prefix", "A", "Bare", "{X}"};
    static constexpr std::string_view kMacroValues[] = {"Abc", "x=y", "{ModuleName}", "%1"};
    const size_t macroLines = Below(3);
    for (size_t i = 0; i < macroLines; ++i) m.Macros.SetValue(Pick(kMacroNames), Pick(kMacroValues));
    return module;
  }

  std::string SecurityList() {
    static constexpr std::string_view kLines[] = {"IAccount.Deposit", "iaccount.set_item",
                                                  "IAccount.Update",  "IObjCollection.Add",
                                                  "Ibis.Open",        "IBase.Update"};
    std::string text;
    const size_t lines = Below(4);
    for (size_t i = 0; i < lines; ++i) text.append(Pick(kLines)).append("\n");
    return text;
  }

  // A template file of a few macros. Macros mostly call those after them, so
  // that expansions stay small; now and then one calls itself or an earlier
  // one, which nests until the depth limit.
  std::string TemplateFile() {
    static constexpr std::string_view kOtherNames[] = {"A", "B", "C", "X", "Y", "a", "x",
                                                       "ModuleName", "", "M N", "IIF"};
    names_ = {"main"};
    const size_t count = 2 + Below(5);
    while (names_.size() < count) names_.emplace_back(Pick(kOtherNames));
    std::string text;
    if (Chance(30)) text += "comment line\n";
    for (current_ = 0; current_ < names_.size(); ++current_) text += Definition(names_[current_]);
    return text;
  }

  // The lines of one definition: directives, then body lines.
  std::string Definition(const std::string& name) {
    static constexpr std::string_view kLoops[] = {
        "Interfaces", "Methods",  "Properties", "Parameters", "Constants", "TypeDefs", "Macros",
        "Fields",     "Members",  "ParentMethods", "methods",    "Modules",    "Classes",   "Method"};
    static constexpr std::string_view kFinds[] = {"a", "get", "Error", "x", "{", "%1", "Set_", ""};
    static constexpr std::string_view kReplaces[] = {"b", "Read", "", "xx", "}", "%2"};
    std::string text = "$macro " + name + "\n";
    if (Chance(45)) text += "$loop " + std::string(Pick(kLoops)) + "\n";
    if (Chance(20)) {
      text += "$find " + std::string(Pick(kFinds)) + "\n";
      text += "$replace " + std::string(Pick(kReplaces)) + "\n";
    }
    if (Chance(60)) text += "$nolf\n";
    std::string body;
    mayRecur_ = false;
    const size_t lines = Below(4);
    for (size_t i = 0; i < lines; ++i) {
      if (Chance(10)) body += Chance(50) ? "$lf\n" : "$nolf\n";
      body += Line() + "\n";
    }
    return text + body + "$end\n";
  }

  // Body text; without placeholders from the first call on that may lead
  // back to the macro (a "{" left open there takes the later lines into its
  // arguments): arguments that grow on every round of a recursion would make
  // a case take seconds, or all memory, before it reaches the depth limit.
  std::string Line() {
    std::string line;
    const size_t parts = 1 + Below(3);
    for (size_t i = 0; i < parts; ++i) line += Fragment(2);
    // A macro without a name is called by any "{|".
    if (FirstOfName("") <= current_ && line.find('|') != std::string::npos) mayRecur_ = true;
    if (mayRecur_) std::replace(line.begin(), line.end(), '%', 'p');
    if (!line.empty() && line[0] == '$') line.insert(0, " x");
    return line;
  }

  // A call text as RunMacro gets it.
  std::string CallText() {
    switch (Below(5)) {
      case 0:
        return "main";
      case 1:
        return UserName();
      case 2:
        return UserName() + "|" + Argument(1) + "|" + Argument(1);
      case 3:
        return Fragment(2);
      default:
        return Evaluated(1);
    }
  }

  std::string UserName() {
    if (names_.empty()) return "main";
    std::string name = names_[Below(names_.size())];
    if (Chance(10))
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }

  // A call of a user macro with a few arguments.
  std::string Call(int depth) {
    return "{" + Callee() + Arguments(depth) + "}";
  }
  // The position of the macro that a call of name runs: the first of that
  // name, a-z folded.
  size_t FirstOfName(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
      if (SameName(names_[i], name)) return i;
    return names_.size();
  }
  std::string Callee() {
    const bool last = current_ + 1 >= names_.size();
    std::string name = Chance(3) || (last && Chance(15))
                           ? UserName()
                           : last ? "nomacro"
                                  : names_[current_ + 1 + Below(names_.size() - current_ - 1)];
    if (FirstOfName(name) <= current_) mayRecur_ = true;
    return name;
  }

  std::string Placeholder() { return "%" + std::to_string(1 + Below(4)); }

  std::string Builtin() {
    static const std::vector<std::string_view> names = BuiltinNames();
    std::string name(names[Below(names.size())]);
    if (Chance(10))
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  }

  // An argument as a built-in evaluates it: a macro name, one call in
  // braces, or text.
  std::string Evaluated(int depth) {
    switch (Below(8)) {
      case 0:
      case 1:
        return Callee();
      case 2:
        return Call(depth);
      case 3:
        return Builtin();
      case 4:
        return Placeholder();
      case 5:
        return "{" + Builtin() + "}";
      default:
        return Fragment(depth);
    }
  }

  std::string Arguments(int depth) {
    std::string text;
    const size_t count = Below(6);
    for (size_t i = 0; i < count; ++i) text += "|" + Argument(depth);
    return text;
  }

  std::string Argument(int depth) {
    return Chance(30) ? Evaluated(depth) : (Chance(70) ? Fragment(depth) : std::string());
  }

  std::string Number() {
    static constexpr std::string_view kNumbers[] = {"1", "2", "0", "-1", "100", " 2", "2 ",
                                                    "x", "",  "$A", "%1", "3"};
    return std::string(Pick(kNumbers));
  }

  std::string Fragment(int depth) {
    // No text here names a user macro: calls of those are made by Call and
    // Callee, which note when one may lead back.
    static constexpr std::string_view kTexts[] = {"q", "z", "get", "Set_", "Add", " ", "|", "}",
                                                  "{", "%", "%5", "%10", "50%1", "=", ",", "void",
                                                  "long", "I", "Error", "ab"};
    if (depth <= 0) return std::string(Pick(kTexts));
    switch (Below(15)) {
      case 0:
      case 1:
        return std::string(Pick(kTexts));
      case 2:
        return Placeholder();
      case 3:
      case 4:
        return "{" + Builtin() + "}";
      case 5:
      case 6:
        return Call(depth - 1);
      case 7:
        return "{IIF|" + Evaluated(depth - 1) + "|" + Evaluated(depth - 1) + "|" +
               Argument(depth - 1) + "|" + Argument(depth - 1) + "}";
      case 8:
        return "{SubStr|" + Evaluated(depth - 1) + "|" + Number() + "|" + Number() + "}";
      case 9:
        return "{PascalType|" + Evaluated(depth - 1) + "}";
      case 10:
        return Chance(50) ? "{Macro|" + (Chance(50) ? std::string("Prefix") : Placeholder()) + "}"
                          : "{IsSecure}";
      case 11:
        return "{" + Fragment(depth - 1) + "}";  // a literal call, or one in braces
      case 12:
        return "{abc|" + Fragment(depth - 1) + "}";
      case 13:
        return Chance(50) ? "{" + Fragment(depth - 1) : Fragment(depth - 1) + "}";
      default:
        return Fragment(depth - 1) + Fragment(depth - 1);
    }
  }

 private:
  std::mt19937_64 random_;
  std::vector<std::string> names_;
  size_t current_ = 0;
  bool mayRecur_ = false;
};

std::string Dump(const TModule& m) {
  std::ostringstream out;
  out << "module " << m.Name << "\n";
  for (int i = 0; i < m.InterfaceCount(); ++i) {
    const TInterface& intf = m.Interface(i);
    out << "  interface " << intf.Name << " : " << intf.Parent << " guid " << intf.GUID << "\n";
    for (int k = 0; k < intf.MethodCount(); ++k) {
      const TMethod& method = intf.Method(k);
      out << "    " << method.ReturnType << " " << method.Name << "(";
      for (int p = 0; p < method.ParameterCount(); ++p)
        out << (p ? ", " : "") << method.Parameter(p).Direction << " "
            << method.Parameter(p).ParamType << " " << method.Parameter(p).Name;
      out << ")\n";
    }
    for (int k = 0; k < intf.PropertyCount(); ++k) {
      const TProperty& prop = intf.Property(k);
      out << "    property " << prop.PropType << " " << prop.Name << " get " << prop.Getter
          << " set " << prop.Setter << "\n";
    }
  }
  for (int i = 0; i < m.ConstCount(); ++i)
    out << "  const " << m.Const(i).DataType << " " << m.Const(i).Name << " = " << m.Const(i).Value
        << "\n";
  for (int i = 0; i < m.TypeDefCount(); ++i) {
    const TTypeDef& t = m.TypeDef(i);
    out << "  typedef " << t.Kind << " " << t.Tag << " " << t.Name << " {";
    for (int k = 0; k < t.FieldCount(); ++k) out << " " << t.Field(k).FieldType << " " << t.Field(k).Name << ";";
    for (int k = 0; k < t.MemberCount(); ++k) out << " " << t.Member(k).Name << "=" << t.Member(k).Value << ",";
    out << " }\n";
  }
  for (int i = 0; i < m.Macros.Count(); ++i) out << "  #pragma macro " << m.Macros.Line(i) << "\n";
  return out.str();
}

// --- One case: the same steps on both engines ---

// What a step gave: its text, or its error's type and message.
std::string Outcome(const std::function<std::string()>& step) {
  try {
    return "text: " + Escaped(step());
  } catch (const std::exception& e) {
    return std::string("error ") + typeid(e).name() + ": " + e.what();
  }
}

struct TCase {
  uint64_t seed = 0;
  std::string firstTemplate, secondTemplate, security;
  std::unique_ptr<TModule> first, second;
  std::vector<std::string> calls;  // run over the first module, then some over the second
  std::array<std::string, 2> directArgs;  // for a call of one macro by its name
};

TCase MakeCase(uint64_t seed) {
  TGenerator gen(seed);
  TCase c;
  c.seed = seed;
  c.first = gen.Module();
  c.second = gen.Module();
  c.security = gen.SecurityList();
  c.secondTemplate = gen.TemplateFile();
  if (gen.Chance(10)) c.secondTemplate += "$macro broken\nx\n$macro inner\n$end\n";
  c.firstTemplate = gen.TemplateFile();  // the names of the first file drive the calls
  const size_t calls = 2 + gen.Below(2);
  for (size_t i = 0; i < calls; ++i) c.calls.push_back(gen.CallText());
  c.directArgs = {gen.Argument(1), gen.Argument(1)};
  return c;
}

// The steps of a case, on either engine: Load gives the number of macros
// loaded (or throws), Run expands a call text over a module with what the
// last load that succeeded gave.
template <class Engine>
std::vector<std::string> RunSteps(const TCase& c, const TScratchDir& dir, Engine& engine) {
  std::vector<std::string> outcomes;
  const std::string firstFile = (dir.Path() / "first.txt").string();
  const std::string secondFile = (dir.Path() / "second.txt").string();
  bool loaded = false;
  size_t macros = 0;
  auto load = [&](const std::string& file) {
    outcomes.push_back(Outcome([&] {
      loaded = false;
      macros = engine.Load(file);
      loaded = true;
      return std::to_string(macros) + " macros";
    }));
  };
  // A failed load leaves nothing to run: the commands stop there.
  auto run = [&](const TModule& module, const std::string& call) {
    if (loaded) outcomes.push_back(Outcome([&] { return engine.Run(module, call); }));
  };

  load(firstFile);
  for (const std::string& call : c.calls) run(*c.first, call);
  run(*c.second, c.calls[0]);
  run(*c.first, c.calls[0]);  // again, after the other module
  if (loaded && macros > 0) {
    const std::string name = engine.MacroName(c.seed % macros);
    run(*c.first, name + "|" + c.directArgs[0] + "|" + c.directArgs[1]);
  }
  load(secondFile);
  for (const std::string& call : c.calls) run(*c.second, call);
  run(*c.first, c.calls[0]);
  load(firstFile);
  run(*c.first, c.calls.back());
  return outcomes;
}

// The walking expander, as the steps drive it.
struct TOracle {
  walking::TMacroEngine engine;
  size_t Load(const std::string& file) {
    engine.LoadTemplates(file);
    return engine.UserMacros().size();
  }
  std::string Run(const TModule& module, const std::string& call) {
    return engine.RunMacro(module, call);
  }
  std::string MacroName(size_t i) { return engine.UserMacros()[i]->Name; }
};

// The engine: one template set per load, one expansion per run.
struct TEngine {
  std::shared_ptr<const TTemplateSet> set;
  size_t Load(const std::string& file) {
    set = nullptr;
    set = LoadTemplates(file);
    return set->Macros().size();
  }
  std::string Run(const TModule& module, const std::string& call) {
    return RunMacro(*set, module, call);
  }
  std::string MacroName(size_t i) { return set->Macros()[i]->Name(); }
};

std::string Describe(const TCase& c) {
  std::ostringstream text;
  text << "calls:\n";
  for (const std::string& call : c.calls) text << "  [" << Escaped(call) << "]\n";
  text << "direct arguments: [" << Escaped(c.directArgs[0]) << "] [" << Escaped(c.directArgs[1])
       << "]\n"
       << "--- first template file\n" << c.firstTemplate
       << "--- second template file\n" << c.secondTemplate
       << "--- security.txt\n" << c.security
       << "--- first module\n" << Dump(*c.first)
       << "--- second module\n" << Dump(*c.second);
  return text.str();
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(EngineDifferential, GivesWhatTheWalkingExpanderGives) {
  const uint64_t cases = EnvNumber("QUORVAN_DIFF_CASES", 2000);
  const uint64_t firstSeed = EnvNumber("QUORVAN_DIFF_SEED", 1);
  // Names each case before it runs, for a case that crashes or never ends.
  const uint64_t trace = EnvNumber("QUORVAN_DIFF_TRACE", 0);
  TScratchDir dir;
  int failures = 0;
  for (uint64_t seed = firstSeed; seed < firstSeed + cases && failures < 3; ++seed) {
    const TCase c = MakeCase(seed);
    if (trace) {
      std::fprintf(stderr, "seed %llu\n", static_cast<unsigned long long>(seed));
      if (trace > 1) std::fprintf(stderr, "%s", Describe(c).c_str());
    }
    dir.Write("first.txt", c.firstTemplate);
    dir.Write("second.txt", c.secondTemplate);
    dir.Write("security.txt", c.security);
    TEngine engine;
    TOracle oracle;
    const std::vector<std::string> cached = RunSteps(c, dir, engine);
    const std::vector<std::string> plain = RunSteps(c, dir, oracle);
    ASSERT_EQ(cached.size(), plain.size());
    for (size_t step = 0; step < cached.size(); ++step) {
      if (cached[step] == plain[step]) continue;
      ++failures;
      ADD_FAILURE() << "seed " << seed << ", step " << step << "\n"
                    << "engine:          " << cached[step] << "\n"
                    << "walking oracle:  " << plain[step] << "\n"
                    << Describe(c) << "repeat: QUORVAN_DIFF_SEED=" << seed
                    << " QUORVAN_DIFF_CASES=1";
      break;
    }
  }
}

}  // namespace
}  // namespace quorvan
