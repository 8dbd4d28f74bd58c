#pragma once

// Search and Next over an editor's text. The text is the editor's lines joined
// by CR LF; offsets count bytes from 0, so a line begins at the sum over the
// lines before it of (length + 2). Only the letters A-Z are folded, and only
// the first occurrence within a line counts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan::app {

// The text with A-Z turned into a-z and every other byte kept.
std::string LowerAscii(std::string_view text);

struct TTextHit {
  std::size_t Offset;  // of the first byte found
  std::size_t Line;    // index of the line that holds it
  std::size_t Length;  // of the search text
};

// The first occurrence of lowerText (already lower-cased) in the first line
// that holds it and begins strictly after `after`; -1 lets every line qualify
// (Search), the selection start gives Next. Nothing for an empty lowerText.
std::optional<TTextHit> FindInLines(std::string_view text, std::string_view lowerText, long long after);

// An editor's cursor position counts one character per line break, offsets
// count two: the conversions between the two for a position in line `line`.
inline std::size_t OffsetOfPosition(std::size_t position, std::size_t line) { return position + line; }
inline std::size_t PositionOfOffset(std::size_t offset, std::size_t line) { return offset - line; }

}  // namespace quorvan::app
