// Cutting texts into plans: calls found by matching braces, names resolved.

#include "templates/plan.h"

namespace quorvan {

namespace {

// Finds the "}" that closes the "{" at a position. Matched calls are found by
// a forward scan that the walk then skips; after the first "{" without a
// match, the matches of the rest of the text are worked out once, so a text
// full of unmatched "{" stays linear.
class TBraceMatcher {
 public:
  explicit TBraceMatcher(std::string_view text) : text_(text) {}

  size_t Match(size_t open) {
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
  size_t tableFrom_ = std::string_view::npos;
  std::vector<size_t> table_;
};

}  // namespace

std::string_view NextCallPart(std::string_view& rest) {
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

TPiece ResolveCall(const TTemplateSet& set, std::string_view callText, uint32_t* nextId) {
  TPiece call;
  call.IsCall = true;
  call.CallText = callText;
  if (nextId) call.Id = (*nextId)++;
  if (callText.empty()) return call;  // the empty call: the literal with no name
  std::string_view rest = callText;
  call.Name = NextCallPart(rest);
  call.Callee = set.Lookup(call.Name);
  if (!call.Callee.IsLiteral())
    for (std::string_view& arg : call.Args) arg = NextCallPart(rest);
  return call;
}

void PlanText(const TTemplateSet& set, std::string_view text, TPlan& plan, uint32_t* nextId) {
  TBraceMatcher matcher(text);
  size_t copyFrom = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = matcher.Match(open);
    if (close == std::string_view::npos) {  // no match: the "{" is dropped
      if (open > copyFrom) plan.Pieces.emplace_back().Text = text.substr(copyFrom, open - copyFrom);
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
