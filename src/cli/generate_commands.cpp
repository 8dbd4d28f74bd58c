// quorvanc generate / update: expand template macros over an IDL file's
// module, as the workbench's Generate and Update do, and write the results.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "platform/files.h"
#include "model/errors.h"
#include "templates/commands.h"
#include "templates/editortext.h"

namespace quorvan::cli {

namespace {

struct TGenerateOptions {
  std::string fileName;
  std::string templateName;
  std::string macroName;
  std::string outputName;
  std::string dirName = ".";
  bool raw = false;
  bool force = false;
  TReadFlags read;
};

// Expands one macro and writes it to --output or standard output.
void ExpandOne(const TGenerateOptions& options, std::string_view defaultTemplate,
               std::string_view macroName) {
  std::unique_ptr<TModule> module = ReadModuleOrFail(options.fileName, options.read);
  const auto set = LoadTemplates(options.templateName.empty()
                                     ? platform::ExecutableDir() + std::string(defaultTemplate)
                                     : options.templateName);
  std::string text = RunMacro(*set, *module, macroName);
  if (!options.raw) text = EditorForm(text);
  if (options.outputName.empty()) {
    WriteOut(text);
  } else {
    platform::WriteWholeFile(options.outputName, text, true, "output file");
  }
}

// The batch Generate: main_S and main_C, each into the file Save would propose.
void GenerateBoth(const TGenerateOptions& options) {
  std::unique_ptr<TModule> module = ReadModuleOrFail(options.fileName, options.read);
  const TGeneratedUnits units =
      Generate(*module, options.templateName.empty()
                            ? platform::ExecutableDir() + std::string(kGenerateTemplate)
                            : options.templateName);
  struct TOutput {
    std::string path;
    std::string text;
    const char* role;
  };
  std::vector<TOutput> outputs;
  for (auto [macroName, text] : {std::pair{kServerMacro, &units.Server},
                                 std::pair{kClientMacro, &units.Client}}) {
    std::string name = ProposedName(FirstLine(*text));
    // Without a dialog to catch them, names that leave the directory, or hold a
    // line end or another control character that would garble the list of
    // written files, are refused.
    if (std::any_of(name.begin(), name.end(),
                    [](char c) {
                      return platform::PathSeparators().find(c) != std::string_view::npos ||
                             static_cast<unsigned char>(c) < 32 || c == 127;
                    }))
      throw EQuorvanError("The file name '" + name + "' proposed for " + std::string(macroName) +
                          " is not a plain file name");
    std::string path = (std::filesystem::path(options.dirName) / name).string();
    for (const TOutput& other : outputs)
      if (other.path == path)
        throw EQuorvanError("main_S and main_C both propose the file " + path);
    outputs.push_back(
        {std::move(path), EditorForm(*text), std::string_view(macroName) == kServerMacro ? "server unit" : "client unit"});
  }
  if (!options.force)
    for (const TOutput& output : outputs)
      if (std::filesystem::exists(output.path))
        throw EInOutError(output.path + " exists; use --force to replace it");
  // Both units or neither: the list of files goes out before they replace
  // the old ones, so a failure there also leaves the old pair.
  platform::TFileBatch batch(options.force);
  std::string written;
  for (const TOutput& output : outputs) {
    batch.Add(output.path, output.text, output.role);
    written += output.path + "\n";
  }
  WriteOut(written);
  batch.Commit();
}

}  // namespace

void AddGenerateCommands(CLI::App& app) {
  auto generate = std::make_shared<TGenerateOptions>();
  CLI::App* gen = app.add_subcommand(
      "generate", "Expand main_S and main_C of the template over FILE's module into the proposed "
                  "files, or one --macro to standard output");
  gen->add_option("FILE", generate->fileName, "IDL file")->required();
  gen->add_option("--template", generate->templateName,
                  "template file (default: quorvan.txt beside quorvanc); security.txt is read beside it");
  CLI::Option* macro =
      gen->add_option("--macro", generate->macroName, "expand only this macro and write it out");
  gen->add_flag("--raw", generate->raw, "with --macro: write the expansion unchanged (CR line ends)")
      ->needs(macro);
  gen->add_option("--output", generate->outputName, "with --macro: write to this file, not to stdout")
      ->needs(macro);
  gen->add_option("--dir", generate->dirName, "directory for the generated files (default: .)")
      ->excludes(macro);
  gen->add_flag("--force", generate->force, "replace existing generated files")->excludes(macro);
  AddReadFlags(*gen, generate->read);
  // An empty --macro "" still asks for one expansion (the empty call gives
  // nothing), not for the batch that writes files.
  gen->callback([generate, macro] {
    if (macro->count() == 0) {
      GenerateBoth(*generate);
    } else {
      ExpandOne(*generate, kGenerateTemplate, generate->macroName);
    }
  });

  auto update = std::make_shared<TGenerateOptions>();
  CLI::App* upd = app.add_subcommand(
      "update", "Expand the macro main of the update template over FILE's module");
  upd->add_option("FILE", update->fileName, "IDL file")->required();
  upd->add_option("--template", update->templateName,
                  "update template (default: idl.ini beside quorvanc); security.txt is read beside it");
  upd->add_flag("--raw", update->raw, "write the expansion unchanged (CR line ends)");
  upd->add_option("--output", update->outputName, "write to this file, not to stdout");
  AddReadFlags(*upd, update->read);
  upd->callback([update] { ExpandOne(*update, kUpdateTemplate, kUpdateMacro); });
}

}  // namespace quorvan::cli
