// Macro expansion: calls in braces, lookup, placeholders, loops over the
// model, find and replace. Everything appends into one output buffer that is
// passed down, so the cost follows what is read and written.

#include <algorithm>
#include <array>
#include <cstring>

#include "model/errors.h"
#include "model/text.h"
#include "templates/macro.h"

namespace quorvan {

namespace {

constexpr char AsciiUpper(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Replaces every "%1" by argument 1, then "%2" by argument 2, and so on, each
// step on the result of the one before, left to right, inserted text not
// scanned again.
void ReplacePlaceholders(std::string& text, const TMacroArgs& args) {
  std::string result;
  for (int n = 0; n < 4; ++n) {
    const char mark[2] = {'%', static_cast<char>('1' + n)};
    std::string_view placeholder(mark, 2);
    size_t at = text.find(placeholder);
    if (at == std::string::npos) continue;
    result.clear();
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(placeholder, from)) {
      result.append(text, from, at - from).append(args.Arg[n]);
      from = at + 2;
    }
    result.append(text, from);
    text.swap(result);
  }
}

// The ANSI upper case of every byte, as a table: the search below folds each
// byte it looks at.
const std::array<unsigned char, 256>& AnsiUpperTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[c] = static_cast<unsigned char>(AnsiUpper(static_cast<char>(c)));
    return t;
  }();
  return table;
}

// Replaces every occurrence of findText in out[start..] by replaceText,
// ignoring case as the ANSI code page folds it, in one pass. Horspool search
// over folded bytes, with its skip table in an array.
void ReplaceIgnoringCase(std::string& out, size_t start, std::string_view findText,
                         std::string_view replaceText) {
  const std::array<unsigned char, 256>& fold = AnsiUpperTable();
  auto folded = [&fold](char c) { return fold[static_cast<unsigned char>(c)]; };
  const size_t length = findText.size();
  std::array<size_t, 256> skip;
  skip.fill(length);
  for (size_t k = 0; k + 1 < length; ++k) skip[folded(findText[k])] = length - 1 - k;
  // The first occurrence at or after from, or npos.
  auto next = [&](size_t from) {
    while (from + length <= out.size()) {
      size_t k = length;
      while (k > 0 && folded(out[from + k - 1]) == folded(findText[k - 1])) --k;
      if (k == 0) return from;
      from += skip[folded(out[from + length - 1])];
    }
    return std::string::npos;
  };
  size_t hit = next(start);
  if (hit == std::string::npos) return;
  const size_t firstHit = hit;  // the text before it stays in place
  std::string result;
  result.reserve(out.size() - firstHit);
  size_t from = firstHit;
  for (; hit != std::string::npos; hit = next(from)) {
    result.append(out, from, hit - from).append(replaceText);
    from = hit + length;
  }
  result.append(out, from);
  out.replace(firstHit, std::string::npos, result);
}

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

enum class TLoopKind {
  Once, Constants, Interfaces, TypeDefs, Macros, Methods, Properties, Parameters, Fields, Members,
  Unknown,
};

// The kind of a "$loop" name, a-z folded; empty and "Modules" run the body once.
TLoopKind LoopKindOf(std::string_view loop) {
  struct TLoopName {
    std::string_view Name;
    TLoopKind Kind;
  };
  static constexpr TLoopName kLoops[] = {
      {"Modules", TLoopKind::Once},         {"Constants", TLoopKind::Constants},
      {"Interfaces", TLoopKind::Interfaces}, {"TypeDefs", TLoopKind::TypeDefs},
      {"Macros", TLoopKind::Macros},        {"Methods", TLoopKind::Methods},
      {"Properties", TLoopKind::Properties}, {"Parameters", TLoopKind::Parameters},
      {"Fields", TLoopKind::Fields},        {"Members", TLoopKind::Members},
  };
  // SameName written out, so that it inlines: this runs for every macro run.
  auto same = [loop](std::string_view name) {
    return name.size() == loop.size() &&
           std::equal(name.begin(), name.end(), loop.begin(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  };
  if (loop.empty()) return TLoopKind::Once;
  for (const TLoopName& row : kLoops)
    if (same(row.Name)) return row.Kind;
  return TLoopKind::Unknown;
}

// Whether an argument is a call of a template macro, by its name (X) or as
// the one call it holds ({X|...}): the values worth keeping. Built-ins are
// cheap, and other texts are rarely repeated.
bool RunsTemplateMacro(const TPlanPiece& call) {
  const TPlanPiece* target = &call;
  if (!call.macro && call.inner && call.inner->size() == 1 && call.inner->front().isCall &&
      call.inner->front().text.empty())
    target = &call.inner->front();
  return target->macro && !dynamic_cast<const TSysMacro*>(target->macro);
}

// Sets a context variable to each item in turn, expanding the body for each,
// and clears it after each item and on the way out of an error.
template <class Item, class GetItem, class Expand>
void ForEachItem(const Item*& current, int count, GetItem getItem, Expand expand) {
  struct Clear {
    const Item*& current;
    ~Clear() { current = nullptr; }
  } clear{current};
  for (int i = 0; i < count; ++i) {
    current = &getItem(i);
    expand();
    current = nullptr;
  }
}

}  // namespace

// --- TMacro ---

TMacro::TMacro(std::string name, std::string loop, std::string body, std::string findText,
               std::string replaceText)
    : Loop(std::move(loop)),
      Name(std::move(name)),
      Body(std::move(body)),
      FindText(std::move(findText)),
      ReplaceText(std::move(replaceText)) {}

TMacro::TMacro(std::string name) : Name(std::move(name)) {}

void TMacro::Execute(TMacroEngine& engine, const TMacroArgs& args, std::string& out) const {
  // The literal macro's Body is overwritten by lookups made while it runs, so
  // it is always copied; other bodies only when placeholders change them.
  const bool literal = this == &engine.LiteralMacro();
  const bool hasPlaceholder = Body.find('%') != std::string::npos;
  const TLoopKind loop = LoopKindOf(Loop);
  if (!hasPlaceholder && Body.find('{') == std::string::npos && FindText.empty() &&
      loop == TLoopKind::Once) {
    out.append(Body);  // nothing to expand: the common case of literal texts
    return;
  }
  // Without caching (or past the text cache's limit) the working copy is
  // walked as it stands; the plans hold the same calls, cut once.
  std::string work;
  TPlan localPlan;
  const TPlan* planned = nullptr;
  if (!engine.Caching() || literal) {
    work = Body;
    if (hasPlaceholder) ReplacePlaceholders(work, args);
    if (engine.Caching()) planned = engine.PlanOfText(work);
  } else if (hasPlaceholder) {
    planned = engine.PlanWithArgs(*this, args);
  } else {
    planned = &engine.PlanOf(*this);
  }
  if (!planned && engine.Caching()) {  // the text cache is full: a plan for this run only
    if (!literal) {
      work = Body;
      ReplacePlaceholders(work, args);
    }
    engine.PlanText(work, localPlan);
    planned = &localPlan;
  }
  auto expand = [&engine, planned, &work, &out] {
    if (planned) {
      engine.RunPlan(*planned, out);
    } else {
      engine.ExpandWalking(work, out);
    }
  };

  const size_t start = out.size();
  TGenerationContext& ctx = engine.Context;
  // Held here, not read from the context per item: a nested loop of the
  // same kind clears the context variable.
  const TModule* module = ctx.CurrentModule;
  const TInterface* intf = ctx.CurrentInterface;
  const TMethod* method = ctx.CurrentMethod;
  const TTypeDef* typeDef = ctx.CurrentTypeDef;
  switch (loop) {
    case TLoopKind::Once:
      expand();
      break;
    case TLoopKind::Constants:
    case TLoopKind::Interfaces:
    case TLoopKind::TypeDefs:
    case TLoopKind::Macros:
      if (!module) {
        out += "{GenerateLoop Error, Module=nil}";
      } else if (loop == TLoopKind::Constants) {
        ForEachItem(ctx.CurrentConst, module->ConstCount(),
                    [&](int i) -> const TConst& { return module->Const(i); }, expand);
      } else if (loop == TLoopKind::Interfaces) {
        ForEachItem(ctx.CurrentInterface, module->InterfaceCount(),
                    [&](int i) -> const TInterface& { return module->Interface(i); }, expand);
      } else if (loop == TLoopKind::TypeDefs) {
        ForEachItem(ctx.CurrentTypeDef, module->TypeDefCount(),
                    [&](int i) -> const TTypeDef& { return module->TypeDef(i); }, expand);
      } else {
        ForEachItem(ctx.CurrentMacro, module->Macros.Count(),
                    [&](int i) -> const std::string& { return module->Macros.Line(i); }, expand);
      }
      break;
    case TLoopKind::Methods:
    case TLoopKind::Properties:
      if (!intf) {
        out += "{GenerateLoop Error, Interface=nil}";
      } else if (loop == TLoopKind::Methods) {
        ForEachItem(ctx.CurrentMethod, intf->MethodCount(),
                    [&](int i) -> const TMethod& { return intf->Method(i); }, expand);
      } else {
        ForEachItem(ctx.CurrentProperty, intf->PropertyCount(),
                    [&](int i) -> const TProperty& { return intf->Property(i); }, expand);
      }
      break;
    case TLoopKind::Parameters:
      if (!method) {
        out += "{GenerateLoop Error, Method=nil}";
      } else {
        ForEachItem(ctx.CurrentParameter, method->ParameterCount(),
                    [&](int i) -> const TParameter& { return method->Parameter(i); }, expand);
      }
      break;
    case TLoopKind::Fields:
    case TLoopKind::Members:
      if (!typeDef) {
        out += "{GenerateLoop Error, TypeDef=nil}";
      } else if (loop == TLoopKind::Fields) {
        ForEachItem(ctx.CurrentField, typeDef->FieldCount(),
                    [&](int i) -> const TField& { return typeDef->Field(i); }, expand);
      } else {
        ForEachItem(ctx.CurrentConst, typeDef->MemberCount(),
                    [&](int i) -> const TConst& { return typeDef->Member(i); }, expand);
      }
      break;
    case TLoopKind::Unknown:
      throw EMacroError("Unknown loop variable '" + Loop + "'!");
  }

  if (!FindText.empty()) ReplaceIgnoringCase(out, start, FindText, ReplaceText);
}

void TMacro::ExpandText(TMacroEngine& engine, std::string_view text, std::string& out) const {
  if (!engine.Caching()) {
    engine.ExpandWalking(text, out);
    return;
  }
  TPlan plan;
  engine.PlanText(text, plan);
  engine.RunPlan(plan, out);
}

std::string TMacro::Execute(TMacroEngine& engine, std::string_view arg1, std::string_view arg2,
                            std::string_view arg3, std::string_view arg4) const {
  std::string out;
  engine.Run(*this, TMacroArgs{{arg1, arg2, arg3, arg4}}, out);
  return out;
}

std::string TMacro::ExpandText(TMacroEngine& engine, std::string_view text) const {
  std::string out;
  ExpandText(engine, text, out);
  return out;
}

// --- TMacroEngine: tables and lookup ---

uint64_t TMacroEngine::TNameTable::Hash(std::string_view name) {
  uint64_t h = 14695981039346656037ull ^ name.size();
  for (char c : name) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return h | 1;  // 0 marks an empty slot
}

void TMacroEngine::TNameTable::Clear() {
  slots_.assign(64, Slot{});
  count_ = 0;
}

void TMacroEngine::TNameTable::Add(const TMacro* macro) {
  if (slots_.empty()) Clear();
  if (2 * (count_ + 1) > slots_.size()) {  // keep at most half full
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.macro) Add(slot.macro);
  }
  const uint64_t hash = Hash(macro->Name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.macro) {
      slot = {hash, macro};
      ++count_;
      return;
    }
    if (slot.hash == hash && SameName(slot.macro->Name, macro->Name)) return;  // first one wins
  }
}

const TMacro* TMacroEngine::TNameTable::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const uint64_t hash = Hash(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.macro) return nullptr;
    if (slot.hash == hash && slot.macro->Name.size() == name.size() &&
        (std::memcmp(slot.macro->Name.data(), name.data(), name.size()) == 0 ||
         SameName(slot.macro->Name, name)))
      return slot.macro;
  }
}

TMacroEngine::TMacroEngine() { BuildSysMacros(); }

TMacroEngine::~TMacroEngine() = default;

void TMacroEngine::BuildSysMacros() {
  std::vector<std::unique_ptr<TMacro>> macros;
  macros.push_back(std::make_unique<TMacro>(std::string()));
  for (std::string_view name : BuiltinNames())
    macros.push_back(std::make_unique<TSysMacro>(std::string(name)));
  sysMacros_ = std::move(macros);
  RebuildIndex();
}

void TMacroEngine::RebuildIndex() {
  ForgetRunCaches();  // the plans point at the macros being replaced
  index_.Clear();
  for (size_t slot = 1; slot < sysMacros_.size(); ++slot) index_.Add(sysMacros_[slot].get());
  for (const auto& macro : userMacros_) index_.Add(macro.get());
}

void TMacroEngine::AddUserMacro(std::unique_ptr<TMacro> macro) {
  ForgetRunCaches();
  index_.Add(macro.get());
  userMacros_.push_back(std::move(macro));
}

std::string_view TMacroEngine::NextCallPart(std::string_view& rest) {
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

const TMacro* TMacroEngine::LookupCall(std::string_view callText, TMacroArgs& args,
                                       std::string_view& name) const {
  args = TMacroArgs{};
  name = {};
  if (callText.empty()) return nullptr;
  std::string_view rest = callText;
  name = NextCallPart(rest);
  const TMacro* macro = index_.Find(name);
  if (macro)
    for (std::string_view& arg : args.Arg) arg = NextCallPart(rest);
  return macro;
}

const TMacro& TMacroEngine::FindMacro(std::string_view callText, TMacroArgs& args) {
  std::string_view name;
  if (const TMacro* macro = LookupCall(callText, args, name)) return *macro;
  return SetLiteralBody(name);
}

TMacro& TMacroEngine::SetLiteralBody(std::string_view name) {
  ++literalSets_;
  TMacro& literal = LiteralMacro();
  literal.Body.assign(name);
  return literal;
}

// A text is cut into pieces once, so that a loop expands it per item without
// scanning it again: the calls found do not depend on the context, and the
// tables do not change during a run.
void TMacroEngine::PlanText(std::string_view text, TPlan& plan, bool wholeRun) {
  TBraceMatcher matcher(text);
  size_t copyFrom = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    size_t close = matcher.Match(open);
    if (close == std::string_view::npos) {  // no match: the "{" is dropped
      if (open > copyFrom) plan.emplace_back().text = text.substr(copyFrom, open - copyFrom);
      copyFrom = i = open + 1;
      continue;
    }
    TPlanPiece& piece = plan.emplace_back();
    piece.text = text.substr(copyFrom, open - copyFrom);
    piece.isCall = true;
    piece.macro = LookupCall(text.substr(open + 1, close - open - 1), piece.args, piece.name);
    if (wholeRun) PlanCallParts(piece);
    copyFrom = i = close + 1;
  }
  if (copyFrom < text.size()) plan.emplace_back().text = text.substr(copyFrom);
}

// What a run would otherwise look up on every call: the pieces of a literal
// name (run as the literal macro's body, which only placeholders would
// change) and the arguments that IIF, SubStr and PascalType evaluate.
void TMacroEngine::PlanCallParts(TPlanPiece& piece) {
  if (!piece.macro) {
    if (piece.name.find('{') != std::string_view::npos &&
        piece.name.find('%') == std::string_view::npos) {
      TPlan& inner = innerPlans_.emplace_back();
      PlanText(piece.name, inner, true);
      piece.inner = &inner;
    }
    return;
  }
  const auto* builtin = dynamic_cast<const TSysMacro*>(piece.macro);
  if (!builtin || (builtin->Kind != TBuiltin::IIF && builtin->Kind != TBuiltin::SubStr &&
                   builtin->Kind != TBuiltin::PascalType))
    return;
  TPlan& inner = innerPlans_.emplace_back(piece.args.Arg.size());
  piece.args.Calls = inner.data();
  for (size_t n = 0; n < piece.args.Arg.size(); ++n) {
    TPlanPiece& call = inner[n];
    call.isCall = true;
    call.macro = LookupCall(piece.args.Arg[n], call.args, call.name);
    PlanCallParts(call);
    call.keepResult = RunsTemplateMacro(call);
  }
  piece.inner = &inner;
}

void TMacroEngine::ExpandWalking(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      out += text[i];
      continue;
    }
    size_t close = i + 1;
    for (int depth = 1; close < text.size(); ++close)
      if (text[close] == '{') {
        ++depth;
      } else if (text[close] == '}' && --depth == 0) {
        break;
      }
    if (close == text.size()) continue;  // no match: the "{" is dropped
    TMacroArgs args;
    const TMacro& macro = FindMacro(text.substr(i + 1, close - i - 1), args);
    Run(macro, args, out);
    i = close;
  }
}

void TMacroEngine::RunPlan(const TPlan& plan, std::string& out) {
  for (const TPlanPiece& piece : plan) {
    out.append(piece.text);
    if (piece.isCall) RunCall(piece, out);
  }
}

void TMacroEngine::RunCall(const TPlanPiece& piece, std::string& out) {
  if (piece.macro) {
    Run(*piece.macro, piece.args, out);
    return;
  }
  TMacro& literal = SetLiteralBody(piece.name);
  if (!piece.inner) {
    Run(literal, TMacroArgs{}, out);
  } else {  // what the literal macro's Execute does with this body
    TLevel level(*this, literal);
    RunPlan(*piece.inner, out);
  }
}

void TMacroEngine::RunKeptCall(const TPlanPiece& call, std::string_view callText,
                               std::string& out) {
  for (const TKeptValue& kept : keptValues_)
    if (kept.valid && kept.callText.size() == callText.size() && kept.context == Context &&
        kept.callText == callText && depth_ + kept.depthUsed <= kMaxDepth) {
      out.append(kept.value);
      Context = kept.contextAfter;
      // As deep as making the value went, for a value being made around it.
      peakDepth_ = std::max(peakDepth_, depth_ + kept.depthUsed);
      if (kept.setsLiteral) SetLiteralBody(kept.literalAfter);
      return;
    }
  // Measure the depth this call takes; the enclosing measure gets the larger.
  struct TPeak {
    int& peak;
    int saved;
    ~TPeak() { peak = std::max(peak, saved); }
  } peak{peakDepth_, peakDepth_};
  peakDepth_ = depth_;
  const TGenerationContext before = Context;
  const uint64_t literalSetsBefore = literalSets_;
  const size_t start = out.size();
  RunCall(call, out);
  TKeptValue& kept = keptValues_[nextKept_];
  nextKept_ = (nextKept_ + 1) % kKeptValues;
  kept.callText.assign(callText);
  kept.context = before;
  kept.contextAfter = Context;
  kept.setsLiteral = literalSets_ != literalSetsBefore;
  if (kept.setsLiteral) kept.literalAfter = LiteralMacro().Body;
  kept.depthUsed = peakDepth_ - depth_;
  kept.value.assign(out, start);
  kept.valid = true;
}

const TPlan& TMacroEngine::PlanOf(const TMacro& macro) {
  auto [found, added] = plans_.try_emplace(&macro);
  TBodyPlan& entry = found->second;
  if (added || entry.body != macro.Body) {
    entry.body = macro.Body;
    entry.plan.clear();
    PlanText(entry.body, entry.plan, true);
  }
  return entry.plan;
}

const TPlan* TMacroEngine::PlanWithArgs(const TMacro& macro, const TMacroArgs& args) {
  TArgsPlans& plans = argsPlans_[&macro];
  for (const TArgsPlan& entry : plans.recent)
    if (entry.plan && entry.body == macro.Body &&
        std::equal(entry.args.begin(), entry.args.end(), args.Arg.begin()))
      return entry.plan;
  std::string text = macro.Body;
  ReplacePlaceholders(text, args);
  const TPlan* plan = PlanOfText(text);
  if (plan) {
    TArgsPlan& last = plans.recent[plans.next];
    plans.next = (plans.next + 1) % kArgsPlansPerMacro;
    last.body = macro.Body;
    for (size_t n = 0; n < args.Arg.size(); ++n) last.args[n].assign(args.Arg[n]);
    last.plan = plan;
  }
  return plan;
}

const TPlan* TMacroEngine::PlanOfText(std::string_view text) {
  if (auto found = textPlans_.find(text); found != textPlans_.end()) return &found->second;
  if (textPlanBytes_ + text.size() > kMaxTextPlanBytes) return nullptr;
  // The node keeps its key in place, so the views into it stay valid.
  auto [entry, added] = textPlans_.try_emplace(std::string(text));
  const size_t innerBefore = innerPlans_.size();
  PlanText(entry->first, entry->second, true);
  size_t pieces = entry->second.size();
  for (size_t i = innerBefore; i < innerPlans_.size(); ++i) pieces += innerPlans_[i].size();
  textPlanBytes_ += entry->first.size() + pieces * sizeof(TPlanPiece);
  return &entry->second;
}

TMacroEngine::TLevel::TLevel(TMacroEngine& engine, const TMacro& macro) : engine_(engine) {
  if (engine.depth_ >= kMaxDepth) {
    // The literal macro has no name: its call text stands for it, cut short.
    constexpr size_t kShownText = 40;
    const bool literal = &macro == &engine.LiteralMacro();
    std::string name = literal ? macro.Body.substr(0, kShownText) : macro.Name;
    if (literal && macro.Body.size() > kShownText) name += "...";
    throw EMacroError("Macro nesting too deep in '" + name + "'");
  }
  if (++engine.depth_ > engine.peakDepth_) engine.peakDepth_ = engine.depth_;
}

void TMacroEngine::Run(const TMacro& macro, const TMacroArgs& args, std::string& out) {
  if (depth_ == 0) {
    RunOutermost(macro, args, out);
    return;
  }
  TLevel level(*this, macro);
  macro.Execute(*this, args, out);
}

// An expansion started from outside: the values and the getter index it
// keeps are its own.
void TMacroEngine::RunOutermost(const TMacro& macro, const TMacroArgs& args, std::string& out) {
  struct TForget {
    std::array<TKeptValue, kKeptValues>& kept;
    ~TForget() {
      for (TKeptValue& value : kept) value = TKeptValue();
    }
  } forget{keptValues_};
  getterIndexFor_ = nullptr;  // the model may have grown since the last expansion
  TLevel level(*this, macro);
  macro.Execute(*this, args, out);
}

void TMacroEngine::SetCaching(bool on) {
  caching_ = on;
  ForgetRunCaches();
}

void TMacroEngine::ForgetRunCaches() {
  plans_.clear();
  argsPlans_.clear();
  textPlans_.clear();
  textPlanBytes_ = 0;
  innerPlans_.clear();
  getterIndexFor_ = nullptr;
  getterIndex_.clear();
}

void TMacroEngine::RunMacro(const TModule& module, std::string_view macroName, std::string& out) {
  TMacroArgs args;
  const TMacro& macro = FindMacro(macroName, args);
  Context.CurrentModule = &module;
  ForgetRunCaches();  // the model may have changed since the last run
  Run(macro, args, out);
}

std::string TMacroEngine::RunMacro(const TModule& module, std::string_view macroName) {
  std::string out;
  RunMacro(module, macroName, out);
  return out;
}

}  // namespace quorvan
