/*
 * Cuts text at separators, giving a list of lines or, from a unit's first line, a file name.
 */
#include "templates/editortext.h"

namespace quorvan {

std::vector<std::string> FillMemo(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
    lines.emplace_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  lines.emplace_back(text.substr(start));  // the last line, also when empty
  return lines;
}

std::string SplitAtFirstOf(std::string& text, std::string_view chars) {
  size_t at = chars.empty() ? std::string::npos : text.find_first_of(chars);
  if (at == std::string::npos) {
    std::string head = std::move(text);
    // A moved-from string has unspecified content, so it is emptied explicitly to show that
    // nothing is left after the head.
    text.clear();
    return head;
  }
  std::string head = text.substr(0, at);
  text.erase(0, at + 1);
  return head;
}

// "unit Foo;" leaves "Foo;" after the first split and gives "Foo.pas".
std::string ProposedName(std::string_view firstLine) {
  std::string line(firstLine);
  SplitAtFirstOf(line, " ");  // drops the word before the first blank ("unit")
  return SplitAtFirstOf(line, ";") + ".pas";
}

}  // namespace quorvan
