#include "model/layouttree.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace quorvan {

namespace {

enum TNodeKind {
  kModuleNode = 0,
  kInterfaceNode = 1,
  kMethodNode = 2,
  kPropertyNode = 3,
  kParameterNode = 4,
  kTypeDefNode = 5,
  kFieldNode = 6,
  kConstNode = 7,
};

// Plain concatenation of the parts, sized once.
std::string Caption(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string caption;
  caption.reserve(size);
  for (std::string_view part : parts) caption.append(part);
  return caption;
}

TLayoutNode ConstNode(const TConst& item) {
  return {kConstNode, Caption({item.Name, " : ", item.DataType, " : ", item.Value}), {}, item.Pos};
}

TLayoutNode MethodNode(const TMethod& method) {
  TLayoutNode node{kMethodNode, Caption({method.Name, " : ", method.ReturnType}), {}, method.Pos};
  node.Children.reserve(method.ParameterCount());
  for (int i = 0; i < method.ParameterCount(); ++i) {
    const TParameter& p = method.Parameter(i);
    node.Children.push_back({kParameterNode, Caption({p.Name, " : ", p.ParamType, " : ", p.Direction}), {}, p.Pos});
  }
  return node;
}

TLayoutNode InterfaceNode(const TInterface& intf) {
  TLayoutNode node{kInterfaceNode, Caption({intf.Name, " : ", intf.Parent, " ['{", intf.GUID, "}']"}), {},
                   intf.Pos};
  node.Children.reserve(intf.MethodCount() + intf.PropertyCount());
  for (int i = 0; i < intf.MethodCount(); ++i) node.Children.push_back(MethodNode(intf.Method(i)));
  for (int i = 0; i < intf.PropertyCount(); ++i) {
    const TProperty& p = intf.Property(i);
    node.Children.push_back(
        {kPropertyNode, Caption({p.Name, " : ", p.PropType, " get ", p.Getter, " set ", p.Setter}), {}, {}});
  }
  return node;
}

TLayoutNode TypeDefNode(const TTypeDef& typeDef) {
  TLayoutNode node{
      kTypeDefNode,
      Caption({typeDef.Name, " : ", typeDef.Kind, " : ", typeDef.Tag, " ['{", typeDef.GUID, "}']"}),
      {},
      typeDef.Pos};
  node.Children.reserve(typeDef.FieldCount() + typeDef.MemberCount());
  for (int i = 0; i < typeDef.FieldCount(); ++i) {
    const TField& f = typeDef.Field(i);
    node.Children.push_back({kFieldNode, Caption({f.Name, " : ", f.FieldType}), {}, f.Pos});
  }
  for (int i = 0; i < typeDef.MemberCount(); ++i) node.Children.push_back(ConstNode(typeDef.Member(i)));
  return node;
}

constexpr unsigned char FoldAsciiLetter(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool Before(const TLayoutNode& a, const TLayoutNode& b) { return TreeView1Compare(a, b) < 0; }

}  // namespace

TLayoutNode FillLayoutTree(const TModule& module) {
  TLayoutNode root{kModuleNode, std::string(module.Name), {}, {}};
  root.Children.reserve(module.InterfaceCount() + module.TypeDefCount() + module.ConstCount());
  for (int i = 0; i < module.InterfaceCount(); ++i) root.Children.push_back(InterfaceNode(module.Interface(i)));
  for (int i = 0; i < module.TypeDefCount(); ++i) root.Children.push_back(TypeDefNode(module.TypeDef(i)));
  for (int i = 0; i < module.ConstCount(); ++i) root.Children.push_back(ConstNode(module.Const(i)));
  return root;
}

int TreeView1Compare(const TLayoutNode& a, const TLayoutNode& b) {
  if (a.Kind != b.Kind) return a.Kind < b.Kind ? -1 : 1;
  const size_t common = std::min(a.Caption.size(), b.Caption.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = FoldAsciiLetter(static_cast<unsigned char>(a.Caption[i]));
    const unsigned char y = FoldAsciiLetter(static_cast<unsigned char>(b.Caption[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.Caption.size() == b.Caption.size()) return 0;
  return a.Caption.size() < b.Caption.size() ? -1 : 1;
}

void SortLayoutTree(TLayoutNode& root) {
  std::stable_sort(root.Children.begin(), root.Children.end(), Before);
  for (TLayoutNode& child : root.Children) SortLayoutTree(child);
}

}  // namespace quorvan
