#include "model/comments.h"

#include <algorithm>
#include <tuple>

namespace quorvan {

namespace {

struct TItemAt {
  TSourcePos Pos;
  const void* Item;
};

bool Earlier(const TSourcePos& a, const TSourcePos& b) {
  return std::tie(a.Line, a.Column) < std::tie(b.Line, b.Column);
}

// The declarations of the file read that a rewrite puts on lines of their own, by position.
std::vector<TItemAt> ItemsOfTheFile(const TModule& module) {
  std::vector<TItemAt> items;
  auto add = [&](const TSourcePos& pos, const void* item) {
    if (pos.File == 0 && pos.Line != 0) items.push_back({pos, item});
  };
  for (int i = 0; i < module.InterfaceCount(); ++i) {
    const TInterface& intf = module.Interface(i);
    add(intf.Pos, &intf);
    for (int m = 0; m < intf.MethodCount(); ++m) {
      // a comment among the parameters goes with the operation, which is written on one line
      const TMethod& method = intf.Method(m);
      add(method.Pos, &method);
      for (int p = 0; p < method.ParameterCount(); ++p) add(method.Parameter(p).Pos, &method);
    }
  }
  for (int i = 0; i < module.TypeDefCount(); ++i) {
    const TTypeDef& typeDef = module.TypeDef(i);
    add(typeDef.Pos, &typeDef);
    for (int f = 0; f < typeDef.FieldCount(); ++f) add(typeDef.Field(f).Pos, &typeDef.Field(f));
    for (int m = 0; m < typeDef.MemberCount(); ++m) add(typeDef.Member(m).Pos, &typeDef.Member(m));
  }
  for (int i = 0; i < module.ConstCount(); ++i) add(module.Const(i).Pos, &module.Const(i));
  // Stable: of two items at one place (an attribute's get_ and set_), the first in the model.
  std::stable_sort(items.begin(), items.end(),
                   [](const TItemAt& a, const TItemAt& b) { return Earlier(a.Pos, b.Pos); });
  return items;
}

}  // namespace

TCommentPlacement::TCommentPlacement(const TModule& module) {
  if (module.Comments.empty()) return;
  const std::vector<TItemAt> items = ItemsOfTheFile(module);
  const bool opens = module.Pos.Line != 0, closes = module.EndPos.Line != 0;
  for (const TComment& comment : module.Comments) {
    // the first declaration after the comment, and the one before it
    const auto next = std::upper_bound(items.begin(), items.end(), comment.Pos,
                                       [](const TSourcePos& pos, const TItemAt& item) { return Earlier(pos, item.Pos); });
    const TItemAt* before = next == items.begin() ? nullptr : &*(next - 1);
    const TItemAt* after = next == items.end() ? nullptr : &*next;
    if (!after && closes && Earlier(module.EndPos, comment.Pos)) {
      end_.push_back(&comment);
    } else if (!comment.OwnLine && before) {
      byItem_[before->Item].After.push_back(&comment);
    } else if (!before && opens && Earlier(comment.Pos, module.Pos)) {
      head_.push_back(&comment);
    } else if (!before && !comment.OwnLine && opens && comment.Pos.Line == module.Pos.Line) {
      moduleLine_.push_back(&comment);
    } else if (after) {
      byItem_[after->Item].Before.push_back(&comment);
    } else {
      tail_.push_back(&comment);
    }
  }
}

std::span<const TComment* const> TCommentPlacement::Slice(const void* item, bool after) const {
  const auto found = byItem_.find(item);
  if (found == byItem_.end()) return {};
  return after ? found->second.After : found->second.Before;
}

}  // namespace quorvan
