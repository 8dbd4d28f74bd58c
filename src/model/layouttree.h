#pragma once

// The layout tree: the model as captioned nodes, one per item, as the
// workbench's tree view and `quorvanc tree` show it.
//
// Kind numbers (also the picture index of a node):
//   0 module     Name
//   1 interface  Name " : " Parent " ['{" GUID "}']"
//   2 method     Name " : " ReturnType
//   3 property   Name " : " PropType " get " Getter " set " Setter
//   4 parameter  Name " : " ParamType " : " Direction
//   5 typedef    Name " : " Kind " : " Tag " ['{" GUID "}']"
//   6 field      Name " : " FieldType
//   7 constant or enum member   Name " : " DataType " : " Value

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/intf.h"

namespace quorvan {

struct TLayoutNode {
  TLayoutNode() = default;
  TLayoutNode(int kind, std::string caption, std::vector<TLayoutNode> children = {}, TSourcePos pos = {})
      : Kind(kind), Caption(std::move(caption)), Children(std::move(children)), Pos(pos) {}

  int Kind = 0;
  std::string Caption;
  std::vector<TLayoutNode> Children;
  // Where the item was declared (Line 0: unknown: the module itself, a
  // property, anything the classic reader read).
  TSourcePos Pos;
  // The model item whose children are still to be made (FillLayoutChildren);
  // empty when they are made or there are none. Points into the module, which
  // must outlive the node.
  std::variant<std::monostate, const TInterface*, const TMethod*, const TTypeDef*> Pending;
};

// The module node and everything beneath it, depth first in list order
// (interfaces, typedefs, constants; methods, properties; fields, members);
// unsorted.
TLayoutNode FillLayoutTree(const TModule& module);

// The module node and its children only, each child's own children left
// pending: a view that shows a large module level by level makes the nodes
// of the levels opened, not a node per parameter of the whole module.
TLayoutNode FillLayoutTreeTop(const TModule& module);

// Makes the pending children of the node, in list order and unsorted, their
// own children left pending in turn. Nothing when none are pending.
void FillLayoutChildren(TLayoutNode& node);

// Whether the node has children, made or pending.
bool HasLayoutChildren(const TLayoutNode& node);

// Sibling order: <0, 0, >0 by kind, then by caption compared byte by byte
// with a-z folded to A-Z (only those letters), a shorter prefix first.
int TreeView1Compare(const TLayoutNode& a, const TLayoutNode& b);

// Puts every sibling group, on every level, in TreeView1Compare order; stable.
void SortLayoutTree(TLayoutNode& root);

}  // namespace quorvan
