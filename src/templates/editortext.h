#pragma once

// Text helpers for the editors that show generated code: cutting a generated
// text into editor lines and proposing a file name from its first line.

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// The lines of a generated text, cut at every CR (the CR itself dropped);
// n CRs give n + 1 lines, so an empty text gives one empty line. A LF stays
// in its line.
std::vector<std::string> FillMemo(std::string_view text);

// Cuts text at the first character that is one of chars: returns the part
// before it and leaves the part after it in text (the separator belongs to
// neither). Without such a character the whole text is returned and text is
// left empty.
std::string SplitAtFirstOf(std::string& text, std::string_view chars);

// The file name proposed for generated code whose first line is firstLine:
// the text between the first blank and the following ";" (or the end) plus
// ".pas". "unit Bank;" proposes "Bank.pas"; a line without a blank ".pas".
std::string ProposedName(std::string_view firstLine);

}  // namespace quorvan
