#pragma once

// The built-in macros, shared by the engine and by the walking expander that
// tests compare it with: the names in lookup order, and one function that
// runs a built-in over the generation context.
//
// Adding a built-in: one row in the table of builtins.cpp, one case in
// RunBuiltin, one line in the tests.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "model/comments.h"
#include "model/intf.h"
#include "model/text.h"

namespace quorvan {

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
  ConstLiteral, ConstType, SequenceDecls, TypeDefType, FieldLabels, PascalOtherParents,
  PascalResult, PascalDirective, PascalParamType, IncludedModules, UnitName, ParentUnit,
  // The update template's IDL forms.
  TypeDefBase, TypeDefBounds, EnumSequential, InterfaceParents, FieldBounds, ModelReader,
  FieldCases, MethodRaises, MethodOneway, LeadingComments, TrailingComments,
  // Whether Pascal can name what the model names.
  PropertyWritable, ParentDeclared,
  // Pascal again: a property's type as its getter or setter has it.
  PascalPropertyType, PascalOverload,
  // The value an out parameter or a result starts with.
  PascalDefault,
};

// The names of the built-ins in lookup order.
std::vector<std::string_view> BuiltinNames();
// The built-in of a name (a-z folded); None when no built-in bears it.
TBuiltin BuiltinOf(std::string_view name);
// The name of a built-in as the table spells it.
std::string_view BuiltinName(TBuiltin kind);
// Whether the built-in runs its arguments as call texts (IIF, SubStr,
// PascalType, PascalName, SequenceDecls); the others read them as they stand or not at all.
bool EvaluatesArguments(TBuiltin kind);
// How many arguments the built-in reads (the rest are ignored).
int ArgumentsUsed(TBuiltin kind);

// Delphi StrToInt: leading blanks, optional sign, decimal digits or hex digits
// after "$", "x", "X", "0x", "0X", nothing after, fits 32 bits. Throws
// EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);

// Arguments 1 to 4 of a call; a missing argument is empty.
using TArgTexts = std::array<std::string_view, 4>;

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

// The lines of "security.txt", looked up ignoring ANSI case.
class TSecureList {
 public:
  TSecureList() = default;
  explicit TSecureList(std::vector<std::string> lines);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const { return keys_.find(line) != keys_.end(); }
  // The method parts of the lines "Interface.Method" (split at the first
  // ".") whose interface part is intfName; null when there are none. For an
  // interface name without a ".", a method is listed exactly when the line
  // "intfName.method" is.
  const std::vector<std::string>* MethodsOf(std::string_view intfName) const;

 private:
  struct TAnsiHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept;
  };
  struct TAnsiEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  std::vector<std::string> lines_;
  std::unordered_set<std::string, TAnsiHash, TAnsiEqual> keys_;
  std::unordered_map<std::string, std::vector<std::string>, TAnsiHash, TAnsiEqual> methodsByInterface_;
};

// The lookups of the built-ins that depend on the module alone or on one
// interface. Indexed, as an expansion has them: each index is built the first
// time it is needed (for the interface last met) and lives as long as the
// expansion. Not indexed, as the walking expander has them: plain scans, the
// rules as they read.
class TModuleIndex {
 public:
  explicit TModuleIndex(bool indexed) : indexed_(indexed) {}
  // Whether the lookups are indexed (an expansion's) or plain scans.
  bool Indexed() const { return indexed_; }
  // For PropertyIndex: the last method of an interface named exactly so that
  // takes parameters.
  const TMethod* Getter(const TInterface* intf, std::string_view getterName);
  // Whether a method or property of the interface or of its ancestors in the
  // module bears the name (a-z folded).
  bool NamesMember(const TModule* module, const TInterface* intf, std::string_view name);
  // Whether a typedef of the module bears the name (a-z folded).
  bool NamesTypeDef(const TModule& module, std::string_view name);
  // Whether an enum of the module bears the name (a-z folded).
  bool NamesEnum(const TModule& module, std::string_view name);
  // Whether a constant of the module bears the name (a-z folded).
  bool NamesConstant(const TModule& module, std::string_view name) { return Constant(module, name) != nullptr; }
  // The constant of the module of that name (a-z folded, the first), or null.
  const TConst* Constant(const TModule& module, std::string_view name);
  // Whether a member of an enum of the module bears the name (a-z folded).
  bool NamesEnumMember(const TModule& module, std::string_view name);

  // What a template asks of one method again and again, worked out once
  // while the method is among those met last: a unit writes each method's
  // heading several times, in passes over one interface's methods. Null when
  // not indexed.
  struct TMethodTexts {
    const TModule* Module = nullptr;
    const TInterface* Interface = nullptr;
    const TMethod* Method = nullptr;
    bool HasParameters = false, HasArguments = false, HasResult = false;
    std::string Parameters;  // PascalParams
    std::string Arguments;   // PascalArgs
    std::string Result;      // PascalResult
  };
  TMethodTexts* MethodTexts(const TGenerationContext& ctx);

  // The secure list's methods of the interface (TSecureList::MethodsOf; an
  // empty list when none), looked up again only when the interface changes.
  // Null for a name that holds a ".": it is asked about by the whole line.
  const std::vector<std::string>* SecureMethods(const TSecureList& secure, const TInterface& intf);

  // The Pascal types of a method's result and then of its parameters, as
  // its parameter list declares them (see TParameterTypeNames), kept for the
  // method asked about last: its name built-ins ask again per parameter.
  struct TMethodTypes {
    const TModule* Module = nullptr;
    const TMethod* Method = nullptr;
    std::vector<std::string> Names;  // the strings keep their room from one method to the next
    size_t Count = 0;                // the names in use
  };
  TMethodTypes& MethodTypes() { return methodTypes_; }

  // PascalClass of an interface: the implementation class name, which each
  // method body of the interface names. The last one is kept.
  const std::string& ClassName(const TModule& module, const TInterface& intf);

  // pascal::TypeName of an IDL type text; the Pascal name of each short text
  // is worked out once. Valid until the next call.
  const std::string& TypeName(std::string_view idlType);

  // A sequence type text the module uses, with the Pascal name of its
  // innermost element and whether that names a typedef of the module.
  struct TSequence {
    std::string_view Type;
    std::string Element;
    bool OfTypeDef = false;
  };
  // Every sequence type text that the module uses, nested ones before those
  // holding them, each once, in the order met.
  const std::vector<TSequence>& Sequences(const TModule& module);
  // Those of them whose innermost element is named so (a-z folded), in order.
  std::vector<const TSequence*> SequencesOf(const TModule& module, std::string_view element);

  // Where the module's comments go in a rewrite, worked out on first use.
  const TCommentPlacement& Comments(const TModule& module);

 private:
  bool indexed_;
  const TInterface* gettersFor_ = nullptr;
  std::unordered_map<std::string_view, const TMethod*> getters_;
  // Names a-z folded in one flat table, filled anew for each interface met:
  // a unit passes over all interfaces several times, so the filling must
  // cost little (no node per name).
  class TFlatNameSet {
   public:
    void Assign(const std::vector<std::string_view>& names);
    bool Contains(std::string_view name) const;

   private:
    struct TSlot {
      size_t Hash = 0;  // 0: empty
      std::string_view Name;
    };
    std::vector<TSlot> slots_;
  };
  // The member names of the interface last asked about. A short line of
  // ancestors is asked one by one (each interface keeps an index of its
  // own names), and the last few answers are kept, since a unit names the
  // same parameters in method after method; a long line gets the flat table.
  const TInterface* membersFor_ = nullptr;
  const TModule* membersModule_ = nullptr;
  // A bit per member name of an interface's line, by its length and three
  // of its letters (a-z folded): most names asked about are no member, and
  // their bit, clear, answers without a look at the members. An interface's
  // bits are its own names' and its parent's bits, and the bits of the
  // interfaces met last are kept, so that the names of an ancestor, spread
  // over the module's text, are seldom read again for each interface
  // derived from it.
  using TNameBits = std::array<uint64_t, 16>;
  static size_t MemberBit(std::string_view name);
  const TNameBits& LineageBits(const TModule* module, const TInterface* intf);
  struct TKeptBits {
    const TInterface* Interface = nullptr;
    TNameBits Bits{};
  };
  std::vector<TKeptBits> keptBits_;          // by a hash of the address; one interface a slot
  const TModule* keptBitsFor_ = nullptr;
  std::vector<const TInterface*> bitsPath_;  // room for LineageBits' walk
  TNameBits memberBits_{};                   // those of membersFor_
  bool lineageMade_ = false;                 // whether lineage_ is membersFor_'s
  std::vector<const TInterface*> lineage_;     // the interface and its ancestors
  std::vector<std::string_view> memberNames_;  // room reused from one interface to the next
  TFlatNameSet members_;                       // for a long line only
  struct TMemberAnswer {
    std::string Name;  // a copy: the name asked about may be a passing text
    bool Named = false;
  };
  std::array<TMemberAnswer, 8> memberAnswers_;
  size_t memberAnswerCount_ = 0;  // answers given for the interface; the last 8 are kept
  const TModule* typeDefsFor_ = nullptr;
  std::unordered_set<std::string_view, TNameHash, TNameEqual> typeDefs_;
  std::unordered_set<std::string_view, TNameHash, TNameEqual> enums_;  // made with typeDefs_
  const TModule* constantsFor_ = nullptr;
  std::unordered_map<std::string_view, const TConst*, TNameHash, TNameEqual> constants_;
  const TModule* enumMembersFor_ = nullptr;
  std::unordered_set<std::string_view, TNameHash, TNameEqual> enumMembers_;
  // The Pascal names of type texts, kept in one flat table by a hash of the
  // text: templates ask for the same few types all the time.
  struct TTypeName {
    std::string Idl, Pascal;
  };
  struct TTypeNameSlot {
    uint32_t Place = 0;  // 0: empty, else the place in typeNames_ + 1
    uint32_t Hash = 0;
  };
  std::vector<TTypeName> typeNames_;
  std::vector<TTypeNameSlot> typeNameSlots_;  // size a power of two, at most half full
  std::string typeName_;  // the last one, when not kept
  std::vector<TMethodTexts> methodTexts_;  // by a hash of the method's address
  // The texts of the methods of an interface met again: a unit passes over
  // all interfaces several times (declarations, then bodies), and a table
  // of a few recent methods forgets each between passes. Kept from the
  // second visit on, so that a single pass keeps nothing.
  struct TMethodKeyHash {
    size_t operator()(const std::pair<const TInterface*, const TMethod*>& key) const noexcept {
      return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
  };
  const TInterface* textsInterface_ = nullptr;  // the interface of the last request
  bool keepTexts_ = false;                      // whether it was met before
  // The interfaces met, in one flat table by address (a unit meets tens of
  // thousands of them, each a few times): how often, and where their kept
  // rows are.
  struct TInterfaceVisits {
    const TInterface* Interface = nullptr;  // null: empty
    uint32_t Visits = 0;
    uint32_t Rows = 0;  // 0: none yet, else the place in keptRows_ + 1
  };
  std::vector<TInterfaceVisits> interfaceVisits_;  // size a power of two, at most half full
  size_t interfacesMet_ = 0;
  TInterfaceVisits noInterface_;  // a method met outside any interface
  TInterfaceVisits& VisitsOf(const TInterface* intf);
  // Kept: per interface, a row for each method it declares (found by the
  // method's place in the interface), and the methods it repeats from other
  // parents by the pair.
  std::vector<std::vector<TMethodTexts>> keptRows_;
  std::vector<TMethodTexts>* rows_ = nullptr;  // those of textsInterface_ when kept
  std::unordered_map<std::pair<const TInterface*, const TMethod*>, TMethodTexts, TMethodKeyHash> keptTexts_;
  TMethodTexts* FindMethodTexts(const TGenerationContext& ctx);
  TMethodTexts* lastTexts_ = nullptr;  // the answer to the last request
  TMethodTypes methodTypes_;
  const TSecureList* secureList_ = nullptr;
  const TInterface* secureFor_ = nullptr;
  const std::vector<std::string>* secureMethods_ = nullptr;
  const TModule* classNameModule_ = nullptr;
  const TInterface* classNameFor_ = nullptr;
  std::string className_;
  const TModule* sequencesFor_ = nullptr;
  std::vector<TSequence> sequences_;
  std::unordered_map<std::string_view, std::vector<size_t>, TNameHash, TNameEqual> sequencesByElement_;
  const TModule* commentsFor_ = nullptr;
  std::unique_ptr<TCommentPlacement> comments_;
};

// What a built-in reads, and how it runs an argument as a call text.
class TBuiltinHost {
 public:
  TBuiltinHost(const TGenerationContext& context, const TSecureList& secure, TModuleIndex& index)
      : Context(context), Secure(secure), Index(index) {}
  // Appends the text of argument n, run as a call text, to out.
  virtual void Evaluate(size_t n, std::string& out) = 0;
  // The text of argument n for reading: into, filled by Evaluate, or a text
  // that the host keeps at least until the built-in returns.
  virtual std::string_view Value(size_t n, std::string& into) {
    Evaluate(n, into);
    return into;
  }

  const TGenerationContext& Context;
  const TSecureList& Secure;
  TModuleIndex& Index;

 protected:
  ~TBuiltinHost() = default;
};

// The operations that the Pascal interface of intf repeats from its second
// and later IDL parents (a Pascal interface has one parent): those of each
// such parent and its ancestors that neither intf nor its first parent's
// line brings, each name once. Parents the module does not declare add
// nothing.
std::vector<const TMethod*> ParentMethods(const TModule* module, const TInterface& intf);

// The module's interfaces in their order, except that each parent the module
// declares comes before the interfaces derived from it (Pascal can derive
// only from a type declared in full).
std::vector<const TInterface*> ParentsFirst(const TModule& module);

// Reads the text of a built-in that gives a field of the current item as it
// stands (or, without the item, its marker), in place. Such a built-in
// reads no arguments.
using TFieldReader = std::string_view (*)(const TGenerationContext& ctx);
// The field reader of a built-in; null for the other built-ins.
TFieldReader FieldReaderOf(TBuiltin kind);

// IIF: argument 3 run when arguments 1 and 2 give the same name (a-z
// folded), else argument 4. A template, so that the engine's host, which
// knows its own type, runs it without virtual calls.
template <class Host>
void RunIIF(Host& host, std::string& out) {
  std::string firstText, secondText;
  const std::string_view first = host.Value(0, firstText);
  const std::string_view second = host.Value(1, secondText);
  host.Evaluate(SameName(first, second) ? 2 : 3, out);
}

// Appends what the built-in gives for these arguments.
void RunBuiltin(TBuiltin kind, TBuiltinHost& host, const TArgTexts& args, std::string& out);

}  // namespace quorvan
