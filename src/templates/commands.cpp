#include "templates/commands.h"

#include "templates/editortext.h"

namespace quorvan {

TGeneratedUnits Generate(const TModule& module, const std::string& templateFile,
                         TTrace* serverTrace, TTrace* clientTrace) {
  const std::shared_ptr<const TTemplateSet> set = LoadTemplates(templateFile);
  TGeneratedUnits units;
  TRunOptions options;
  options.Trace = serverTrace;
  units.Server = RunMacro(*set, module, kServerMacro, options);
  options.Trace = clientTrace;
  units.Client = RunMacro(*set, module, kClientMacro, options);
  return units;
}

std::string Update(const TModule& module, const std::string& templateFile) {
  return RunMacro(*LoadTemplates(templateFile), module, kUpdateMacro);
}

std::string EditorForm(std::string_view generated) {
  std::string saved;
  saved.reserve(generated.size() + generated.size() / 16);
  size_t start = 0;
  for (size_t cr = generated.find('\r'); cr != std::string_view::npos;
       cr = generated.find('\r', start)) {
    saved.append(generated, start, cr - start).append("\r\n");
    start = cr + 1;
  }
  saved.append(generated, start).append("\r\n");  // the last line, also when empty
  return saved;
}

std::string_view FirstLine(std::string_view generated) {
  return generated.substr(0, generated.find('\r'));
}

}  // namespace quorvan
