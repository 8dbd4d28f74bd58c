// quorvanc generate / update: expand template macros over an IDL file's
// module, as the workbench's Generate and Update do, and write the results.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/depfile.h"
#include "cli/trace_output.h"
#include "platform/files.h"
#include "model/errors.h"
#include "templates/commands.h"
#include "templates/editortext.h"
#include "templates/regions.h"
#include "templates/templatefile.h"

namespace quorvan::cli {

namespace {

struct TGenerateOptions {
  std::vector<std::string> fileNames;  // one, except for the batch
  std::string templateName;
  std::string macroName;
  std::string outputName;
  std::string dirName = ".";
  std::string depfileName;
  bool raw = false;
  bool force = false;
  bool dryRun = false;
  TReadFlags read;
  std::string traceName;             // --trace FILE
  std::string traceFormat = "json";  // or "lines"
  size_t maxOutput = TRunOptions::kDefaultMaxOutput;
};

// The template given, or the default one beside the program.
std::string TemplateFile(const TGenerateOptions& options, std::string_view defaultTemplate) {
  return options.templateName.empty() ? platform::ExecutableDir() + std::string(defaultTemplate)
                                      : options.templateName;
}

// The text of the --depfile, made before anything is written so that a path
// it cannot hold stops the run early; empty without --depfile. It is written
// last, once every output is in place: a failed run leaves the old depfile,
// which still names the inputs of the files left in place.
std::string DepfileFor(const TGenerateOptions& options, const std::vector<std::string>& written,
                       std::vector<std::string> read, const std::string& templateFile) {
  if (options.depfileName.empty()) return std::string();
  read.push_back(templateFile);
  read.push_back(SecurityListPath(templateFile));
  return DepfileText(written, read);
}

// Writes the trace of the units, when --trace asked for one.
void WriteTrace(const TGenerateOptions& options, const std::vector<TTracedUnit>& units) {
  if (options.traceName.empty()) return;
  platform::WriteWholeFile(options.traceName,
                           options.traceFormat == "lines" ? TraceLines(units) : TraceJson(units), true,
                           "trace file");
}

// Expands one macro and writes it to --output or standard output.
void ExpandOne(const TGenerateOptions& options, std::string_view defaultTemplate,
               std::string_view macroName) {
  std::vector<std::string> filesRead;
  std::unique_ptr<TModule> module = ReadModuleOrFail(options.fileNames.front(), options.read, &filesRead);
  const std::string templateFile = TemplateFile(options, defaultTemplate);
  const auto set = LoadTemplates(templateFile);
  std::vector<TTracedUnit> traced(1);
  TRunOptions run;
  run.MaxOutput = options.maxOutput;
  if (!options.traceName.empty()) run.Trace = &traced[0].Trace;
  std::string text = RunMacro(*set, *module, macroName, run);
  if (run.Trace) {
    traced[0].Macro = macroName;
    traced[0].Output = options.outputName.empty() ? "-" : options.outputName;
    traced[0].Text = text;
  }
  if (!options.raw) text = EditorForm(text);
  if (options.outputName.empty()) {
    WriteOut(text);
  } else {
    const std::string deps = DepfileFor(options, {options.outputName}, std::move(filesRead), templateFile);
    platform::WriteWholeFile(options.outputName, text, true, "output file");
    if (!deps.empty()) platform::WriteWholeFile(options.depfileName, deps, true, "dependency file");
  }
  WriteTrace(options, traced);
}

// The batch Generate: main_S and main_C of every IDL file, each into the file
// Save would propose. Every file is generated and every name checked before
// the first one is written.
void GenerateAll(const TGenerateOptions& options) {
  const std::string templateFile = TemplateFile(options, kGenerateTemplate);
  const bool tracing = !options.traceName.empty();
  std::vector<TTracedUnit> traced;
  struct TOutput {
    std::string path;
    std::string text;
    std::string source;  // "main_S of FILE", for messages
    const char* role;
  };
  std::vector<TOutput> outputs;
  std::vector<std::string> filesRead;
  for (const std::string& fileName : options.fileNames) {
    std::unique_ptr<TModule> module = ReadModuleOrFail(fileName, options.read, &filesRead);
    // The template is read anew for each module, as each Generate does.
    const auto set = LoadTemplates(templateFile);
    TRunOptions server, client;
    server.MaxOutput = client.MaxOutput = options.maxOutput;
    TTrace serverTrace, clientTrace;
    if (tracing) {
      server.Trace = &serverTrace;
      client.Trace = &clientTrace;
    }
    GenerateUnits(*set, *module, server, client, [&](std::string_view macroName, std::string text) {
      if (tracing) traced.emplace_back().Trace = std::move(macroName == kServerMacro ? serverTrace : clientTrace);
      std::string name = ProposedName(FirstLine(text));
      // Without a dialog to catch them, names that leave the directory, or hold a
      // line end or another control character that would garble the list of
      // written files, are refused.
      if (std::any_of(name.begin(), name.end(), [](char c) {
            return platform::PathSeparators().find(c) != std::string_view::npos ||
                   static_cast<unsigned char>(c) < 32 || c == 127;
          }))
        throw EQuorvanError("The file name '" + name + "' proposed for " + std::string(macroName) +
                            (options.fileNames.size() > 1 ? " of " + fileName : "") +
                            " is not a plain file name");
      std::string path = (std::filesystem::path(options.dirName) / name).string();
      std::string source = std::string(macroName) + " of " + fileName;
      for (const TOutput& other : outputs)
        if (other.path == path)
          throw EQuorvanError(options.fileNames.size() > 1
                                  ? other.source + " and " + source + " both propose the file " + path
                                  : "main_S and main_C both propose the file " + path);
      if (tracing) {
        traced.back().Macro = macroName;
        traced.back().Output = path;
        traced.back().Text = text;
      }
      outputs.push_back({std::move(path), EditorForm(text), std::move(source),
                         macroName == kServerMacro ? "server unit" : "client unit"});
    });
  }
  // An existing file with regions (the server unit) is regenerated with its
  // regions carried over; any other existing file is replaced only with --force.
  std::vector<std::string> orphans;
  for (TOutput& output : outputs) {
    if (!std::filesystem::exists(output.path)) continue;
    std::string existing = platform::ReadWholeFile(output.path, "generated unit");
    if (!HasRegions(existing)) {
      if (!options.force) throw EInOutError(output.path + " exists; use --force to replace it");
      continue;
    }
    TRegionMerge merge;
    try {
      merge = MergeRegions(output.text, existing);
    } catch (const EQuorvanError& error) {
      throw EQuorvanError(output.path + ", " + error.what());
    }
    output.text = std::move(merge.Text);
    for (const std::string& key : merge.Orphans)
      orphans.push_back(output.path + ": the region " + key +
                        " has no place in the new text; it is kept after the unit's end");
  }
  std::vector<std::string> written;
  for (const TOutput& output : outputs) written.push_back(output.path);
  const std::string deps = DepfileFor(options, written, std::move(filesRead), templateFile);
  std::string list;
  for (const std::string& path : written) list += path + "\n";
  if (options.dryRun) {
    WriteOut(list);
    return;
  }
  // All units or none: the list of files goes out before they replace the
  // old ones, so a failure there also leaves the old units. Existing files
  // were checked above (replaced with --force, or carrying regions).
  platform::TFileBatch batch(true);
  for (const TOutput& output : outputs) batch.Add(output.path, output.text, output.role);
  WriteOut(list);
  batch.Commit();
  for (const std::string& orphan : orphans) std::cerr << "quorvanc: " << orphan << "\n";
  if (!deps.empty()) platform::WriteWholeFile(options.depfileName, deps, true, "dependency file");
  if (tracing) WriteTrace(options, traced);
}

// --trace, --trace-format and --max-output, for generate and update.
void AddRunOptions(CLI::App* command, TGenerateOptions& options) {
  command->add_option("--trace", options.traceName,
                      "also write where each output line came from (template line and calls)");
  command->add_option("--trace-format", options.traceFormat,
                      "json (a source map, see docs/templates.md) or lines (for people)")
      ->check(CLI::IsMember({"json", "lines"}));
  command->add_option("--max-output", options.maxOutput,
                      "stop with an error when a generated text grows beyond this many bytes "
                      "(default 1 GiB)");
}

}  // namespace

void AddGenerateCommands(CLI::App& app) {
  auto generate = std::make_shared<TGenerateOptions>();
  CLI::App* gen = app.add_subcommand(
      "generate", "Expand main_S and main_C of the template over each FILE's module into the proposed "
                  "files, or one --macro to standard output");
  gen->add_option("FILE", generate->fileNames, "IDL files (one with --macro)")->required();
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
  CLI::Option* dryRun = gen->add_flag("--dry-run", generate->dryRun,
                                      "print the files that would be written, and write none")
                            ->excludes(macro);
  gen->add_option("--depfile", generate->depfileName,
                  "write a Make-style dependency file: the files written, and every file read")
      ->excludes(dryRun);
  AddReadFlags(*gen, generate->read);
  AddRunOptions(gen, *generate);
  // An empty --macro "" still asks for one expansion (the empty call gives
  // nothing), not for the batch that writes files.
  gen->callback([generate, macro] {
    if (macro->count() == 0) {
      GenerateAll(*generate);
      return;
    }
    if (generate->fileNames.size() > 1)
      throw CLI::ValidationError("--macro", "expands one FILE, not " + std::to_string(generate->fileNames.size()));
    if (!generate->depfileName.empty() && generate->outputName.empty())
      throw CLI::ValidationError("--depfile", "needs --output with --macro");
    ExpandOne(*generate, kGenerateTemplate, generate->macroName);
  });

  auto update = std::make_shared<TGenerateOptions>();
  CLI::App* upd = app.add_subcommand(
      "update", "Expand the macro main of the update template over FILE's module");
  upd->add_option("FILE", update->fileNames, "IDL file")->required()->expected(1);
  upd->add_option("--template", update->templateName,
                  "update template (default: idl.ini beside quorvanc); security.txt is read beside it");
  upd->add_flag("--raw", update->raw, "write the expansion unchanged (CR line ends)");
  upd->add_option("--output", update->outputName, "write to this file, not to stdout");
  AddReadFlags(*upd, update->read);
  AddRunOptions(upd, *update);
  upd->callback([update] { ExpandOne(*update, kUpdateTemplate, kUpdateMacro); });
}

}  // namespace quorvan::cli
