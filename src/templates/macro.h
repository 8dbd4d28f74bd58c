#pragma once

// The template engine: macros read from a template file, the built-ins that
// read the model, and the expansion of a named macro over one module.
//
// Call syntax inside a text: "{" name ["|" arg]... "}". The name is looked up
// among the built-ins first, then among the template's macros (first of a
// name wins, a-z folded); a name that no macro bears gives itself. A macro's
// body gets its arguments for "%1".."%4", is expanded once or once per item of
// its loop, and gets its find/replace applied to the whole result.
//
// The engine object holds what were once process-wide tables: SysMacros,
// UserMacros, SecureList and the generation context. One engine runs one
// expansion at a time; it is not safe to share between threads.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/intf.h"

namespace quorvan {

class TMacroEngine;
struct TPlanPiece;

// Arguments 1 to 4 of a call; a missing argument is empty. The views point
// into the text of the call and are valid while it runs.
struct TMacroArgs {
  std::array<std::string_view, 4> Arg;
  // When the call was planned for a whole run: the four arguments already
  // looked up as call texts, for the built-ins that evaluate them.
  const TPlanPiece* Calls = nullptr;
};

// One macro definition of a template file.
class TMacro {
 public:
  TMacro(std::string name, std::string loop, std::string body, std::string findText,
         std::string replaceText);
  explicit TMacro(std::string name);
  virtual ~TMacro() = default;

  // Runs the macro and appends what it gives to out: placeholders, the loop,
  // then find/replace over the whole result of this call.
  virtual void Execute(TMacroEngine& engine, const TMacroArgs& args, std::string& out) const;
  // Appends text to out with every call in braces expanded; results are not
  // scanned again. Does not depend on the macro it is called on.
  void ExpandText(TMacroEngine& engine, std::string_view text, std::string& out) const;

  // Convenience forms that return the text.
  std::string Execute(TMacroEngine& engine, std::string_view arg1 = {}, std::string_view arg2 = {},
                      std::string_view arg3 = {}, std::string_view arg4 = {}) const;
  std::string ExpandText(TMacroEngine& engine, std::string_view text) const;

  std::string Loop;
  std::string Name;
  std::string Body;
  std::string FindText;
  std::string ReplaceText;
};

// The built-ins; see builtins.cpp for the table of names.
enum class TBuiltin {
  None,
  ModuleName, InterfaceName, InterfaceParent, MethodName, MethodReturn, ParameterName,
  ParameterType, ParameterDir, ParameterMdf, PropertyName, PropertyReturn, PropertyGet,
  PropertySet, IIF, SubStr, GUID, PropertyIndex, IsSecure, Macro, ConstantName,
  ConstantDataType, ConstantValue,
  // Added to the original 22; looked up after them.
  TypeDefName, TypeDefKind, TypeDefTag, FieldName, FieldType, MacroName, MacroValue,
  InterfaceRawName, InterfaceRawParent, InterfaceGUID, PascalType, LBrace, RBrace,
  // Pascal names, parameter lists and literals (templates/pascal.h).
  PascalName, PascalParams, PascalArgs, PascalIndex, PascalClass, PascalParentClass,
  ConstLiteral, ConstType, SequenceDecls,
};

// A built-in macro: reads the model through the generation context.
class TSysMacro : public TMacro {
 public:
  explicit TSysMacro(std::string name);  // the kind follows from the name
  void Execute(TMacroEngine& engine, const TMacroArgs& args, std::string& out) const override;
  using TMacro::Execute;

  TBuiltin Kind;
};

// The names of the built-ins in lookup order (slot 1 onwards of SysMacros).
std::vector<std::string_view> BuiltinNames();

// Delphi StrToInt: leading blanks, optional sign, decimal digits or hex digits
// after "$", "x", "X", "0x", "0X", nothing after, fits 32 bits. Throws
// EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);

// The lines of a template file or security list: cut at CR LF, lone CR and
// lone LF; a NUL ends the text; a final line end adds no empty line.
std::vector<std::string> CutTemplateLines(std::string_view text);
// The same for a file; throws EInOutError "Cannot open file <name>".
std::vector<std::string> ReadTemplateLines(const std::string& fileName);

using TPlan = std::vector<TPlanPiece>;

// One step of an expansion: text copied as it stands, then, for a call, the
// macro it names (null: the literal macro, whose Body becomes name). A text is
// cut into these once and then run once per loop item.
struct TPlanPiece {
  std::string_view text;
  bool isCall = false;
  const TMacro* macro = nullptr;
  std::string_view name;
  TMacroArgs args;
  // Only in plans kept for a whole run, so that lookups are made once: for
  // the literal macro, its name cut into pieces when it holds calls (and no
  // "%"); for IIF, SubStr and PascalType, the four arguments as calls. Held
  // by the engine, so that pieces stay cheap to make and free.
  const TPlan* inner = nullptr;
  // For an argument that a built-in evaluates: whether it runs a template
  // macro, so that its value is worth keeping.
  bool keepResult = false;
};

// Non-owning references to the model items the loops are working on.
struct TGenerationContext {
  const TModule* CurrentModule = nullptr;
  const TInterface* CurrentInterface = nullptr;
  const TMethod* CurrentMethod = nullptr;
  const TParameter* CurrentParameter = nullptr;
  const TProperty* CurrentProperty = nullptr;
  const TConst* CurrentConst = nullptr;
  const TTypeDef* CurrentTypeDef = nullptr;
  const TField* CurrentField = nullptr;
  const std::string* CurrentMacro = nullptr;  // one "name=value" line of module.Macros

  bool operator==(const TGenerationContext&) const = default;
};

class TMacroEngine {
 public:
  // Far deeper than any real template, shallow enough for an 8 MB stack.
  static constexpr int kMaxDepth = 1000;

  TMacroEngine();
  ~TMacroEngine();
  TMacroEngine(const TMacroEngine&) = delete;
  TMacroEngine& operator=(const TMacroEngine&) = delete;

  // Rebuilds SysMacros, reads the template file's macros into UserMacros and
  // "security.txt" from the template file's directory into SecureList.
  // Throws EInOutError / EMacroError; see LoadUserMacros for the state left.
  void LoadTemplates(const std::string& fileName);
  // Reads every macro definition of the file into UserMacros. A file that
  // opens replaces the table (also with none); a broken definition leaves
  // the macros before it.
  void LoadUserMacros(const std::string& fileName);
  // Reads the definition whose header is lines[index]; leaves index on its
  // end line. Throws on a nested header or a missing end line.
  static std::unique_ptr<TMacro> ReadMacro(const std::vector<std::string>& lines, size_t& index);

  // Caching on (the default): bodies are cut into calls once and kept, and
  // some values of built-in arguments are reused within an expansion. Off:
  // every text is walked and every call looked up and run as it is met, with
  // nothing kept. The output is the same; the switch exists so that tests can
  // compare the two and so that a wrong result can be traced to a cache.
  void SetCaching(bool on);
  bool Caching() const { return caching_; }

  // Expands the named macro (read like a call text) over the module.
  std::string RunMacro(const TModule& module, std::string_view macroName);
  void RunMacro(const TModule& module, std::string_view macroName, std::string& out);

  // The macro a call text names and its arguments; the literal macro, its
  // Body set to the name, when none does.
  const TMacro& FindMacro(std::string_view callText, TMacroArgs& args);
  // Cuts the next piece off rest at a "|" outside braces.
  static std::string_view NextCallPart(std::string_view& rest);
  // FindMacro without touching the literal macro: null when no macro has
  // the name, which is then left in name.
  const TMacro* LookupCall(std::string_view callText, TMacroArgs& args, std::string_view& name) const;
  // Cuts a text into plan pieces (appended to plan); RunPlan expands them.
  // A plan for the whole run (wholeRun) also gets the inner plans.
  void PlanText(std::string_view text, TPlan& plan, bool wholeRun = false);
  void RunPlan(const TPlan& plan, std::string& out);
  // Runs the call of one piece (its text not included).
  void RunCall(const TPlanPiece& piece, std::string& out);
  // Runs the planned call of an argument that a built-in evaluates: through
  // the kept values when call.keepResult says so. callText is the argument
  // as written.
  void EvaluateCall(const TPlanPiece& call, std::string_view callText, std::string& out) {
    if (call.keepResult) {
      RunKeptCall(call, callText, out);
    } else {
      RunCall(call, out);
    }
  }
  void RunKeptCall(const TPlanPiece& call, std::string_view callText, std::string& out);
  // The plan of a body that no placeholder changes, made once per run (and
  // again when the body has changed).
  const TPlan& PlanOf(const TMacro& macro);
  // The plan of a body with its placeholders replaced by args. Null when the
  // text cache is full; the caller then plans the text itself.
  const TPlan* PlanWithArgs(const TMacro& macro, const TMacroArgs& args);
  // The plan of a text, kept for the run by the text itself: the cache owns a
  // copy that the plan's views point into. Null when the cache is full.
  const TPlan* PlanOfText(std::string_view text);
  // Execute with the nesting depth checked; every run of a macro goes here.
  void Run(const TMacro& macro, const TMacroArgs& args, std::string& out);

  const std::vector<std::unique_ptr<TMacro>>& SysMacros() const { return sysMacros_; }
  const std::vector<std::unique_ptr<TMacro>>& UserMacros() const { return userMacros_; }
  const std::vector<std::string>& SecureList() const { return secureList_; }
  // Whether SecureList holds the line (ANSI case ignored).
  bool InSecureList(std::string_view line) const;
  TMacro& LiteralMacro() { return *sysMacros_[0]; }
  // For PropertyIndex: the last method of intf named getterName (exactly)
  // that takes parameters; null when none or intf is null.
  const TMethod* FindGetter(const TInterface* intf, std::string_view getterName);

  TGenerationContext Context;

 private:
  // Macro names (a-z folded) to the first macro of each name: open
  // addressing, since a lookup runs for every call of an expansion.
  class TNameTable {
   public:
    void Clear();
    void Add(const TMacro* macro);  // keeps an earlier macro of the same name
    const TMacro* Find(std::string_view name) const;

   private:
    struct Slot {
      uint64_t hash = 0;
      const TMacro* macro = nullptr;
    };
    static uint64_t Hash(std::string_view name);
    std::vector<Slot> slots_;
    size_t count_ = 0;
  };

  // One level of nesting, counted while the object lives; throws when the
  // limit is reached, naming macro.
  class TLevel {
   public:
    TLevel(TMacroEngine& engine, const TMacro& macro);
    ~TLevel() { --engine_.depth_; }
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;

   private:
    TMacroEngine& engine_;
  };

  void RunOutermost(const TMacro& macro, const TMacroArgs& args, std::string& out);
  void PlanCallParts(TPlanPiece& piece);
  void ForgetRunCaches();
  // Every write of the literal macro's body goes here, and is counted.
  TMacro& SetLiteralBody(std::string_view name);
  // ExpandText without plans: walks the text, looking up and running each
  // call as it is met.
  void ExpandWalking(std::string_view text, std::string& out);
  friend class TMacro;
  void BuildSysMacros();
  void RebuildIndex();
  void AddUserMacro(std::unique_ptr<TMacro> macro);
  void SetSecureList(std::vector<std::string> lines);

  std::vector<std::unique_ptr<TMacro>> sysMacros_;
  std::vector<std::unique_ptr<TMacro>> userMacros_;
  TNameTable index_;  // built-ins first, then user macros
  std::vector<std::string> secureList_;
  // SecureList, looked up ignoring ANSI case without making a folded copy.
  struct TAnsiHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept;
  };
  struct TAnsiEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  std::unordered_set<std::string, TAnsiHash, TAnsiEqual> secureKeys_;
  bool caching_ = true;
  uint64_t literalSets_ = 0;
  int depth_ = 0;
  int peakDepth_ = 0;  // the deepest level reached since EvaluateCall last reset it

  // The last values of evaluated arguments that run macros, by call text and
  // context: templates test a result and then write it, as in
  // {IIF|{X}|||...{X}...}, which would expand X twice. A value depends on
  // nothing else during one expansion; the values are dropped when the
  // expansion that kept them (the one started from outside, at depth 0)
  // ends, so a model or body changed between two expansions is never seen
  // stale. depthUsed keeps the nesting
  // depth the value took, so that a call kept at a shallow level still fails
  // when repeated too deep. A loop in the call clears its context variable
  // on the way out, so the context after the call is kept as well; so is the
  // literal macro's body when a lookup in the call set it.
  struct TKeptValue {
    std::string callText;
    TGenerationContext context;
    TGenerationContext contextAfter;
    bool setsLiteral = false;
    std::string literalAfter;
    int depthUsed = 0;
    std::string value;
    bool valid = false;
  };
  static constexpr size_t kKeptValues = 8;
  std::array<TKeptValue, kKeptValues> keptValues_;
  size_t nextKept_ = 0;
  // Plans of macro bodies, made from a copy of the body so that a body
  // changed from outside is planned again, not run stale. The tables do not
  // change during a run; loading templates drops the plans.
  struct TBodyPlan {
    std::string body;
    TPlan plan;
  };
  std::unordered_map<const TMacro*, TBodyPlan> plans_;
  std::deque<TPlan> innerPlans_;  // the inner plans of their pieces
  // Plans of the texts that placeholders give, by text: bodies with "%1".."%4"
  // would otherwise be cut into calls again on every run of the macro. The
  // plans hold macro pointers, so they are dropped with the tables and at the
  // start of every run; past kMaxTextPlanBytes texts are planned per call.
  struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>()(text);
    }
  };
  static constexpr size_t kMaxTextPlanBytes = 32u << 20;
  std::unordered_map<std::string, TPlan, TTextHash, std::equal_to<>> textPlans_;
  size_t textPlanBytes_ = 0;
  // Per macro with placeholders: the bodies and arguments of its last few
  // runs and the plans they gave, so that a repeated call is not substituted
  // again. A macro is called from a few places, each with its own arguments.
  struct TArgsPlan {
    std::string body;
    std::array<std::string, 4> args;
    const TPlan* plan = nullptr;
  };
  static constexpr size_t kArgsPlansPerMacro = 8;
  struct TArgsPlans {
    std::array<TArgsPlan, kArgsPlansPerMacro> recent;
    size_t next = 0;  // the entry to replace next
  };
  std::unordered_map<const TMacro*, TArgsPlans> argsPlans_;

  // Per-expansion cache for PropertyIndex: getter name to the last method of
  // that name with parameters, for the interface it was built for.
  const TInterface* getterIndexFor_ = nullptr;
  std::unordered_map<std::string_view, const TMethod*> getterIndex_;
};

}  // namespace quorvan
