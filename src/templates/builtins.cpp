// The built-in macros: one table from name to kind, one switch that runs them.
// A built-in whose context item is missing writes its marker text instead.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_set>

#include "model/errors.h"
#include "model/text.h"
#include "templates/builtins.h"
#include "templates/pascal.h"
#include "templates/room.h"

namespace quorvan {

namespace {

struct TBuiltinName {
  std::string_view Name;
  TBuiltin Kind;
};

// Lookup order: the original 22 first, then the later additions.
constexpr TBuiltinName kBuiltins[] = {
    {"ModuleName", TBuiltin::ModuleName},
    {"InterfaceName", TBuiltin::InterfaceName},
    {"InterfaceParent", TBuiltin::InterfaceParent},
    {"MethodName", TBuiltin::MethodName},
    {"MethodReturn", TBuiltin::MethodReturn},
    {"ParameterName", TBuiltin::ParameterName},
    {"ParameterType", TBuiltin::ParameterType},
    {"ParameterDir", TBuiltin::ParameterDir},
    {"ParameterMdf", TBuiltin::ParameterMdf},
    {"PropertyName", TBuiltin::PropertyName},
    {"PropertyReturn", TBuiltin::PropertyReturn},
    {"PropertyGet", TBuiltin::PropertyGet},
    {"PropertySet", TBuiltin::PropertySet},
    {"IIF", TBuiltin::IIF},
    {"SubStr", TBuiltin::SubStr},
    {"GUID", TBuiltin::GUID},
    {"PropertyIndex", TBuiltin::PropertyIndex},
    {"IsSecure", TBuiltin::IsSecure},
    {"Macro", TBuiltin::Macro},
    {"ConstantName", TBuiltin::ConstantName},
    {"ConstantDataType", TBuiltin::ConstantDataType},
    {"ConstantValue", TBuiltin::ConstantValue},
    {"TypeDefName", TBuiltin::TypeDefName},
    {"TypeDefKind", TBuiltin::TypeDefKind},
    {"TypeDefTag", TBuiltin::TypeDefTag},
    {"FieldName", TBuiltin::FieldName},
    {"FieldType", TBuiltin::FieldType},
    {"MacroName", TBuiltin::MacroName},
    {"MacroValue", TBuiltin::MacroValue},
    {"InterfaceRawName", TBuiltin::InterfaceRawName},
    {"InterfaceRawParent", TBuiltin::InterfaceRawParent},
    {"InterfaceGUID", TBuiltin::InterfaceGUID},
    {"PascalType", TBuiltin::PascalType},
    {"LBrace", TBuiltin::LBrace},
    {"RBrace", TBuiltin::RBrace},
    {"PascalName", TBuiltin::PascalName},
    {"PascalParams", TBuiltin::PascalParams},
    {"PascalArgs", TBuiltin::PascalArgs},
    {"PascalIndex", TBuiltin::PascalIndex},
    {"PascalClass", TBuiltin::PascalClass},
    {"PascalParentClass", TBuiltin::PascalParentClass},
    {"ConstLiteral", TBuiltin::ConstLiteral},
    {"ConstType", TBuiltin::ConstType},
    {"SequenceDecls", TBuiltin::SequenceDecls},
    {"TypeDefType", TBuiltin::TypeDefType},
    {"FieldLabels", TBuiltin::FieldLabels},
    {"PascalOtherParents", TBuiltin::PascalOtherParents},
    {"PascalResult", TBuiltin::PascalResult},
    {"PascalDirective", TBuiltin::PascalDirective},
    {"PascalParamType", TBuiltin::PascalParamType},
    {"IncludedModules", TBuiltin::IncludedModules},
    {"UnitName", TBuiltin::UnitName},
    {"ParentUnit", TBuiltin::ParentUnit},
    {"TypeDefBase", TBuiltin::TypeDefBase},
    {"TypeDefBounds", TBuiltin::TypeDefBounds},
    {"EnumSequential", TBuiltin::EnumSequential},
    {"InterfaceParents", TBuiltin::InterfaceParents},
    {"FieldBounds", TBuiltin::FieldBounds},
    {"ModelReader", TBuiltin::ModelReader},
    {"FieldCases", TBuiltin::FieldCases},
    {"MethodRaises", TBuiltin::MethodRaises},
    {"MethodOneway", TBuiltin::MethodOneway},
    {"LeadingComments", TBuiltin::LeadingComments},
    {"TrailingComments", TBuiltin::TrailingComments},
    {"PropertyWritable", TBuiltin::PropertyWritable},
    {"ParentDeclared", TBuiltin::ParentDeclared},
    {"PascalPropertyType", TBuiltin::PascalPropertyType},
    {"PascalDefault", TBuiltin::PascalDefault},
    {"PascalOverload", TBuiltin::PascalOverload},
};

struct TTypeName {
  std::string_view Idl;
  std::string_view Pascal;
};

// The only translation of type names in the original built-ins (PropertyIndex).
constexpr TTypeName kIndexTypes[] = {
    {"void", ""}, {"long", "Integer"}, {"wstring", "WideString"}, {"boolean", "WordBool"}};

// The lengths are compared first: most rows differ in length, and this runs
// for every type a template writes.
template <size_t N>
std::string_view TranslateType(const TTypeName (&table)[N], std::string_view type) {
  for (const TTypeName& row : table)
    if (row.Idl.size() == type.size() && SameName(type, row.Idl)) return row.Pascal;
  return type;
}

// A text written in a template argument: the marker of a field reader.
template <size_t N>
struct TMarker {
  char Text[N];
  constexpr TMarker(const char (&text)[N]) { std::copy_n(text, N, Text); }
  constexpr std::string_view View() const { return {Text, N - 1}; }
};

// The field reader of a built-in that gives ctx.*Current->*Field, or the
// marker when there is no current item.
template <auto Current, auto Field, TMarker Marker>
std::string_view ReadField(const TGenerationContext& ctx) {
  const auto* item = ctx.*Current;
  return item ? (item->*Field).view() : Marker.View();
}

// The name without a leading capital "I" (exactly that letter).
std::string_view WithoutLeadingI(std::string_view name) {
  return !name.empty() && name[0] == 'I' ? name.substr(1) : name;
}

std::string_view ParameterModifier(const TParameter& parameter) {
  using namespace std::string_view_literals;  // lengths known when compiled
  const std::string_view direction = parameter.Direction.view();
  if (direction == "out"sv) return "out";
  if (direction == "inout"sv) return "in out";
  // By length first: one name at most to compare.
  const std::string_view type = parameter.ParamType.view();
  const std::string_view plain = type.size() == 4 ? "long"sv : type.size() == 6 ? "Double"sv : "Boolean"sv;
  return type.size() == plain.size() && SameName(type, plain) ? "" : "const";
}

// Whether the secure list names "Intf.Method", or "Intf.Update" for a
// setter (Set_...): indexed, through the interface's entries; plain, by
// the line itself.
bool ListsSecure(const TSecureList& secure, TModuleIndex& index, const TInterface& intf, std::string_view method) {
  const bool setter = method.substr(0, 4) == "Set_";
  if (const std::vector<std::string>* methods = index.Indexed() ? index.SecureMethods(secure, intf) : nullptr) {
    if (methods->empty()) return false;
    for (const std::string& listed : *methods)
      if (AnsiSameText(listed, method) || (setter && AnsiSameText(listed, "Update"))) return true;
    return false;
  }
  std::string line(intf.Name);
  line += '.';
  size_t base = line.size();
  if (secure.Contains(line.append(method))) return true;
  return setter && secure.Contains(line.replace(base, std::string::npos, "Update"));
}

bool IsSecureMethod(const TSecureList& secure, TModuleIndex& index, const TInterface& intf, const TMethod& method) {
  if (ListsSecure(secure, index, intf, method.Name)) return true;
  const std::string_view name = method.Name;
  return intf.Name.view() == "IObjCollection" && (name == "Add" || name == "Remove" || name == "Clear");
}

// Copy(value, start, length) of Delphi: positions from 1, clamped.
std::string_view SubString(std::string_view value, int start, int length) {
  if (start < 1) start = 1;
  if (length <= 0 || static_cast<size_t>(start) > value.size()) return {};
  return value.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(length));
}

// The text before / after the first "=" of a "name=value" line.
std::string_view MacroLineName(std::string_view line) { return line.substr(0, line.find('=')); }
std::string_view MacroLineValue(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// The interfaces from intf up its chain of ancestors in the module.
template <class Visit>
void ForEachAncestor(const TModule* module, const TInterface* intf, Visit visit) {
  for (int depth = 0; intf && depth < 256; ++depth) {
    if (visit(*intf)) return;
    const TInterface* parent = module ? module->FindInterface(intf->Parent) : nullptr;
    if (parent == intf) break;
    intf = parent;
  }
}

std::string ParameterPascalType(const TModule* module, TModuleIndex* index, const TParameter& parameter);
std::string_view ParameterIdlType(const TParameter& parameter);
std::string_view PascalTypeInto(const TModule* module, TModuleIndex& index, std::string_view idlType,
                                std::string& scratch);

// The Pascal types of the current method's parameters and of its result: a
// parameter named like one of them (a-z folded) is renamed, since Pascal
// would read the type's name as the parameter (COM's [out] LPCLSID lpClsid).
// Worked out on first use, once for all the parameters of a list; an
// expansion keeps them in its index while the method stays the same.
class TParameterTypeNames {
 public:
  TParameterTypeNames(const TGenerationContext& ctx, TModuleIndex& index) : ctx_(ctx), index_(index) {}
  bool Holds(std::string_view name) {
    if (!ctx_.CurrentMethod) return false;
    const TModuleIndex::TMethodTypes& types = Make();
    for (size_t i = 0; i < types.Count; ++i)
      if (SameName(types.Names[i], name)) return true;
    return false;
  }
  // The Pascal type of the current method's parameter i: a parameter list
  // declares each with the type worked out here once.
  const std::string& ParameterType(int i) { return Make().Names[static_cast<size_t>(i) + 1]; }

 private:
  const TGenerationContext& ctx_;
  TModuleIndex& index_;
  TModuleIndex::TMethodTypes own_;  // when the index keeps nothing

  const TModuleIndex::TMethodTypes& Make() {
    TModuleIndex::TMethodTypes& types = index_.Indexed() ? index_.MethodTypes() : own_;
    if (types.Method == ctx_.CurrentMethod && types.Module == ctx_.CurrentModule && types.Count > 0) return types;
    const TMethod& method = *ctx_.CurrentMethod;
    types.Count = static_cast<size_t>(method.ParameterCount()) + 1;
    if (types.Names.size() < types.Count) types.Names.resize(types.Count);
    types.Names[0] = index_.TypeName(method.ReturnType);
    std::string scratch;
    for (int i = 0; i < method.ParameterCount(); ++i)
      types.Names[static_cast<size_t>(i) + 1] =
          PascalTypeInto(ctx_.CurrentModule, index_, ParameterIdlType(method.Parameter(i)), scratch);
    types.Method = ctx_.CurrentMethod;
    types.Module = ctx_.CurrentModule;
    return types;
  }
};

// Appends the Pascal name of the parameter at position (0-based) of the
// current method. MIDL allows a parameter without a name (qedit.idl's
// `[out] AM_MEDIA_TYPE *`); Pascal does not: it is named by its place, Param1...
void AppendParameterName(std::string& out, const TGenerationContext& ctx, TModuleIndex& index,
                         std::string_view name, TParameterTypeNames& types, int position) {
  std::string placeName;
  if (position >= 0 && (name.empty() || IsTrimmed(name.front())) && Trim(name).empty()) {
    placeName.assign("Param").append(std::to_string(position + 1));
    name = placeName;
  }
  pascal::AppendIdentifier(out, name, pascal::TNameRole::Parameter,
                           index.NamesMember(ctx.CurrentModule, ctx.CurrentInterface, name) || types.Holds(name));
}

const TInterface* FindParent(const TModule& module, std::string_view name);

// Whether the IDL type names an interface: the module's own, an included
// file's, or an alias of one (WinRT's runtime classes and parameterized
// instantiations are aliases of interfaces).
bool NamesInterface(const TModule* module, TModuleIndex* index, std::string_view name) {
  for (int depth = 0; depth < 16; ++depth) {
    const std::string pascalName = pascal::TypeName(name);
    if (pascalName == "IInterface" || pascalName == "IDispatch") return true;
    if (!module || pascal::IsBasicType(name)) return false;
    if (module->FindInterface(name) || (module->Included && FindParent(*module, name))) return true;
    const size_t colons = name.rfind("::");
    const std::string_view simple = colons == std::string_view::npos ? name : name.substr(colons + 2);
    const TTypeDef* alias = nullptr;
    for (const TModule* owner : {(!index || index->NamesTypeDef(*module, simple)) ? module : nullptr,
                                 static_cast<const TModule*>(module->Included.get())})
      for (int i = 0; owner && !alias && i < owner->TypeDefCount(); ++i)
        if (SameName(owner->TypeDef(i).Name, simple)) alias = &owner->TypeDef(i);
    if (!alias || alias->Type.empty() || !alias->Bounds.empty() || alias->Kind == "struct" ||
        alias->Kind == "union" || alias->Kind == "enum" || alias->Kind == "exception" || SameName(alias->Type, name))
      return false;
    name = alias->Type;
  }
  return false;
}

// The Pascal type of an IDL type text in the module: a pointer to an
// interface (COM's IThing*, IUnknown*) is the Pascal interface type, which
// is a reference already.
std::string PascalTypeIn(const TModule* module, TModuleIndex* index, std::string_view idlType) {
  std::string_view type = Trim(idlType);
  if (!type.empty() && type.back() == '*') {
    const std::string_view pointee = Trim(type.substr(0, type.size() - 1));
    if (NamesInterface(module, index, pointee)) return pascal::TypeName(pointee);
  }
  return index ? index->TypeName(type) : pascal::TypeName(type);
}

// PascalTypeIn as a view: of the name the index keeps (valid until its next
// type name), or of scratch.
std::string_view PascalTypeInto(const TModule* module, TModuleIndex& index, std::string_view idlType,
                                std::string& scratch) {
  const std::string_view type = Trim(idlType);
  if (!type.empty() && type.back() == '*') return scratch = PascalTypeIn(module, &index, type);
  return index.TypeName(type);
}

// Whether a COM attribute list ("out, retval", "in, size_is(n)") holds the word.
bool HasAttribute(std::string_view attributes, std::string_view word) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= attributes.size(); ++i) {
    const char c = i < attributes.size() ? attributes[i] : ',';
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c != ',' || depth > 0) continue;
    std::string_view item = Trim(attributes.substr(start, i - start));
    item = Trim(item.substr(0, item.find('(')));
    if (SameName(item, word)) return true;
    start = i + 1;
  }
  return false;
}

// An operation of a COM interface (one with the Microsoft flavour's
// attribute list, or a dispinterface) that returns HRESULT is safecall in
// Pascal: the HRESULT is the caller's exception, not a result.
bool IsSafecall(const TInterface* intf, const TMethod& method) {
  return intf && (!intf->Attributes.empty() || intf->Kind == "dispinterface") &&
         method.ReturnType == "HRESULT";
}

// Whether a method of a COM interface may share its name with a method of
// an ancestor: COM redeclares them with other parameters (d2d1_1.idl's
// CreateBitmap), and an ancestor from an included file cannot be looked at.
// A Pascal interface type or class would hide the ancestor's method.
bool MayShareNameWithAncestor(const TModule* module, const TInterface& intf, std::string_view name) {
  if (intf.Attributes.empty() && intf.Kind != "dispinterface") return false;  // IDL proper forbids it
  std::string_view parentName = intf.Parent;
  for (int depth = 0; depth < 256; ++depth) {
    if (parentName.empty() || SameName(parentName, "IUnknown") || SameName(parentName, "IDispatch")) return false;
    const TInterface* parent = module ? module->FindInterface(parentName) : nullptr;
    if (!parent || parent == &intf) return true;  // declared elsewhere: unknown
    if (parent->FindMethod(name)) return true;
    parentName = parent->Parent;
  }
  return false;
}

// The last parameter of a safecall operation when it is [retval]: it becomes
// the Pascal function's result.
const TParameter* RetvalParameter(const TInterface* intf, const TMethod& method) {
  if (!IsSafecall(intf, method) || method.ParameterCount() == 0) return nullptr;
  const TParameter& last = method.Parameter(method.ParameterCount() - 1);
  return HasAttribute(last.Details->Attributes, "retval") ? &last : nullptr;
}

// The parameters Pascal declares: all but a [retval] one.
int PascalParameterCount(const TInterface* intf, const TMethod& method) {
  return method.ParameterCount() - (RetvalParameter(intf, method) ? 1 : 0);
}

// The Pascal type of a parameter: COM passes out and in-out values through
// a pointer (long* count), which Pascal's out and var parameters are already.
// An out buffer of no type (void* pv) is an untyped out parameter: empty.
// The same for the pointer names of wtypes.idl (LPCLSID is CLSID *): the
// model keeps no typedefs of included files, so they are known by name.
std::string_view ParameterIdlType(const TParameter& parameter) {
  static constexpr std::pair<std::string_view, std::string_view> kPointerNames[] = {
      {"LPCLSID", "CLSID"}, {"LPGUID", "GUID"}, {"LPIID", "IID"}};
  std::string_view type = Trim(parameter.ParamType);
  const std::string_view direction = parameter.Direction;
  if ((direction == "out" || direction == "inout") && !type.empty()) {
    if (type.back() == '*') type.remove_suffix(1);
    for (const auto& [pointer, pointee] : kPointerNames)
      if (type == pointer) type = pointee;
  }
  return type;
}

std::string ParameterPascalType(const TModule* module, TModuleIndex* index, const TParameter& parameter) {
  return PascalTypeIn(module, index, ParameterIdlType(parameter));
}

// The Pascal result type of an operation; empty for a procedure.
std::string ResultPascalType(const TModule* module, TModuleIndex* index, const TInterface* intf,
                             const TMethod& method) {
  if (!IsSafecall(intf, method)) return PascalTypeIn(module, index, method.ReturnType);
  const TParameter* retval = RetvalParameter(intf, method);
  return retval ? ParameterPascalType(module, index, *retval) : std::string();
}

// PascalTypeIn, appended to out: the name the index keeps needs no copy of its own.
void AppendPascalTypeIn(std::string& out, const TModule* module, TModuleIndex& index, std::string_view idlType) {
  const std::string_view type = Trim(idlType);
  if (!type.empty() && type.back() == '*') {
    out.append(PascalTypeIn(module, &index, type));
  } else {
    out.append(index.TypeName(type));
  }
}

// ResultPascalType, appended to out.
void AppendResultPascalType(std::string& out, const TModule* module, TModuleIndex& index, const TInterface* intf,
                            const TMethod& method) {
  if (!IsSafecall(intf, method)) return AppendPascalTypeIn(out, module, index, method.ReturnType);
  if (const TParameter* retval = RetvalParameter(intf, method))
    AppendPascalTypeIn(out, module, index, ParameterIdlType(*retval));
}

// Room for extra more bytes at the end of text: a short text (one kept per
// method) at once, not grown step by step; a large one as the engine grows it.
void RoomFor(std::string& text, size_t extra) {
  if (text.capacity() - text.size() >= extra) return;
  if (text.size() + extra < (size_t(1) << 20)) {
    text.reserve(text.size() + extra);
  } else {
    MakeRoom(text, extra);
  }
}

// One rule for every parameter: in (or anything unknown) is const, inout var.
std::string_view PascalModifier(std::string_view direction) {
  if (direction == "out") return "out";
  if (direction == "inout") return "var";
  return "const";
}

// Appends "const A, B: Integer; out C: WideString" for the first count
// parameters: neighbours of the same mode and type share one declaration.
// With names, also appends the names alone as PascalArgs gives them:
// "(A, B, C)". Written in place: a unit declares every parameter list once
// or more, and temporaries per name and per list would cost more than the
// names themselves.
void AppendPascalParameterList(std::string& out, const TGenerationContext& ctx, TModuleIndex& index,
                               const TMethod& method, int count, std::string* names = nullptr) {
  TParameterTypeNames types(ctx, index);
  // The current method's types are worked out once for all its lists;
  // another method's (a property's getter or setter) here.
  const bool current = &method == ctx.CurrentMethod;
  std::vector<std::string> otherTypes;
  for (int i = 0; !current && i < count; ++i)
    otherTypes.push_back(ParameterPascalType(ctx.CurrentModule, &index, method.Parameter(i)));
  RoomFor(out, 32 * static_cast<size_t>(count));
  if (names) RoomFor(*names, 12 * static_cast<size_t>(count));
  std::string_view groupModifier, groupType;
  for (int i = 0; i < count; ++i) {
    const TParameter& p = method.Parameter(i);
    const std::string_view modifier = PascalModifier(p.Direction);
    const std::string_view type = current ? std::string_view(types.ParameterType(i)) : otherTypes[static_cast<size_t>(i)];
    if (i > 0 && modifier == groupModifier && type == groupType) {
      out.append(", ");
    } else {
      if (i > 0 && !groupType.empty()) out.append(": ").append(groupType);
      if (i > 0) out.append("; ");
      out.append(modifier).push_back(' ');
      groupModifier = modifier;
      groupType = type;
    }
    const size_t nameAt = out.size();
    AppendParameterName(out, ctx, index, p.Name, types, i);
    if (names) names->append(i == 0 ? "(" : ", ").append(out, nameAt, std::string::npos);
  }
  if (count > 0 && !groupType.empty()) out.append(": ").append(groupType);
  if (names && count > 0) names->push_back(')');
}

// Appends what PascalParams gives for the current method: its Pascal
// parameter list in parentheses, nothing without parameters. With
// arguments, also what PascalArgs gives, which names the same parameters.
void AppendPascalParameters(std::string& out, const TGenerationContext& ctx, TModuleIndex& index,
                            std::string* arguments = nullptr) {
  const int count = PascalParameterCount(ctx.CurrentInterface, *ctx.CurrentMethod);
  if (arguments) arguments->clear();
  if (count == 0) return;
  out.push_back('(');
  AppendPascalParameterList(out, ctx, index, *ctx.CurrentMethod, count, arguments);
  out.push_back(')');
}

// Appends what PascalArgs gives for the current method: the Pascal names of
// its parameters in parentheses, nothing without parameters.
void AppendPascalArguments(std::string& out, const TGenerationContext& ctx, TModuleIndex& index) {
  const int count = PascalParameterCount(ctx.CurrentInterface, *ctx.CurrentMethod);
  TParameterTypeNames types(ctx, index);
  for (int i = 0; i < count; ++i) {
    out.append(i == 0 ? "(" : ", ");
    AppendParameterName(out, ctx, index, ctx.CurrentMethod->Parameter(i).Name, types, i);
  }
  if (count > 0) out.push_back(')');
}

bool IsCHeader(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  const std::string_view extension = path.substr(dot + 1);
  return SameName(extension, "h") || SameName(extension, "hpp") || SameName(extension, "hxx");
}

// Whether two names are the same word when case, "_" and "-" are ignored
// (reserved_params and ReservedParams).
bool SameWord(std::string_view a, std::string_view b) {
  auto next = [](std::string_view text, size_t& i) {
    while (i < text.size() && (text[i] == '_' || text[i] == '-')) ++i;
    return i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++]))) : '\0';
  };
  size_t i = 0, j = 0;
  for (;;) {
    const char x = next(a, i), y = next(b, j);
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// The name the units of a file start with: the file's name without its
// extension, so that files which share a module (every file of CORBA's own
// IDL opens module CORBA) still get units of their own; spelled as the
// file's first module when they are the same word (bank.idl with module Bank
// gives Bank). Letters, digits and "_" only. Without a file, the module name.
// A file that is a part of another (its Home) has that file's units.
std::string FileUnitName(const TModule& module, size_t file) {
  file = TSourceFile::Home(module.Files, file);
  std::string_view base = module.Name.view();
  std::string stem;
  if (file < module.Files.size() && !module.Files[file].Path.empty()) {
    stem = std::filesystem::path(module.Files[file].Path).stem().string();
    const std::string_view moduleName =
        file == 0 ? module.Name.view() : std::string_view(module.Files[file].ModuleName);
    base = stem.empty() || SameWord(stem, moduleName) ? moduleName : std::string_view(stem);
  }
  std::string name;
  for (char c : base) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) return '_' + name;
  return name;
}

// The operand of a constant's value that casts it to the constant's own type
// ("-1" of "const HBODY ROOT = (HBODY)-1;"), else empty: a cast to a type
// that is no base type reads like "(a) - 1" to the Pascal translation.
std::string_view CastToOwnType(const TConst& c) {
  std::string_view value = Trim(c.Value);
  if (c.DataType.empty() || value.empty() || value.front() != '(') return {};
  const size_t close = value.find(')');
  if (close == std::string_view::npos || Trim(value.substr(1, close - 1)) != c.DataType.view()) return {};
  const std::string_view operand = Trim(value.substr(close + 1));
  return !operand.empty() && (operand.front() == '-' || operand.front() == '+') ? operand : std::string_view();
}

// Whether a name of the expression passes the test (words inside quotes
// are text, not names).
template <typename TTest>
bool AnyNameIn(std::string_view expression, TTest test) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < expression.size();) {
    const char c = expression[i];
    if (c == '"' || c == '\'') {
      const size_t close = expression.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < expression.size() && word(expression[end])) ++end;
      if (test(expression.substr(i, end - i))) return true;
      i = end;
    } else if (word(c)) {
      while (i < expression.size() && word(expression[i])) ++i;  // a number, 0x1F and 10L too
    } else {
      ++i;
    }
  }
  return false;
}

// The units of the files the module's file includes, each once, suffix after
// each name. A C header that COM's IDL imports gives no unit.
// "CosRelationshipsClient." (suffix "Client") for a parent that the reader
// kept scoped because it is named like the interface itself: the unit of the
// included file that opens the parent's module; empty for any other parent.
std::string ParentUnitPrefix(const TModule& module, const TInterface& intf, std::string_view suffix) {
  const std::string_view parent = intf.Parent;
  const size_t colons = parent.find("::");
  if (colons == std::string_view::npos) return {};
  const std::string_view scope = parent.substr(0, colons);
  for (size_t i = 1; i < module.Files.size(); ++i)
    if (SameName(module.Files[i].ModuleName, scope))
      return FileUnitName(module, i).append(suffix).append(".");
  return {};
}

void AppendIncludedUnits(std::string& out, const TModule& module, std::string_view suffix) {
  const std::string own = FileUnitName(module, 0);
  std::vector<std::string> names;
  for (size_t i = 1; i < module.Files.size(); ++i) {
    if (IsCHeader(module.Files[i].Path)) continue;
    std::string name = FileUnitName(module, i);
    if (name.empty() || SameName(name, own)) continue;
    bool known = false;
    for (const std::string& earlier : names) known = known || SameName(earlier, name);
    if (known) continue;
    out.append(names.empty() ? "" : ", ").append(name).append(suffix);
    names.push_back(std::move(name));
  }
}

constexpr std::string_view kRuntimeNames[] = {
    "QuorvanRuntime", "CorbaDispatch", "TCorbaDispatch", "TDispatchObject", "ESecurityError", "TSecurityCheck",
    "TSecurityCheckMethod", "SecurityCheck", "SecurityCheckMethod", "CheckSecurity", "TypeCode",
    "Principal", "ValueBase", "Environment", "Policy", "InterfaceDef", "RECT", "POINT"};

// The implementation class of an interface: "T", the Prefix setting and the
// name without its "I"; "_" is added while that names a type of the client
// unit, an interface or a name of the runtime unit.
std::string ClassNameOf(const TModule& module, TModuleIndex& index, const TInterface& intf) {
  std::string name = "T";
  name.append(module.Macros.Value("Prefix")).append(WithoutLeadingI(intf.Name));
  for (bool clash = true; clash;) {
    clash = module.FindInterface(name) != nullptr;
    for (std::string_view runtime : kRuntimeNames) clash |= SameName(runtime, name);
    clash = clash || index.NamesTypeDef(module, name);
    if (clash) name += '_';
  }
  return name;
}

// The whole aliased type of a typedef with its array bounds (the full
// reader's), or its kind word (the classic reader's).
std::string AliasedType(const TTypeDef& def) {
  if (def.Type.empty()) return std::string(def.Kind);
  return std::string(def.Type) + std::string(def.Bounds);
}

// The Pascal name of the innermost element of a sequence.
std::string InnermostElement(std::string_view sequence) {
  std::string_view element = sequence;
  while (!pascal::SequenceElement(element).empty()) element = pascal::SequenceElement(element);
  return pascal::TypeName(element);
}

// Every sequence type text that the module uses, nested ones before those
// holding them, each once (by Pascal name), in the order met.
std::vector<TModuleIndex::TSequence> UsedSequences(const TModule& module) {
  std::vector<TModuleIndex::TSequence> found;
  std::unordered_set<std::string> names;
  auto add = [&](std::string_view type) {
    // Most types are no sequence: a text that does not end in ">" is turned
    // away before it is read.
    size_t end = type.size();
    while (end > 0 && IsTrimmed(type[end - 1])) --end;
    if (end == 0 || type[end - 1] != '>') return;
    std::vector<std::string_view> nested;
    for (std::string_view element = type; !pascal::SequenceElement(element).empty();
         element = pascal::SequenceElement(element))
      nested.insert(nested.begin(), element);
    for (std::string_view sequence : nested)
      if (names.insert(pascal::TypeName(sequence)).second)
        found.push_back({sequence, InnermostElement(sequence)});
  };
  for (int i = 0; i < module.TypeDefCount(); ++i) {
    const TTypeDef& def = module.TypeDef(i);
    add(def.Type.empty() ? def.Kind : def.Type);
    for (int j = 0; j < def.FieldCount(); ++j) add(def.Field(j).FieldType);
  }
  for (int i = 0; i < module.InterfaceCount(); ++i) {
    const TInterface& intf = module.Interface(i);
    for (int j = 0; j < intf.MethodCount(); ++j) {
      add(intf.Method(j).ReturnType);
      for (int k = 0; k < intf.Method(j).ParameterCount(); ++k)
        add(intf.Method(j).Parameter(k).ParamType);
    }
  }
  // Whether the element is the Pascal name of a typedef.
  std::vector<std::string> typeDefNames;
  for (int i = 0; i < module.TypeDefCount(); ++i)
    typeDefNames.push_back(pascal::Identifier(module.TypeDef(i).Name));
  const std::unordered_set<std::string_view, TNameHash, TNameEqual> typeDefs(typeDefNames.begin(),
                                                                            typeDefNames.end());
  for (TModuleIndex::TSequence& sequence : found) sequence.OfTypeDef = typeDefs.count(sequence.Element) != 0;
  return found;
}

// Whether a value of the IDL type is managed in Pascal (strings, dynamic
// arrays, interfaces, variants, records holding one), which a variant part
// of a record cannot hold. A name the module does not declare counts as
// managed: it may be anything.
bool IsManagedType(const TModule& module, std::string_view idlType, int depth = 0) {
  std::string_view type = Trim(idlType);
  if (!pascal::SequenceElement(type).empty()) return true;
  if (const size_t bracket = type.find('['); bracket != std::string_view::npos)
    type = Trim(type.substr(0, bracket));  // a fixed array is managed as its element is
  if (type.empty()) return true;
  if (type.back() == '*') {  // a pointer to an interface is the interface type
    if (NamesInterface(&module, nullptr, Trim(type.substr(0, type.size() - 1)))) return true;
  }
  if (pascal::IsBasicType(type) || type.back() == '*') {
    const std::string pascalType = pascal::TypeName(type);
    for (std::string_view managed : {"AnsiString", "WideString", "OleVariant", "IInterface", "IDispatch"})
      if (pascalType == managed) return true;
    return false;
  }
  if (type.rfind("string<", 0) == 0 || type.rfind("wstring<", 0) == 0) return true;
  if (depth > 64 || module.FindInterface(type)) return true;
  const size_t colon = type.rfind(':');
  const std::string_view name = colon == std::string_view::npos ? type : type.substr(colon + 1);
  for (int i = 0; i < module.TypeDefCount(); ++i) {
    const TTypeDef& def = module.TypeDef(i);
    if (!SameName(def.Name, name)) continue;
    if (def.Kind == "enum" || def.Kind == "exception") return false;  // an ordinal, a class reference
    if (def.Kind == "struct" || def.Kind == "union") {
      for (int j = 0; j < def.FieldCount(); ++j)
        if (IsManagedType(module, def.Field(j).FieldType, depth + 1)) return true;
      return false;
    }
    return IsManagedType(module, AliasedType(def), depth + 1);
  }
  return true;
}

// The parents an interface names: the full reader's list, else the one the
// classic reader keeps.
std::vector<std::string_view> ParentNames(const TInterface& intf) {
  if (!intf.Parents.empty()) return {intf.Parents.begin(), intf.Parents.end()};
  if (intf.Parent.empty()) return {};
  return {intf.Parent};
}

// ParentNames one by one, with no list made.
size_t ParentCount(const TInterface& intf) {
  return !intf.Parents.empty() ? intf.Parents.size() : intf.Parent.empty() ? 0 : 1;
}
std::string_view ParentName(const TInterface& intf, size_t i) {
  return !intf.Parents.empty() ? intf.Parents[i].view() : intf.Parent.view();
}

// A set of addresses in one flat table: no node per item, for sets of
// every interface of a large module.
class TPointerSet {
 public:
  explicit TPointerSet(size_t expected) {
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, nullptr);
  }
  // Adds the address; false when it is in the set already.
  bool Insert(const void* item) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t slot = Slot(item, mask);; slot = (slot + 1) & mask) {
      if (slots_[slot] == item) return false;
      if (!slots_[slot]) {
        slots_[slot] = item;
        ++count_;
        return true;
      }
    }
  }

 private:
  static size_t Slot(const void* item, size_t mask) {
    return (reinterpret_cast<uintptr_t>(item) * 0x9E3779B97F4A7C15ull >> 32) & mask;
  }
  void Grow() {
    std::vector<const void*> old(2 * slots_.size(), nullptr);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const void* item : old) {
      if (!item) continue;
      size_t slot = Slot(item, mask);
      while (slots_[slot]) slot = (slot + 1) & mask;
      slots_[slot] = item;
    }
  }
  std::vector<const void*> slots_;  // null: empty; size a power of two, at most half full
  size_t count_ = 0;
};

// The interface a parent name stands for: the module's own, else an
// included file's, by its scoped name or else by its simple name. Of several
// with that simple name, the one of the file met last, whose unit comes last
// in the uses clause: the one Pascal would see.
const TInterface* FindParent(const TModule& module, std::string_view name) {
  if (const TInterface* own = module.FindInterface(name)) return own;
  const size_t scope = name.rfind("::");
  for (int i = 0; scope != std::string_view::npos && i < module.InterfaceCount(); ++i) {
    const TInterface& own = module.Interface(i);  // another module of the file itself
    if (SameName(own.Name, name.substr(scope + 2)) && SameName(own.ModulePath, name.substr(0, scope))) return &own;
  }
  if (!module.Included) return nullptr;
  if (const TInterface* scoped = module.Included->FindInterface(name)) return scoped;
  const TInterface* found = nullptr;
  for (int i = 0; i < module.Included->InterfaceCount(); ++i) {
    const TInterface& intf = module.Included->Interface(i);
    const std::string_view full = intf.Name;
    const size_t colons = full.rfind("::");
    if (colons != std::string_view::npos && SameName(full.substr(colons + 2), name) &&
        (!found || intf.Pos.File >= found->Pos.File))
      found = &intf;
  }
  return found;
}

// Whether the module or a file it includes declares the type. A constant of
// a scoped type that none declares (the reader warned) is written untyped,
// by its value, rather than naming a Pascal type that does not exist. COM's
// types (WCHAR *, DWORD) are never scoped; the classic reader knows no
// included files: there every type counts as declared.
bool DeclaresType(const TModule* module, TModuleIndex& index, std::string_view type) {
  const size_t colons = type.rfind("::");
  if (!module || !module->Included || colons == std::string_view::npos) return true;
  const std::string_view name = type.substr(colons + 2);
  if (index.NamesTypeDef(*module, name)) return true;
  const TModule& included = *module->Included;
  for (int i = 0; i < included.TypeDefCount(); ++i)
    if (SameName(included.TypeDef(i).Name, name)) return true;
  return false;
}

// Whether the unit declares the constant with its type (ConstType): one of a
// type of the module's or of an included file's that is no base type.
bool IsTypedConstant(const TModule* module, TModuleIndex& index, const TConst& c) {
  return !c.DataType.empty() && !pascal::IsBasicType(c.DataType) && pascal::SequenceElement(c.DataType).empty() &&
         DeclaresType(module, index, c.DataType);
}

// Whether the module declares the type (its last scope component) as an enum.
bool IsEnumType(const TModule& module, TModuleIndex& index, std::string_view type) {
  const size_t colons = type.rfind("::");
  return index.NamesEnum(module, colons == std::string_view::npos ? type : type.substr(colons + 2));
}

// The Pascal type an IDL type comes to once its aliases are followed
// (typedef long Amount gives Integer): Pascal's aliases are the same type.
std::string BasePascalType(const TModule* module, TModuleIndex* index, std::string_view type) {
  std::string followed(Trim(type));
  for (int depth = 0; module && depth < 16; ++depth) {
    const size_t colon = followed.rfind(':');
    const std::string name = colon == std::string::npos ? followed : followed.substr(colon + 1);
    // the module's own typedefs are looked for only when its index knows the name
    const TModule* owner = index && index->NamesTypeDef(*module, name) ? module : module->Included.get();
    const TTypeDef* alias = nullptr;
    for (int i = 0; owner && !alias && i < owner->TypeDefCount(); ++i)
      if (SameName(owner->TypeDef(i).Name, name)) alias = &owner->TypeDef(i);
    if (!alias || alias->Kind == "struct" || alias->Kind == "union" || alias->Kind == "enum" ||
        alias->Kind == "exception" || !alias->Bounds.empty())
      break;
    std::string aliased = AliasedType(*alias);
    if (SameName(aliased, followed)) break;
    followed = std::move(aliased);
  }
  return PascalTypeIn(module, index, followed);
}

// Whether Pascal can write the property through its setter: a procedure
// whose parameters are the index (the getter's parameters) and then one
// value of the property's type. An IDL operation that only looks like a
// setter (boolean set_to_first_element(), set_to_nth(in unsigned long n) of
// a boolean property) stays an operation.
bool SetterWrites(const TGenerationContext& ctx, TModuleIndex& index, const TProperty& property) {
  const TInterface* intf = ctx.CurrentInterface;
  const TMethod* setter = intf && !property.Setter.empty() ? intf->FindMethod(property.Setter) : nullptr;
  if (!setter) return false;
  const TMethod* getter = property.Getter.empty() ? nullptr : intf->FindMethod(property.Getter);
  const int count = PascalParameterCount(intf, *setter);
  const int indexes = getter ? PascalParameterCount(intf, *getter) : count - 1;
  if (count < 1 || count != indexes + 1 ||
      !ResultPascalType(ctx.CurrentModule, &index, intf, *setter).empty())
    return false;
  const TParameter& value = setter->Parameter(count - 1);
  std::string_view valueType = Trim(value.ParamType);
  if ((value.Direction == "out" || value.Direction == "inout") && !valueType.empty() && valueType.back() == '*')
    valueType.remove_suffix(1);
  return BasePascalType(ctx.CurrentModule, &index, valueType) ==
         BasePascalType(ctx.CurrentModule, &index, property.PropType);
}

// Whether the parent is a scoped name that neither the module nor an
// included file declares (the reader warned): Pascal cannot name it, and
// the interface is written without it. COM's parents (IUnknown, IDispatch)
// are never scoped; the classic reader knows no included files.
bool UndeclaredParent(const TModule* module, std::string_view parent) {
  return module && module->Included && parent.find("::") != std::string_view::npos &&
         !FindParent(*module, parent);
}

// Adds the interface and its ancestors (the module's and the included
// files'), each once.
void AddLineage(const TModule& module, const TInterface* intf, std::vector<const TInterface*>& into,
                std::unordered_set<const TInterface*>& seen) {
  std::vector<const TInterface*> pending{intf};
  while (!pending.empty()) {
    const TInterface* next = pending.back();
    pending.pop_back();
    if (!next || !seen.insert(next).second) continue;
    into.push_back(next);
    const std::vector<std::string_view> parents = ParentNames(*next);
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
      pending.push_back(FindParent(module, *it));
  }
}

bool DeclaresMethod(const TInterface& intf, const TMethod* method) {
  return intf.MethodCount() > 0 && std::less_equal<const TMethod*>()(&intf.Method(0), method) &&
         std::less_equal<const TMethod*>()(method, &intf.Method(intf.MethodCount() - 1));
}

// The interface of the module that declares the method, if any.
const TInterface* DeclaringInterface(const TModule* module, const TMethod* method) {
  for (int i = 0; module && i < module->InterfaceCount(); ++i)
    if (DeclaresMethod(module->Interface(i), method)) return &module->Interface(i);
  return nullptr;
}

}  // namespace

std::vector<const TInterface*> ParentsFirst(const TModule& module) {
  std::vector<const TInterface*> ordered;
  ordered.reserve(static_cast<size_t>(module.InterfaceCount()));
  TPointerSet placed(static_cast<size_t>(module.InterfaceCount()));
  // Depth first over the parents; an interface in the making is marked
  // placed first, so that a cycle of parents ends.
  std::vector<std::pair<const TInterface*, size_t>> pending;
  for (int i = 0; i < module.InterfaceCount(); ++i) {
    if (!placed.Insert(&module.Interface(i))) continue;
    pending.emplace_back(&module.Interface(i), 0);
    while (!pending.empty()) {
      auto& [intf, next] = pending.back();
      if (next < ParentCount(*intf)) {
        const TInterface* parent = module.FindInterface(ParentName(*intf, next++));
        if (parent && placed.Insert(parent)) pending.emplace_back(parent, 0);
        continue;
      }
      ordered.push_back(intf);
      pending.pop_back();
    }
  }
  return ordered;
}

std::vector<const TMethod*> ParentMethods(const TModule* module, const TInterface& intf) {
  std::vector<const TMethod*> methods;
  const std::vector<std::string_view> parents = ParentNames(intf);
  if (!module || parents.size() < 2) return methods;
  std::vector<const TInterface*> inherited, repeated;
  std::unordered_set<const TInterface*> seen{&intf};
  inherited.push_back(&intf);
  AddLineage(*module, FindParent(*module, parents[0]), inherited, seen);
  for (size_t i = 1; i < parents.size(); ++i)
    AddLineage(*module, FindParent(*module, parents[i]), repeated, seen);
  std::unordered_set<std::string> names;  // NameKey
  for (const TInterface* source : repeated) {
    for (int m = 0; m < source->MethodCount(); ++m) {
      const TMethod& method = source->Method(m);
      bool known = false;
      for (const TInterface* own : inherited) known = known || own->FindMethod(method.Name);
      if (!known && names.insert(NameKey(method.Name)).second) methods.push_back(&method);
    }
  }
  return methods;
}

std::vector<std::string_view> BuiltinNames() {
  std::vector<std::string_view> names;
  for (const TBuiltinName& row : kBuiltins) names.push_back(row.Name);
  return names;
}

int StrToInt(std::string_view text) {
  auto fail = [&]() -> int {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  };
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  bool hex = false;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    hex = true;
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hex = true;
    rest.remove_prefix(2);
  }
  if (rest.empty()) return fail();
  uint64_t value = 0;
  for (char c : rest) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return fail();
    }
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return fail();
  }
  if (hex) {  // hex digits give the 32 bits as they stand: $FFFFFFFF is -1
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (negative) {
    if (value > static_cast<uint64_t>(INT32_MAX) + 1) return fail();
    return static_cast<int32_t>(0 - value);
  }
  if (value > static_cast<uint64_t>(INT32_MAX)) return fail();
  return static_cast<int32_t>(value);
}

TBuiltin BuiltinOf(std::string_view name) {
  for (const TBuiltinName& row : kBuiltins)
    if (row.Name.size() == name.size() && SameName(name, row.Name)) return row.Kind;
  return TBuiltin::None;
}

std::string_view BuiltinName(TBuiltin kind) {
  for (const TBuiltinName& row : kBuiltins)
    if (row.Kind == kind) return row.Name;
  return {};
}

bool EvaluatesArguments(TBuiltin kind) {
  return kind == TBuiltin::IIF || kind == TBuiltin::SubStr || kind == TBuiltin::PascalType ||
         kind == TBuiltin::PascalName || kind == TBuiltin::SequenceDecls || kind == TBuiltin::PascalDefault;
}

int ArgumentsUsed(TBuiltin kind) {
  switch (kind) {
    case TBuiltin::IIF:
      return 4;
    case TBuiltin::SubStr:
      return 3;
    case TBuiltin::PascalName:
    case TBuiltin::LeadingComments:
      return 2;
    case TBuiltin::TrailingComments:
    case TBuiltin::Macro:
    case TBuiltin::IncludedModules:
    case TBuiltin::UnitName:
    case TBuiltin::ParentUnit:
    case TBuiltin::PascalType:
    case TBuiltin::PascalDefault:
    case TBuiltin::SequenceDecls:
    case TBuiltin::FieldLabels:
    case TBuiltin::PascalPropertyType:
      return 1;
    default:
      return 0;
  }
}

namespace {

// The built-ins that run their arguments, each in a function of its own
// that is never inlined: expansion nests through RunBuiltin, whose frame
// would otherwise hold the locals of every built-in (a sanitizer build keeps
// them all apart), so the frames on its way stay small.


[[gnu::noinline]] void RunSubStr(TBuiltinHost& host, const TArgTexts& args, std::string& out) {
  std::string valueText;
  const std::string_view value = host.Value(0, valueText);
  // In this order, so that the start position's error comes first.
  const int start = StrToInt(args[1]);
  const int length = StrToInt(args[2]);
  const std::string_view part = SubString(value, start, length);
  MakeRoom(out, part.size());  // a whole section, cut by a character
  out.append(part);
}

[[gnu::noinline]] void RunPascalType(TBuiltinHost& host, std::string& out) {
  std::string typeText;
  const std::string_view type = Trim(host.Value(0, typeText));
  // As PascalTypeInto, appending the name the index keeps without a copy
  if (!type.empty() && type.back() == '*') {
    out.append(PascalTypeIn(host.Context.CurrentModule, &host.Index, type));
  } else {
    out.append(host.Index.TypeName(type));
  }
}

// Default(T) is zero, which an enum whose lowest value is not 0 does not
// hold (Free Pascal stops with an internal error on it); Low(T) is the
// enum's first value.
[[gnu::noinline]] void RunPascalDefault(TBuiltinHost& host, std::string& out) {
  std::string typeText;
  const std::string_view type = host.Value(0, typeText);
  std::string_view name = type;
  if (!name.empty() && name.front() == '&') name.remove_prefix(1);
  const TModule* module = host.Context.CurrentModule;
  const bool isEnum = module && !name.empty() && IsEnumType(*module, host.Index, name);
  out.append(isEnum ? "Low(" : "Default(").append(type).push_back(')');
}

[[gnu::noinline]] void RunPascalName(TBuiltinHost& host, const TArgTexts& args, std::string& out) {
  const TGenerationContext& ctx = host.Context;
  std::string nameText;
  const std::string_view name = host.Value(0, nameText);
  if (SameName(args[1], "param")) {
    TParameterTypeNames types(ctx, host.Index);
    int position = -1;  // the current parameter's, when it is one of the current method's
    if (ctx.CurrentMethod && ctx.CurrentParameter)
      for (int i = 0; i < ctx.CurrentMethod->ParameterCount() && position < 0; ++i)
        if (&ctx.CurrentMethod->Parameter(i) == ctx.CurrentParameter) position = i;
    AppendParameterName(out, ctx, host.Index, name, types, position);
  } else if (SameName(args[1], "property")) {
    // A property named like an operation beside its get_ and set_ ones.
    const bool clash = ctx.CurrentInterface && ctx.CurrentInterface->FindMethod(name);
    pascal::AppendIdentifier(out, name, pascal::TNameRole::Member);
    if (clash) out.push_back('_');
  } else {
    const pascal::TNameRole role = SameName(args[1], "member")      ? pascal::TNameRole::Member
                                   : SameName(args[1], "exception") ? pascal::TNameRole::ExceptionField
                                                                    : pascal::TNameRole::Plain;
    pascal::AppendIdentifier(out, name, role);
  }
}

[[gnu::noinline]] void RunSequenceDecls(TBuiltinHost& host, std::string& out) {
  const TGenerationContext& ctx = host.Context;
  // "basic": the sequences of basic types and interfaces, declared
  // before the records that may hold them; a typedef's name: those of
  // that type, declared right after it.
  if (!ctx.CurrentModule) {
    out.append("{SequenceDecls Error, Module=nil}");
    return;
  }
  std::string whichText;
  const std::string_view which = host.Value(0, whichText);
  auto declare = [&out](const TModuleIndex::TSequence& sequence) {
    out.append("  ").append(pascal::TypeName(sequence.Type)).append(" = array of ");
    out.append(pascal::TypeName(pascal::SequenceElement(sequence.Type))).append(";\r");
  };
  if (SameName(which, "basic")) {
    for (const TModuleIndex::TSequence& sequence : host.Index.Sequences(*ctx.CurrentModule))
      if (!sequence.OfTypeDef) declare(sequence);
  } else {
    for (const TModuleIndex::TSequence* sequence :
         host.Index.SequencesOf(*ctx.CurrentModule, pascal::Identifier(which)))
      declare(*sequence);
  }
}

// The built-ins that read the context alone, or their arguments as they stand.
// The current interface's method that a property names as its getter or setter; null when none.
const TMethod* AccessorOf(const TGenerationContext& ctx, std::string_view name) {
  return ctx.CurrentInterface && !name.empty() ? ctx.CurrentInterface->FindMethod(name) : nullptr;
}

// Appends a method's text that the index keeps: made into it by make the
// first time (has says whether it is), or straight into out when the index
// keeps none for this method.
template <class Make>
void AppendMethodText(std::string& out, TModuleIndex::TMethodTexts* kept, std::string TModuleIndex::TMethodTexts::*text,
                      bool TModuleIndex::TMethodTexts::*has, Make make) {
  if (!kept) {
    make(out, nullptr);
    return;
  }
  if (!(kept->*has)) {
    (kept->*text).clear();
    make(kept->*text, kept);
    kept->*has = true;
  }
  out.append(kept->*text);
}

// PascalParams, PascalArgs and PascalResult: what a method heading asks for
// again and again, kept per method. Apart from RunReading, whose frame the
// rarer built-ins make large.
[[gnu::noinline]] void RunMethodText(TBuiltin kind, TBuiltinHost& host, std::string& out) {
  using TTexts = TModuleIndex::TMethodTexts;
  const TGenerationContext& ctx = host.Context;
  if (!ctx.CurrentMethod) {
    out.append(kind == TBuiltin::PascalParams ? "{PascalParams Error, Method=nil}"
               : kind == TBuiltin::PascalArgs ? "{PascalArgs Error, Method=nil}"
                                              : "{PascalResult Error, Method=nil}");
    return;
  }
  TTexts* kept = host.Index.MethodTexts(ctx);
  switch (kind) {
    case TBuiltin::PascalParams:
      // The arguments come with the parameters, at no cost of their own.
      AppendMethodText(out, kept, &TTexts::Parameters, &TTexts::HasParameters, [&](std::string& into, TTexts* texts) {
        AppendPascalParameters(into, ctx, host.Index, texts ? &texts->Arguments : nullptr);
        if (texts) texts->HasArguments = true;
      });
      return;
    case TBuiltin::PascalArgs:
      AppendMethodText(out, kept, &TTexts::Arguments, &TTexts::HasArguments,
                       [&](std::string& into, TTexts*) { AppendPascalArguments(into, ctx, host.Index); });
      return;
    case TBuiltin::PascalResult:
      AppendMethodText(out, kept, &TTexts::Result, &TTexts::HasResult, [&](std::string& into, TTexts*) {
        AppendResultPascalType(into, ctx.CurrentModule, host.Index, ctx.CurrentInterface, *ctx.CurrentMethod);
      });
      return;
    default:  // the built-ins above
      return;
  }
}

[[gnu::noinline]] void RunReading(TBuiltin kind, TBuiltinHost& host, const TArgTexts& args,
                                  std::string& out) {
  const TGenerationContext& ctx = host.Context;
  if (const TFieldReader field = FieldReaderOf(kind)) {
    out.append(field(ctx));
    return;
  }
  switch (kind) {
    case TBuiltin::None:
      break;
    case TBuiltin::InterfaceParent:
      if (!ctx.CurrentInterface) {
        out.append("{InterfaceParent Error, Interface=nil}");
      } else if (SameName(ctx.CurrentInterface->Parent, "IUnknown")) {
        out.append("CorbaDispatch");
      } else {
        out.append(WithoutLeadingI(ctx.CurrentInterface->Parent));
      }
      break;
    case TBuiltin::GUID:
      if (!ctx.CurrentInterface) {
        out.append("{GUID Error, Interface=nil}");
      } else if (ctx.CurrentInterface->GUID.empty()) {
        out.append("{Error. ").append(ctx.CurrentInterface->Name);
        out.append("'s GUID value can not be found!}");
      } else {
        out.append("['{").append(ctx.CurrentInterface->GUID).append("}']");
      }
      break;
    case TBuiltin::PropertyIndex: {
      if (!ctx.CurrentProperty) {
        out.append("{PropertyIndex Error, Property=nil}");
        break;
      }
      const TMethod* getter = host.Index.Getter(ctx.CurrentInterface, ctx.CurrentProperty->Getter);
      if (getter) {
        const TParameter& index = getter->Parameter(0);
        out.append("[").append(index.Name).append(": ");
        out.append(TranslateType(kIndexTypes, index.ParamType)).append("]");
      }
      break;
    }
    case TBuiltin::IsSecure: {
      // An operation repeated from another parent (ParentMethods) is also
      // secured by its own interface's entry.
      bool secure = false;
      if (ctx.CurrentInterface && ctx.CurrentMethod) {
        secure = IsSecureMethod(host.Secure, host.Index, *ctx.CurrentInterface, *ctx.CurrentMethod);
        const TInterface* declaring = secure || DeclaresMethod(*ctx.CurrentInterface, ctx.CurrentMethod)
                                          ? nullptr
                                          : DeclaringInterface(ctx.CurrentModule, ctx.CurrentMethod);
        secure = secure || (declaring && IsSecureMethod(host.Secure, host.Index, *declaring, *ctx.CurrentMethod));
      }
      out.push_back(secure ? 'Y' : 'N');
      break;
    }
    case TBuiltin::Macro:
      out.append(ctx.CurrentModule ? ctx.CurrentModule->Macros.Value(args[0])
                                   : "{Macro Error, Module=nil}");
      break;
    case TBuiltin::PascalIndex: {
      if (!ctx.CurrentProperty) {
        out.append("{PascalIndex Error, Property=nil}");
        break;
      }
      // The getter's parameters, or the setter's without the value it sets.
      const TProperty& property = *ctx.CurrentProperty;
      const TMethod* getter = AccessorOf(ctx, property.Getter);
      const TMethod* setter = AccessorOf(ctx, property.Setter);
      const TMethod* source = getter ? getter : setter;
      const int count = !source ? 0 : source == getter ? PascalParameterCount(ctx.CurrentInterface, *source)
                                                       : source->ParameterCount() - 1;
      if (count > 0) {
        out.push_back('[');
        AppendPascalParameterList(out, ctx, host.Index, *source, count);
        out.push_back(']');
      }
      break;
    }
    case TBuiltin::PascalPropertyType: {
      // "get": the Pascal result of the getter; "set": the type of the
      // setter's value (its last parameter); nothing else: the getter's,
      // else the setter's. Empty where that method is missing.
      if (!ctx.CurrentProperty) {
        out.append("{PascalPropertyType Error, Property=nil}");
        break;
      }
      const TProperty& property = *ctx.CurrentProperty;
      const TMethod* getter = AccessorOf(ctx, property.Getter);
      const TMethod* setter = AccessorOf(ctx, property.Setter);
      const bool wantSetter = SameName(args[0], "set") || (!SameName(args[0], "get") && !getter);
      if (!wantSetter && getter) {
        AppendResultPascalType(out, ctx.CurrentModule, host.Index, ctx.CurrentInterface, *getter);
      } else if (wantSetter && setter && setter->ParameterCount() > 0) {
        AppendPascalTypeIn(out, ctx.CurrentModule, host.Index,
                           ParameterIdlType(setter->Parameter(setter->ParameterCount() - 1)));
      }
      break;
    }
    case TBuiltin::PascalClass:
      if (!ctx.CurrentInterface || !ctx.CurrentModule) {
        out.append("{PascalClass Error, Interface=nil}");
      } else {
        out.append(host.Index.ClassName(*ctx.CurrentModule, *ctx.CurrentInterface));
      }
      break;
    case TBuiltin::PascalParentClass: {
      if (!ctx.CurrentInterface || !ctx.CurrentModule) {
        out.append("{PascalParentClass Error, Interface=nil}");
        break;
      }
      const TModule& module = *ctx.CurrentModule;
      const std::string_view parentName = ctx.CurrentInterface->Parent;
      const TInterface* parent = module.FindInterface(parentName);
      const std::string pascalParent = pascal::Identifier(parentName);
      if (SameName(pascalParent, "IDispatch")) {
        // COM's IDispatch is System's, wherever the IDL declares it.
        out.append("QuorvanRuntime.TDispatchObject");
      } else if (SameName(pascalParent, "IUnknown")) {
        out.append("QuorvanRuntime.TCorbaDispatch");
      } else if (parent && parent != ctx.CurrentInterface) {
        out.append(ClassNameOf(module, host.Index, *parent));
      } else if (!parent && module.Files.size() > 1 && !UndeclaredParent(&module, parentName) &&
                 pascalParent != "IInterface" &&
                 !SameName(pascalParent, "IUnknown") && !SameName(pascalParent, "IDispatch")) {
        // Declared in an included file: the implementation class of its
        // server unit, named by the default rule.
        out.append(ParentUnitPrefix(module, *ctx.CurrentInterface, "Server"))
            .append("T")
            .append(WithoutLeadingI(pascalParent));
      } else {
        out.append("QuorvanRuntime.TCorbaDispatch");
      }
      break;
    }
    case TBuiltin::ConstLiteral:
      if (!ctx.CurrentConst) {
        out.append("{ConstLiteral Error, Constant=nil}");
      } else {
        // A string constant given as a bare word that names no constant is
        // that word as text (the way such files were always read).
        const TConst& c = *ctx.CurrentConst;
        const bool text = (SameName(c.DataType, "string") || SameName(c.DataType, "wstring")) &&
                          !(ctx.CurrentModule && host.Index.NamesConstant(*ctx.CurrentModule, Trim(c.Value)));
        // An enum member (no type of its own) is its value: Pascal refuses
        // a member of another enum (SF_I4 = VT_I4) or an expression of them.
        // So is a constant whose value Pascal would not take as it stands:
        // one that names a member of the module's enums (declared after the
        // constants) unless it has that enum's type, and one that names a
        // typed constant or is typed and names any (Pascal's typed constants
        // are no constant expressions).
        const std::string_view cast = CastToOwnType(c);
        if (!cast.empty()) {
          out.append(pascal::TypeName(c.DataType)).append("(").append(pascal::Literal(cast)).append(")");
          break;
        }
        bool member = c.DataType.empty() && !c.Evaluated.empty();
        if (!member && !text && !c.Evaluated.empty() && ctx.CurrentModule) {
          const TModule& module = *ctx.CurrentModule;
          const bool typed = IsTypedConstant(ctx.CurrentModule, host.Index, c);
          const bool ofEnum = typed && IsEnumType(module, host.Index, c.DataType);
          member = AnyNameIn(c.Value, [&](std::string_view name) {
            if (!ofEnum && host.Index.NamesEnumMember(module, name)) return true;
            const TConst* named = host.Index.Constant(module, name);
            return named && (typed || IsTypedConstant(ctx.CurrentModule, host.Index, *named));
          });
        }
        out.append(pascal::Literal(member ? c.Evaluated : c.Value, text));
      }
      break;
    case TBuiltin::ConstType:
      if (!ctx.CurrentConst) {
        out.append("{ConstType Error, Constant=nil}");
      } else if (IsTypedConstant(ctx.CurrentModule, host.Index, *ctx.CurrentConst)) {
        out.append(pascal::TypeName(ctx.CurrentConst->DataType));
      }
      break;
    case TBuiltin::TypeDefType:
      out.append(ctx.CurrentTypeDef ? AliasedType(*ctx.CurrentTypeDef)
                                    : "{TypeDefType Error, TypeDef=nil}");
      break;
    case TBuiltin::FieldLabels:
      // A union branch's case labels as Pascal constants ("1, 2", 'a', an
      // enum member's identifier); empty for a branch that must be a plain
      // field of the record: the default branch, and one of a managed type.
      // With "ord", each label is Ord(label), for a variant part whose
      // selector is an Integer (a union without a discriminator).
      if (!ctx.CurrentField || !ctx.CurrentModule) {
        out.append("{FieldLabels Error, Field=nil}");
      } else if (!IsManagedType(*ctx.CurrentModule, ctx.CurrentField->FieldType)) {
        std::string labels;
        std::string_view rest = ctx.CurrentField->Labels;
        bool isDefault = false;
        for (bool first = true; !rest.empty(); first = false) {
          const size_t comma = rest.find(',');
          std::string_view label = Trim(rest.substr(0, comma));
          rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
          isDefault |= label == "default";
          if (!first) labels.append(", ");
          labels.append(SameName(args[0], "ord") ? pascal::OrdinalLiteral(label) : pascal::Literal(label));
        }
        if (!isDefault) out.append(labels);
      }
      break;
    case TBuiltin::PascalOtherParents:
      // The second and later parents, which a Pascal interface type cannot
      // name but a class can implement.
      if (!ctx.CurrentInterface) {
        out.append("{PascalOtherParents Error, Interface=nil}");
      } else {
        // One of an included file is named with that file's client unit:
        // the simple name may be the class's own interface, or another
        // module's.
        // Left out: a parent that no file declares (the reader warned), and
        // one named like the interface itself, as Free Pascal cannot give
        // one class two interfaces of the same name (its wrappers' labels
        // clash); the interface type repeats that parent's operations anyway.
        const std::vector<std::string_view> parents = ParentNames(*ctx.CurrentInterface);
        bool first = true;
        for (size_t i = 1; i < parents.size(); ++i) {
          const std::string name = pascal::Identifier(parents[i]);
          if (UndeclaredParent(ctx.CurrentModule, parents[i]) ||
              SameName(name, pascal::Identifier(ctx.CurrentInterface->Name)))
            continue;
          out.append(first ? "" : ", ");
          first = false;
          const TInterface* parent = ctx.CurrentModule ? FindParent(*ctx.CurrentModule, parents[i]) : nullptr;
          if (parent && parent != ctx.CurrentModule->FindInterface(parents[i]))
            out.append(FileUnitName(*ctx.CurrentModule, parent->Pos.File)).append("Client.");
          out.append(name);
        }
      }
      break;
    case TBuiltin::PropertyWritable:
      if (!ctx.CurrentProperty) {
        out.append("{PropertyWritable Error, Property=nil}");
      } else {
        out.append(SetterWrites(ctx, host.Index, *ctx.CurrentProperty) ? "Y" : "N");
      }
      break;
    case TBuiltin::ParentDeclared:
      if (!ctx.CurrentInterface) {
        out.append("{ParentDeclared Error, Interface=nil}");
      } else {
        out.append(UndeclaredParent(ctx.CurrentModule, ctx.CurrentInterface->Parent) ? "N" : "Y");
      }
      break;
    case TBuiltin::IncludedModules:
      // The units of the included files, each once and followed by the
      // argument: "BaseClient, OtherClient".
      if (!ctx.CurrentModule) {
        out.append("{IncludedModules Error, Module=nil}");
      } else {
        AppendIncludedUnits(out, *ctx.CurrentModule, args[0]);
      }
      break;
    case TBuiltin::ParentUnit:
      if (!ctx.CurrentModule || !ctx.CurrentInterface) {
        out.append("{ParentUnit Error, Interface=nil}");
      } else {
        out.append(ParentUnitPrefix(*ctx.CurrentModule, *ctx.CurrentInterface, args[0]));
      }
      break;
    case TBuiltin::UnitName:
      if (!ctx.CurrentModule) {
        out.append("{UnitName Error, Module=nil}");
      } else {
        out.append(FileUnitName(*ctx.CurrentModule, 0)).append(args[0]);
      }
      break;
    case TBuiltin::PascalDirective:
      if (!ctx.CurrentMethod) {
        out.append("{PascalDirective Error, Method=nil}");
      } else if (IsSafecall(ctx.CurrentInterface, *ctx.CurrentMethod)) {
        out.append("safecall");
      }
      break;
    case TBuiltin::PascalOverload:
      if (!ctx.CurrentMethod || !ctx.CurrentInterface) {
        out.append("{PascalOverload Error, Method=nil}");
      } else if (MayShareNameWithAncestor(ctx.CurrentModule, *ctx.CurrentInterface, ctx.CurrentMethod->Name)) {
        out.append("overload");
      }
      break;
    case TBuiltin::PascalParamType:
      // Empty for the [retval] parameter, which Pascal declares as the result.
      if (!ctx.CurrentParameter) {
        out.append("{PascalParamType Error, Parameter=nil}");
      } else if (!ctx.CurrentMethod ||
                 RetvalParameter(ctx.CurrentInterface, *ctx.CurrentMethod) != ctx.CurrentParameter) {
        AppendPascalTypeIn(out, ctx.CurrentModule, host.Index, ParameterIdlType(*ctx.CurrentParameter));
      }
      break;
      break;
    default:  // the built-ins above
      break;
  }
}

// The update template's IDL forms, each a built-in of its own.
[[gnu::noinline]] void RunIdlForm(TBuiltin kind, const TGenerationContext& ctx, std::string& out) {
  const TTypeDef* def = ctx.CurrentTypeDef;
  switch (kind) {
    case TBuiltin::TypeDefBase:
      // The aliased type without its bounds, which IDL writes after the name.
      if (!def) return void(out.append("{TypeDefBase Error, TypeDef=nil}"));
      out.append(def->Type.empty() ? std::string_view(def->Kind) : std::string_view(def->Type));
      return;
    case TBuiltin::TypeDefBounds:
      if (!def) return void(out.append("{TypeDefBounds Error, TypeDef=nil}"));
      out.append(std::string_view(def->Bounds));
      return;
    case TBuiltin::EnumSequential: {
      // Y when the members' values are 0, 1, 2, ... in order, the values that
      // members without one get, written so. Only the full reader evaluates
      // them; the classic one keeps the written text alone, so its enums
      // answer N (it cannot read an enum without values).
      if (!def) return void(out.append("{EnumSequential Error, TypeDef=nil}"));
      bool sequential = true;
      for (int i = 0; i < def->MemberCount() && sequential; ++i) {
        const std::string ordinal = std::to_string(i);
        sequential = def->Member(i).Value == ordinal && def->Member(i).Evaluated == ordinal;
      }
      out.append(sequential ? "Y" : "N");
      return;
    }
    case TBuiltin::InterfaceParents:
      // The parents as written, "A, B"; empty when none was.
      if (!ctx.CurrentInterface) return void(out.append("{InterfaceParents Error, Interface=nil}"));
      for (size_t i = 0; i < ctx.CurrentInterface->Parents.size(); ++i)
        out.append(i > 0 ? ", " : "").append(std::string_view(ctx.CurrentInterface->Parents[i]));
      return;
    case TBuiltin::FieldBounds:
      if (!ctx.CurrentField) return void(out.append("{FieldBounds Error, Field=nil}"));
      out.append(std::string_view(ctx.CurrentField->Bounds));
      return;
    case TBuiltin::FieldCases: {
      // A union branch's labels in IDL: "1, 2" gives "case 1: case 2:". A
      // comma inside a quoted character is no separator.
      if (!ctx.CurrentField) return void(out.append("{FieldCases Error, Field=nil}"));
      const std::string_view labels = ctx.CurrentField->Labels;
      std::string_view separator;
      size_t start = 0;
      char quote = 0;
      for (size_t i = 0; i <= labels.size(); ++i) {
        const char c = i < labels.size() ? labels[i] : ',';
        if (quote && i < labels.size()) {
          if (c == '\\') ++i;
          else if (c == quote) quote = 0;
          continue;
        }
        if (c == '\'' || c == '"') quote = c;
        if (c != ',') continue;
        const std::string_view label = Trim(labels.substr(start, i - start));
        start = i + 1;
        if (label.empty()) continue;
        out.append(separator).append(label == "default" ? "default:" : "case " + std::string(label) + ":");
        separator = " ";
      }
      return;
    }
    case TBuiltin::MethodRaises:
      // The exceptions of raises(...), "A, B"; empty when none.
      if (!ctx.CurrentMethod) return void(out.append("{MethodRaises Error, Method=nil}"));
      for (size_t i = 0; i < ctx.CurrentMethod->Details->Raises.size(); ++i)
        out.append(i > 0 ? ", " : "").append(std::string_view(ctx.CurrentMethod->Details->Raises[i]));
      return;
    case TBuiltin::MethodOneway:
      if (!ctx.CurrentMethod) return void(out.append("{MethodOneway Error, Method=nil}"));
      out.append(ctx.CurrentMethod->Details->Oneway ? "Y" : "N");
      return;
    case TBuiltin::ModelReader:
      // Which reader made the model: only the full one lists the files read.
      if (!ctx.CurrentModule) return void(out.append("{ModelReader Error, Module=nil}"));
      out.append(ctx.CurrentModule->Files.empty() ? "classic" : "full");
      return;
    default:
      return;
  }
}

// Appends text with each of its line ends as the engine writes one (CR);
// each line after the first loses up to dedent leading blanks and gets indent.
void AppendCommentLines(std::string& out, std::string_view text, size_t dedent, std::string_view indent) {
  for (size_t start = 0;;) {
    const size_t end = text.find_first_of("\r\n", start);
    out.append(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    out += '\r';
    out.append(indent);
    for (size_t blanks = 0; blanks < dedent && start < text.size() && (text[start] == ' ' || text[start] == '\t');
         ++blanks)
      ++start;
  }
}

// LeadingComments|Kind|Indent: the comments that stand before the item, each
// on lines of its own starting with Indent. TrailingComments|Kind: those after
// it on its line, each after a blank (at the module's end, one that stood on a
// line of its own starts a new line). Kind names the item: Interface, Method,
// TypeDef, Field, Constant (a constant or enum member); Module (the file's
// head, or the module's line); End (before the module's closing brace, or
// after it); PreviousMember and LastMember (trailing only: of the enum
// member before the current one, of the typedef's last member), for
// templates that write an enum's separator before each member.
[[gnu::noinline]] void RunComments(TBuiltin kind, TBuiltinHost& host, const TArgTexts& args, std::string& out) {
  const TGenerationContext& ctx = host.Context;
  if (!ctx.CurrentModule || ctx.CurrentModule->Comments.empty()) return;
  const TCommentPlacement& placement = host.Index.Comments(*ctx.CurrentModule);
  const bool leading = kind == TBuiltin::LeadingComments;
  const std::string_view which = args[0];
  std::span<const TComment* const> comments;
  auto of = [&](const void* item) {
    if (item) comments = leading ? placement.Before(item) : placement.After(item);
  };
  if (SameName(which, "Interface")) {
    of(ctx.CurrentInterface);
  } else if (SameName(which, "Method")) {
    of(ctx.CurrentMethod);
  } else if (SameName(which, "TypeDef")) {
    of(ctx.CurrentTypeDef);
  } else if (SameName(which, "Field")) {
    of(ctx.CurrentField);
  } else if (SameName(which, "Constant")) {
    of(ctx.CurrentConst);
  } else if (SameName(which, "Module")) {
    comments = leading ? placement.Head() : placement.ModuleLine();
  } else if (SameName(which, "End")) {
    comments = leading ? placement.Tail() : placement.End();
  } else if (!leading && ctx.CurrentTypeDef && ctx.CurrentTypeDef->MemberCount() > 0 &&
             (SameName(which, "PreviousMember") || SameName(which, "LastMember"))) {
    const TTypeDef& typeDef = *ctx.CurrentTypeDef;
    int i = typeDef.MemberCount() - 1;
    if (SameName(which, "PreviousMember")) {
      // the members stand in one array: the current one's place is its distance from the first
      const TConst* first = &typeDef.Member(0);
      const std::less<const TConst*> before;  // ordered for any two pointers, unlike <
      const bool member = !before(ctx.CurrentConst, first) && !before(&typeDef.Member(i), ctx.CurrentConst);
      i = member ? static_cast<int>(ctx.CurrentConst - first) - 1 : -1;
    }
    if (i >= 0 && i < typeDef.MemberCount()) of(&typeDef.Member(i));
  }
  const std::string_view indent = leading ? args[1] : std::string_view();
  for (const TComment* comment : comments) {
    const size_t dedent = comment->Pos.Column > 0 ? comment->Pos.Column - 1u : 0u;
    if (leading) {
      out.append(indent);
      AppendCommentLines(out, comment->Text, dedent, indent);
      out += '\r';
    } else {
      out += comment->OwnLine ? '\r' : ' ';
      AppendCommentLines(out, comment->Text, 0, {});
    }
  }
}

}  // namespace

TFieldReader FieldReaderOf(TBuiltin kind) {
  switch (kind) {
    case TBuiltin::ModuleName:
      return ReadField<&TGenerationContext::CurrentModule, &TModule::Name, "{ModuleName Error, Module=nil}">;
    case TBuiltin::InterfaceName:
      return [](const TGenerationContext& ctx) -> std::string_view {
        return ctx.CurrentInterface ? WithoutLeadingI(ctx.CurrentInterface->Name) : "{InterfaceName Error, Interface=nil}";
      };
    case TBuiltin::MethodName:
      return ReadField<&TGenerationContext::CurrentMethod, &TMethod::Name, "{MethodName Error, Method=nil}">;
    case TBuiltin::MethodReturn:
      return ReadField<&TGenerationContext::CurrentMethod, &TMethod::ReturnType, "{MethodReturn Error, Method=nil}">;
    case TBuiltin::ParameterName:
      return ReadField<&TGenerationContext::CurrentParameter, &TParameter::Name, "{ParameterName Error, Parameter=nil}">;
    case TBuiltin::ParameterType:
      return ReadField<&TGenerationContext::CurrentParameter, &TParameter::ParamType, "{ParameterType Error, Parameter=nil}">;
    case TBuiltin::ParameterDir:
      return ReadField<&TGenerationContext::CurrentParameter, &TParameter::Direction, "{ParameterDir Error, Parameter=nil}">;
    case TBuiltin::ParameterMdf:
      return [](const TGenerationContext& ctx) -> std::string_view {
        return ctx.CurrentParameter ? ParameterModifier(*ctx.CurrentParameter) : "{ParameterMdf Error, Parameter=nil}";
      };
    case TBuiltin::PropertyName:
      return ReadField<&TGenerationContext::CurrentProperty, &TProperty::Name, "{PropertyName Error, Property=nil}">;
    case TBuiltin::PropertyReturn:
      return ReadField<&TGenerationContext::CurrentProperty, &TProperty::PropType, "{PropertyRetunr Error, Property=nil}">;
    case TBuiltin::PropertyGet:
      return ReadField<&TGenerationContext::CurrentProperty, &TProperty::Getter, "{PropertyGet Error, Property=nil}">;
    case TBuiltin::PropertySet:
      return ReadField<&TGenerationContext::CurrentProperty, &TProperty::Setter, "{PropertySet Error, Property=nil}">;
    case TBuiltin::ConstantName:
      return ReadField<&TGenerationContext::CurrentConst, &TConst::Name, "{ConstantName Error, Constant=nil}">;
    case TBuiltin::ConstantDataType:
      return ReadField<&TGenerationContext::CurrentConst, &TConst::DataType, "{ConstantDataType Error, Constant=nil}">;
    case TBuiltin::ConstantValue:
      return ReadField<&TGenerationContext::CurrentConst, &TConst::Value, "{ConstantValue Error, Constant=nil}">;
    case TBuiltin::TypeDefName:
      return ReadField<&TGenerationContext::CurrentTypeDef, &TTypeDef::Name, "{TypeDefName Error, TypeDef=nil}">;
    case TBuiltin::TypeDefKind:
      return ReadField<&TGenerationContext::CurrentTypeDef, &TTypeDef::Kind, "{TypeDefKind Error, TypeDef=nil}">;
    case TBuiltin::TypeDefTag:
      return ReadField<&TGenerationContext::CurrentTypeDef, &TTypeDef::Tag, "{TypeDefTag Error, TypeDef=nil}">;
    case TBuiltin::FieldName:
      return ReadField<&TGenerationContext::CurrentField, &TField::Name, "{FieldName Error, Field=nil}">;
    case TBuiltin::FieldType:
      return ReadField<&TGenerationContext::CurrentField, &TField::FieldType, "{FieldType Error, Field=nil}">;
    case TBuiltin::MacroName:
      return [](const TGenerationContext& ctx) -> std::string_view {
        return ctx.CurrentMacro ? MacroLineName(*ctx.CurrentMacro) : "{MacroName Error, Macro=nil}";
      };
    case TBuiltin::MacroValue:
      return [](const TGenerationContext& ctx) -> std::string_view {
        return ctx.CurrentMacro ? MacroLineValue(*ctx.CurrentMacro) : "{MacroValue Error, Macro=nil}";
      };
    case TBuiltin::InterfaceRawName:
      return ReadField<&TGenerationContext::CurrentInterface, &TInterface::Name, "{InterfaceRawName Error, Interface=nil}">;
    case TBuiltin::InterfaceRawParent:
      return ReadField<&TGenerationContext::CurrentInterface, &TInterface::Parent, "{InterfaceRawParent Error, Interface=nil}">;
    case TBuiltin::InterfaceGUID:
      return ReadField<&TGenerationContext::CurrentInterface, &TInterface::GUID, "{InterfaceGUID Error, Interface=nil}">;
    case TBuiltin::LBrace:
      return [](const TGenerationContext&) -> std::string_view { return "{"; };
    case TBuiltin::RBrace:
      return [](const TGenerationContext&) -> std::string_view { return "}"; };
    default:
      return nullptr;
  }
}

void RunBuiltin(TBuiltin kind, TBuiltinHost& host, const TArgTexts& args, std::string& out) {
  // An argument that is run is a call text: a macro name runs that macro,
  // other text gives itself with its calls in braces expanded.
  switch (kind) {
    case TBuiltin::IIF:
      return RunIIF<TBuiltinHost>(host, out);
    case TBuiltin::SubStr:
      return RunSubStr(host, args, out);
    case TBuiltin::PascalType:
      return RunPascalType(host, out);
    case TBuiltin::PascalDefault:
      return RunPascalDefault(host, out);
    case TBuiltin::PascalName:
      return RunPascalName(host, args, out);
    case TBuiltin::SequenceDecls:
      return RunSequenceDecls(host, out);
    case TBuiltin::TypeDefBase:
    case TBuiltin::TypeDefBounds:
    case TBuiltin::EnumSequential:
    case TBuiltin::InterfaceParents:
    case TBuiltin::FieldBounds:
    case TBuiltin::ModelReader:
    case TBuiltin::FieldCases:
    case TBuiltin::MethodRaises:
    case TBuiltin::MethodOneway:
      return RunIdlForm(kind, host.Context, out);
    case TBuiltin::LeadingComments:
    case TBuiltin::TrailingComments:
      return RunComments(kind, host, args, out);
    case TBuiltin::PascalParams:
    case TBuiltin::PascalArgs:
    case TBuiltin::PascalResult:
      return RunMethodText(kind, host, out);
    default:
      return RunReading(kind, host, args, out);
  }
}

const TCommentPlacement& TModuleIndex::Comments(const TModule& module) {
  if (!comments_ || commentsFor_ != &module) {
    comments_ = std::make_unique<TCommentPlacement>(module);
    commentsFor_ = &module;
  }
  return *comments_;
}

// Long interfaces get an index of their getters.
const TMethod* TModuleIndex::Getter(const TInterface* intf, std::string_view getterName) {
  if (!intf) return nullptr;
  constexpr int kScanLimit = 16;
  if (intf->MethodCount() <= kScanLimit || !indexed_) {
    for (int i = intf->MethodCount(); i-- > 0;) {  // the last of the name counts
      const TMethod& method = intf->Method(i);
      if (method.Name == getterName && method.ParameterCount() > 0) return &method;
    }
    return nullptr;
  }
  if (gettersFor_ != intf) {
    getters_.clear();
    for (int i = 0; i < intf->MethodCount(); ++i) {
      const TMethod& method = intf->Method(i);
      if (method.ParameterCount() > 0) getters_[method.Name] = &method;
    }
    gettersFor_ = intf;
  }
  auto found = getters_.find(getterName);
  return found == getters_.end() ? nullptr : found->second;
}

bool TModuleIndex::NamesMember(const TModule* module, const TInterface* intf, std::string_view name) {
  auto declares = [name](const TInterface& i) { return i.FindMethod(name) || i.FindProperty(name); };
  if (!indexed_) {
    bool found = false;
    ForEachAncestor(module, intf, [&](const TInterface& i) { return found = declares(i); });
    return found;
  }
  // Up to this many interfaces in the line, asking each costs less than
  // filling a table with all their names.
  constexpr size_t kShortLineage = 8;
  if (membersFor_ != intf || membersModule_ != module) {
    memberBits_ = LineageBits(module, intf);
    lineageMade_ = false;
    memberAnswerCount_ = 0;
    membersFor_ = intf;
    membersModule_ = module;
  }
  const size_t bit = MemberBit(name);
  if ((memberBits_[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) return false;
  if (!lineageMade_) {
    lineage_.clear();
    ForEachAncestor(module, intf, [this](const TInterface& i) { return lineage_.push_back(&i), false; });
    if (lineage_.size() > kShortLineage) {
      memberNames_.clear();
      for (const TInterface* i : lineage_) {
        for (int m = 0; m < i->MethodCount(); ++m) memberNames_.push_back(i->Method(m).Name);
        for (int p = 0; p < i->PropertyCount(); ++p) memberNames_.push_back(i->Property(p).Name);
      }
      members_.Assign(memberNames_);
    }
    lineageMade_ = true;
  }
  if (lineage_.size() > kShortLineage) return members_.Contains(name);
  const size_t kept = std::min(memberAnswerCount_, memberAnswers_.size());
  for (size_t i = 0; i < kept; ++i)
    if (SameName(memberAnswers_[i].Name, name)) return memberAnswers_[i].Named;
  bool named = false;
  for (const TInterface* i : lineage_) named = named || declares(*i);
  TMemberAnswer& answer = memberAnswers_[memberAnswerCount_++ % memberAnswers_.size()];
  answer.Name.assign(name);
  answer.Named = named;
  return named;
}

const TModuleIndex::TNameBits& TModuleIndex::LineageBits(const TModule* module, const TInterface* intf) {
  constexpr size_t kKept = 1024;  // interfaces; a slot costs 136 bytes
  if (keptBitsFor_ != module || keptBits_.empty()) {
    keptBits_.assign(kKept, TKeptBits{});
    keptBitsFor_ = module;
  }
  auto slot = [this](const TInterface* i) -> TKeptBits& {
    return keptBits_[(reinterpret_cast<uintptr_t>(i) * 0x9E3779B97F4A7C15ull >> 32) & (kKept - 1)];
  };
  // Up the line of ancestors (as ForEachAncestor goes) to the first whose
  // bits are kept.
  bitsPath_.clear();
  const TNameBits* known = nullptr;
  bool cycle = false;
  for (const TInterface* at = intf; at;) {
    if (slot(at).Interface == at) {
      known = &slot(at).Bits;
      break;
    }
    if (bitsPath_.size() >= 256 || std::find(bitsPath_.begin(), bitsPath_.end(), at) != bitsPath_.end()) {
      cycle = true;
      break;
    }
    bitsPath_.push_back(at);
    const TInterface* parent = module ? module->FindInterface(at->Parent) : nullptr;
    if (parent == at) break;
    at = parent;
  }
  // Then down again, each interface's bits its own names' and its parent's.
  // On a cycle every bit is set: the names are then looked up one by one.
  TNameBits line{};
  if (cycle) line.fill(~uint64_t{0});
  if (known) line = *known;
  for (size_t i = bitsPath_.size(); i-- > 0;) {
    const TInterface& own = *bitsPath_[i];
    auto mark = [&line](std::string_view member) {
      const size_t bit = MemberBit(member);
      line[bit / 64] |= uint64_t{1} << (bit % 64);
    };
    for (int m = 0; m < own.MethodCount(); ++m) mark(own.Method(m).Name);
    for (int p = 0; p < own.PropertyCount(); ++p) mark(own.Property(p).Name);
    slot(&own) = {&own, line};
  }
  TKeptBits& kept = slot(intf);
  if (kept.Interface != intf) kept = {intf, line};  // an ancestor took the slot on the way
  return kept.Bits;
}

size_t TModuleIndex::MemberBit(std::string_view name) {
  uint64_t key = name.size();
  if (!name.empty()) {
    const auto folded = [](char c) { return static_cast<uint64_t>(static_cast<unsigned char>(AsciiUpper(c))); };
    key |= folded(name.front()) << 16 | folded(name[name.size() / 2]) << 24 | folded(name.back()) << 32;
  }
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 54);  // 0..1023
}

void TModuleIndex::TFlatNameSet::Assign(const std::vector<std::string_view>& names) {
  size_t size = 16;
  while (size < 2 * names.size()) size *= 2;
  slots_.assign(size, TSlot{});
  const size_t mask = size - 1;
  for (std::string_view name : names) {
    const size_t hash = TNameHash()(name) | 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& slot = slots_[i];
      if (slot.Hash == 0) {
        slot = {hash, name};
        break;
      }
      if (slot.Hash == hash && SameName(slot.Name, name)) break;
    }
  }
}

bool TModuleIndex::TFlatNameSet::Contains(std::string_view name) const {
  if (slots_.empty()) return false;
  const size_t hash = TNameHash()(name) | 1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.Hash == 0) return false;
    if (slot.Hash == hash && SameName(slot.Name, name)) return true;
  }
}

bool TModuleIndex::NamesTypeDef(const TModule& module, std::string_view name) {
  if (!indexed_) {
    for (int i = 0; i < module.TypeDefCount(); ++i)
      if (SameName(module.TypeDef(i).Name, name)) return true;
    return false;
  }
  if (typeDefsFor_ != &module) {
    typeDefs_.clear();
    enums_.clear();
    // A name's first typedef decides whether it names an enum.
    for (int i = 0; i < module.TypeDefCount(); ++i)
      if (typeDefs_.insert(module.TypeDef(i).Name).second && SameName(module.TypeDef(i).Kind, "enum"))
        enums_.insert(module.TypeDef(i).Name);
    typeDefsFor_ = &module;
  }
  return typeDefs_.count(name) != 0;
}

bool TModuleIndex::NamesEnum(const TModule& module, std::string_view name) {
  if (!indexed_) {
    for (int i = 0; i < module.TypeDefCount(); ++i)
      if (SameName(module.TypeDef(i).Name, name)) return SameName(module.TypeDef(i).Kind, "enum");
    return false;
  }
  NamesTypeDef(module, name);  // makes both sets
  return enums_.count(name) != 0;
}

const TConst* TModuleIndex::Constant(const TModule& module, std::string_view name) {
  if (!indexed_) {
    for (int i = 0; i < module.ConstCount(); ++i)
      if (SameName(module.Const(i).Name, name)) return &module.Const(i);
    return nullptr;
  }
  if (constantsFor_ != &module) {
    constants_.clear();
    for (int i = 0; i < module.ConstCount(); ++i) constants_.emplace(module.Const(i).Name, &module.Const(i));
    constantsFor_ = &module;
  }
  const auto found = constants_.find(name);
  return found == constants_.end() ? nullptr : found->second;
}

bool TModuleIndex::NamesEnumMember(const TModule& module, std::string_view name) {
  auto each = [&module](auto&& visit) {
    for (int i = 0; i < module.TypeDefCount(); ++i) {
      const TTypeDef& type = module.TypeDef(i);
      if (!SameName(type.Kind, "enum")) continue;
      for (int m = 0; m < type.MemberCount(); ++m)
        if (visit(type.Member(m).Name.view())) return true;
    }
    return false;
  };
  if (!indexed_) return each([name](std::string_view member) { return SameName(member, name); });
  if (enumMembersFor_ != &module) {
    enumMembers_.clear();
    each([this](std::string_view member) { return enumMembers_.insert(member), false; });
    enumMembersFor_ = &module;
  }
  return enumMembers_.count(name) != 0;
}

TModuleIndex::TMethodTexts* TModuleIndex::MethodTexts(const TGenerationContext& ctx) {
  if (!indexed_ || !ctx.CurrentMethod) return nullptr;
  // A method heading asks several times in a row.
  if (lastTexts_ && lastTexts_->Method == ctx.CurrentMethod && lastTexts_->Interface == ctx.CurrentInterface &&
      lastTexts_->Module == ctx.CurrentModule && ctx.CurrentInterface == textsInterface_)
    return lastTexts_;
  lastTexts_ = FindMethodTexts(ctx);
  return lastTexts_;
}

TModuleIndex::TMethodTexts* TModuleIndex::FindMethodTexts(const TGenerationContext& ctx) {
  if (ctx.CurrentInterface != textsInterface_) {
    textsInterface_ = ctx.CurrentInterface;
    TInterfaceVisits& visits = VisitsOf(ctx.CurrentInterface);
    keepTexts_ = ++visits.Visits > 1;
    rows_ = nullptr;
    if (keepTexts_ && ctx.CurrentInterface) {
      if (visits.Rows == 0) {
        keptRows_.emplace_back();
        visits.Rows = static_cast<uint32_t>(keptRows_.size());
      }
      rows_ = &keptRows_[visits.Rows - 1];
      rows_->resize(static_cast<size_t>(ctx.CurrentInterface->MethodCount()));
    }
  }
  if (keepTexts_) {
    const bool declared = rows_ && DeclaresMethod(*ctx.CurrentInterface, ctx.CurrentMethod);
    TMethodTexts& texts = declared ? (*rows_)[static_cast<size_t>(ctx.CurrentMethod - &ctx.CurrentInterface->Method(0))]
                                   : keptTexts_[{ctx.CurrentInterface, ctx.CurrentMethod}];
    if (texts.Method != ctx.CurrentMethod || texts.Module != ctx.CurrentModule) {
      texts.Module = ctx.CurrentModule;
      texts.Interface = ctx.CurrentInterface;
      texts.Method = ctx.CurrentMethod;
      texts.HasParameters = texts.HasArguments = texts.HasResult = false;
    }
    return &texts;
  }
  constexpr int kBits = 8;  // more than the methods of most interfaces
  if (methodTexts_.empty()) methodTexts_.resize(size_t(1) << kBits);
  const uint64_t address = reinterpret_cast<uintptr_t>(ctx.CurrentMethod);
  TMethodTexts& texts = methodTexts_[(address >> 3) * 0x9E3779B97F4A7C15ull >> (64 - kBits)];
  // A method repeated from another parent (ParentMethods) is met again under
  // the interface that repeats it, where its names may differ.
  if (texts.Method != ctx.CurrentMethod || texts.Interface != ctx.CurrentInterface ||
      texts.Module != ctx.CurrentModule) {
    texts.Module = ctx.CurrentModule;
    texts.Interface = ctx.CurrentInterface;
    texts.Method = ctx.CurrentMethod;
    texts.HasParameters = texts.HasArguments = texts.HasResult = false;
  }
  return &texts;
}

TModuleIndex::TInterfaceVisits& TModuleIndex::VisitsOf(const TInterface* intf) {
  if (!intf) return noInterface_;
  if (2 * (interfacesMet_ + 1) > interfaceVisits_.size()) {
    std::vector<TInterfaceVisits> grown(std::max<size_t>(64, 2 * interfaceVisits_.size()));
    const size_t mask = grown.size() - 1;
    for (const TInterfaceVisits& met : interfaceVisits_) {
      if (!met.Interface) continue;
      size_t to = (reinterpret_cast<uintptr_t>(met.Interface) * 0x9E3779B97F4A7C15ull >> 32) & mask;
      while (grown[to].Interface) to = (to + 1) & mask;
      grown[to] = met;
    }
    interfaceVisits_.swap(grown);
  }
  const size_t mask = interfaceVisits_.size() - 1;
  size_t slot = (reinterpret_cast<uintptr_t>(intf) * 0x9E3779B97F4A7C15ull >> 32) & mask;
  for (; interfaceVisits_[slot].Interface; slot = (slot + 1) & mask)
    if (interfaceVisits_[slot].Interface == intf) return interfaceVisits_[slot];
  ++interfacesMet_;
  interfaceVisits_[slot].Interface = intf;
  return interfaceVisits_[slot];
}

const std::string& TModuleIndex::ClassName(const TModule& module, const TInterface& intf) {
  if (!indexed_ || classNameFor_ != &intf || classNameModule_ != &module) {
    className_ = ClassNameOf(module, *this, intf);
    classNameModule_ = &module;
    classNameFor_ = indexed_ ? &intf : nullptr;
  }
  return className_;
}

namespace {

// A hash of a type text, quick for the short ones: eight bytes a step, the
// last step over the last eight bytes (or all of a shorter text). TNameHash
// reads the same way but folds a-z for names; type texts compare exactly,
// and this one, inline and without the folding, keeps PascalType 5 % cheaper
// in instructions on the bench template.
uint32_t TypeTextHash(std::string_view text) {
  const char* bytes = text.data();
  const size_t size = text.size();
  uint64_t hash = size * 0x9E3779B97F4A7C15ull;
  auto mix = [&hash](uint64_t word) { hash = (hash ^ word) * 0xFF51AFD7ED558CCDull; hash ^= hash >> 32; };
  uint64_t word = 0;
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, bytes + at, 8);
      mix(word);
    }
    std::memcpy(&word, bytes + size - 8, 8);
  } else if (size >= 4) {
    uint32_t first, last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + size - 4, 4);
    word = first | uint64_t{last} << 32;
  } else {
    for (size_t i = 0; i < size; ++i) word |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  mix(word);
  return static_cast<uint32_t>(hash);
}

}  // namespace

const std::string& TModuleIndex::TypeName(std::string_view idlType) {
  // Type texts are short and few; a long text (a section given to
  // PascalType) is not worth keeping.
  constexpr size_t kLongestKept = 256;
  if (!indexed_ || idlType.size() > kLongestKept) return typeName_ = pascal::TypeName(idlType);
  const uint32_t hash = TypeTextHash(idlType);
  if (typeNameSlots_.empty()) typeNameSlots_.resize(64);
  size_t mask = typeNameSlots_.size() - 1;
  size_t slot = hash & mask;
  for (; typeNameSlots_[slot].Place != 0; slot = (slot + 1) & mask) {
    const TTypeNameSlot& known = typeNameSlots_[slot];
    if (known.Hash != hash) continue;
    // Compared by hand: string_view's compare is not always inlined here.
    // An empty text may have no data at all, which memcmp must not be given.
    const TTypeName& named = typeNames_[known.Place - 1];
    if (named.Idl.size() == idlType.size() &&
        (idlType.empty() || std::memcmp(named.Idl.data(), idlType.data(), idlType.size()) == 0))
      return named.Pascal;
  }
  typeNames_.push_back({std::string(idlType), pascal::TypeName(idlType)});
  if (2 * typeNames_.size() > typeNameSlots_.size()) {
    std::vector<TTypeNameSlot> grown(2 * typeNameSlots_.size());
    mask = grown.size() - 1;
    for (const TTypeNameSlot& known : typeNameSlots_) {
      if (known.Place == 0) continue;
      size_t to = known.Hash & mask;
      while (grown[to].Place != 0) to = (to + 1) & mask;
      grown[to] = known;
    }
    typeNameSlots_.swap(grown);
    slot = hash & mask;
    while (typeNameSlots_[slot].Place != 0) slot = (slot + 1) & mask;
  }
  typeNameSlots_[slot] = {static_cast<uint32_t>(typeNames_.size()), hash};
  return typeNames_.back().Pascal;
}

const std::vector<TModuleIndex::TSequence>& TModuleIndex::Sequences(const TModule& module) {
  if (!indexed_ || sequencesFor_ != &module) {
    sequences_ = UsedSequences(module);
    sequencesByElement_.clear();
    for (size_t i = 0; i < sequences_.size(); ++i)
      sequencesByElement_[sequences_[i].Element].push_back(i);
    sequencesFor_ = &module;
  }
  return sequences_;
}

std::vector<const TModuleIndex::TSequence*> TModuleIndex::SequencesOf(const TModule& module,
                                                                      std::string_view element) {
  const std::vector<TSequence>& all = Sequences(module);
  std::vector<const TSequence*> found;
  if (auto named = sequencesByElement_.find(element); named != sequencesByElement_.end())
    for (size_t i : named->second) found.push_back(&all[i]);
  return found;
}

TSecureList::TSecureList(std::vector<std::string> lines)
    : lines_(std::move(lines)), keys_(lines_.begin(), lines_.end()) {
  for (const std::string& line : lines_) {
    const size_t dot = line.find('.');
    if (dot != std::string::npos) methodsByInterface_[line.substr(0, dot)].push_back(line.substr(dot + 1));
  }
}

const std::vector<std::string>* TSecureList::MethodsOf(std::string_view intfName) const {
  if (methodsByInterface_.empty()) return nullptr;
  const auto found = methodsByInterface_.find(intfName);
  return found == methodsByInterface_.end() ? nullptr : &found->second;
}

const std::vector<std::string>* TModuleIndex::SecureMethods(const TSecureList& secure, const TInterface& intf) {
  if (secureList_ != &secure || secureFor_ != &intf) {
    static const std::vector<std::string> kNone;
    const std::vector<std::string>* listed = secure.MethodsOf(intf.Name);
    secureMethods_ = intf.Name.view().find('.') != std::string_view::npos ? nullptr : listed ? listed : &kNone;
    secureList_ = &secure;
    secureFor_ = &intf;
  }
  return secureMethods_;
}

size_t TSecureList::TAnsiHash::operator()(std::string_view text) const noexcept {
  size_t h = 14695981039346656037ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(AnsiUpper(c))) * 1099511628211ull;
  return h;
}

bool TSecureList::TAnsiEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return AnsiSameText(a, b);
}

}  // namespace quorvan
