#pragma once

// Protected regions of generated code: lines between "// <quorvan:KEY>" and
// "// </quorvan:KEY>" belong to the developer. Regenerating a unit takes the
// new text and puts back what each region held in the existing file, so
// method bodies survive; a region whose key the new text no longer has is
// kept after the unit's final "end." (where compilers read nothing) and
// named, so that no body is ever dropped without a word (a region of blank
// lines holds nothing and goes).

#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

struct TRegionMerge {
  std::string Text;                  // the merged text, lines ended by CR LF
  std::vector<std::string> Orphans;  // keys kept after "end.", in file order
};

// Whether the text holds at least one region marker.
bool HasRegions(std::string_view text);

// The generated text with the regions of the existing one carried over.
// Lines of either may end in CR LF, CR or LF. Throws EQuorvanError on a
// broken existing text (a region without its end, nested or repeated keys),
// naming the line, so that nothing is written.
TRegionMerge MergeRegions(std::string_view generated, std::string_view existing);

}  // namespace quorvan
