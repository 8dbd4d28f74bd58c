/*
 * Finds text in two ways, both folding only ASCII letters. FindInLines walks the lines from the
 * top for Search and Next, counting them as it goes. For a jump from a tree node, DeclarationWord
 * reduces each caption to one word and FindDeclaration follows those words through the text,
 * narrowing the place step by step.
 */
#include "textsearch.h"

#include <algorithm>

namespace quorvan::app {

namespace {

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Each match is kept only if no word character touches it on either side: "Account" is passed over
// in "IAccount". The search then resumes one byte further on.
std::optional<std::size_t> FindWord(std::string_view text, std::string_view word, std::size_t from) {
  if (word.empty()) return std::nullopt;
  const auto sameFolded = [](char a, char b) { return LowerChar(a) == LowerChar(b); };
  for (auto it = text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size()));;) {
    it = std::search(it, text.end(), word.begin(), word.end(), sameFolded);
    if (it == text.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(it - text.begin());
    const std::size_t end = at + word.size();
    if ((at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end]))) return at;
    ++it;
  }
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

std::optional<TTextHit> FindInLines(std::string_view text, std::string_view lowerText, long long after) {
  if (lowerText.empty()) return std::nullopt;
  // Only the text's side is folded, so a capital letter in lowerText would never match.
  auto sameFolded = [](char a, char b) { return LowerChar(a) == b; };
  std::size_t lineStart = 0;
  for (std::size_t line = 0;; ++line) {
    std::size_t lineEnd = text.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (static_cast<long long>(lineStart) > after) {
      const auto first = text.begin() + static_cast<std::ptrdiff_t>(lineStart);
      const auto last = text.begin() + static_cast<std::ptrdiff_t>(lineEnd);
      const auto found = std::search(first, last, lowerText.begin(), lowerText.end(), sameFolded);
      if (found != last)
        return TTextHit{static_cast<std::size_t>(found - text.begin()), line, lowerText.size()};
    }
    if (lineEnd == text.size()) return std::nullopt;
    lineStart = lineEnd + 2;
  }
}

std::string DeclarationWord(int kind, std::string_view caption) {
  const auto field = [&](std::size_t index) {
    std::string_view rest = caption;
    for (std::size_t i = 0; i < index; ++i) {
      const std::size_t cut = rest.find(" : ");
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 3);
    }
    return std::string(rest.substr(0, rest.find(" : ")));
  };
  if (kind == 3) {  // Name " : " PropType " get " Getter " set " Setter
    // "Balance : Currency get GetBalance set SetBalance" gives "GetBalance"; with an empty getter
    // it gives "SetBalance". Without both markers the property's name is used.
    const std::size_t get = caption.rfind(" get "), set = caption.rfind(" set ");
    if (get != std::string_view::npos && set != std::string_view::npos && get < set) {
      const std::string getter(caption.substr(get + 5, set - get - 5));
      if (!getter.empty()) return getter;
      if (set + 5 < caption.size()) return std::string(caption.substr(set + 5));
    }
  }
  if (kind == 5) {  // Name " : " Kind " : " Tag " ['{" GUID "}']"
    std::string tag = field(2);
    // Where no GUID follows, find returns npos and the whole tag stays.
    tag = tag.substr(0, tag.find(" ['{"));
    if (!tag.empty()) return tag;
  }
  if (kind == 0) return std::string(caption);
  return field(0);
}

std::optional<std::size_t> FindDeclaration(std::string_view text, const std::vector<std::string>& words) {
  std::optional<std::size_t> place;
  for (const std::string& word : words) {
    auto found = FindWord(text, word, place.value_or(0));
    if (!found) found = FindWord(text, word, 0);
    // Deeper words are not tried once one is missing; the caret then goes to the nearest enclosing
    // declaration found.
    if (!found) break;
    place = found;
  }
  return place;
}

}  // namespace quorvan::app
