#include "model/layouttree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/intf.h"

using namespace quorvan;

namespace {

// "kind caption" of each node, depth first, two blanks per level.
std::vector<std::string> Outline(const TLayoutNode& node, int depth = 0) {
  std::vector<std::string> lines{std::string(2 * depth, ' ') + std::to_string(node.Kind) + " " + node.Caption};
  for (const TLayoutNode& child : node.Children) {
    std::vector<std::string> below = Outline(child, depth + 1);
    lines.insert(lines.end(), below.begin(), below.end());
  }
  return lines;
}

// A module with every kind of node, declared out of the tree's order.
void FillSample(TModule& module) {
  TConst& max = module.AddConst();
  max.DataType = "long";
  max.Name = "MaxCount";
  max.Value = "100";
  TTypeDef& color = module.AddTypeDef("enum", "tagColor");
  color.Name = "TColor";
  color.AddMember("clRed", "0");
  TTypeDef& point = module.AddTypeDef("struct", "tagPoint");
  point.Name = "TPoint";
  point.AddField("y", "long");
  point.AddField("x", "long");
  TInterface& intf = module.FindOrAddInterface("IAccount");
  intf.Parent = "IBase";
  intf.GUID = "aaaa-bbbb";
  intf.FindOrAddMethod("get_Count", "long");
  intf.FindOrAddMethod("Transfer", "long").AddParameter("Note", "string", "out");
  intf.Method(1).AddParameter("Amount", "TAmount", "in");
  intf.FindOrAddMethod("set_Count", "long");  // a setter's own type is void, the property's its type
  module.FindOrAddInterface("IBare");
}

TEST(LayoutTree, FillsNodesInListOrderWithCaptions) {
  TModule module("Bank");
  FillSample(module);
  const std::vector<std::string> expected = {
      "0 Bank",
      "  1 IAccount : IBase ['{aaaa-bbbb}']",
      "    2 get_Count : long",
      "    2 Transfer : long",
      "      4 Note : string : out",
      "      4 Amount : TAmount : in",
      "    2 set_Count : void",
      "    3 Count : long get get_Count set set_Count",
      "  1 IBare : IUnknown ['{}']",
      "  5 TColor : enum : tagColor ['{}']",
      "    7 clRed :  : 0",
      "  5 TPoint : struct : tagPoint ['{}']",
      "    6 y : long",
      "    6 x : long",
      "  7 MaxCount : long : 100",
  };
  EXPECT_EQ(Outline(FillLayoutTree(module)), expected);
}

TEST(LayoutTree, SortsEverySiblingGroup) {
  TModule module("Bank");
  FillSample(module);
  module.FindOrAddInterface("b");
  module.FindOrAddInterface("A");
  module.FindOrAddInterface("a_b");
  module.FindOrAddInterface("Z_B");
  module.FindOrAddInterface("ZB");
  TLayoutNode root = FillLayoutTree(module);
  SortLayoutTree(root);
  const std::vector<std::string> expected = {
      "0 Bank",
      "  1 A : IUnknown ['{}']",
      "  1 a_b : IUnknown ['{}']",
      "  1 b : IUnknown ['{}']",
      "  1 IAccount : IBase ['{aaaa-bbbb}']",
      "    2 get_Count : long",
      "    2 set_Count : void",
      "    2 Transfer : long",
      "      4 Amount : TAmount : in",
      "      4 Note : string : out",
      "    3 Count : long get get_Count set set_Count",
      "  1 IBare : IUnknown ['{}']",
      "  1 ZB : IUnknown ['{}']",
      "  1 Z_B : IUnknown ['{}']",
      "  5 TColor : enum : tagColor ['{}']",
      "    7 clRed :  : 0",
      "  5 TPoint : struct : tagPoint ['{}']",
      "    6 x : long",
      "    6 y : long",
      "  7 MaxCount : long : 100",
  };
  EXPECT_EQ(Outline(root), expected);
}

// Opens every node of a tree made level by level, as the workbench's view
// does when each node is expanded: each level sorted as it is made.
void OpenEveryLevel(TLayoutNode& node) {
  if (node.Children.empty()) {
    FillLayoutChildren(node);
    SortLayoutTree(node);
  }
  for (TLayoutNode& child : node.Children) OpenEveryLevel(child);
}

// "kind caption" of the nodes whose children are neither made nor pending,
// though the model item has some, or which claim children they lack.
std::vector<std::string> WrongChildMarks(const TLayoutNode& lazy, const TLayoutNode& full) {
  std::vector<std::string> wrong;
  if (HasLayoutChildren(lazy) != !full.Children.empty())
    wrong.push_back(std::to_string(lazy.Kind) + " " + lazy.Caption);
  for (size_t i = 0; i < std::min(lazy.Children.size(), full.Children.size()); ++i) {
    std::vector<std::string> below = WrongChildMarks(lazy.Children[i], full.Children[i]);
    wrong.insert(wrong.end(), below.begin(), below.end());
  }
  return wrong;
}

TEST(LayoutTree, LevelByLevelMakesTheSameSortedTree) {
  TModule module("Bank");
  FillSample(module);
  module.FindOrAddInterface("b").FindOrAddMethod("Zero", "void");  // a method without parameters
  module.FindOrAddInterface("A");
  TLayoutNode full = FillLayoutTree(module);
  SortLayoutTree(full);

  TLayoutNode lazy = FillLayoutTreeTop(module);
  SortLayoutTree(lazy);
  ASSERT_EQ(lazy.Children.size(), full.Children.size());
  for (const TLayoutNode& child : lazy.Children) {
    SCOPED_TRACE(child.Caption);
    EXPECT_TRUE(child.Children.empty());  // made when opened
  }
  // Before any is opened, each node tells whether it has children.
  EXPECT_EQ(WrongChildMarks(lazy, full), std::vector<std::string>{});

  OpenEveryLevel(lazy);
  EXPECT_EQ(Outline(lazy), Outline(full));
  EXPECT_EQ(WrongChildMarks(lazy, full), std::vector<std::string>{});
  // Made once: opening again adds nothing.
  FillLayoutChildren(lazy.Children[2]);  // IAccount
  EXPECT_EQ(Outline(lazy), Outline(full));
}

TEST(LayoutTree, EmptyModuleIsOneNode) {
  TModule module("Empty");
  TLayoutNode root = FillLayoutTree(module);
  SortLayoutTree(root);
  EXPECT_EQ(Outline(root), std::vector<std::string>{"0 Empty"});
}

TEST(LayoutTree, CompareByKindThenFoldedCaption) {
  struct TCase {
    int kindA;
    std::string a;
    int kindB;
    std::string b;
    int sign;
  };
  const std::vector<TCase> cases = {
      {1, "Z", 2, "A", -1},            // kind first
      {7, "A", 5, "Z", 1},
      {1, "A", 1, "a_b", -1},
      {1, "a_b", 1, "b", -1},
      {1, "AB", 1, "A_B", -1},         // "_" sorts after every letter
      {1, "z", 1, "_", -1},
      {1, "abc", 1, "ABC", 0},         // only a-z fold
      {1, "ab", 1, "abc", -1},         // a prefix comes first
      {1, "\xc4", 1, "\xe4", -1},      // accented letters by code, not folded
      {1, "\xe4", 1, "z", 1},          // bytes compare unsigned
      {1, "a[", 1, "A{", -1},          // "[" 91 < "{" 123: no folding of other bytes
      {1, "", 1, "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const TLayoutNode a{c.kindA, c.a, {}};
    const TLayoutNode b{c.kindB, c.b, {}};
    const int ab = TreeView1Compare(a, b);
    const int ba = TreeView1Compare(b, a);
    EXPECT_EQ((ab > 0) - (ab < 0), c.sign);
    EXPECT_EQ((ba > 0) - (ba < 0), -c.sign) << "not antisymmetric";
  }
}

TEST(LayoutTree, EqualCaptionsKeepTheirOrder) {
  TLayoutNode root{0, "M", {{1, "ifoo : IUnknown ['{}']", {}}, {1, "IFOO : IUnknown ['{}']", {}},
                            {1, "IFoo : IUnknown ['{}']", {}}, {1, "A : IUnknown ['{}']", {}}}};
  SortLayoutTree(root);
  ASSERT_EQ(root.Children.size(), 4u);
  EXPECT_EQ(root.Children[0].Caption, "A : IUnknown ['{}']");
  EXPECT_EQ(root.Children[1].Caption, "ifoo : IUnknown ['{}']");
  EXPECT_EQ(root.Children[2].Caption, "IFOO : IUnknown ['{}']");
  EXPECT_EQ(root.Children[3].Caption, "IFoo : IUnknown ['{}']");
}

}  // namespace

// Each node carries its item's source position, and sorting keeps it with the node.
TEST(LayoutTree, NodesCarryTheirSourcePositions) {
  TModule module("Bank");
  TInterface& b = module.FindOrAddInterface("b");
  b.Pos = {4, 13, 0};
  TMethod& apply = b.FindOrAddMethod("Apply", "void");
  apply.Pos = {5, 10, 0};
  apply.AddParameter("x", "long", "in").Pos = {5, 25, 0};
  module.FindOrAddInterface("A").Pos = {9, 13, 2};
  TTypeDef& point = module.AddTypeDef("struct", "tagPoint");
  point.Name = "TPoint";
  point.Pos = {11, 45, 0};
  point.AddFieldAt("y", "long").Pos = {11, 30, 0};
  TConst& max = module.AddConst();
  max.Name = "Max";
  max.Pos = {12, 14, 0};
  TLayoutNode root = FillLayoutTree(module);
  SortLayoutTree(root);
  auto at = [](const TLayoutNode& node) {
    return std::to_string(node.Pos.Line) + ":" + std::to_string(node.Pos.Column) + "@" + std::to_string(node.Pos.File);
  };
  EXPECT_EQ(at(root), "0:0@0");  // the module has none
  ASSERT_EQ(root.Children.size(), 4u);
  EXPECT_EQ(root.Children[0].Caption.substr(0, 1), "A");
  EXPECT_EQ(at(root.Children[0]), "9:13@2");
  EXPECT_EQ(at(root.Children[1]), "4:13@0");
  EXPECT_EQ(at(root.Children[1].Children.at(0)), "5:10@0");
  EXPECT_EQ(at(root.Children[1].Children[0].Children.at(0)), "5:25@0");
  EXPECT_EQ(at(root.Children[2]), "11:45@0");
  EXPECT_EQ(at(root.Children[2].Children.at(0)), "11:30@0");
  EXPECT_EQ(at(root.Children[3]), "12:14@0");
}
