// quorvanc tree FILE, quorvanc dump FILE: the model of an IDL file as the
// sorted layout tree or as JSON.

#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/model_json.h"
#include "model/layouttree.h"

namespace quorvan::cli {

namespace {

// One node a line: two blanks per level, kind number, blank, caption.
void AppendTree(const TLayoutNode& node, int depth, std::string& out) {
  out.append(2 * static_cast<size_t>(depth), ' ');
  out.append(std::to_string(node.Kind)).append(1, ' ').append(node.Caption).append(1, '\n');
  for (const TLayoutNode& child : node.Children) AppendTree(child, depth + 1, out);
}

void PrintTree(const std::string& fileName) {
  TLayoutNode root = FillLayoutTree(*ReadModule(fileName));
  SortLayoutTree(root);
  std::string out;
  AppendTree(root, 0, out);
  WriteOut(out);
}

void PrintDump(const std::string& fileName) { WriteOut(DumpModule(*ReadModule(fileName))); }

}  // namespace

void AddReadCommands(CLI::App& app) {
  auto fileName = std::make_shared<std::string>();
  CLI::App* tree = app.add_subcommand("tree", "Print the sorted layout tree of FILE's module");
  tree->add_option("FILE", *fileName, "IDL file")->required();
  tree->callback([fileName] { PrintTree(*fileName); });

  CLI::App* dump = app.add_subcommand("dump", "Print FILE's module as JSON");
  dump->add_option("FILE", *fileName, "IDL file")->required();
  dump->callback([fileName] { PrintDump(*fileName); });
}

}  // namespace quorvan::cli
