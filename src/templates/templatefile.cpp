// Template files: cutting them into lines and reading macro definitions.

#include "templates/templatefile.h"

#include "model/errors.h"
#include "model/text.h"
#include "platform/files.h"

namespace quorvan {

namespace {

// Turns a file's bytes into lines, and the lines of one definition into a TMacroDefinition.
// ReadDefinition starts at a header and moves the caller's index to the end line, so a caller's
// loop goes on behind the definition. Directive lines set fields or the line end in force, and
// other lines become body text.
constexpr std::string_view kHeader = "$macro ";

// A directive word is there when the first (word length + 1) characters of
// the line, trimmed, are the word: "$loop Methods", " $loopMethods".
bool IsDirective(std::string_view line, std::string_view word) {
  // The extra character tells a longer word apart: "$loops" stays six characters and fails, while
  // "$loop" followed by a blank trims to the word. With two leading blanks the cut leaves "$loo",
  // which is no directive.
  return SameName(Trim(line.substr(0, word.size() + 1)), word);
}

// The value of "$find", "$replace", "$loop": from the fixed column after the
// word and one blank, trimmed.
std::string DirectiveValue(std::string_view line, std::string_view word) {
  size_t from = word.size() + 1;
  // A bare "$loop" has 5 characters and from is 6; substr would throw there, so the value is empty
  // instead.
  return from < line.size() ? std::string(Trim(line.substr(from))) : std::string();
}

}  // namespace

bool IsHeaderLine(std::string_view line) {
  return line.size() >= kHeader.size() && SameName(line.substr(0, kHeader.size()), kHeader);
}

std::string DirectoryOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of(platform::PathSeparators());
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string SecurityListPath(const std::string& templateFileName) {
  return DirectoryOf(templateFileName) + "security.txt";
}

std::vector<std::string> CutTemplateLines(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text.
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

std::vector<std::string> ReadTemplateFile(const std::string& fileName) {
  return CutTemplateLines(platform::ReadWholeFile(fileName, "template"));
}

std::vector<std::string> ReadTemplateLines(const std::string& fileName) {
  try {
    return CutTemplateLines(platform::ReadWholeFile(fileName, "security list"));
  } catch (const EInOutError&) {
    throw EInOutError("Cannot open file " + fileName);  // the security list's message, whatever the reason
  }
}

TMacroDefinition ReadDefinition(const std::vector<std::string>& lines, size_t& index) {
  TMacroDefinition macro;
  macro.HeaderLine = static_cast<int>(index);
  // Needs a line that IsHeaderLine accepted: substr throws on one shorter than the header word.
  macro.Name = Trim(std::string_view(lines[index]).substr(kHeader.size()));
  // Holds for the body lines that follow, until the next "$lf" or "$nolf" changes it.
  std::string_view lineEnd = "\r";
  for (;;) {
    ++index;
    if (index >= lines.size())
      throw At(EMacroError("List index out of bounds (" + std::to_string(lines.size()) + ")"),
               {{}, macro.HeaderLine + 1, 1});
    std::string_view line = lines[index];
    if (IsDirective(line, "$end")) break;
    if (IsDirective(line, "$lf")) {
      lineEnd = "\r";
    } else if (IsDirective(line, "$nolf")) {
      lineEnd = "";
    } else if (IsDirective(line, "$find")) {
      macro.FindText = DirectiveValue(line, "$find");
    } else if (IsDirective(line, "$replace")) {
      macro.ReplaceText = DirectiveValue(line, "$replace");
    } else if (IsDirective(line, "$loop")) {
      macro.Loop = DirectiveValue(line, "$loop");
      macro.LoopLine = static_cast<int>(index);
    } else if (IsHeaderLine(line)) {
      throw At(EMacroError("Macro def without $END clause ! Line#" + std::to_string(index)),
               {{}, static_cast<int>(index) + 1, 1});
    } else {
      // Noted before the append, so the offset is where this line starts: after a first line "ab"
      // and its "\r", the second starts at 3.
      macro.BodyLines.push_back({macro.Body.size(), static_cast<int>(index)});
      macro.Body.append(line).append(lineEnd);
    }
  }
  return macro;
}

}  // namespace quorvan
