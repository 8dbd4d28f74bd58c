#pragma once

// Template files: cutting them into lines and reading macro definitions. The
// file format alone; what a definition becomes is up to the engine.

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// One "$macro NAME" ... "$end" definition as the file gives it.
struct TMacroDefinition {
  std::string Name;
  std::string Loop;
  std::string Body;
  std::string FindText;
  std::string ReplaceText;
  int HeaderLine = 0;  // index of the header line, from 0
  int LoopLine = -1;   // index of the (last) "$loop" line; -1 when none
  // For each line of the body, where it starts in Body and its file line
  // index, so that a place in the body can be named by its file line.
  struct TBodyLine {
    size_t Offset;
    int FileLine;
  };
  std::vector<TBodyLine> BodyLines;
};

// The lines of a template file or security list: cut at CR LF, lone CR and
// lone LF; a NUL ends the text; a final line end adds no empty line.
std::vector<std::string> CutTemplateLines(std::string_view text);
// The lines of a template file; throws EInOutError "cannot read template
// <name>: <the system's reason>" (also for a file too large or not regular).
std::vector<std::string> ReadTemplateFile(const std::string& fileName);
// The lines of a security list; throws EInOutError "Cannot open file <name>".
std::vector<std::string> ReadTemplateLines(const std::string& fileName);

// "$macro " at the start of the line, a-z folded.
bool IsHeaderLine(std::string_view line);
// Reads the definition whose header is lines[index]; leaves index on its end
// line. Throws EMacroError on a nested header (placed at it) or a missing end
// line (placed at the header); the place names no file.
TMacroDefinition ReadDefinition(const std::vector<std::string>& lines, size_t& index);

// The directory part of a file name, with its separator; empty when none.
std::string DirectoryOf(const std::string& fileName);
// The security list read with a template file: "security.txt" in its directory.
std::string SecurityListPath(const std::string& templateFileName);

}  // namespace quorvan
