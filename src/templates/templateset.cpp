// Loading a template set: the macros of a template file, their loops and
// plans, the name index and the security list.

#include <algorithm>
#include <cstring>

#include "model/text.h"
#include "templates/macro.h"
#include "templates/plan.h"

namespace quorvan {

namespace {

// Builds a template set and answers look-ups in it. MakeTemplateSet works in a fixed order: macros
// are stored, names indexed, bodies and brace indexes sorted by address, plain macros told apart,
// and plans made last from all of these. Lookup then probes the name table, while IndexOf and
// Locate find a body by the address of a view or pointer into it, so bodies must neither move nor
// change after the sorting.
uint64_t NameHash(std::string_view name) {
  return TNameHash()(name) | 1;  // 0 marks an empty slot
}

}  // namespace

TLoopKind LoopKindOf(std::string_view loop) {
  struct TLoopName {
    std::string_view Name;
    TLoopKind Kind;
  };
  static constexpr TLoopName kLoops[] = {
      {"Modules", TLoopKind::Once},          {"Constants", TLoopKind::Constants},
      {"Interfaces", TLoopKind::Interfaces}, {"TypeDefs", TLoopKind::TypeDefs},
      {"Macros", TLoopKind::Macros},         {"Methods", TLoopKind::Methods},
      {"Properties", TLoopKind::Properties}, {"Parameters", TLoopKind::Parameters},
      {"Fields", TLoopKind::Fields},         {"Members", TLoopKind::Members},
      {"ParentMethods", TLoopKind::ParentMethods}, {"ParentsFirst", TLoopKind::ParentsFirst},
  };
  // No loop and "Modules" both mean Once. A name not in the table gives Unknown rather than an
  // error here.
  if (loop.empty()) return TLoopKind::Once;
  for (const TLoopName& row : kLoops)
    if (SameName(row.Name, loop)) return row.Kind;
  return TLoopKind::Unknown;
}

// Defined here, where plan.h has made TPlan and TBraceIndex complete, as deleting them through an
// owning pointer requires.
TMacro::~TMacro() = default;
TTemplateSet::~TTemplateSet() = default;

std::vector<TMacroDefinition> ReadDefinitions(const std::vector<std::string>& lines) {
  std::vector<TMacroDefinition> definitions;
  // ReadDefinition leaves i on the end line, so the loop goes on after it; lines outside
  // definitions are passed over.
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsHeaderLine(lines[i])) definitions.push_back(ReadDefinition(lines, i));
  return definitions;
}

std::shared_ptr<const TTemplateSet> MakeTemplateSet(const std::string& fileName,
                                                    std::vector<TMacroDefinition> definitions,
                                                    std::vector<std::string> securityLines) {
  std::shared_ptr<TTemplateSet> set(new TTemplateSet());
  set->fileName_ = fileName;
  for (TMacroDefinition& definition : definitions) {
    // Each macro has a heap object of its own, so pointers to it and views of its body stay valid
    // while macros_ grows.
    auto macro = std::make_unique<TMacro>();
    macro->Text = std::move(definition);
    set->macros_.push_back(std::move(macro));
  }
  set->secureList_ = TSecureList(std::move(securityLines));
  set->Index();
  // An empty body has no character that a pointer could be located in. Leaving it out also means
  // that each body Locate finds has at least one body line.
  for (auto& macro : set->macros_)
    if (!macro->Body().empty()) set->bodiesByAddress_.push_back(macro.get());
  std::sort(set->bodiesByAddress_.begin(), set->bodiesByAddress_.end(),
            [](const TMacro* a, const TMacro* b) { return a->Body().data() < b->Body().data(); });
  for (auto& macro : set->macros_)
    if (macro->Body().size() >= TBraceIndex::kMinSize)
      set->indexes_.push_back(std::make_unique<TBraceIndex>(macro->Body()));
  std::sort(set->indexes_.begin(), set->indexes_.end(),
            [](const auto& a, const auto& b) { return a->Data() < b->Data(); });
  // Plans last: they resolve calls through the finished index and point into
  // bodies that no longer move.
  // All macros are told plain or not first: a call of a plain one stands as
  // its body.
  for (auto& macro : set->macros_) {
    const std::string& body = macro->Body();
    macro->Loop = LoopKindOf(macro->Text.Loop);
    macro->HasPlaceholders = body.find('%') != std::string::npos;
    // Plain means that running the macro gives its body unchanged: no placeholder, no call, no
    // find text and no repeating loop.
    macro->IsPlainText = !macro->HasPlaceholders && body.find('{') == std::string::npos &&
                         macro->Text.FindText.empty() && macro->Loop == TLoopKind::Once;
  }
  for (auto& macro : set->macros_) {
    const std::string& body = macro->Body();
    // Bodies with a "%" get no plan here. The others share one id counter, so calls in different
    // plans do not share an id.
    if (!macro->HasPlaceholders) {
      auto plan = std::make_unique<TPlan>();
      PlanText(*set, body, *plan, &set->pieceIds_);
      macro->Plan = std::move(plan);
    }
  }
  return set;
}

const TBraceIndex* TTemplateSet::IndexOf(std::string_view text) const {
  if (text.size() < TBraceIndex::kMinSize || indexes_.empty()) return nullptr;
  auto after = std::upper_bound(indexes_.begin(), indexes_.end(), text.data(),
                                [](const char* at, const auto& index) { return at < index->Data(); });
  if (after == indexes_.begin()) return nullptr;
  // The last index that starts at or before the text is the only one that can hold it; Holds then
  // rejects a text that lies beyond its end.
  const TBraceIndex& index = **(after - 1);
  return index.Holds(text) ? &index : nullptr;
}

TTemplateSet::TBodyPlace TTemplateSet::Locate(const char* source) const {
  auto after = std::upper_bound(bodiesByAddress_.begin(), bodiesByAddress_.end(), source,
                                [](const char* at, const TMacro* m) { return at < m->Body().data(); });
  if (after != bodiesByAddress_.begin()) {
    const TMacro* macro = *--after;
    const std::string& body = macro->Body();
    const char* end = body.data() + body.size();
    if (source >= end) return {};
    const size_t offset = static_cast<size_t>(source - body.data());
    const auto& lines = macro->Text.BodyLines;
    auto line = std::upper_bound(lines.begin(), lines.end(), offset,
                                 [](size_t at, const TMacroDefinition::TBodyLine& l) {
                                   return at < l.Offset;
                                 });
    // Safe to step back: the first body line starts at offset 0, so upper_bound never returns
    // begin. With lines starting at 0 and 3, offset 4 falls in the second and gives column 2.
    --line;
    const void* lineEnd = std::memchr(source, '\r', static_cast<size_t>(end - source));
    return {line->FileLine + 1, static_cast<int>(offset - line->Offset) + 1,
            static_cast<size_t>((lineEnd ? static_cast<const char*>(lineEnd) : end) - source)};
  }
  return {};
}

void TTemplateSet::Index() {
  const std::vector<std::string_view> builtins = BuiltinNames();
  // A power of two, so that the mask can replace a division, and at least twice the names: 100
  // names give 256 slots. The table is thus at most half full, and a probe always ends at an empty
  // slot.
  size_t size = 64;
  while (size < 2 * (macros_.size() + builtins.size())) size *= 2;
  slots_.assign(size, TSlot{});
  const size_t mask = size - 1;
  auto add = [&](std::string_view name, TCallee callee) {
    longestName_ = std::max(longestName_, name.size());
    const uint64_t hash = NameHash(name);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      TSlot& slot = slots_[i];
      if (slot.Hash == 0) {
        slot = {hash, name, callee};
        return;
      }
      if (slot.Hash == hash && SameName(slot.Name, name)) return;  // the first one wins
    }
  };
  // Built-ins go in first, so a macro of the same name does not replace one; among macros the
  // earliest definition stands.
  for (std::string_view name : builtins) add(name, TCallee{BuiltinOf(name), nullptr});
  for (const auto& macro : macros_) add(macro->Name(), TCallee{TBuiltin::None, macro.get()});
}

TCallee TTemplateSet::Lookup(std::string_view name) const {
  if (name.size() > longestName_) return TCallee{};  // not worth hashing
  const uint64_t hash = NameHash(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.Hash == 0) return TCallee{};
    // The hash and size rule out most slots cheaply. Equal bytes then settle a name spelled as
    // defined, and SameName is left for other spellings.
    if (slot.Hash == hash && slot.Name.size() == name.size() &&
        // an empty view may hold no pointer, which memcmp must not see
        (name.empty() || std::memcmp(slot.Name.data(), name.data(), name.size()) == 0 || SameName(slot.Name, name)))
      return slot.Callee;
  }
}

}  // namespace quorvan
