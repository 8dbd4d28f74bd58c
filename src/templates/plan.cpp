// Cutting texts into plans: calls found by matching braces, names resolved.

#include "templates/plan.h"

#include <algorithm>

namespace quorvan {

namespace {

// Packs depth and character into one number, depth in the high bits, so one sorted list serves all
// three marks: "|" (124) at depth 2 gives 2 * 256 + 124 = 636.
int64_t Key(char c, int32_t depth) { return (int64_t(depth) << 8) | static_cast<unsigned char>(c); }

}  // namespace

// Records the depth in front of each character, then groups the positions of braces and bars by
// character and depth. A "{" is filed under the depth outside it and its "}" under the depth
// inside: in "a{b}" the "{" has depth 0 and the "}" depth 1. The extra last entry of depth_ lets a
// lookup start at the end of the text. Positions are kept in 32 bits, which bounds the text's
// length.
TBraceIndex::TBraceIndex(std::string_view text) : text_(text), depth_(text.size() + 1) {
  std::vector<std::pair<int64_t, uint32_t>> marks;
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    depth_[i] = depth;
    const char c = text[i];
    if (c == '{' || c == '}' || c == '|') marks.push_back({Key(c, depth), static_cast<uint32_t>(i)});
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  depth_[text.size()] = depth;
  // Stability matters: marks with equal keys stay in text order, so each position list is
  // ascending, as the binary search in Next needs.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, at] : marks) {
    // Equal keys are adjacent after the sort, so comparing with the last group is enough to start
    // a new one.
    if (positions_.empty() || positions_.back().first != key) positions_.push_back({key, {}});
    positions_.back().second.push_back(at);
  }
}

// Two binary searches, first for the group and then for the first position at or after from. A hit
// at end or later counts as none, which keeps an answer inside the caller's slice of the text.
size_t TBraceIndex::Next(char c, int32_t depth, size_t from, size_t end) const {
  auto list = std::lower_bound(positions_.begin(), positions_.end(), Key(c, depth),
                               [](const auto& entry, int64_t key) { return entry.first < key; });
  // lower_bound may stop at the next larger key when this character never occurs at this depth.
  if (list == positions_.end() || list->first != Key(c, depth)) return std::string_view::npos;
  auto at = std::lower_bound(list->second.begin(), list->second.end(), from);
  return at != list->second.end() && *at < end ? *at : std::string_view::npos;
}

// The depth cannot fall back to that of the "{" without passing a "}" one level deeper, so the
// first such "}" is the match. Only relative depth counts, so this also holds after stray "}" have
// made the depth negative.
size_t TBraceIndex::Match(size_t open, size_t end) const {
  return Next('}', depth_[open] + 1, open + 1, end);
}

// Takes the depth at from as the top level, so bars inside nested calls are passed over.
size_t TBraceIndex::NextBar(size_t from, size_t end) const {
  return Next('|', depth_[from], from, end);
}

namespace {

// Finds the "}" that closes the "{" at a position. Matched calls are found by
// a forward scan that the walk then skips; after the first "{" without a
// match, the matches of the rest of the text are worked out once, so a text
// full of unmatched "{" stays linear.
class TBraceMatcher {
 public:
  TBraceMatcher(std::string_view text, const TBraceIndex* index) : text_(text), index_(index) {}

  // Without an index, positions must be asked for in ascending order: once the table exists it
  // covers only the text from the first unmatched "{" on, and an earlier position would fall
  // outside it.
  size_t Match(size_t open) {
    if (index_) {
      // The index counts from the start of its own text, so positions are shifted by where this
      // view begins in it, and the result is shifted back.
      const size_t base = static_cast<size_t>(text_.data() - index_->Data());
      const size_t close = index_->Match(base + open, base + text_.size());
      return close == std::string_view::npos ? close : close - base;
    }
    if (tableFrom_ == std::string_view::npos) {
      int depth = 1;
      for (size_t i = open + 1; i < text_.size(); ++i) {
        if (text_[i] == '{') {
          ++depth;
        } else if (text_[i] == '}' && --depth == 0) {
          return i;
        }
      }
      BuildTable(open);
    }
    return table_[open - tableFrom_];
  }

 private:
  // One pass with a stack of open braces. For "{a{b}" from 0, the "}" at 4 pairs with the "{" at
  // 2, and entry 0 keeps npos.
  void BuildTable(size_t from) {
    tableFrom_ = from;
    table_.assign(text_.size() - from, std::string_view::npos);
    std::vector<size_t> open;
    for (size_t i = from; i < text_.size(); ++i) {
      if (text_[i] == '{') {
        open.push_back(i);
      } else if (text_[i] == '}' && !open.empty()) {
        table_[open.back() - from] = i;
        open.pop_back();
      }
    }
  }

  std::string_view text_;
  const TBraceIndex* index_;
  // Stays npos until a scan fails, so it also tells whether the table has been built.
  size_t tableFrom_ = std::string_view::npos;
  std::vector<size_t> table_;
};

}  // namespace

std::string_view NextCallPart(std::string_view& rest, const TBraceIndex* index) {
  if (index) {
    const size_t base = static_cast<size_t>(rest.data() - index->Data());
    const size_t bar = index->NextBar(base, base + rest.size());
    std::string_view piece = rest;
    if (bar == std::string_view::npos) {
      rest = {};
    } else {
      piece = rest.substr(0, bar - base);
      rest.remove_prefix(bar - base + 1);
    }
    return piece;
  }
  // Counting braces keeps a nested call whole: "a{b|c}|d" gives "a{b|c}" and leaves "d" in rest.
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '|' && depth == 0) {
      std::string_view piece = rest.substr(0, i);
      rest.remove_prefix(i + 1);
      return piece;
    }
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  std::string_view piece = rest;
  rest = {};
  return piece;
}

namespace {

// The call without Remembered, which depends on what it resolves to.
TPiece ResolvedCall(const TTemplateSet& set, std::string_view callText, uint32_t* nextId) {
  TPiece call;
  call.IsCall = true;
  call.CallText = callText;
  // The number is taken before anything is resolved, so empty and literal calls use one up too.
  if (nextId) call.Id = (*nextId)++;
  if (callText.empty()) {  // the empty call: the literal with no name
    call.Standing = TStanding::Name;
    return call;
  }
  std::string_view rest = callText;
  const TBraceIndex* index = set.IndexOf(callText);
  call.Name = NextCallPart(rest, index);
  call.Callee = set.Lookup(call.Name);
  if (!call.Callee.IsLiteral()) {
    // Arguments are views into the text of the call, which must outlive the piece. Parts beyond
    // the size of Args are ignored.
    for (std::string_view& arg : call.Args) arg = NextCallPart(rest, index);
    if (call.Callee.Macro) {
      if (call.Callee.Macro->IsPlainText) call.Standing = TStanding::PlainMacro;
    } else if ((call.Field = FieldReaderOf(call.Callee.Builtin))) {
      call.Standing = TStanding::Field;
    } else if (call.Callee.Builtin == TBuiltin::PascalType) {  // reads its first argument only
      // The argument's text is itself looked up as a callee name, to see whether it names a field
      // reader.
      const TCallee type = set.Lookup(call.Args[0]);
      if ((call.Field = FieldReaderOf(type.Builtin))) call.Standing = TStanding::FieldType;
    }
    return call;
  }
  // With neither "{" nor "%" in it, the literal stands for itself.
  if (call.Name.find_first_of("{%") == std::string_view::npos) {
    call.Standing = TStanding::Name;
  } else if (call.Name.front() == '{' && call.Name.find('%') == std::string_view::npos &&
             TBraceMatcher(call.Name, index).Match(0) == call.Name.size() - 1) {
    // "{PascalResult}" or "{SubStr|...}" as an argument: one call.
    std::string_view inner = call.Name.substr(1, call.Name.size() - 2);
    const TCallee callee = set.Lookup(NextCallPart(inner, index));
    if (callee.Macro && callee.Macro->IsPlainText) {
      call.Plain = callee.Macro;
      call.Standing = TStanding::BracedPlain;
    } else if (callee.Builtin != TBuiltin::None) {
      // Set for any built-in, field reader or not, because ResolveCall uses it to rule out
      // remembering the call.
      call.RunsBuiltin = true;
      if ((call.Field = FieldReaderOf(callee.Builtin))) call.Standing = TStanding::BracedField;
    }
  }
  return call;
}

}  // namespace

// Remembered is settled last because it depends on Standing and RunsBuiltin. A macro qualifies
// unless it is plain text. A literal qualifies only if it contains a "{" and is not a single
// braced call to a built-in; a call that goes directly to a built-in never does.
TPiece ResolveCall(const TTemplateSet& set, std::string_view callText, uint32_t* nextId) {
  TPiece call = ResolvedCall(set, callText, nextId);
  if (call.Callee.Macro)
    call.Remembered = !call.Callee.Macro->IsPlainText;
  else
    call.Remembered = call.Callee.IsLiteral() && call.Standing != TStanding::Name && !call.RunsBuiltin &&
                      call.Name.find('{') != std::string_view::npos;
  return call;
}

// Appends to the plan from left to right. Each call's piece also carries the literal text in front
// of it: "a{b}c" gives a piece with text "a" and call "b", then a piece with text "c". Braces
// nested in a call stay in its text and get no pieces here.
void PlanText(const TTemplateSet& set, std::string_view text, TPlan& plan, uint32_t* nextId) {
  TBraceMatcher matcher(text, set.IndexOf(text));
  size_t copyFrom = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = matcher.Match(open);
    if (close == std::string_view::npos) {  // no match: the "{" is dropped
      if (open > copyFrom) plan.Pieces.emplace_back().Text = text.substr(copyFrom, open - copyFrom);
      // Resuming right behind the dropped "{" lets calls after it still be found: "{a{b}" gives
      // text "a" with call "b".
      copyFrom = i = open + 1;
      continue;
    }
    TPiece& piece =
        plan.Pieces.emplace_back(ResolveCall(set, text.substr(open + 1, close - open - 1), nextId));
    piece.Text = text.substr(copyFrom, open - copyFrom);
    copyFrom = i = close + 1;
  }
  if (copyFrom < text.size()) plan.Pieces.emplace_back().Text = text.substr(copyFrom);
}

}  // namespace quorvan
