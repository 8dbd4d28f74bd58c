// Template files: cutting them into lines, reading macro definitions, and
// (re)filling the macro tables and the security list.

#include "model/errors.h"
#include "model/text.h"
#include "platform/files.h"
#include "templates/macro.h"

namespace quorvan {

namespace {

constexpr std::string_view kHeader = "$macro ";

bool IsHeaderLine(std::string_view line) {
  return line.size() >= kHeader.size() && SameName(line.substr(0, kHeader.size()), kHeader);
}

// A directive word is there when the first (word length + 1) characters of
// the line, trimmed, are the word: "$loop Methods", " $loopMethods".
bool IsDirective(std::string_view line, std::string_view word) {
  return SameName(Trim(line.substr(0, word.size() + 1)), word);
}

// The value of "$find", "$replace", "$loop": from the fixed column after the
// word and one blank, trimmed.
std::string DirectiveValue(std::string_view line, std::string_view word) {
  size_t from = word.size() + 1;
  return from < line.size() ? std::string(Trim(line.substr(from))) : std::string();
}

std::string DirectoryOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of(platform::PathSeparators());
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> CutTemplateLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> ReadTemplateLines(const std::string& fileName) {
  try {
    return CutTemplateLines(platform::ReadWholeFile(fileName, "security list"));
  } catch (const EInOutError&) {
    throw EInOutError("Cannot open file " + fileName);  // the security list's message, whatever the reason
  }
}

std::unique_ptr<TMacro> TMacroEngine::ReadMacro(const std::vector<std::string>& lines,
                                                size_t& index) {
  std::string name(Trim(std::string_view(lines[index]).substr(kHeader.size())));
  std::string loop, body, findText, replaceText;
  std::string_view lineEnd = "\r";
  for (;;) {
    ++index;
    if (index >= lines.size())
      throw EMacroError("List index out of bounds (" + std::to_string(lines.size()) + ")");
    std::string_view line = lines[index];
    if (IsDirective(line, "$end")) break;
    if (IsDirective(line, "$lf")) {
      lineEnd = "\r";
    } else if (IsDirective(line, "$nolf")) {
      lineEnd = "";
    } else if (IsDirective(line, "$find")) {
      findText = DirectiveValue(line, "$find");
    } else if (IsDirective(line, "$replace")) {
      replaceText = DirectiveValue(line, "$replace");
    } else if (IsDirective(line, "$loop")) {
      loop = DirectiveValue(line, "$loop");
    } else if (IsHeaderLine(line)) {
      throw EMacroError("Macro def without $END clause ! Line#" + std::to_string(index));
    } else {
      body.append(line).append(lineEnd);
    }
  }
  return std::make_unique<TMacro>(std::move(name), std::move(loop), std::move(body),
                                  std::move(findText), std::move(replaceText));
}

void TMacroEngine::LoadUserMacros(const std::string& fileName) {
  std::vector<std::string> lines = CutTemplateLines(platform::ReadWholeFile(fileName, "template"));
  // A file that opens replaces the table, also when it holds no macro: the
  // macros of an earlier file never run for this one.
  userMacros_.clear();
  RebuildIndex();
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsHeaderLine(lines[i])) AddUserMacro(ReadMacro(lines, i));
}

void TMacroEngine::LoadTemplates(const std::string& fileName) {
  BuildSysMacros();
  LoadUserMacros(fileName);
  SetSecureList({});
  SetSecureList(ReadTemplateLines(DirectoryOf(fileName) + "security.txt"));
}

void TMacroEngine::SetSecureList(std::vector<std::string> lines) {
  secureList_ = std::move(lines);
  secureKeys_.clear();
  secureKeys_.insert(secureList_.begin(), secureList_.end());
}

bool TMacroEngine::InSecureList(std::string_view line) const {
  return secureKeys_.find(line) != secureKeys_.end();
}

size_t TMacroEngine::TAnsiHash::operator()(std::string_view text) const noexcept {
  size_t h = 14695981039346656037ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(AnsiUpper(c))) * 1099511628211ull;
  return h;
}

bool TMacroEngine::TAnsiEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return AnsiSameText(a, b);
}

}  // namespace quorvan
