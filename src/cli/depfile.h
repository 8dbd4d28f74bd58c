#pragma once

// Make-style dependency files ("depfiles"): the files a generation wrote as
// targets and every file it read as prerequisites, so that Make and Ninja
// run it again when one of them changes.

#include <string>
#include <string_view>
#include <vector>

namespace quorvan::cli {

// A path as Make and Ninja read it in a depfile: blanks and tabs after a
// backslash (with backslashes before them doubled), "#" as "\#", "$" as "$$".
// Throws EQuorvanError for a path with a line break, which no depfile can hold.
std::string DepfileEscape(std::string_view path);

// "target...: prerequisite..." with one prerequisite a line, followed by an
// empty rule for each prerequisite, so that a deleted input file leads to a
// new run rather than to "No rule to make target". Prerequisites are listed
// once each, in the order first given.
std::string DepfileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& prerequisites);

}  // namespace quorvan::cli
