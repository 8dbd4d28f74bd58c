#include "textsearch.h"

#include <algorithm>

namespace quorvan::app {

namespace {

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

std::optional<TTextHit> FindInLines(std::string_view text, std::string_view lowerText, long long after) {
  if (lowerText.empty()) return std::nullopt;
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

}  // namespace quorvan::app
