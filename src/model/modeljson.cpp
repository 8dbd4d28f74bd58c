/*
 * Builds an ordered JSON tree from a module and prints it as indented text. A TJsonWriter walks
 * the model top down: Module gathers its arrays by calling the method for each kind of item, which
 * hands back a finished object by value. The writer's one piece of state, full_, decides whether
 * Add and Position write or do nothing. Because ordered_json keeps insertion order, the order of
 * the statements here is the order of the keys in the dump, so moving a line changes the output.
 */
#include "model/modeljson.h"

#include <string>
#include <string_view>

namespace quorvan {

namespace {

using nlohmann::ordered_json;

// Each byte becomes the code point of its value, in UTF-8.
ordered_json Text(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      utf8.push_back(c);
    } else {
      // Two bytes cover 0x80 to 0xFF: 0xE9 has top bits 3 and low bits 0x29, giving 0xC3 0xA9.
      // Copying the raw byte instead could make invalid UTF-8, on which dump throws.
      utf8.push_back(static_cast<char>(0xC0 | (u >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return utf8;
}

ordered_json Texts(const TTextList& items) {
  // Made an array explicitly so that an empty list prints as [] and not null; the other arrays
  // here start the same way.
  ordered_json list = ordered_json::array();
  for (const TText& item : items) list.push_back(Text(item));
  return list;
}

// The keys of an item that the full reader adds, after the classic ones.
class TJsonWriter {
 public:
  explicit TJsonWriter(TDumpKeys keys) : full_(keys == TDumpKeys::Full) {}

  void Position(ordered_json& item, const TSourcePos& pos) const {
    if (!full_) return;
    item["File"] = pos.File;
    item["Line"] = pos.Line;
    item["Column"] = pos.Column;
  }
  void Add(ordered_json& item, const char* key, const TText& text) const {
    if (full_) item[key] = Text(text);
  }
  // Takes values that are not a TText, which picks the overload above by exact match and so goes
  // through Text. The argument is built before full_ is tested, so a Texts(...) call does its work
  // for Classic too and only the result is dropped.
  void Add(ordered_json& item, const char* key, ordered_json value) const {
    if (full_) item[key] = std::move(value);
  }

  ordered_json Const(const TConst& c) const {
    ordered_json item = {{"Name", Text(c.Name)}, {"DataType", Text(c.DataType)}, {"Value", Text(c.Value)}};
    Add(item, "Evaluated", c.Evaluated);
    Add(item, "ModulePath", c.ModulePath);
    Position(item, c.Pos);
    return item;
  }

  ordered_json Method(const TMethod& method) const {
    ordered_json parameters = ordered_json::array();
    for (int i = 0; i < method.ParameterCount(); ++i) {
      const TParameter& p = method.Parameter(i);
      ordered_json param = {{"Name", Text(p.Name)}, {"ParamType", Text(p.ParamType)}, {"Direction", Text(p.Direction)}};
      // Details is followed whichever keys are asked for, so it must point at something even for a
      // Classic dump.
      Add(param, "Attributes", p.Details->Attributes);
      Add(param, "Bounds", p.Details->Bounds);
      Position(param, p.Pos);
      parameters.push_back(std::move(param));
    }
    ordered_json item = {{"Name", Text(method.Name)}, {"ReturnType", Text(method.ReturnType)}, {"Parameters", parameters}};
    Add(item, "Raises", Texts(method.Details->Raises));
    Add(item, "Context", Texts(method.Details->Context));
    Add(item, "Oneway", method.Details->Oneway);
    Add(item, "Attributes", method.Details->Attributes);
    Position(item, method.Pos);
    return item;
  }

  ordered_json Interface(const TInterface& intf) const {
    ordered_json methods = ordered_json::array();
    for (int i = 0; i < intf.MethodCount(); ++i) methods.push_back(Method(intf.Method(i)));
    ordered_json properties = ordered_json::array();
    for (int i = 0; i < intf.PropertyCount(); ++i) {
      const TProperty& p = intf.Property(i);
      // A property has the same four keys in both forms, with no position.
      properties.push_back({{"Name", Text(p.Name)},
                            {"PropType", Text(p.PropType)},
                            {"Getter", Text(p.Getter)},
                            {"Setter", Text(p.Setter)}});
    }
    ordered_json item = {{"Name", Text(intf.Name)},
                         {"Parent", Text(intf.Parent)},
                         {"GUID", Text(intf.GUID)},
                         {"Methods", methods},
                         {"Properties", properties}};
    Add(item, "Parents", Texts(intf.Parents));
    Add(item, "Kind", intf.Kind);
    // Unlike Parents, which prints as [] when empty, this key is left out altogether, so a reader
    // of a Full dump must allow for its absence.
    if (!intf.Requires.empty()) Add(item, "Requires", Texts(intf.Requires));
    Add(item, "Attributes", intf.Attributes);
    Add(item, "RepositoryId", intf.RepositoryId);
    Add(item, "ModulePath", intf.ModulePath);
    Position(item, intf.Pos);
    return item;
  }

  ordered_json TypeDef(const TTypeDef& typeDef) const {
    ordered_json fields = ordered_json::array();
    for (int i = 0; i < typeDef.FieldCount(); ++i) {
      const TField& f = typeDef.Field(i);
      ordered_json field = {{"Name", Text(f.Name)}, {"FieldType", Text(f.FieldType)}};
      Add(field, "Bounds", f.Bounds);
      Add(field, "Labels", f.Labels);
      Add(field, "Attributes", f.Attributes);
      Position(field, f.Pos);
      fields.push_back(std::move(field));
    }
    ordered_json members = ordered_json::array();
    // Members go through the same Const as module constants, so in a Full dump they carry
    // Evaluated, ModulePath and a position as well.
    for (int i = 0; i < typeDef.MemberCount(); ++i) members.push_back(Const(typeDef.Member(i)));
    ordered_json item = {{"Name", Text(typeDef.Name)}, {"Kind", Text(typeDef.Kind)}, {"Tag", Text(typeDef.Tag)},
                         {"GUID", Text(typeDef.GUID)}, {"Fields", fields},           {"Members", members}};
    Add(item, "Type", typeDef.Type);
    Add(item, "Bounds", typeDef.Bounds);
    Add(item, "Attributes", typeDef.Attributes);
    Add(item, "ModulePath", typeDef.ModulePath);
    Position(item, typeDef.Pos);
    return item;
  }

  ordered_json Module(const TModule& module) const {
    ordered_json macros = ordered_json::array();
    for (int i = 0; i < module.Macros.Count(); ++i) macros.push_back(Text(module.Macros.Line(i)));
    ordered_json interfaces = ordered_json::array();
    for (int i = 0; i < module.InterfaceCount(); ++i) interfaces.push_back(Interface(module.Interface(i)));
    ordered_json typeDefs = ordered_json::array();
    for (int i = 0; i < module.TypeDefCount(); ++i) typeDefs.push_back(TypeDef(module.TypeDef(i)));
    ordered_json consts = ordered_json::array();
    for (int i = 0; i < module.ConstCount(); ++i) consts.push_back(Const(module.Const(i)));
    ordered_json item = {{"Name", Text(module.Name)},
                         {"Macros", macros},
                         {"Interfaces", interfaces},
                         {"TypeDefs", typeDefs},
                         {"Consts", consts}};
    // Tested here rather than through Add, so that Classic skips the loop as well as the key.
    if (full_) {
      ordered_json files = ordered_json::array();
      for (const TSourceFile& file : module.Files)
        files.push_back({{"Path", Text(file.Path)}, {"IncludedAs", Text(file.IncludedAs)}});
      item["Files"] = std::move(files);
    }
    return item;
  }

 private:
  bool full_;
};

}  // namespace

ordered_json ModelToJson(const TModule& module, TDumpKeys keys) { return TJsonWriter(keys).Module(module); }

std::string DumpModule(const TModule& module, TDumpKeys keys) { return ModelToJson(module, keys).dump(2) + "\n"; }

}  // namespace quorvan
