#pragma once

// Where the comments of a file go when its module is written out again: each
// comment belongs to the declaration that follows it (written on lines of its
// own before it) or, when code stands before it on its line, to the
// declaration before it (written after it on its line). Comments before the
// module's keyword head the file, those after its closing brace end it, and
// those after its last declaration stand before that brace.

#include <span>
#include <unordered_map>
#include <vector>

#include "model/intf.h"

namespace quorvan {

class TCommentPlacement {
 public:
  explicit TCommentPlacement(const TModule& module);

  // item: an interface, method, typedef, field, constant or enum member of the module.
  std::span<const TComment* const> Before(const void* item) const { return Slice(item, false); }
  std::span<const TComment* const> After(const void* item) const { return Slice(item, true); }
  // Before the module's keyword, after it on its line, after the last declaration, after the closing brace.
  std::span<const TComment* const> Head() const { return head_; }
  std::span<const TComment* const> ModuleLine() const { return moduleLine_; }
  std::span<const TComment* const> Tail() const { return tail_; }
  std::span<const TComment* const> End() const { return end_; }

 private:
  struct TPlaced {
    std::vector<const TComment*> Before, After;
  };
  std::span<const TComment* const> Slice(const void* item, bool after) const;

  std::unordered_map<const void*, TPlaced> byItem_;
  std::vector<const TComment*> head_, moduleLine_, tail_, end_;
};

}  // namespace quorvan
