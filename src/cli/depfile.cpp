#include "cli/depfile.h"

#include <algorithm>

#include "model/errors.h"

namespace quorvan::cli {

std::string DepfileEscape(std::string_view path) {
  std::string escaped;
  escaped.reserve(path.size() + 8);
  size_t backslashes = 0;  // just before the current character
  for (char c : path) {
    switch (c) {
      case '\n':
      case '\r':
        throw EQuorvanError("The path '" + std::string(path) +
                            "' has a line break and cannot be written to a dependency file");
      case ' ':
      case '\t':
        // Make and Ninja read 2N backslashes and a blank as N backslashes
        // that end the name, so those already written are doubled.
        escaped.append(backslashes, '\\');
        escaped.append(1, '\\');
        break;
      case '#':
        escaped.append(1, '\\');
        break;
      case '$':
        escaped.append(1, '$');
        break;
      default:
        break;
    }
    escaped.append(1, c);
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return escaped;
}

std::string DepfileText(const std::vector<std::string>& targets,
                        const std::vector<std::string>& prerequisites) {
  std::vector<std::string> inputs;
  for (const std::string& path : prerequisites)
    if (std::find(inputs.begin(), inputs.end(), path) == inputs.end()) inputs.push_back(path);

  std::string text;
  for (size_t i = 0; i < targets.size(); ++i) text.append(i ? " " : "").append(DepfileEscape(targets[i]));
  text.append(":");
  for (const std::string& input : inputs) text.append(" \\\n  ").append(DepfileEscape(input));
  text.append("\n");
  for (const std::string& input : inputs) text.append("\n").append(DepfileEscape(input)).append(":\n");
  return text;
}

}  // namespace quorvan::cli
