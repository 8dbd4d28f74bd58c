#pragma once

// Shared by the fuzz targets: reading every text of a model, so that the
// sanitizers see each view the reader stored, and failing loudly when a
// target's own check does not hold.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/intf.h"
#include "model/layouttree.h"

namespace quorvan::fuzz {

// Stops the run as a finding: libFuzzer (or the standalone driver) keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Reads every byte of a text; the sum only keeps the reads from being dropped.
inline size_t Touch(std::string_view text) {
  size_t sum = text.size();
  for (char c : text) sum += static_cast<unsigned char>(c);
  return sum;
}

// Reads every text of the module, lays it out as the tree shows it and sorts it.
inline size_t TouchModule(const TModule& m) {
  size_t sum = Touch(m.Name);
  for (int i = 0; i < m.InterfaceCount(); ++i) {
    const TInterface& intf = m.Interface(i);
    sum += Touch(intf.Name) + Touch(intf.Parent) + Touch(intf.GUID);
    for (int k = 0; k < intf.MethodCount(); ++k) {
      const TMethod& method = intf.Method(k);
      sum += Touch(method.Name) + Touch(method.ReturnType);
      for (int p = 0; p < method.ParameterCount(); ++p) {
        const TParameter& parameter = method.Parameter(p);
        sum += Touch(parameter.Name) + Touch(parameter.ParamType) + Touch(parameter.Direction);
      }
    }
    for (int k = 0; k < intf.PropertyCount(); ++k) {
      const TProperty& property = intf.Property(k);
      sum += Touch(property.Name) + Touch(property.PropType) + Touch(property.Getter) + Touch(property.Setter);
    }
  }
  for (int i = 0; i < m.TypeDefCount(); ++i) {
    const TTypeDef& t = m.TypeDef(i);
    sum += Touch(t.Name) + Touch(t.Kind) + Touch(t.Tag) + Touch(t.GUID);
    for (int k = 0; k < t.FieldCount(); ++k) sum += Touch(t.Field(k).Name) + Touch(t.Field(k).FieldType);
    for (int k = 0; k < t.MemberCount(); ++k) sum += Touch(t.Member(k).Name) + Touch(t.Member(k).Value);
  }
  for (int i = 0; i < m.ConstCount(); ++i)
    sum += Touch(m.Const(i).Name) + Touch(m.Const(i).DataType) + Touch(m.Const(i).Value);
  for (int i = 0; i < m.Macros.Count(); ++i) {
    const std::string& line = m.Macros.Line(i);
    Check(line.find('=') != std::string::npos, "a macro line without '='");
    sum += Touch(line) + Touch(m.Macros.Value(std::string_view(line).substr(0, line.find('='))));
  }
  TLayoutNode tree = FillLayoutTree(m);
  SortLayoutTree(tree);
  return sum + tree.Children.size();
}

}  // namespace quorvan::fuzz
