/*
 * Turns a module of the model into a tree of captioned nodes and orders siblings for display. One
 * set of builders serves two modes: deep makes every level at once, while the other leaves a
 * pointer to the model item in each child's Pending. FillLayoutChildren later spends that pointer
 * to make one more level. Captions are copied out of the model, so only a node with something
 * pending still depends on the module. Sorting reaches only nodes already made, so children filled
 * in later need sorting again.
 */
#include "model/layouttree.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <type_traits>

namespace quorvan {

namespace {

// These values are also the first sort key: renumbering them would reorder siblings, such as
// methods (2) before properties (3).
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

// An enum member has an empty DataType, so Red with value 1 reads "Red :  : 1".
TLayoutNode ConstNode(const TConst& item) {
  return {kConstNode, Caption({item.Name, " : ", item.DataType, " : ", item.Value}), {}, item.Pos};
}

// Each count must match what AddChildren makes for the same type: it sizes the reserve, and zero
// marks the node as a leaf.
int ChildCount(const TInterface& intf) { return intf.MethodCount() + intf.PropertyCount(); }
int ChildCount(const TMethod& method) { return method.ParameterCount(); }
int ChildCount(const TTypeDef& typeDef) { return typeDef.FieldCount() + typeDef.MemberCount(); }

void AddChildren(TLayoutNode& node, const TInterface& intf, bool deep);
void AddChildren(TLayoutNode& node, const TMethod& method, bool deep);
void AddChildren(TLayoutNode& node, const TTypeDef& typeDef, bool deep);

// The node of an item with children: made at once (deep), or left pending.
template <class Item>
TLayoutNode WithChildren(TLayoutNode node, const Item& item, bool deep) {
  // Pending stays empty here, so HasLayoutChildren answers false without making anything.
  if (ChildCount(item) == 0) return node;
  // Pending keeps the item's address, so item must be the model's own object, not a copy. A
  // method's address holds only until its interface gains another method.
  if (deep)
    AddChildren(node, item, true);
  else
    node.Pending = &item;
  return node;
}

TLayoutNode MethodNode(const TMethod& method, bool deep) {
  return WithChildren({kMethodNode, Caption({method.Name, " : ", method.ReturnType}), {}, method.Pos}, method, deep);
}

TLayoutNode InterfaceNode(const TInterface& intf, bool deep) {
  // The GUID's brackets stay when it is empty: "IFoo : IUnknown ['{}']".
  return WithChildren(
      {kInterfaceNode, Caption({intf.Name, " : ", intf.Parent, " ['{", intf.GUID, "}']"}), {}, intf.Pos}, intf, deep);
}

TLayoutNode TypeDefNode(const TTypeDef& typeDef, bool deep) {
  return WithChildren({kTypeDefNode,
                       Caption({typeDef.Name, " : ", typeDef.Kind, " : ", typeDef.Tag, " ['{", typeDef.GUID, "}']"}),
                       {},
                       typeDef.Pos},
                      typeDef, deep);
}

// Parameters are leaves, so deep makes no difference here.
void AddChildren(TLayoutNode& node, const TMethod& method, bool) {
  node.Children.reserve(static_cast<size_t>(ChildCount(method)));
  for (int i = 0; i < method.ParameterCount(); ++i) {
    const TParameter& p = method.Parameter(i);
    node.Children.push_back({kParameterNode, Caption({p.Name, " : ", p.ParamType, " : ", p.Direction}), {}, p.Pos});
  }
}

void AddChildren(TLayoutNode& node, const TInterface& intf, bool deep) {
  node.Children.reserve(static_cast<size_t>(ChildCount(intf)));
  for (int i = 0; i < intf.MethodCount(); ++i) node.Children.push_back(MethodNode(intf.Method(i), deep));
  for (int i = 0; i < intf.PropertyCount(); ++i) {
    const TProperty& p = intf.Property(i);
    // TProperty records no position, so the node's Line stays 0.
    node.Children.push_back(
        {kPropertyNode, Caption({p.Name, " : ", p.PropType, " get ", p.Getter, " set ", p.Setter}), {}, {}});
  }
}

void AddChildren(TLayoutNode& node, const TTypeDef& typeDef, bool) {
  node.Children.reserve(static_cast<size_t>(ChildCount(typeDef)));
  for (int i = 0; i < typeDef.FieldCount(); ++i) {
    const TField& f = typeDef.Field(i);
    node.Children.push_back({kFieldNode, Caption({f.Name, " : ", f.FieldType}), {}, f.Pos});
  }
  for (int i = 0; i < typeDef.MemberCount(); ++i) node.Children.push_back(ConstNode(typeDef.Member(i)));
}

// The root's own children are made in both modes; deep only decides about the level below them.
TLayoutNode ModuleNode(const TModule& module, bool deep) {
  TLayoutNode root{kModuleNode, std::string(module.Name), {}, {}};
  root.Children.reserve(static_cast<size_t>(module.InterfaceCount() + module.TypeDefCount() + module.ConstCount()));
  for (int i = 0; i < module.InterfaceCount(); ++i) root.Children.push_back(InterfaceNode(module.Interface(i), deep));
  for (int i = 0; i < module.TypeDefCount(); ++i) root.Children.push_back(TypeDefNode(module.TypeDef(i), deep));
  for (int i = 0; i < module.ConstCount(); ++i) root.Children.push_back(ConstNode(module.Const(i)));
  return root;
}

constexpr unsigned char FoldAsciiLetter(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool Before(const TLayoutNode& a, const TLayoutNode& b) { return TreeView1Compare(a, b) < 0; }

}  // namespace

TLayoutNode FillLayoutTree(const TModule& module) { return ModuleNode(module, true); }

TLayoutNode FillLayoutTreeTop(const TModule& module) { return ModuleNode(module, false); }

void FillLayoutChildren(TLayoutNode& node) {
  // Pending is emptied before the children are added, so a second call finds nothing and cannot
  // add them twice.
  std::visit(
      [&node](auto item) {
        if constexpr (!std::is_same_v<decltype(item), std::monostate>) AddChildren(node, *item, false);
      },
      std::exchange(node.Pending, std::monostate()));
}

bool HasLayoutChildren(const TLayoutNode& node) {
  return !node.Children.empty() || !std::holds_alternative<std::monostate>(node.Pending);
}

// Bytes compare as unsigned, so those above 127 follow ASCII. Folding to capitals puts "_" (95)
// after letters: "ab" comes before "a_". For "ab" and "ABC" the two common bytes match and the
// shorter wins, giving -1.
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
  // Siblings that compare equal keep their list order.
  std::stable_sort(root.Children.begin(), root.Children.end(), Before);
  for (TLayoutNode& child : root.Children) SortLayoutTree(child);
}

}  // namespace quorvan
