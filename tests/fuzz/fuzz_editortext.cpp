// Fuzz target: the editor text helpers, checked against what they promise.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "templates/editortext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvan;
  using fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // FillMemo: n CRs give n + 1 lines, which joined by CR give the text back.
  const std::vector<std::string> lines = FillMemo(text);
  Check(lines.size() == static_cast<size_t>(std::count(text.begin(), text.end(), '\r')) + 1,
        "FillMemo: not one line more than CRs");
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) (i ? joined.append("\r") : joined).append(lines[i]);
  Check(joined == text, "FillMemo: lines do not join to the text");

  // SplitAtFirstOf: the first up to 3 bytes are the separators, the rest the text.
  const std::string_view chars = text.substr(0, std::min<size_t>(3, text.size()));
  const std::string_view rest = text.substr(chars.size());
  std::string after(rest);
  const std::string before = SplitAtFirstOf(after, chars);
  const size_t cut = rest.find_first_of(chars);
  if (cut == std::string_view::npos) {
    Check(before == rest && after.empty(), "SplitAtFirstOf: text without a separator not whole");
  } else {
    Check(before == rest.substr(0, cut) && after == rest.substr(cut + 1), "SplitAtFirstOf: wrong cut");
  }

  // ProposedName: always a name ending in ".pas", taken from the first line.
  const std::string name = ProposedName(lines.front());
  Check(name.size() >= 4 && name.compare(name.size() - 4, 4, ".pas") == 0, "ProposedName: no .pas");
  Check(name.size() <= lines.front().size() + 4, "ProposedName: longer than its line");
  return 0;
}
