// Carrying the developer's regions over into regenerated code.

#include "templates/regions.h"

#include <map>

#include "model/errors.h"
#include "model/text.h"

namespace quorvan {

namespace {

// Merges in three passes that share one map of regions by key. The existing text is read whole
// into the map first, so a misplaced or repeated marker throws before any output is built. The
// generated text is then copied line by line, with stored lines taking the place of the generated
// ones where a key matches. The Used flag set there tells the last pass which regions found no
// place and must be appended as orphans.
constexpr std::string_view kBegin = "// <quorvan:";
constexpr std::string_view kEnd = "// </quorvan:";

// The views point into text, which must outlive them. "a\r\n\r\nb" gives "a", "" and "b"; a final
// line break adds no empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The key of a marker line of the given kind, or empty.
std::string_view MarkerKey(std::string_view line, std::string_view kind) {
  line = Trim(line);
  // The 1 stands for the closing ">". A marker with nothing between kind and ">" fails here too,
  // so an empty result can mean "no marker" to the callers.
  if (line.size() <= kind.size() + 1 || line.substr(0, kind.size()) != kind || line.back() != '>')
    return {};
  return line.substr(kind.size(), line.size() - kind.size() - 1);
}

struct TRegion {
  std::vector<std::string_view> Lines;
  bool Used = false;
};

std::string LineError(size_t index, const std::string& what) {
  return "line " + std::to_string(index + 1) + ": " + what;
}

}  // namespace

bool HasRegions(std::string_view text) { return text.find(kBegin) != std::string_view::npos; }

TRegionMerge MergeRegions(std::string_view generated, std::string_view existing) {
  // std::less<> lets find take a string_view key without building a string.
  std::map<std::string, TRegion, std::less<>> regions;
  std::vector<std::string> order;
  const std::vector<std::string_view> old = Lines(existing);
  for (size_t i = 0; i < old.size(); ++i) {
    if (!MarkerKey(old[i], kEnd).empty())
      throw EQuorvanError(LineError(i, "region end without its beginning"));
    const std::string key(MarkerKey(old[i], kBegin));
    if (key.empty()) continue;
    if (regions.count(key)) throw EQuorvanError(LineError(i, "region " + key + " appears twice"));
    TRegion& region = regions[key];
    order.push_back(key);
    const size_t begin = i;
    // Moves the outer loop's index too: it stops on the end marker, and the outer ++i then steps
    // past it.
    for (++i; i < old.size() && MarkerKey(old[i], kEnd) != key; ++i) {
      if (!MarkerKey(old[i], kBegin).empty() || !MarkerKey(old[i], kEnd).empty())
        throw EQuorvanError(LineError(i, "region " + key + " is not closed before another marker"));
      region.Lines.push_back(old[i]);
    }
    if (i == old.size()) throw EQuorvanError(LineError(begin, "region " + key + " has no end"));
  }

  TRegionMerge merge;
  auto add = [&merge](std::string_view line) { merge.Text.append(line).append("\r\n"); };
  const std::vector<std::string_view> lines = Lines(generated);
  for (size_t i = 0; i < lines.size(); ++i) {
    add(lines[i]);
    const std::string_view key = MarkerKey(lines[i], kBegin);
    if (key.empty()) continue;
    auto found = regions.find(key);
    // A key the generated text repeats gets the old lines at its first place only; later places
    // keep their generated lines.
    const bool carried = found != regions.end() && !found->second.Used;
    if (carried) {
      for (std::string_view line : found->second.Lines) add(line);
      found->second.Used = true;
    }
    for (++i; i < lines.size() && MarkerKey(lines[i], kEnd) != key; ++i)
      if (!carried) add(lines[i]);
    if (i < lines.size()) add(lines[i]);
  }

  // Goes by order, not by the map, whose sorting by key would lose the file order of the orphans.
  for (const std::string& key : order) {
    const TRegion& region = regions[key];
    bool blank = true;  // an empty region holds nothing to keep
    for (std::string_view line : region.Lines) blank &= Trim(line).empty();
    if (region.Used || blank) continue;
    // Orphans is still empty at the first region kept, so the heading is written once, and not at
    // all without orphans.
    if (merge.Orphans.empty()) {
      add("");
      add("// Regions whose operation or interface is no longer in the IDL, kept");
      add("// after the unit's end, where the compiler reads nothing. Move their");
      add("// code where it belongs, or delete them.");
    }
    merge.Orphans.push_back(key);
    add(std::string(kBegin) + key + ">");
    for (std::string_view line : region.Lines) add(line);
    add(std::string(kEnd) + key + ">");
  }
  return merge;
}

}  // namespace quorvan
