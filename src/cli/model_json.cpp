/*
 * Turns a module into a JSON document and that into printable text. ModelToJson walks the module's
 * lists by count and index and hands interfaces, type definitions and constants to a helper for
 * each kind. String values go through Text on the way, so the document holds valid UTF-8, without
 * which the library's dump would throw. The ordered JSON type prints keys in the order they are
 * written here, so changing that order changes the output.
 */
#include "cli/model_json.h"

#include <string>
#include <string_view>

namespace quorvan::cli {

namespace {

using nlohmann::ordered_json;

// Each byte becomes the code point of its value, in UTF-8.
ordered_json Text(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up is negative and would pass the test below
    // unencoded.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      utf8.push_back(c);
    } else {
      // Two bytes are enough for values up to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3 here and 0x80 |
      // 0x29 = 0xA9 next.
      utf8.push_back(static_cast<char>(0xC0 | (u >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return utf8;
}

// Shared by the module's constants and the members of type definitions: a key added here shows up
// in both lists.
ordered_json ConstJson(const TConst& item) {
  return {{"Name", Text(item.Name)}, {"DataType", Text(item.DataType)}, {"Value", Text(item.Value)}};
}

ordered_json MethodJson(const TMethod& method) {
  // Made an array from the start, so that a method without parameters prints [] and not null.
  ordered_json parameters = ordered_json::array();
  for (int i = 0; i < method.ParameterCount(); ++i) {
    const TParameter& p = method.Parameter(i);
    parameters.push_back(
        {{"Name", Text(p.Name)}, {"ParamType", Text(p.ParamType)}, {"Direction", Text(p.Direction)}});
  }
  return {{"Name", Text(method.Name)}, {"ReturnType", Text(method.ReturnType)}, {"Parameters", parameters}};
}

ordered_json InterfaceJson(const TInterface& intf) {
  ordered_json methods = ordered_json::array();
  for (int i = 0; i < intf.MethodCount(); ++i) methods.push_back(MethodJson(intf.Method(i)));
  ordered_json properties = ordered_json::array();
  for (int i = 0; i < intf.PropertyCount(); ++i) {
    const TProperty& p = intf.Property(i);
    properties.push_back({{"Name", Text(p.Name)},
                          {"PropType", Text(p.PropType)},
                          {"Getter", Text(p.Getter)},
                          {"Setter", Text(p.Setter)}});
  }
  return {{"Name", Text(intf.Name)},
          {"Parent", Text(intf.Parent)},
          {"GUID", Text(intf.GUID)},
          {"Methods", methods},
          {"Properties", properties}};
}

ordered_json TypeDefJson(const TTypeDef& typeDef) {
  ordered_json fields = ordered_json::array();
  for (int i = 0; i < typeDef.FieldCount(); ++i) {
    const TField& f = typeDef.Field(i);
    fields.push_back({{"Name", Text(f.Name)}, {"FieldType", Text(f.FieldType)}});
  }
  ordered_json members = ordered_json::array();
  for (int i = 0; i < typeDef.MemberCount(); ++i) members.push_back(ConstJson(typeDef.Member(i)));
  return {{"Name", Text(typeDef.Name)}, {"Kind", Text(typeDef.Kind)}, {"Tag", Text(typeDef.Tag)},
          {"GUID", Text(typeDef.GUID)}, {"Fields", fields},           {"Members", members}};
}

}  // namespace

ordered_json ModelToJson(const TModule& module) {
  ordered_json macros = ordered_json::array();
  // A macro goes out as its whole name=value line, one string, not as an object.
  for (int i = 0; i < module.Macros.Count(); ++i) macros.push_back(Text(module.Macros.Line(i)));
  ordered_json interfaces = ordered_json::array();
  for (int i = 0; i < module.InterfaceCount(); ++i) interfaces.push_back(InterfaceJson(module.Interface(i)));
  ordered_json typeDefs = ordered_json::array();
  for (int i = 0; i < module.TypeDefCount(); ++i) typeDefs.push_back(TypeDefJson(module.TypeDef(i)));
  ordered_json consts = ordered_json::array();
  for (int i = 0; i < module.ConstCount(); ++i) consts.push_back(ConstJson(module.Const(i)));
  return {{"Name", Text(module.Name)},
          {"Macros", macros},
          {"Interfaces", interfaces},
          {"TypeDefs", typeDefs},
          {"Consts", consts}};
}

std::string DumpModule(const TModule& module) { return ModelToJson(module).dump(2) + "\n"; }

}  // namespace quorvan::cli
