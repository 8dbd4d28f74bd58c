// LoadTemplates: a template file and the security list beside it.

#include "model/errors.h"
#include "templates/engine.h"

namespace quorvan {

namespace {

// A broken definition's error names its line; the file is named here.
template <class Load>
std::shared_ptr<const TTemplateSet> NamingTheFile(const std::string& fileName, Load load) {
  try {
    return load();
  } catch (EQuorvanError& error) {
    if (error.Place.Line > 0 && error.Place.File.empty()) error.Place.File = fileName;
    throw;
  }
}

}  // namespace

std::shared_ptr<const TTemplateSet> LoadTemplates(const std::string& fileName) {
  return NamingTheFile(fileName, [&] {
    std::vector<TMacroDefinition> definitions = ReadDefinitions(ReadTemplateFile(fileName));
    return MakeTemplateSet(fileName, std::move(definitions),
                           ReadTemplateLines(SecurityListPath(fileName)));
  });
}

std::shared_ptr<const TTemplateSet> LoadTemplatesFromText(const std::string& fileName,
                                                          std::string_view templateText,
                                                          std::string_view securityText) {
  return NamingTheFile(fileName, [&] {
    return MakeTemplateSet(fileName, ReadDefinitions(CutTemplateLines(templateText)),
                           CutTemplateLines(securityText));
  });
}

}  // namespace quorvan
