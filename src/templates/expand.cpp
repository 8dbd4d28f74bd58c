// Expansion: running a compiled template set over a module. One TExpander
// per run holds the generation context, the nesting depth and what the run
// keeps (plans of texts made from arguments, the getter index, the trace).
//
// The rules, each in one place:
//   a call                        Call
//   a name that nothing bears     RunLiteral
//   a template macro              RunMacro: placeholders, loop, find/replace
//   placeholders "%1".."%4"       ReplacePlaceholders
//   loops and their markers       RunMacro, ForEachItem
//   find and replace              ReplaceIgnoringCase
//   built-ins and the arguments they evaluate   TArgumentHost, builtins.cpp
//   nesting depth, output size    TLevel, CheckSize

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <unordered_map>

#include "model/errors.h"
#include "model/text.h"
#include "templates/engine.h"
#include "templates/plan.h"

namespace quorvan {

namespace {

// Where each part of a text made from a body and arguments came from: from
// Offset on, the bytes are those at Source onwards.
struct TSegment {
  size_t Offset;
  const char* Source;
};

// Replaces every "%1" by argument 1, then "%2" by argument 2, and so on, each
// step on the result of the one before, left to right, inserted text not
// scanned again. With segments, keeps where each byte came from.
std::string ReplacePlaceholders(std::string_view body, const TArgTexts& args,
                                std::vector<TSegment>* segments) {
  std::string text(body);
  std::string result;
  std::vector<TSegment> newSegments;
  if (segments) *segments = {{0, body.data()}};
  // The source of the bytes from text offset `from` for `length` bytes,
  // appended to newSegments at result offset `to`.
  auto copySource = [&](size_t from, size_t length, size_t to) {
    if (!segments || length == 0) return;
    auto seg = std::upper_bound(segments->begin(), segments->end(), from,
                                [](size_t offset, const TSegment& s) { return offset < s.Offset; });
    --seg;
    for (; seg != segments->end() && seg->Offset < from + length; ++seg) {
      const size_t begin = std::max(seg->Offset, from);
      newSegments.push_back({to + (begin - from), seg->Source + (begin - seg->Offset)});
    }
  };
  for (int n = 0; n < 4; ++n) {
    const char mark[2] = {'%', static_cast<char>('1' + n)};
    std::string_view placeholder(mark, 2);
    size_t at = text.find(placeholder);
    if (at == std::string::npos) continue;
    result.clear();
    newSegments.clear();
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(placeholder, from)) {
      copySource(from, at - from, result.size());
      result.append(text, from, at - from);
      if (segments && !args[n].empty()) newSegments.push_back({result.size(), args[n].data()});
      result.append(args[n]);
      from = at + 2;
    }
    copySource(from, text.size() - from, result.size());
    result.append(text, from);
    text.swap(result);
    if (segments) segments->swap(newSegments);
  }
  return text;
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
// ignoring case as the ANSI code page folds it, left to right without
// overlap, in one pass: Horspool search over folded bytes. Returns whether
// anything was replaced.
bool ReplaceIgnoringCase(std::string& out, size_t start, std::string_view findText,
                         std::string_view replaceText) {
  const std::array<unsigned char, 256>& fold = AnsiUpperTable();
  auto folded = [&fold](char c) { return fold[static_cast<unsigned char>(c)]; };
  const size_t length = findText.size();
  std::array<size_t, 256> skip;
  skip.fill(length);
  for (size_t k = 0; k + 1 < length; ++k) skip[folded(findText[k])] = length - 1 - k;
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
  if (hit == std::string::npos) return false;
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
  return true;
}

// The text of an item for the trace's call stack.
std::string_view ItemName(const TInterface& item) { return item.Name; }
std::string_view ItemName(const TMethod& item) { return item.Name; }
std::string_view ItemName(const TParameter& item) { return item.Name; }
std::string_view ItemName(const TProperty& item) { return item.Name; }
std::string_view ItemName(const TConst& item) { return item.Name; }
std::string_view ItemName(const TTypeDef& item) { return item.Name; }
std::string_view ItemName(const TField& item) { return item.Name; }
std::string_view ItemName(const std::string& macroLine) {
  return std::string_view(macroLine).substr(0, macroLine.find('='));
}

}  // namespace

class TExpander {
 public:
  TExpander(const TTemplateSet& set, const TModule* module, const TRunOptions& options)
      : set_(set), options_(options), nextId_(set.PieceIds()) {
    Context.CurrentModule = module;
    kept_.resize(nextId_);
  }

  void RunCallText(std::string_view callText, std::string& out) {
    if (options_.Trace && !traceOut_) traceOut_ = &out;
    const TPiece call = ResolveCall(set_, callText, &nextId_);
    kept_.resize(nextId_);
    running_ = call.Name;
    try {
      Call(call, out);
      CheckSize(out);
    } catch (EQuorvanError& error) {
      // Placed nowhere in a body: the header of the macro the run started with.
      if (error.Place.Line == 0 && call.Callee.Macro)
        error.Place = {set_.FileName(), call.Callee.Macro->Text.HeaderLine + 1, 1};
      throw;
    }
    if (&out == traceOut_) FinishTrace(out);
  }

  TGenerationContext Context;

 private:
  friend class TArgumentHost;

  // One level of nesting, counted while the object lives.
  class TLevel {
   public:
    TLevel(TExpander& x, const TPiece& call) : x_(x) {
      if (x.depth_ >= TExpansion::kMaxDepth) x.TooDeep(call);
      ++x.depth_;
      x.peak_ = std::max(x.peak_, x.depth_);
    }
    ~TLevel() { --x_.depth_; }

   private:
    TExpander& x_;
  };

  [[noreturn, gnu::noinline, gnu::cold]] void TooDeep(const TPiece& call) {
    std::string name;
    if (call.Callee.Macro) {
      name = call.Callee.Macro->Name();
    } else if (call.Callee.Builtin != TBuiltin::None) {
      name = BuiltinName(call.Callee.Builtin);
    } else {  // a name that nothing bears stands for itself, cut short
      constexpr size_t kShownText = 40;
      name = call.Name.substr(0, kShownText);
      if (call.Name.size() > kShownText) name += "...";
    }
    throw EMacroError("Macro nesting too deep in '" + name + "'");
  }

  void CheckSize(const std::string& text) {
    if (text.size() > options_.MaxOutput) TooLarge();
  }
  // Out of line, as TooDeep: the frames of the recursive calls stay small.
  [[noreturn, gnu::noinline, gnu::cold]] void TooLarge() const {
    throw EMacroError("Generated text too large in '" + std::string(running_) + "'");
  }

  // The trace's record of a macro call, its parent the running call.
  [[gnu::noinline]] void EnterCall(std::string_view name) {
    calls_.push_back({name, {}, call_, -1});
    call_ = static_cast<int>(calls_.size()) - 1;
  }

  // A call: a built-in, a template macro, or the name itself.
  void Call(const TPiece& call, std::string& out);
  void RunLiteral(const TPiece& call, std::string& out);
  void RunMacro(const TMacro& macro, const TPiece& call, std::string& out);
  [[gnu::noinline]] const TPlan& PlanOf(const TMacro& macro, const TPiece& call, std::string& localText,
                                        TPlan& localPlan);
  [[gnu::noinline]] void FindAndReplace(const TMacro& macro, size_t start, std::string& out);
  [[gnu::noinline]] void RunLoop(const TMacro& macro, const TPlan& plan, std::string& out);
  void RunBuiltin(const TPiece& call, std::string& out);
  void PlaceAt(EQuorvanError& error, const TPiece& call) const;

  void RunPlan(const TPlan& plan, std::string& out) {
    for (const TPiece& piece : plan.Pieces) {
      if (!piece.Text.empty()) {
        Record(out, piece.Text.data());
        out.append(piece.Text);
      }
      if (piece.IsCall) Call(piece, out);
      CheckSize(out);
    }
  }

  // Sets a context variable to each item in turn, expanding the plan for
  // each, and clears it after each item and on the way out of an error.
  template <class Item, class GetItem>
  [[gnu::noinline]] void ForEachItem(const Item*& current, int count, GetItem getItem, const TPlan& plan,
                   std::string& out) {
    struct TClear {
      const Item*& current;
      ~TClear() { current = nullptr; }
    } clear{current};
    // The trace sees the loop's call once per item, with the item.
    const TCall loopCall = options_.Trace ? calls_[call_] : TCall{};
    for (int i = 0; i < count; ++i) {
      TRememberScope remember(*this);
      current = &getItem(i);
      if (options_.Trace) calls_[call_] = {loopCall.Name, ItemName(*current), loopCall.Parent, -1};
      RunPlan(plan, out);
      current = nullptr;
    }
    if (options_.Trace) calls_[call_] = loopCall;
  }

  // The plan kept for a call (by its id), made by make(plan) the first time.
  // Without an id, or past the budget, the plan is made in local each time.
  template <class Make>
  const TPlan& KeptPlan(const TPiece& call, TPlan& local, Make make) {
    if (call.Id != kNoId && call.Id < kept_.size() && kept_[call.Id]) return *kept_[call.Id];
    if (call.Id == kNoId || keptBytes_ > kMaxKeptBytes) {
      make(local, nullptr);
      return local;
    }
    TPlan& plan = plans_.emplace_back();
    make(plan, &nextId_);
    kept_.resize(std::max<size_t>(kept_.size(), nextId_));
    kept_[call.Id] = &plan;
    keptBytes_ += plan.Pieces.size() * sizeof(TPiece);
    return plan;
  }

  // A text that a plan will point into, kept for the run (or, past the
  // budget and without a trace, for the call: in local).
  std::string_view KeepText(std::string text, std::vector<TSegment> segments, std::string& local,
                            bool forRun) {
    CheckSize(text);
    if (!forRun && !options_.Trace) {
      local = std::move(text);
      return local;
    }
    keptBytes_ += text.size();
    TRunText& kept = texts_.emplace_back(TRunText{std::move(text), std::move(segments)});
    if (options_.Trace && !kept.Text.empty()) textAt_[kept.Text.data()] = &kept;
    return kept.Text;
  }

  // --- Remembered argument values ---
  // Templates test a section's text and then put it out, or cut it, again
  // ({IIF|{Decls}|||type{DropFirstBreak|{Decls}}}): the value of an argument
  // that runs a macro is remembered per call text and generation context.
  // Expansion reads nothing else, so the same text in the same context gives
  // the same value, leaves the same context behind and nests as deep.
  struct TRememberedKey {
    uint32_t Text;
    TGenerationContext Context;
    bool operator==(const TRememberedKey&) const = default;
  };
  struct TRememberedKeyHash {
    size_t operator()(const TRememberedKey& key) const noexcept {
      const TGenerationContext& c = key.Context;
      size_t hash = key.Text;
      for (const void* item : {static_cast<const void*>(c.CurrentModule), static_cast<const void*>(c.CurrentInterface),
                               static_cast<const void*>(c.CurrentMethod), static_cast<const void*>(c.CurrentParameter),
                               static_cast<const void*>(c.CurrentProperty), static_cast<const void*>(c.CurrentConst),
                               static_cast<const void*>(c.CurrentTypeDef), static_cast<const void*>(c.CurrentField),
                               static_cast<const void*>(c.CurrentMacro)})
        hash = (hash ^ reinterpret_cast<uintptr_t>(item)) * 0x9E3779B97F4A7C15ull;
      return hash ^ (hash >> 29);
    }
  };
  struct TRemembered {
    std::string Value;
    TGenerationContext After;  // loops clear their context variable
    int Height;                // the levels of nesting it took
  };
  static constexpr size_t kMaxRememberedBytes = size_t(256) << 20;

  // Whether the argument's value is worth keeping: it runs a macro.
  static bool WorthRemembering(const TPiece& arg) {
    if (arg.Callee.Macro) return !arg.Callee.Macro->IsPlainText;
    return arg.Callee.IsLiteral() && arg.Name.find('{') != std::string_view::npos;
  }

  // The same short call text in different places ({Decls} in a section and
  // in the argument of DropFirstBreak) shares one id; a long one is known by
  // its call id alone, so that no text is hashed more than a few bytes deep.
  // kNoId: not kept.
  static constexpr size_t kSharedTextSize = 256;
  uint32_t TextId(const TPiece& arg) {
    if (arg.Id != kNoId && arg.Id < textIdOfPiece_.size() && textIdOfPiece_[arg.Id] != kNoId)
      return textIdOfPiece_[arg.Id];
    if (arg.Id == kNoId && arg.CallText.size() > kSharedTextSize) return kNoId;
    uint32_t id = static_cast<uint32_t>(textIds_.size() + longTexts_);
    if (arg.CallText.size() > kSharedTextSize)
      ++longTexts_;
    else
      id = textIds_.try_emplace(std::string(arg.CallText), id).first->second;
    if (arg.Id != kNoId) {
      if (textIdOfPiece_.size() <= arg.Id) textIdOfPiece_.resize(std::max<size_t>(nextId_, arg.Id + 1), kNoId);
      textIdOfPiece_[arg.Id] = id;
    }
    return id;
  }

  // The value of an argument that runs a macro: remembered, or run and then
  // remembered. Null when it is not kept; its text is then in into.
  const std::string* RememberedValue(const TPiece& arg, std::string& into) {
    TRememberedKey key{TextId(arg), Context};
    if (key.Text == kNoId) {
      Call(arg, into);
      return nullptr;
    }
    auto known = remembered_.find(key);
    if (known != remembered_.end() && depth_ + known->second.Height <= TExpansion::kMaxDepth) {
      Context = known->second.After;
      peak_ = std::max(peak_, depth_ + known->second.Height);
      return &known->second.Value;
    }
    const int outerPeak = peak_;
    peak_ = depth_;
    struct TRestorePeak {
      int& peak;
      int outer;
      ~TRestorePeak() { peak = std::max(peak, outer); }
    } restorePeak{peak_, outerPeak};
    Call(arg, into);
    if (rememberedBytes_ + into.size() > kMaxRememberedBytes) return nullptr;
    // An entry of the key is there only when it was too deep to use, and
    // then running it again has failed: try_emplace keeps it as it is.
    auto [entry, added] = remembered_.try_emplace(key, TRemembered{std::move(into), Context, peak_ - depth_});
    if (added) {
      rememberedBytes_ += entry->second.Value.size();
      rememberedOrder_.push_back(key);
    }
    return &entry->second.Value;
  }

  // A remembered value lives until the macro call or the loop item that
  // asked for it ends: the values a template tests and then puts out are
  // asked for within one call, and what is kept stays as small as the
  // calls and items being run.
  class TRememberScope {
   public:
    explicit TRememberScope(TExpander& x) : x_(x), mark_(x.rememberedOrder_.size()) {}
    ~TRememberScope() {
      if (x_.rememberedOrder_.size() > mark_) x_.ForgetRememberedSince(mark_);
    }

   private:
    TExpander& x_;
    size_t mark_;
  };

  [[gnu::noinline]] void ForgetRememberedSince(size_t mark) {
    for (size_t i = mark; i < rememberedOrder_.size(); ++i) {
      auto entry = remembered_.find(rememberedOrder_[i]);
      rememberedBytes_ -= entry->second.Value.size();
      remembered_.erase(entry);
    }
    rememberedOrder_.resize(mark);
  }

  // --- The trace ---
  struct TRawEntry {
    size_t Begin;
    const char* Source;       // the bytes it was copied from, or the call it came from
    const TMacro* Whole;      // a macro whose find/replace changed its result: all of it
    int Frame;
    bool IsCall;              // Source is the "{" of a call whose result this is
  };
  struct TRawFrame {
    std::string_view Name;
    std::string_view Item;
    int Parent;
  };
  struct TRunText {
    std::string Text;
    std::vector<TSegment> Segments;
  };

  void Record(const std::string& out, const char* source, bool isCall = false) {
    if (&out == traceOut_) RecordEntry(out, source, isCall);
  }
  [[gnu::noinline]] void RecordEntry(const std::string& out, const char* source, bool isCall) {
    if (!entries_.empty() && entries_.back().Begin == out.size()) entries_.pop_back();
    entries_.push_back({out.size(), source, nullptr, FrameOf(call_), isCall});
  }
  // The frame of a running call, made when output is first recorded under
  // it: most calls make text that is tested or cut, not put out, and need none.
  int FrameOf(int call) {
    if (call < 0) return -1;
    TCall& c = calls_[call];
    if (c.Frame < 0) {
      const int parent = FrameOf(c.Parent);
      frames_.push_back({c.Name, c.Item, parent});
      c.Frame = static_cast<int>(frames_.size()) - 1;
    }
    return c.Frame;
  }
  // File line and column of a byte of a body, or of a text made from bodies.
  std::pair<int, int> Locate(const char* source);
  std::pair<int, int> LocateInBody(const char* source) const;
  void Emit(size_t begin, size_t end, const char* source, int frame, int hops);
  void FinishTrace(const std::string& out);

  static constexpr size_t kMaxKeptBytes = size_t(64) << 20;

  const TTemplateSet& set_;
  TRunOptions options_;
  TModuleIndex index_{true};
  int depth_ = 0;
  int peak_ = 0;  // the deepest nesting since RememberedValue started counting
  std::string_view running_;  // the innermost macro, for the size error
  uint32_t nextId_;
  std::vector<const TPlan*> kept_;  // by call id
  std::deque<TPlan> plans_;
  std::deque<TRunText> texts_;
  size_t keptBytes_ = 0;
  // The trace: entries of the output buffer traceOut_ only.
  const std::string* traceOut_ = nullptr;
  const std::string* traceText_ = nullptr;  // the output, while the trace is finished
  std::vector<TRawEntry> entries_;
  std::vector<TRawFrame> frames_;
  // The macro calls being run, innermost last, with their frames once made.
  struct TCall {
    std::string_view Name;
    std::string_view Item;
    int Parent;  // index into calls_
    int Frame;   // index into frames_, -1 until made
  };
  std::vector<TCall> calls_;
  int call_ = -1;
  std::map<const char*, const TRunText*> textAt_;
  std::unordered_map<std::string, uint32_t> textIds_;
  std::vector<uint32_t> textIdOfPiece_;  // by call id
  uint32_t longTexts_ = 0;
  std::unordered_map<TRememberedKey, TRemembered, TRememberedKeyHash> remembered_;
  std::vector<TRememberedKey> rememberedOrder_;  // the keys of remembered_, oldest first
  size_t rememberedBytes_ = 0;
};

// Runs an argument of a built-in as a call text; the calls of a call's
// arguments are resolved once per run.
class TArgumentHost final : public TBuiltinHost {
 public:
  TArgumentHost(TExpander& x, const TPiece& call)
      : TBuiltinHost(x.Context, x.set_.SecureList(), x.index_), x_(x), call_(call) {}

  void Evaluate(size_t n, std::string& out) override {
    const TPiece& arg = Arg(n);
    if (out.empty() && &out != x_.traceOut_ && TExpander::WorthRemembering(arg)) {
      if (const std::string* kept = x_.RememberedValue(arg, out)) out = *kept;
    } else {
      x_.Call(arg, out);
    }
  }

  std::string_view Value(size_t n, std::string& into) override {
    const TPiece& arg = Arg(n);
    if (!TExpander::WorthRemembering(arg)) {
      x_.Call(arg, into);
      return into;
    }
    const std::string* kept = x_.RememberedValue(arg, into);
    return kept ? *kept : into;
  }

 private:
  // The calls of the call's arguments, resolved once per run.
  const TPiece& Arg(size_t n) {
    if (!calls_) {
      calls_ = &x_.KeptPlan(call_, local_, [this](TPlan& plan, uint32_t* ids) {
        for (std::string_view arg : call_.Args)
          plan.Pieces.push_back(ResolveCall(x_.set_, arg, ids));
      });
    }
    return calls_->Pieces[n];
  }

  TExpander& x_;
  const TPiece& call_;
  const TPlan* calls_ = nullptr;
  TPlan local_;
};

void TExpander::Call(const TPiece& call, std::string& out) {
  try {
    TLevel level(*this, call);
    if (call.Callee.Macro) {
      RunMacro(*call.Callee.Macro, call, out);
    } else if (call.Callee.Builtin != TBuiltin::None) {
      RunBuiltin(call, out);
    } else {
      RunLiteral(call, out);
    }
  } catch (EQuorvanError& error) {
    if (error.Place.Line == 0) PlaceAt(error, call);
    throw;
  }
}

// An error is placed at the innermost call that stands in a body: at its
// "{", or at the call text itself (an argument that a built-in runs). Calls
// in a text made from arguments stand in no body; the call that made the
// text, further out, names the place then.
void TExpander::PlaceAt(EQuorvanError& error, const TPiece& call) const {
  auto [line, column] = set_.Locate(call.CallText.data());
  if (line == 0) return;
  if (column > 1 && call.CallText.data()[-1] == '{') --column;
  error.Place = {set_.FileName(), line, column};
}

void TExpander::RunBuiltin(const TPiece& call, std::string& out) {
  Record(out, call.CallText.data() - 1, true);
  TArgumentHost host(*this, call);
  quorvan::RunBuiltin(call.Callee.Builtin, host, call.Args, out);
}

// A name that nothing bears gives itself, with "%1".."%4" in it removed and
// its calls expanded.
void TExpander::RunLiteral(const TPiece& call, std::string& out) {
  const std::string_view name = call.Name;
  if (call.GivesName || name.empty()) {
    Record(out, name.data());
    out.append(name);
    return;
  }
  std::string localText;
  TPlan localPlan;
  const TPlan& plan = KeptPlan(call, localPlan, [&](TPlan& into, uint32_t* ids) {
    std::string_view text = name;
    if (name.find('%') != std::string_view::npos) {
      std::vector<TSegment> segments;
      std::string replaced = ReplacePlaceholders(name, TArgTexts{}, options_.Trace ? &segments : nullptr);
      text = KeepText(std::move(replaced), std::move(segments), localText, ids != nullptr);
    }
    PlanText(set_, text, into, ids);
  });
  RunPlan(plan, out);
}

// A template macro: its body with the arguments in place of "%1".."%4",
// expanded once or per item of its loop, then find/replace over all of it.
void TExpander::RunMacro(const TMacro& macro, const TPiece& call, std::string& out) {
  if (macro.IsPlainText) {
    Record(out, macro.Body().data());
    out.append(macro.Body());
    if (out.size() > options_.MaxOutput) running_ = macro.Name();
    CheckSize(out);
    return;
  }
  struct TRestore {
    TExpander& x;
    std::string_view running;
    int call;
    ~TRestore() {
      x.running_ = running;
      x.call_ = call;
      x.calls_.resize(static_cast<size_t>(call + 1));
    }
  } restore{*this, running_, call_};
  TRememberScope remember(*this);
  running_ = macro.Name();
  if (options_.Trace) EnterCall(macro.Name());

  std::string localText;
  TPlan localPlan;
  const TPlan& plan = macro.HasPlaceholders ? PlanOf(macro, call, localText, localPlan) : *macro.Plan;
  const size_t start = out.size();
  if (macro.Loop == TLoopKind::Once) {
    RunPlan(plan, out);
  } else {
    RunLoop(macro, plan, out);
  }

  if (!macro.Text.FindText.empty()) FindAndReplace(macro, start, out);
}

// The macro's "$find"/"$replace" over all it put out from start.
void TExpander::FindAndReplace(const TMacro& macro, size_t start, std::string& out) {
  if (!ReplaceIgnoringCase(out, start, macro.Text.FindText, macro.Text.ReplaceText)) return;
  CheckSize(out);
  if (&out == traceOut_ && macro.Text.FindText.size() != macro.Text.ReplaceText.size()) {
    // The bytes moved: the whole result is traced to the macro.
    while (!entries_.empty() && entries_.back().Begin >= start) entries_.pop_back();
    entries_.push_back({start, nullptr, &macro, FrameOf(call_), false});
  }
}

// The plan of a macro body with the call's arguments in place of "%1".."%4".
const TPlan& TExpander::PlanOf(const TMacro& macro, const TPiece& call, std::string& localText,
                               TPlan& localPlan) {
  return KeptPlan(call, localPlan, [&](TPlan& into, uint32_t* ids) {
    std::vector<TSegment> segments;
    std::string text = ReplacePlaceholders(macro.Body(), call.Args, options_.Trace ? &segments : nullptr);
    PlanText(set_, KeepText(std::move(text), std::move(segments), localText, ids != nullptr), into, ids);
  });
}

// The body's plan once per item of the macro's loop.
void TExpander::RunLoop(const TMacro& macro, const TPlan& plan, std::string& out) {
  TGenerationContext& ctx = Context;
  // Held here, not read from the context per item: a nested loop of the
  // same kind clears the context variable.
  const TModule* module = ctx.CurrentModule;
  const TInterface* intf = ctx.CurrentInterface;
  const TMethod* method = ctx.CurrentMethod;
  const TTypeDef* typeDef = ctx.CurrentTypeDef;
  // A loop whose item is missing gives a marker instead, and goes on.
  auto missing = [&](const void* needed, const char* marker) {
    if (needed) return false;
    Record(out, macro.Body().data(), true);
    out += marker;
    return true;
  };
  switch (macro.Loop) {
    case TLoopKind::Once:  // run by RunMacro itself
      RunPlan(plan, out);
      break;
    case TLoopKind::Constants:
      if (missing(module, "{GenerateLoop Error, Module=nil}")) break;
      ForEachItem(ctx.CurrentConst, module->ConstCount(),
                  [&](int i) -> const TConst& { return module->Const(i); }, plan, out);
      break;
    case TLoopKind::Interfaces:
      if (missing(module, "{GenerateLoop Error, Module=nil}")) break;
      ForEachItem(ctx.CurrentInterface, module->InterfaceCount(),
                  [&](int i) -> const TInterface& { return module->Interface(i); }, plan, out);
      break;
    case TLoopKind::ParentsFirst: {
      if (missing(module, "{GenerateLoop Error, Module=nil}")) break;
      const std::vector<const TInterface*> ordered = ParentsFirst(*module);
      ForEachItem(ctx.CurrentInterface, static_cast<int>(ordered.size()),
                  [&](int i) -> const TInterface& { return *ordered[i]; }, plan, out);
      break;
    }
    case TLoopKind::TypeDefs:
      if (missing(module, "{GenerateLoop Error, Module=nil}")) break;
      ForEachItem(ctx.CurrentTypeDef, module->TypeDefCount(),
                  [&](int i) -> const TTypeDef& { return module->TypeDef(i); }, plan, out);
      break;
    case TLoopKind::Macros:
      if (missing(module, "{GenerateLoop Error, Module=nil}")) break;
      ForEachItem(ctx.CurrentMacro, module->Macros.Count(),
                  [&](int i) -> const std::string& { return module->Macros.Line(i); }, plan, out);
      break;
    case TLoopKind::Methods:
      if (missing(intf, "{GenerateLoop Error, Interface=nil}")) break;
      ForEachItem(ctx.CurrentMethod, intf->MethodCount(),
                  [&](int i) -> const TMethod& { return intf->Method(i); }, plan, out);
      break;
    case TLoopKind::ParentMethods: {
      if (missing(intf, "{GenerateLoop Error, Interface=nil}")) break;
      const std::vector<const TMethod*> methods = ParentMethods(module, *intf);
      ForEachItem(ctx.CurrentMethod, static_cast<int>(methods.size()),
                  [&](int i) -> const TMethod& { return *methods[i]; }, plan, out);
      break;
    }
    case TLoopKind::Properties:
      if (missing(intf, "{GenerateLoop Error, Interface=nil}")) break;
      ForEachItem(ctx.CurrentProperty, intf->PropertyCount(),
                  [&](int i) -> const TProperty& { return intf->Property(i); }, plan, out);
      break;
    case TLoopKind::Parameters:
      if (missing(method, "{GenerateLoop Error, Method=nil}")) break;
      ForEachItem(ctx.CurrentParameter, method->ParameterCount(),
                  [&](int i) -> const TParameter& { return method->Parameter(i); }, plan, out);
      break;
    case TLoopKind::Fields:
      if (missing(typeDef, "{GenerateLoop Error, TypeDef=nil}")) break;
      ForEachItem(ctx.CurrentField, typeDef->FieldCount(),
                  [&](int i) -> const TField& { return typeDef->Field(i); }, plan, out);
      break;
    case TLoopKind::Members:
      if (missing(typeDef, "{GenerateLoop Error, TypeDef=nil}")) break;
      ForEachItem(ctx.CurrentConst, typeDef->MemberCount(),
                  [&](int i) -> const TConst& { return typeDef->Member(i); }, plan, out);
      break;
    case TLoopKind::Unknown:
      throw At(EMacroError("Unknown loop variable '" + macro.Text.Loop + "'!"),
               {set_.FileName(), macro.Text.LoopLine + 1, 1});
  }
}

std::pair<int, int> TExpander::LocateInBody(const char* source) const {
  return set_.Locate(source);
}

// Output [begin, end) copied from source: split where source, a text made
// from a body and arguments, changes from one to the other, and located.
void TExpander::Emit(size_t begin, size_t end, const char* source, int frame, int hops) {
  auto text = source ? textAt_.upper_bound(source) : textAt_.end();
  if (text != textAt_.begin() && source && hops < 64) {
    --text;
    const TRunText& run = *text->second;
    const size_t offset = static_cast<size_t>(source - run.Text.data());
    if (offset < run.Text.size()) {
      auto seg = std::upper_bound(run.Segments.begin(), run.Segments.end(), offset,
                                  [](size_t at, const TSegment& s) { return at < s.Offset; });
      if (seg != run.Segments.begin()) --seg;
      for (size_t at = begin; at < end && seg != run.Segments.end(); ++seg) {
        const size_t segEnd = seg + 1 != run.Segments.end()
                                  ? begin + ((seg + 1)->Offset - offset)
                                  : end;
        const size_t to = std::min(end, segEnd);
        if (to > at) Emit(at, to, seg->Source + (offset + (at - begin) - seg->Offset), frame, hops + 1);
        at = std::max(at, to);
      }
      return;
    }
  }
  // Copied bytes: a new entry after every line end, so that each output
  // line starts with an entry of its own template line.
  for (size_t at = begin; at < end;) {
    const size_t cr = traceText_->find('\r', at);
    const size_t to = cr == std::string::npos || cr + 1 >= end ? end : cr + 1;
    TTraceEntry entry;
    entry.Begin = at;
    entry.End = to;
    entry.Frame = frame;
    if (source) std::tie(entry.Line, entry.Column) = LocateInBody(source + (at - begin));
    options_.Trace->Entries.push_back(entry);
    at = to;
  }
}

void TExpander::FinishTrace(const std::string& out) {
  TTrace& trace = *options_.Trace;
  trace.TemplateFile = set_.FileName();
  trace.Frames.clear();
  trace.Frames.reserve(frames_.size());
  for (const TRawFrame& frame : frames_)
    trace.Frames.push_back({std::string(frame.Name), std::string(frame.Item), frame.Parent});
  trace.Entries.clear();
  trace.Entries.reserve(entries_.size());
  traceText_ = &out;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TRawEntry& raw = entries_[i];
    const size_t end = i + 1 < entries_.size() ? entries_[i + 1].Begin : out.size();
    if (end <= raw.Begin) continue;
    if (raw.Whole) {
      trace.Entries.push_back({raw.Begin, end, raw.Whole->Text.HeaderLine + 1, 1, raw.Frame});
    } else if (raw.IsCall) {  // what a call gave: the place of its "{"
      trace.Entries.push_back({raw.Begin, end, 0, 0, raw.Frame});
      std::tie(trace.Entries.back().Line, trace.Entries.back().Column) = Locate(raw.Source);
    } else {
      Emit(raw.Begin, end, raw.Source, raw.Frame, 0);
    }
  }
  traceOut_ = nullptr;
}

std::pair<int, int> TExpander::Locate(const char* source) {
  // A text made from arguments: follow its segments back to a body.
  for (int hops = 0; source && hops < 64; ++hops) {
    auto text = textAt_.upper_bound(source);
    if (text == textAt_.begin()) break;
    --text;
    const TRunText& run = *text->second;
    const size_t offset = static_cast<size_t>(source - run.Text.data());
    if (offset >= run.Text.size()) break;
    auto seg = std::upper_bound(run.Segments.begin(), run.Segments.end(), offset,
                                [](size_t at, const TSegment& s) { return at < s.Offset; });
    if (seg == run.Segments.begin()) return {0, 0};
    --seg;
    source = seg->Source + (offset - seg->Offset);
  }
  return source ? LocateInBody(source) : std::pair<int, int>{0, 0};
}

// --- The front door ---

TExpansion::TExpansion(const TTemplateSet& set, const TModule* module, const TRunOptions& options)
    : expander_(std::make_unique<TExpander>(set, module, options)) {}

TExpansion::~TExpansion() = default;

void TExpansion::Run(std::string_view callText, std::string& out) {
  expander_->RunCallText(callText, out);
}

std::string TExpansion::Run(std::string_view callText) {
  std::string out;
  Run(callText, out);
  return out;
}

TGenerationContext& TExpansion::Context() { return expander_->Context; }

std::string RunMacro(const TTemplateSet& set, const TModule& module, std::string_view macroName,
                     const TRunOptions& options) {
  return TExpansion(set, &module, options).Run(macroName);
}

const TTraceEntry* TTrace::At(size_t offset) const {
  auto entry = std::upper_bound(Entries.begin(), Entries.end(), offset,
                                [](size_t at, const TTraceEntry& e) { return at < e.End; });
  return entry != Entries.end() && entry->Begin <= offset ? &*entry : nullptr;
}

const TTraceEntry* TTrace::OriginOfLine(std::string_view output, size_t line) const {
  size_t begin = 0;
  for (size_t n = 0; n < line; ++n) {
    begin = output.find('\r', begin);
    if (begin == std::string_view::npos) return nullptr;
    ++begin;
  }
  return OriginOfLineAt(output, begin);
}

const TTraceEntry* TTrace::OriginOfLineAt(std::string_view output, size_t lineBegin) const {
  if (lineBegin >= output.size() || output[lineBegin] == '\r') return nullptr;
  return At(lineBegin);
}

std::string TTrace::CallStack(int frame) const {
  std::vector<const TTraceFrame*> stack;
  for (int f = frame; f >= 0 && f < static_cast<int>(Frames.size()); f = Frames[f].Parent)
    stack.push_back(&Frames[f]);
  std::string text;
  for (auto f = stack.rbegin(); f != stack.rend(); ++f) {
    if (!text.empty()) text += " > ";
    text += (*f)->Name;
    if (!(*f)->Item.empty()) text += "[" + (*f)->Item + "]";
  }
  return text;
}

}  // namespace quorvan
