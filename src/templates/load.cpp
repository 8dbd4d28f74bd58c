// LoadTemplates: a template file and the security list beside it.

#include "templates/engine.h"

namespace quorvan {

std::shared_ptr<const TTemplateSet> LoadTemplates(const std::string& fileName) {
  std::vector<TMacroDefinition> definitions = ReadDefinitions(ReadTemplateFile(fileName));
  return MakeTemplateSet(fileName, std::move(definitions),
                         ReadTemplateLines(SecurityListPath(fileName)));
}

std::shared_ptr<const TTemplateSet> LoadTemplatesFromText(const std::string& fileName,
                                                          std::string_view templateText,
                                                          std::string_view securityText) {
  return MakeTemplateSet(fileName, ReadDefinitions(CutTemplateLines(templateText)),
                         CutTemplateLines(securityText));
}

}  // namespace quorvan
