#pragma once

// Search and Next over an editor's text. The text is the editor's lines joined
// by CR LF; offsets count bytes from 0, so a line begins at the sum over the
// lines before it of (length + 2). Only the letters A-Z are folded, and only
// the first occurrence within a line counts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The word that a layout tree node (kind and caption) is looked up by in the
// IDL text: the name before the first " : "; a property's getter (or setter);
// a typedef's tag where it has one, since the tag opens the declaration and
// its fields follow it.
std::string DeclarationWord(int kind, std::string_view caption);

// Where a declaration stands in the text, found by its words from the module
// down to the node (DeclarationWord of each): each word is looked for as a
// whole word, letter case aside, after the place of the one before it (from
// the start where it is not found there). The place of the deepest word found;
// nothing when not even the first is found.
std::optional<std::size_t> FindDeclaration(std::string_view text, const std::vector<std::string>& words);

}  // namespace quorvan::app
