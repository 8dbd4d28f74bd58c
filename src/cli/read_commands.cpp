// quorvanc tree FILE, quorvanc dump FILE: the model of an IDL file as the
// sorted layout tree or as JSON.

#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "model/errors.h"
#include "model/modeljson.h"
#include "model/layouttree.h"

namespace quorvan::cli {

namespace {

// One node a line: two blanks per level, kind number, blank, caption.
void AppendTree(const TLayoutNode& node, int depth, std::string& out) {
  out.append(2 * static_cast<size_t>(depth), ' ');
  out.append(std::to_string(node.Kind)).append(1, ' ').append(node.Caption).append(1, '\n');
  for (const TLayoutNode& child : node.Children) AppendTree(child, depth + 1, out);
}

// The output comes first; a failure (errors, or warnings with
// --warnings-as-errors) still sets the exit status.
void PrintTree(const std::string& fileName, const TReadFlags& flags) {
  TReadModule read = ReadModule(fileName, flags);
  TLayoutNode root = FillLayoutTree(*read.Module);
  SortLayoutTree(root);
  std::string out;
  AppendTree(root, 0, out);
  WriteOut(out);
  if (!read.Failure.empty()) throw EQuorvanError(read.Failure);
}

void PrintDump(const std::string& fileName, const TReadFlags& flags, bool classicKeys) {
  TReadModule read = ReadModule(fileName, flags);
  WriteOut(DumpModule(*read.Module, classicKeys ? TDumpKeys::Classic : TDumpKeys::Full));
  if (!read.Failure.empty()) throw EQuorvanError(read.Failure);
}

}  // namespace

void AddReadCommands(CLI::App& app) {
  auto fileName = std::make_shared<std::string>();
  auto flags = std::make_shared<TReadFlags>();
  CLI::App* tree = app.add_subcommand("tree", "Print the sorted layout tree of FILE's module");
  tree->add_option("FILE", *fileName, "IDL file")->required();
  AddReadFlags(*tree, *flags);
  tree->callback([fileName, flags] { PrintTree(*fileName, *flags); });

  CLI::App* dump = app.add_subcommand("dump", "Print FILE's module as JSON");
  dump->add_option("FILE", *fileName, "IDL file")->required();
  AddReadFlags(*dump, *flags);
  auto classicKeys = std::make_shared<bool>(false);
  dump->add_flag("--classic-keys", *classicKeys,
                 "only the keys of the original model (no positions, parents, attributes, ...)");
  dump->callback([fileName, flags, classicKeys] { PrintDump(*fileName, *flags, *classicKeys); });
}

}  // namespace quorvan::cli
