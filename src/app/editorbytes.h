#pragma once

// The editors hold 8-bit text: one character per byte, each byte shown as the
// character of the same code (00-FF). A line end inside the editors is a block
// break; in files and in search offsets it is a carriage return and a line
// feed. A line feed that belongs to a line (FillMemo keeps it there) is shown
// as U+240A so that it stays in its line and comes back as the same byte.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan::app {

inline constexpr char16_t kLineFeedInLine = u'\u240A';

// A file's bytes as editor text: CR LF, a lone CR and a lone LF all end lines;
// a line end at the very end leaves an empty last block, as the file ends so.
QString EditorTextOfFile(std::string_view bytes);

// Editor text of a list of lines, each followed by its line end (so the text
// saves back with a line end after the last line).
QString EditorTextOfLines(const std::vector<std::string>& lines);

// Editor text of a generated text cut into lines at every CR, without the
// line end that follows the last line: GeneratedEditorText(t) + '\n' is
// EditorTextOfLines(FillMemo(t)), made without the copy per line. Works on any
// piece of a text, as each byte stands for itself.
QString GeneratedEditorText(std::string_view text);

// Where a piece of about `size` bytes that starts at `start` ends: never
// between a CR and the LF after it, so that pieces of a file's bytes convert
// one by one as the whole would.
std::size_t PieceEnd(std::string_view bytes, std::size_t start, std::size_t size);

// The bytes of an editor's raw text (QTextDocument::toRawText: blocks joined
// by U+2029): blocks joined by CR LF. A character above FF becomes '?'.
std::string EditorBytes(const QString& rawText);

// A character of an editor's raw text that no byte stands for (one typed or
// pasted beyond FF), and the number of its line, counted from 1.
struct TWideChar {
  std::size_t Line;
  QString Character;
};
// The first such character; none when the text saves back byte for byte.
std::optional<TWideChar> FirstWideChar(const QString& rawText);

// A message from the core or from Qt as a QString: UTF-8 when it is valid
// UTF-8 (paths), else one character per byte.
QString MessageText(std::string_view bytes);

}  // namespace quorvan::app
