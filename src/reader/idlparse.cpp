#include "reader/idlparse.h"

#include <string_view>
#include <vector>

#include "model/errors.h"
#include "model/text.h"
#include "reader/wordstream.h"

namespace quorvan {

namespace {

// How the struct and enum readers differ; the rest of their reading is shared.
struct TBodyRules {
  bool SemicolonEndsAnywhere;  // enum: yes; struct: only after the body
  bool CommaIgnored;           // enum: between members; struct: an ordinary word
};

// The state of one parse, shared by its routines. Every loop runs while the
// stream is not at its end, so a parse always ends.
class TIdlParser {
 public:
  explicit TIdlParser(TWordStream& words) : words_(words) {}

  std::unique_ptr<TModule> ParseFile();

 private:
  std::string_view Next() { return words_.NextWord(); }
  void Skip(int count) {
    for (int i = 0; i < count; ++i) Next();
  }
  bool More() const { return !words_.AtEnd(); }

  TModule& ParseModuleBody(TModule& module);
  TInterface& ParseInterface(TInterface& intf);
  TMethod& ParseParameters(TMethod& method);
  TTypeDef& ParseTypeDef(TTypeDef& typeDef);
  TTypeDef& ParseStruct(TTypeDef& typeDef);
  TTypeDef& ParseEnum(TTypeDef& typeDef);
  TTypeDef& ParseAlias(TTypeDef& typeDef);
  template <class TReadMember>
  TTypeDef& ParseTypeBody(TTypeDef& typeDef, TBodyRules rules, TReadMember readMember);
  TConst& ParseConst(TConst& item);
  void ParsePragma(TModule& module);
  std::string_view StripModuleScope(std::string_view word);

  TWordStream& words_;
  std::string scopeName_;
  std::vector<TParameter> parameters_;  // of the operation being read, added in one go
};

// file -> { "module" name body | other word } until ";" outside a module
std::unique_ptr<TModule> TIdlParser::ParseFile() {
  std::unique_ptr<TModule> result;
  while (More()) {
    const std::string_view word = Next();
    if (word == "module") {
      const std::string_view name = Next();
      scopeName_.assign(name);
      result = std::make_unique<TModule>(name);  // drops a module read before
      ParseModuleBody(*result);
    }
    if (word == ";") break;
  }
  return result;
}

// body -> { "interface" name ... | "typedef" kind tag ... | "const" ... | "#pragma" ... | other } ";"
TModule& TIdlParser::ParseModuleBody(TModule& module) {
  while (More()) {
    std::string_view word = Next();
    if (word == "interface") {
      ParseInterface(module.FindOrAddInterface(Next()));
    } else if (word == "typedef") {
      const std::string_view kind = Next();
      const std::string_view tag = Next();
      ParseTypeDef(module.AddTypeDef(kind, tag));
      word = kind;  // a ";" as the kind word ends the body too
    } else if (word == "const") {
      ParseConst(module.AddConst());
    } else if (word == "#pragma") {
      ParsePragma(module);
    }
    if (word == ";") break;
  }
  return module;
}

// interface -> name { parent word } [ "{" { type name parameters } ] { "}" } ";"
TInterface& TIdlParser::ParseInterface(TInterface& intf) {
  bool inBody = false;
  while (More()) {
    const std::string_view word = Next();
    if (word == "{") {
      inBody = true;
    } else if (word == "}") {
      // closes the body; the ";" after it ends the interface
    } else if (word == ";") {
      break;
    } else if (!inBody) {
      intf.Parent = StripModuleScope(word);  // the last word before "{" wins
    } else {
      const std::string_view returnType = StripModuleScope(word);
      const std::string_view name = Next();
      ParseParameters(intf.FindOrAddMethod(name, returnType));
    }
  }
  intf.ReleaseSpareRoom();
  return intf;
}

// parameters -> { "(" | ")" | "," | direction type name } ";"
TMethod& TIdlParser::ParseParameters(TMethod& method) {
  parameters_.clear();
  while (More()) {
    const std::string_view direction = Next();
    if (direction == "(" || direction == ")" || direction == ",") continue;
    if (direction == ";") break;
    const std::string_view type = StripModuleScope(Next());
    const std::string_view name = Next();
    parameters_.emplace_back(name, type, direction);
  }
  // Collected first, so the method's list is allocated once at its final size.
  method.ReserveParameters(method.ParameterCount() + static_cast<int>(parameters_.size()));
  for (const TParameter& p : parameters_) method.AddParameter(p.Name, p.ParamType, p.Direction);
  return method;
}

// typedef -> "struct" struct | "enum" enum | other alias
TTypeDef& TIdlParser::ParseTypeDef(TTypeDef& typeDef) {
  if (typeDef.Kind == "struct") return ParseStruct(typeDef);
  if (typeDef.Kind == "enum") return ParseEnum(typeDef);
  return ParseAlias(typeDef);
}

// Shared by struct and enum: tag words before "{", members until "}", name words after it.
template <class TReadMember>
TTypeDef& TIdlParser::ParseTypeBody(TTypeDef& typeDef, TBodyRules rules, TReadMember readMember) {
  enum class TState { Before, In, After } state = TState::Before;
  while (More()) {
    const std::string_view word = Next();
    if (word == "{") {
      state = TState::In;
    } else if (word == "}") {
      state = TState::After;
    } else if (word == ";") {
      if (rules.SemicolonEndsAnywhere || state == TState::After) break;
    } else if (word == "," && rules.CommaIgnored) {
      // between members
    } else if (state == TState::Before) {
      typeDef.Tag = StripModuleScope(word);
    } else if (state == TState::In) {
      readMember(StripModuleScope(word));
    } else {
      typeDef.Name = StripModuleScope(word);
    }
  }
  return typeDef;
}

// struct -> { tag } "{" { type name [";"] } "}" { name } ";"
TTypeDef& TIdlParser::ParseStruct(TTypeDef& typeDef) {
  return ParseTypeBody(typeDef, {false, false}, [&](std::string_view type) { typeDef.AddField(Next(), type); });
}

// enum -> { tag } "{" { name skipped value [","] } "}" { name } ";"
TTypeDef& TIdlParser::ParseEnum(TTypeDef& typeDef) {
  return ParseTypeBody(typeDef, {true, true}, [&](std::string_view name) {
    Skip(1);  // normally "="
    typeDef.AddMember(name, Next());
  });
}

// alias -> { name } ";"   (the tag word is the first name)
TTypeDef& TIdlParser::ParseAlias(TTypeDef& typeDef) {
  typeDef.Name = typeDef.Tag;
  typeDef.Tag = {};
  while (More()) {
    const std::string_view word = Next();
    if (word == ";") break;
    typeDef.Name = StripModuleScope(word);
  }
  return typeDef;
}

// const -> type name ["="] value { ignored } ";"
TConst& TIdlParser::ParseConst(TConst& item) {
  while (More()) {
    const std::string_view word = Next();
    if (word == ";") break;
    if (word == "=") continue;
    if (item.DataType.empty())
      item.DataType = StripModuleScope(word);
    else if (item.Name.empty())
      item.Name = word;
    else if (item.Value.empty())
      item.Value = word;
  }
  return item;
}

// pragma -> "id" name skipped skipped guid skipped skipped | "macro" name rest-of-line | other
void TIdlParser::ParsePragma(TModule& module) {
  const std::string_view directive = Next();
  if (SameName(directive, "id")) {
    TInterface& intf = module.FindOrAddInterface(Next());
    Skip(2);  // DCE :
    intf.GUID = Next();
    Skip(2);  // : version
  } else if (SameName(directive, "macro")) {
    const std::string_view name = Next();
    module.Macros.SetValue(name, words_.RestOfLine());
  }
  // any other directive: the rest of its line is read as module words
}

// scoped -> module-name ":" ":" word | word
std::string_view TIdlParser::StripModuleScope(std::string_view word) {
  if (!SameName(word, scopeName_)) return word;
  Skip(2);  // the colons of the qualifier, not examined
  return Next();
}

std::unique_ptr<TModule> ParseWords(TWordStream& words) {
  std::unique_ptr<TModule> module = TIdlParser(words).ParseFile();
  if (module) {
    module->Macros.CloseGaps();
    // The module's texts are views into the file's bytes: it keeps them.
    const char* before = words.TextData();
    const std::string_view kept = module->Adopt(words.TakeText());
    if (kept.data() != before) throw EQuorvanError("The text of the file moved while it was kept");
  }
  return module;
}

}  // namespace

std::unique_ptr<TModule> ParseIdl(const std::string& fileName) {
  TWordStream words(fileName);
  return ParseWords(words);
}

std::unique_ptr<TModule> ParseIdlText(std::string bytes) {
  TWordStream words = TWordStream::OverText(std::move(bytes));
  return ParseWords(words);
}

}  // namespace quorvan
