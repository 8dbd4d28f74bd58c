// Expansion: running a compiled template set over a module. One TExpander
// per run holds the generation context, the nesting depth and what the run
// keeps (plans of texts made from arguments, the getter index, the trace).
//
// The rules, each in one place:
//   a call                        Call
//   a call that needs no running  StandingText (a plain name, a field)
//   a name that nothing bears     RunLiteral
//   a template macro              RunMacro: placeholders, loop, find/replace
//   placeholders "%1".."%4"       ReplacePlaceholders
//   loops and their markers       RunMacro, ForEachItem
//   find and replace              ReplaceIgnoringCase
//   built-ins and the arguments they evaluate   TArgumentHost, builtins.cpp
//   nesting depth, output size    TLevel, CheckSize
//   the trace                     RecordCall, Record, RecordValue, FinishTrace

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/errors.h"
#include "model/text.h"
#include "templates/engine.h"
#include "templates/plan.h"
#include "templates/room.h"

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

// The byte of the other case that the ANSI code page folds together with
// each byte (the byte itself when none does): two at most fold together.
const std::array<unsigned char, 256>& AnsiOtherCaseTable() {
  static const std::array<unsigned char, 256> table = [] {
    const std::array<unsigned char, 256>& fold = AnsiUpperTable();
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      t[c] = static_cast<unsigned char>(c);
      for (int d = 0; d < 256; ++d)
        if (d != c && fold[d] == fold[c]) t[c] = static_cast<unsigned char>(d);
    }
    return t;
  }();
  return table;
}

// The leftmost occurrence of a text at or after a place, ignoring case as
// the ANSI code page folds it. Sixteen places are tested at once for the
// text's first and last bytes (in either case); only where both fit are the
// other bytes compared.
class TFoldedSearch {
 public:
  TFoldedSearch(std::string_view text, std::string_view findText) : text_(text), find_(findText) {
    if (findText.empty()) return;
    const std::array<unsigned char, 256>& other = AnsiOtherCaseTable();
    first_[0] = findText.front();
    first_[1] = static_cast<char>(other[static_cast<unsigned char>(findText.front())]);
    last_[0] = findText.back();
    last_[1] = static_cast<char>(other[static_cast<unsigned char>(findText.back())]);
  }

  // The first occurrence at or after from; npos when none.
  size_t Next(size_t from) const {
    const size_t length = find_.size();
    if (length == 0 || length > text_.size()) return std::string::npos;
    const size_t last = text_.size() - length;  // the last place an occurrence can start
    const char* bytes = text_.data();
    size_t at = from;
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(first_[0]), first1 = _mm_set1_epi8(first_[1]);
    const __m128i last0 = _mm_set1_epi8(last_[0]), last1 = _mm_set1_epi8(last_[1]);
    for (; at <= last && last - at >= 15; at += 16) {
      const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + length - 1));
      const __m128i fits = _mm_and_si128(
          _mm_or_si128(_mm_cmpeq_epi8(heads, first0), _mm_cmpeq_epi8(heads, first1)),
          _mm_or_si128(_mm_cmpeq_epi8(tails, last0), _mm_cmpeq_epi8(tails, last1)));
      for (unsigned places = static_cast<unsigned>(_mm_movemask_epi8(fits)); places != 0; places &= places - 1) {
        const size_t place = at + static_cast<size_t>(__builtin_ctz(places));
        if (MatchesAt(place)) return place;
      }
    }
#endif
    for (; at <= last; ++at)
      if ((bytes[at] == first_[0] || bytes[at] == first_[1]) && MatchesAt(at)) return at;
    return std::string::npos;
  }

 private:
  bool MatchesAt(size_t at) const {
    const std::array<unsigned char, 256>& fold = AnsiUpperTable();
    for (size_t k = 0; k < find_.size(); ++k)
      if (fold[static_cast<unsigned char>(text_[at + k])] != fold[static_cast<unsigned char>(find_[k])]) return false;
    return true;
  }

  std::string_view text_, find_;
  char first_[2] = {}, last_[2] = {};  // the text's first and last bytes in both cases
};

// Replaces every occurrence of findText in out[start..] by replaceText,
// ignoring case as the ANSI code page folds it, left to right without
// overlap, in one pass. Returns whether anything was replaced.
bool ReplaceIgnoringCase(std::string& out, size_t start, std::string_view findText,
                         std::string_view replaceText) {
  const size_t length = findText.size();
  // The search reads out while it is rewritten: only bytes before the
  // occurrence being replaced move, and the search looks at or after it.
  const TFoldedSearch search(out, findText);
  auto next = [&search](size_t from) { return search.Next(from); };
  size_t hit = next(start);
  if (hit == std::string::npos) return false;
  const size_t firstHit = hit;  // the text before it stays in place
  if (replaceText.size() <= length) {
    // Not longer: the text moves towards its start, in place.
    // Bytes are written below from, where the search reads.
    char* bytes = out.data();
    size_t to = firstHit, from = firstHit;
    for (; hit != std::string::npos; hit = next(from)) {
      std::memmove(bytes + to, bytes + from, hit - from);
      to += hit - from;
      std::memcpy(bytes + to, replaceText.data(), replaceText.size());
      to += replaceText.size();
      from = hit + length;
    }
    std::memmove(bytes + to, bytes + from, out.size() - from);
    out.resize(to + (out.size() - from));
    return true;
  }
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
    if (options_.Trace && !traceOut_) StartTrace(out);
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
  [[gnu::noinline]] void RunNewLiteral(const TPiece& call, std::string& out);
  void RunMacro(const TMacro& macro, const TPiece& call, std::string& out);
  [[gnu::noinline]] void RunNewBody(const TMacro& macro, const TPiece& call, std::string& out);
  void RunBody(const TMacro& macro, const TPlan& plan, std::string& out);
  [[gnu::noinline]] const TPlan& PlanOf(const TMacro& macro, const TPiece& call, std::string& localText,
                                        TPlan& localPlan);
  [[gnu::noinline]] void FindAndReplace(const TMacro& macro, size_t start, std::string& out);
  [[gnu::noinline]] void RunLoop(const TMacro& macro, const TPlan& plan, std::string& out);
  void RunBuiltin(const TPiece& call, std::string& out);
  [[gnu::noinline]] bool RunReadIIF(const TPiece& call, const TPlan& args, std::string& out);
  void PlaceAt(EQuorvanError& error, const TPiece& call) const;

  // The text of a call that gives it as it stands, without running
  // anything (plan.h, TStanding). It nests as running it would; nullopt when
  // that is too deep or the text too large (running it fails then), or when
  // the call must run.
  std::optional<std::string_view> StandingText(const TPiece& call) {
    if (call.Standing == TStanding::Runs) return std::nullopt;  // most calls: no jump table
    if (call.Standing == TStanding::Name) {
      if (depth_ >= TExpansion::kMaxDepth) return std::nullopt;
      peak_ = std::max(peak_, depth_ + 1);
      return call.Name;
    }
    if (call.Standing == TStanding::Field) {
      if (depth_ >= TExpansion::kMaxDepth) return std::nullopt;
      peak_ = std::max(peak_, depth_ + 1);
      return call.Field(Context);
    }
    return OtherStandingText(call);
  }
  // The kinds two levels deep or with more to do, out of line: StandingText
  // stays small enough to be inlined where it is asked.
  [[gnu::noinline]] std::optional<std::string_view> OtherStandingText(const TPiece& call) {
    switch (call.Standing) {
      case TStanding::Runs:
      case TStanding::Name:
      case TStanding::Field:
        break;
      case TStanding::BracedField:
        return Nesting(call.Field(Context), 2);
      case TStanding::FieldType:
        return FieldTypeText(call);
      case TStanding::PlainMacro:
        return Nesting(call.Callee.Macro->Body(), 1);
      case TStanding::BracedPlain:
        return Nesting(call.Plain->Body(), 2);
    }
    return std::nullopt;
  }
  // text, read where its call stands levels deep; nullopt when running it
  // would fail: too deep, or too large.
  std::optional<std::string_view> Nesting(std::string_view text, int levels) {
    if (depth_ + levels > TExpansion::kMaxDepth || text.size() > options_.MaxOutput) return std::nullopt;
    peak_ = std::max(peak_, depth_ + levels);
    return text;
  }
  // PascalType of a field, as running it gives it: nested two levels, a
  // pointer type left to run (it may name an interface). A view of the name
  // the index keeps, valid until its next type name: such a call stands in a
  // text only, never as an argument, whose call has no arguments of its own.
  std::optional<std::string_view> FieldTypeText(const TPiece& call) {
    if (depth_ + 2 > TExpansion::kMaxDepth) return std::nullopt;
    const std::string_view type = Trim(call.Field(Context));
    if (!type.empty() && type.back() == '*') return std::nullopt;
    peak_ = std::max(peak_, depth_ + 2);
    return index_.TypeName(type);
  }
  // Appends the text of such a call; false when it must run.
  bool AppendStanding(const TPiece& call, std::string& out) {
    const std::optional<std::string_view> text = StandingText(call);
    if (!text) return false;
    const bool body = call.Standing == TStanding::PlainMacro || call.Standing == TStanding::BracedPlain;
    if (body && out.size() + text->size() > options_.MaxOutput)
      return false;  // running it names the macro that crosses the limit
    if (call.Standing == TStanding::Name || body)
      Record(out, *text);
    else  // the built-in's call, in braces
      RecordCall(out, call.Standing == TStanding::BracedField ? call.Name.data() : call.CallText.data() - 1);
    out.append(*text);
    if (call.Standing == TStanding::BracedField) CheckSize(out);
    return true;
  }

  // The room kept free at the end of a large text before a call appends
  // to it: built-ins append short texts without making room themselves.
  static constexpr size_t kCallRoom = size_t(64) << 10;

  void RunPlan(const TPlan& plan, std::string& out) {
    for (const TPiece& piece : plan.Pieces) {
      MakeRoom(out, piece.Text.size() + kCallRoom);
      if (!piece.Text.empty()) {
        Record(out, piece.Text);
        out.append(piece.Text);
      }
      if (piece.IsCall && !AppendStanding(piece, out)) {
        const std::string* value =
            rememberedCount_ != 0 && WorthRemembering(piece) && MayBeKnown(piece) ? KnownValue(piece, out) : nullptr;
        if (value) {
          MakeRoom(out, value->size());
          out.append(*value);
        } else {
          Call(piece, out);
        }
      }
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
    if (const TPlan* kept = PlanKeptFor(call)) return *kept;
    return MakePlan(call, local, make);
  }
  // The plan kept for a call; null before it is made (or without an id).
  const TPlan* PlanKeptFor(const TPiece& call) const {
    return call.Id < kept_.size() ? kept_[call.Id] : nullptr;  // kNoId is past every size
  }
  // Out of line: the calls that find their plan kept stay small.
  template <class Make>
  [[gnu::noinline]] const TPlan& MakePlan(const TPiece& call, TPlan& local, Make make) {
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
  // budget, for the call: in local). The trace knows where its bytes came
  // from while it lives (a local text is forgotten by TLocalText).
  std::string_view KeepText(std::string text, std::vector<TSegment> segments, std::string& local,
                            bool forRun) {
    CheckSize(text);
    std::string* kept = &local;
    if (forRun) {
      keptBytes_ += text.size();
      kept = &texts_.emplace_back();
    }
    *kept = std::move(text);
    if (options_.Trace && !kept->empty()) textAt_[kept->data()] = {kept->size(), std::move(segments)};
    return *kept;
  }

  // Forgets the origins of a local text when its call ends.
  struct TLocalText {
    TExpander& x;
    const std::string& text;
    ~TLocalText() {
      if (!x.textAt_.empty() && !text.empty()) x.textAt_.erase(text.data());
    }
  };

  // --- What the trace records ---
  // Entries are recorded packed, as the trace keeps them, with Frame an
  // index into frames_: when the trace is finished, the entries left empty
  // are dropped and only the frames that the output's entries name are
  // written out, since many entries are dropped or replaced before then.
  using TEntries = TPackedArray<TTrace::TPackedEntry>;
  // A text made from a body and arguments: its size, and where its bytes came from.
  struct TMadeText {
    size_t Size;
    std::vector<TSegment> Segments;
  };
  // A buffer whose bytes the trace follows, and its entries.
  struct TRecorder {
    const std::string* Out;
    TEntries* Entries;
  };

  // --- Remembered argument values ---
  // Templates test a section's text and then put it out, or cut it, again
  // ({IIF|{Decls}|||type{DropFirstBreak|{Decls}}}): the value of an argument
  // that runs a macro is remembered per call text and generation context.
  // Expansion reads nothing else, so the same text in the same context gives
  // the same value, leaves the same context behind and nests as deep.
  // The values live on a stack: each scope below drops what was remembered
  // within it, and a look-up scans the newest few entries, where the value
  // a template tests and then puts out stands. An entry past them is run
  // again, which gives the same text.
  struct TRemembered {
    TGenerationContext Context;  // the context it was run in
    TGenerationContext After;    // loops clear their context variable
    int Height = 0;              // the levels of nesting it took
    bool Shrank = false;         // a find/replace shortened a text while it was made
    std::string Value;
    bool Recorded = false;       // with a trace: whether Entries follow the bytes of Value
    TEntries Entries;
  };
  static constexpr size_t kRememberedLookBack = 32;
  static constexpr size_t kMaxRememberedBytes = size_t(256) << 20;

  // Whether the argument's value is worth keeping: it runs a macro. A
  // built-in ({PascalResult}) keeps what costs it most itself.
  static bool WorthRemembering(const TPiece& arg) { return arg.Remembered; }

  // The same short call text in different places ({Decls} in a section and
  // in the argument of DropFirstBreak) shares one id; a long one is known by
  // its call id alone, so that no text is hashed more than a few bytes deep.
  // kNoId: not kept.
  static constexpr size_t kSharedTextSize = 256;
  uint32_t TextId(std::string_view text, uint32_t pieceId) {
    if (pieceId < textIdOfPiece_.size() && textIdOfPiece_[pieceId] != kNoId) return textIdOfPiece_[pieceId];
    return NewTextId(text, pieceId);
  }
  [[gnu::noinline]] uint32_t NewTextId(std::string_view text, uint32_t pieceId) {
    if (pieceId == kNoId && text.size() > kSharedTextSize) return kNoId;
    uint32_t id = static_cast<uint32_t>(textIds_.size() + longTexts_);
    if (text.size() > kSharedTextSize)
      ++longTexts_;
    else
      id = textIds_.try_emplace(std::string(text), id).first->second;
    if (pieceId != kNoId) {
      if (textIdOfPiece_.size() <= pieceId) textIdOfPiece_.resize(std::max<size_t>(nextId_, pieceId + 1), kNoId);
      textIdOfPiece_[pieceId] = id;
    }
    return id;
  }

  // The value of an argument that runs a macro: remembered, or run and then
  // remembered. Null when it is not kept; its text is then in into.
  const std::string* RememberedValue(const TPiece& arg, std::string& into) {
    const uint32_t text = TextId(arg.CallText, arg.Id);
    if (text == kNoId) {
      Call(arg, into);
      return nullptr;
    }
    TRemembered* known = FindRemembered(text);
    if (known && Usable(*known)) return Recall(*known);
    const int outerPeak = peak_;
    peak_ = depth_;
    struct TRestorePeak {
      int& peak;
      int outer;
      ~TRestorePeak() { peak = std::max(peak, outer); }
    } restorePeak{peak_, outerPeak};
    // Run into an entry of its own (still unusable), so that the text is
    // made where it stays; entries the run remembers go above it.
    const TGenerationContext before = Context;
    const size_t shrinksBefore = shrinks_;
    const size_t slot = PushRemembered();
    TRemembered& entry = remembered_[slot];
    entry.Entries.clear();
    entry.Recorded = !recorders_.empty() && text < recordedTexts_.size() && recordedTexts_[text];
    if (entry.Recorded) {
      TRecording recording(*this, entry.Value, entry.Entries);
      Call(arg, entry.Value);
    } else {
      Call(arg, entry.Value);
    }
    // An entry of the key is there only when it was too deep to use, and
    // then running it again has failed: it stays as it is.
    if (known) return &known->Value;
    if (rememberedBytes_ + entry.Value.size() > kMaxRememberedBytes) {
      into.swap(entry.Value);
      return nullptr;
    }
    rememberedBytes_ += entry.Value.size();
    rememberedTexts_[slot] = text;
    if (liveEntries_.size() <= text) liveEntries_.resize(text + 1, 0);
    ++liveEntries_[text];
    entry.Context = before;
    entry.After = Context;
    entry.Height = peak_ - depth_;
    entry.Shrank = shrinks_ != shrinksBefore;
    return &entry.Value;
  }

  // The newest entry of the text remembered in the current context; null
  // when none.
  TRemembered* FindRemembered(uint32_t text) {
    // Most calls have no live entry at all: no scan then.
    if (text >= liveEntries_.size() || liveEntries_[text] == 0) return nullptr;
    const size_t oldest = rememberedCount_ - std::min(rememberedCount_, kRememberedLookBack);
    for (size_t i = rememberedCount_; i-- > oldest;) {
      if (rememberedTexts_[i] != text) continue;
      TRemembered& known = remembered_[i];
      if (known.Context == Context) return &known;
    }
    return nullptr;
  }
  // Whether the value may stand for running its text here: not deeper than
  // running it would be allowed to go.
  bool Usable(const TRemembered& known) const {
    return depth_ + known.Height <= TExpansion::kMaxDepth;
  }
  // The value, leaving the context and the nesting as running it would.
  const std::string* Recall(const TRemembered& known) {
    Context = known.After;
    peak_ = std::max(peak_, depth_ + known.Height);
    return &known.Value;
  }

  // A call of a plan (cut from a text, so in braces) whose value an argument
  // has made already, here: that value ({IIF|{Decls}|||const{Decls}} runs
  // Decls once). Null when none. With a trace, the value's entries, recorded
  // while it was made, follow it into the output.
  // Running it would stop at the size limit, with an error naming the macro
  // that crosses it, only where the value ends beyond it, or where a
  // find/replace shortened a text while it was made: then it is run.
  [[gnu::noinline]] const std::string* KnownValue(const TPiece& call, const std::string& out) {
    if (rememberedCount_ == 0 || !WorthRemembering(call)) return nullptr;
    // Known as the argument that gives it: the call with its braces.
    const uint32_t text = TextId({call.CallText.data() - 1, call.CallText.size() + 2}, call.Id);
    if (text == kNoId) return nullptr;
    TRemembered* known = FindRemembered(text);
    if (!known || !Usable(*known) || known->Shrank ||
        out.size() + known->Value.size() > options_.MaxOutput)
      return nullptr;
    if (!recorders_.empty()) {
      if (TEntries* entries = EntriesOf(out)) {
        if (!known->Recorded) {
          // Run again, followed; the values of this text made from now on
          // are followed as they are made, so that they can stand here.
          if (recordedTexts_.size() <= text) recordedTexts_.resize(text + 1, false);
          recordedTexts_[text] = true;
          return nullptr;
        }
        RecordValue(*entries, out, call, *known);
      }
    }
    return Recall(*known);
  }

  // False when no value of the call's text is remembered: most calls,
  // told apart without a look-up.
  bool MayBeKnown(const TPiece& call) const {
    if (call.Id >= textIdOfPiece_.size()) return true;
    const uint32_t text = textIdOfPiece_[call.Id];
    return text == kNoId || (text < liveEntries_.size() && liveEntries_[text] != 0);
  }

  // A new, unusable entry on top of the stack, its text empty; its index.
  size_t PushRemembered() {
    if (rememberedCount_ == remembered_.size()) {
      remembered_.emplace_back();
      rememberedTexts_.push_back(kNoId);
    }
    rememberedTexts_[rememberedCount_] = kNoId;
    remembered_[rememberedCount_].Value.clear();
    return rememberedCount_++;
  }

  // A remembered value lives until the macro call or the loop item that
  // asked for it ends: the values a template tests and then puts out are
  // asked for within one call, and what is kept stays as small as the
  // calls and items being run.
  class TRememberScope {
   public:
    explicit TRememberScope(TExpander& x) : x_(x), mark_(x.rememberedCount_) {}
    ~TRememberScope() {
      if (x_.rememberedCount_ > mark_) x_.ForgetRememberedSince(mark_);
    }

   private:
    TExpander& x_;
    size_t mark_;
  };

  // The entries stay for reuse, their texts' room with them unless large.
  [[gnu::noinline]] void ForgetRememberedSince(size_t mark) {
    constexpr size_t kKeptRoom = size_t(64) << 10;
    for (size_t i = mark; i < rememberedCount_; ++i) {
      TRemembered& entry = remembered_[i];
      if (rememberedTexts_[i] != kNoId) {
        rememberedBytes_ -= entry.Value.size();
        --liveEntries_[rememberedTexts_[i]];
      }
      rememberedTexts_[i] = kNoId;
      if (entry.Value.capacity() > kKeptRoom) std::string().swap(entry.Value);
      if (entry.Entries.CapacityBytes() > kKeptRoom) TEntries().Swap(entry.Entries);
    }
    rememberedCount_ = mark;
  }

  // --- The trace ---
  // Output about to be made at out's end by the call whose text is at source.
  void RecordCall(const std::string& out, const char* source) {
    if (!recorders_.empty()) RecordAt(out, source, 0);
  }
  // Bytes about to be copied to out from text: split where text, made from
  // a body and arguments, changes from one to the other.
  void Record(const std::string& out, std::string_view text) {
    if (!recorders_.empty()) RecordAt(out, text.data(), text.size());
  }
  // Most records are a call or bytes of a body met before, within one line:
  // an entry without a look-up. The rest take the long way, RecordEntry.
  [[gnu::noinline]] void RecordAt(const std::string& out, const char* source, size_t length) {
    const TRecorder& innermost = recorders_.back();
    TEntries* entries = innermost.Out == &out ? innermost.Entries : OuterEntriesOf(out);
    if (!entries) return;
    const int frame = FrameOf(call_);
    // A line end may be the span's last byte: the next line starts after it.
    const TKnownPlace& known = KnownPlace(source);
    if (known.Source == source && known.Place != 0 && (length == 0 || length - 1 <= known.BeforeLineEnd))
      AddEntry(*entries, out.size(), known.Place, frame);
    else
      RecordEntry(*entries, out.size(), source, length, frame);
  }
  // An entry at begin, or for a length, the entries of bytes copied from source.
  [[gnu::noinline]] void RecordEntry(TEntries& entries, size_t begin, const char* source, size_t length,
                                     int frame);
  // The recorded entries of out; null when its bytes are not followed.
  TEntries* EntriesOf(const std::string& out) {
    if (recorders_.empty()) return nullptr;
    return recorders_.back().Out == &out ? recorders_.back().Entries : OuterEntriesOf(out);
  }
  // The same, out not the innermost followed buffer.
  TEntries* OuterEntriesOf(const std::string& out) {
    for (size_t i = recorders_.size() - 1; i-- > 0;)
      if (recorders_[i].Out == &out) return recorders_[i].Entries;
    return nullptr;
  }
  // A remembered value put out in place of its call: its entries follow it.
  [[gnu::noinline]] void RecordValue(TEntries& entries, const std::string& out, const TPiece& call,
                                     const TRemembered& known);
  // Follows the bytes of a remembered value while it is made.
  class TRecording {
   public:
    TRecording(TExpander& x, const std::string& out, TEntries& entries) : x_(x) {
      x.recorders_.push_back({&out, &entries});
    }
    ~TRecording() { x_.recorders_.pop_back(); }

   private:
    TExpander& x_;
  };
  // The frame of a running call, made when output is first recorded under
  // it: most calls make text that is tested or cut, not put out, and need none.
  int FrameOf(int call) {
    if (call < 0) return -1;
    const int frame = calls_[call].Frame;
    return frame >= 0 ? frame : MakeFrame(call);
  }
  [[gnu::noinline]] int MakeFrame(int call) {
    const int parent = FrameOf(calls_[call].Parent);
    TCall& c = calls_[call];
    frames_.push_back({c.Item.data(), c.Item.size(), NameId(c.Name), parent});
    return c.Frame = static_cast<int>(frames_.size()) - 1;
  }
  // The index of a name in names_, added the first time. Names are macro
  // names and loop items' names, which stay where they are for the run and
  // recur at the same address: known by it first, without hashing the text.
  uint32_t NameId(std::string_view name) {
    if (name.empty()) return 0;
    const auto address = reinterpret_cast<uintptr_t>(name.data());
    TKnownName& known = knownNames_[(address ^ (address >> 12)) & (kKnownNames - 1)];
    if (known.Data == name.data() && known.Size == name.size()) return known.Id;
    auto [named, added] = nameIds_.try_emplace(name, static_cast<uint32_t>(names_.size()));
    if (added) names_.emplace_back(name);
    known = {name.data(), name.size(), named->second};
    return named->second;
  }
  struct TKnownName {
    const char* Data = nullptr;
    size_t Size = 0;
    uint32_t Id = 0;
  };
  static constexpr size_t kKnownNames = 1024;  // a power of two
  std::vector<TKnownName> knownNames_;  // kKnownNames once a trace starts
  // The index in places_ of a template line and column, added the first time.
  uint32_t PlaceId(int line, int column);
  // The place of a body's byte (null: none). Output comes from a few
  // thousand template bytes, each many times over: each is located once,
  // and then found in a table by its address.
  struct TKnownPlace {
    const char* Source = nullptr;
    uint32_t Place = 0;
    uint32_t BeforeLineEnd = 0;  // as TBodyPlace's, at most UINT32_MAX
  };
  uint32_t PlaceOf(const char* source) {
    if (!source) return 0;
    TKnownPlace& known = KnownPlace(source);
    if (known.Source != source) {
      const TTemplateSet::TBodyPlace at = set_.Locate(source);
      known = {source, PlaceId(at.Line, at.Column),
               static_cast<uint32_t>(std::min<size_t>(at.BeforeLineEnd, UINT32_MAX))};
    }
    return known.Place;
  }
  TKnownPlace& KnownPlace(const char* source) {
    const auto address = reinterpret_cast<uintptr_t>(source);
    return knownPlaces_[(address ^ (address >> 12)) & (kKnownPlaces - 1)];
  }
  // The place of a byte of a body that PlaceOf has met, else 0: the bytes
  // of bodies do not move while the set lives, and no text made from
  // arguments can stand where one is, so such a byte needs no Origin.
  uint32_t PlaceOfBodyByte(const char* source) {
    const TKnownPlace& known = KnownPlace(source);
    return known.Source == source ? known.Place : 0;
  }
  // The body bytes that source, in a text made from bodies and arguments,
  // was copied from: a byte of a body, or null.
  const char* Origin(const char* source) const;
  void AddSpan(TEntries& entries, size_t begin, const char* source, size_t length, int frame, int hops);
  // An entry of the bytes from begin on, made at place.
  void AddEntry(TEntries& entries, size_t begin, uint32_t place, int frame);
  void StartTrace(const std::string& out);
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
  std::deque<std::string> texts_;
  size_t keptBytes_ = 0;
  // The trace: entries of the output buffer traceOut_ only.
  const std::string* traceOut_ = nullptr;
  TEntries entries_;
  // A frame while the run lasts. Its loop item's name is looked up only when
  // the frame is written out: most frames are made under text that is tested
  // or cut, and most items' names are met once, at an address of their own.
  struct TRunFrame {
    const char* Item;  // the item's name, which lives as long as the module
    size_t ItemSize;
    uint32_t Name;
    int32_t Parent;
  };
  TPackedArray<TRunFrame> frames_;
  std::vector<int> frameChain_;
  // The names of frames_, by index: 0 is the empty name.
  std::vector<std::string> names_;
  // Of names in the set and the module; hashed as names are elsewhere (each
  // frame of a loop item asks), compared exactly.
  std::unordered_map<std::string_view, uint32_t, TNameHash, std::equal_to<>> nameIds_;
  // Template places by index: 0 is none, {0, 0}.
  std::vector<TTrace::TPlace> places_;
  std::unordered_map<uint64_t, uint32_t> placeIds_;  // by line and column
  static constexpr size_t kKnownPlaces = 4096;  // a power of two
  std::vector<TKnownPlace> knownPlaces_;  // kKnownPlaces once a trace starts
  // The macro calls being run, innermost last, with their frames once made.
  struct TCall {
    std::string_view Name;
    std::string_view Item;
    int Parent;  // index into calls_
    int Frame;   // index into frames_, -1 until made
  };
  std::vector<TCall> calls_;
  int call_ = -1;
  std::map<const char*, TMadeText> textAt_;  // the texts made from arguments that live, by address
  std::vector<TRecorder> recorders_;  // the traced output first; empty without a trace
  std::unordered_map<std::string, uint32_t> textIds_;
  std::vector<uint32_t> textIdOfPiece_;  // by call id
  std::vector<bool> recordedTexts_;  // by text id: values put out where the trace follows the bytes
  uint32_t longTexts_ = 0;
  std::deque<TRemembered> remembered_;  // [0, rememberedCount_) live; a deque, so entries stay put
  // The text id of each entry (kNoId: not usable), apart from the entries,
  // so that a look-up scans one small array.
  std::vector<uint32_t> rememberedTexts_;
  std::vector<uint32_t> liveEntries_;  // by text id: how many live entries bear it
  size_t rememberedCount_ = 0;
  size_t rememberedBytes_ = 0;
  size_t shrinks_ = 0;  // the find/replaces so far that shortened a text
};

// Runs an argument of a built-in as a call text; the calls of a call's
// arguments are resolved once per run.
class TArgumentHost final : public TBuiltinHost {
 public:
  TArgumentHost(TExpander& x, const TPiece& call)
      : TBuiltinHost(x.Context, x.set_.SecureList(), x.index_), x_(x), call_(call) {}

  void Evaluate(size_t n, std::string& out) override {
    const TPiece& arg = Arg(n);
    if (x_.AppendStanding(arg, out)) return;
    if (out.empty() && !x_.EntriesOf(out) && TExpander::WorthRemembering(arg)) {
      if (const std::string* kept = x_.RememberedValue(arg, out)) {
        MakeRoom(out, kept->size());
        out = *kept;
      }
    } else {
      x_.Call(arg, out);
    }
  }

  std::string_view Value(size_t n, std::string& into) override {
    const TPiece& arg = Arg(n);
    // {IIF|MethodReturn|void|...}: both read where they stand.
    if (const std::optional<std::string_view> text = x_.StandingText(arg)) return *text;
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
  const TTemplateSet::TBodyPlace at = set_.Locate(call.CallText.data());
  if (at.Line == 0) return;
  const bool atBrace = at.Column > 1 && call.CallText.data()[-1] == '{';
  error.Place = {set_.FileName(), at.Line, atBrace ? at.Column - 1 : at.Column};
}

void TExpander::RunBuiltin(const TPiece& call, std::string& out) {
  RecordCall(out, call.CallText.data() - 1);
  if (call.Callee.Builtin == TBuiltin::IIF) {  // the commonest
    const TPlan* args = PlanKeptFor(call);
    if (args && args->Pieces[0].Standing != TStanding::Runs && RunReadIIF(call, *args, out)) return;
    TArgumentHost host(*this, call);
    quorvan::RunIIF(host, out);  // on this host's own type: no virtual calls
    return;
  }
  TArgumentHost host(*this, call);
  quorvan::RunBuiltin(call.Callee.Builtin, host, call.Args, out);
}

// An IIF whose compared arguments read where they stand
// ({IIF|MethodReturn|void|procedure|function}), as its host runs it, without
// making one unless the chosen argument must run. False when a compared
// argument must run.
bool TExpander::RunReadIIF(const TPiece& call, const TPlan& args, std::string& out) {
  const std::optional<std::string_view> first = StandingText(args.Pieces[0]);
  if (!first) return false;
  const std::optional<std::string_view> second = StandingText(args.Pieces[1]);
  if (!second) return false;
  const size_t chosen = SameName(*first, *second) ? 2 : 3;
  if (!AppendStanding(args.Pieces[chosen], out)) TArgumentHost(*this, call).Evaluate(chosen, out);
  return true;
}

// A name that nothing bears gives itself, with "%1".."%4" in it removed and
// its calls expanded.
void TExpander::RunLiteral(const TPiece& call, std::string& out) {
  const std::string_view name = call.Name;
  if (call.Standing == TStanding::Name) {
    Record(out, name);
    out.append(name);
    return;
  }
  if (const TPlan* kept = PlanKeptFor(call)) {
    RunPlan(*kept, out);
  } else {
    RunNewLiteral(call, out);
  }
}

// A literal's text planned the first time (or each time, past the budget).
void TExpander::RunNewLiteral(const TPiece& call, std::string& out) {
  const std::string_view name = call.Name;
  std::string localText;
  TLocalText forget{*this, localText};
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
    Record(out, std::string_view(macro.Body()));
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
      if (x.options_.Trace) {  // only the trace enters calls
        x.call_ = call;
        x.calls_.resize(static_cast<size_t>(call + 1));
      }
    }
  } restore{*this, running_, call_};
  TRememberScope remember(*this);
  running_ = macro.Name();
  if (options_.Trace) EnterCall(macro.Name());
  if (!macro.HasPlaceholders) {
    RunBody(macro, *macro.Plan, out);
  } else if (const TPlan* kept = PlanKeptFor(call)) {
    RunBody(macro, *kept, out);  // the plan of these arguments, made before
  } else {
    RunNewBody(macro, call, out);
  }
}

// The body of a macro with placeholders, planned for the call's arguments the
// first time (or each time, past the budget: its text and plan are then the
// call's own).
void TExpander::RunNewBody(const TMacro& macro, const TPiece& call, std::string& out) {
  std::string localText;
  TLocalText forget{*this, localText};
  TPlan localPlan;
  RunBody(macro, PlanOf(macro, call, localText, localPlan), out);
}

// The plan once or per item of the macro's loop, then find/replace over all
// it put out.
void TExpander::RunBody(const TMacro& macro, const TPlan& plan, std::string& out) {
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
  if (macro.Text.ReplaceText.size() < macro.Text.FindText.size()) ++shrinks_;
  CheckSize(out);
  if (macro.Text.FindText.size() == macro.Text.ReplaceText.size()) return;
  if (TEntries* entries = EntriesOf(out)) {
    // The bytes moved: the whole result is traced to the macro.
    while (!entries->empty() && entries->back().Begin >= start) entries->pop_back();
    entries->push_back({start, PlaceId(macro.Text.HeaderLine + 1, 1), FrameOf(call_)});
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
    RecordCall(out, macro.Body().data());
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

// An entry at out's end: one there already with nothing after it yields.
void TExpander::RecordEntry(TEntries& entries, size_t begin, const char* source, size_t length, int frame) {
  if (length == 0)
    AddEntry(entries, begin, PlaceOf(Origin(source)), frame);
  else
    AddSpan(entries, begin, source, length, frame, 0);
}

void TExpander::AddEntry(TEntries& entries, size_t begin, uint32_t place, int frame) {
  if (!entries.empty() && entries.back().Begin == begin) entries.pop_back();
  entries.push_back({begin, place, frame});
}

uint32_t TExpander::PlaceId(int line, int column) {
  const uint64_t key = (uint64_t(uint32_t(line)) << 32) | uint32_t(column);
  auto [known, added] = placeIds_.try_emplace(key, static_cast<uint32_t>(places_.size()));
  if (added) places_.push_back({line, column});
  return known->second;
}

void TExpander::RecordValue(TEntries& entries, const std::string& out, const TPiece& call,
                            const TRemembered& known) {
  const size_t base = out.size();
  // Bytes before the value's first entry, if any, came from the call.
  RecordAt(out, call.CallText.data() - 1, 0);
  if (known.Entries.empty()) return;
  if (entries.back().Begin == base + known.Entries.front().Begin) entries.pop_back();
  const size_t first = entries.size();
  entries.Append(known.Entries.begin(), known.Entries.size());
  for (size_t i = first; i < entries.size(); ++i) entries[i].Begin += base;
}

const char* TExpander::Origin(const char* source) const {
  for (int hops = 0; source && hops < 64; ++hops) {
    auto text = textAt_.upper_bound(source);
    if (text == textAt_.begin()) break;
    --text;
    const size_t offset = static_cast<size_t>(source - text->first);
    if (offset >= text->second.Size) break;
    const std::vector<TSegment>& segments = text->second.Segments;
    auto seg = std::upper_bound(segments.begin(), segments.end(), offset,
                                [](size_t at, const TSegment& s) { return at < s.Offset; });
    if (seg == segments.begin()) return nullptr;
    --seg;
    source = seg->Source + (offset - seg->Offset);
  }
  return source;
}

// Output from begin on, length bytes copied from source: split where source,
// a text made from a body and arguments, changes from one to the other, each
// part followed back to the body bytes it came from, and after every line
// end, so that each output line starts with an entry of its own template line.
void TExpander::AddSpan(TEntries& entries, size_t begin, const char* source, size_t length, int frame,
                        int hops) {
  auto text = PlaceOfBodyByte(source) ? textAt_.begin() : textAt_.upper_bound(source);
  if (text != textAt_.begin() && hops < 64) {
    --text;
    const size_t offset = static_cast<size_t>(source - text->first);
    if (offset < text->second.Size) {
      const std::vector<TSegment>& segments = text->second.Segments;
      auto seg = std::upper_bound(segments.begin(), segments.end(), offset,
                                  [](size_t at, const TSegment& s) { return at < s.Offset; });
      if (seg != segments.begin()) --seg;
      const size_t end = begin + length;
      for (size_t at = begin; at < end && seg != segments.end(); ++seg) {
        const size_t segEnd = seg + 1 != segments.end() ? begin + ((seg + 1)->Offset - offset) : end;
        const size_t to = std::min(end, segEnd);
        if (to > at)
          AddSpan(entries, at, seg->Source + (offset + (at - begin) - seg->Offset), to - at, frame,
                  hops + 1);
        at = std::max(at, to);
      }
      return;
    }
  }
  for (size_t at = 0; at < length;) {
    const void* cr = std::memchr(source + at, '\r', length - at);
    const size_t to = cr ? static_cast<size_t>(static_cast<const char*>(cr) - source) + 1 : length;
    AddEntry(entries, begin + at, PlaceOf(source + at), frame);
    at = to;
  }
}

// Names, places and frames stay the run's, also after a trace is finished:
// remembered values keep entries that name them.
void TExpander::StartTrace(const std::string& out) {
  traceOut_ = &out;
  recorders_.push_back({&out, &entries_});
  if (names_.empty()) {
    names_.emplace_back();
    places_.push_back({0, 0});
    knownPlaces_.resize(kKnownPlaces);
    knownNames_.resize(kKnownNames);
  }
}

void TExpander::FinishTrace(const std::string& out) {
  TTrace& trace = *options_.Trace;
  trace.TemplateFile = set_.FileName();
  // Only the frames that the output's entries name are written out: values
  // made to be tested are recorded too, but many never reach the output.
  TPackedArray<int32_t> written;
  written.Assign(frames_.size(), -1);
  trace.frames_.clear();
  auto writeFrame = [&](int frame) {
    if (frame < 0) return -1;
    // The chain of parents not yet written, outermost first.
    std::vector<int>& chain = frameChain_;
    chain.clear();
    for (int f = frame; f >= 0 && written[static_cast<size_t>(f)] < 0; f = frames_[static_cast<size_t>(f)].Parent)
      chain.push_back(f);
    for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
      const TRunFrame& raw = frames_[static_cast<size_t>(*f)];
      written[static_cast<size_t>(*f)] = static_cast<int>(trace.frames_.size());
      trace.frames_.push_back({raw.Name, NameId({raw.Item, raw.ItemSize}),
                               raw.Parent >= 0 ? written[static_cast<size_t>(raw.Parent)] : -1});
    }
    return written[static_cast<size_t>(frame)];
  };
  // Each entry ends where the next begins; those left empty go, and so do
  // those that a later entry begins before: their bytes were cut.
  constexpr uint32_t kDropped = UINT32_MAX;
  for (size_t i = entries_.size(), end = out.size(); i-- > 0;) {
    if (entries_[i].Begin < end)
      end = entries_[i].Begin;
    else
      entries_[i].Place = kDropped;
  }
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    TTrace::TPackedEntry entry = entries_[i];
    if (entry.Place == kDropped) continue;
    entry.Frame = writeFrame(entry.Frame);
    entries_[kept++] = entry;
  }
  entries_.Truncate(kept);
  trace.entries_.Swap(entries_);
  TEntries().Swap(entries_);
  trace.end_ = out.size();
  // Names and places are few, and stay the run's for its remembered values.
  trace.names_ = names_;
  trace.places_ = places_;
  traceOut_ = nullptr;
  recorders_.clear();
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
  std::string unit;
  StartLarge(unit);
  TExpansion(set, &module, options).Run(macroName, unit);
  return unit;
}

TTraceEntry TTrace::Entry(size_t i) const {
  const TPackedEntry& entry = entries_[i];
  const TPlace& place = places_[entry.Place];
  return {entry.Begin, i + 1 < entries_.size() ? entries_[i + 1].Begin : end_, place.Line, place.Column,
          entry.Frame};
}

TTraceFrame TTrace::Frame(int frame) const {
  const TPackedFrame& f = frames_[static_cast<size_t>(frame)];
  return {names_[f.Name], names_[f.Item], f.Parent};
}

std::optional<TTraceEntry> TTrace::At(size_t offset) const {
  if (offset >= end_) return std::nullopt;
  auto after = std::upper_bound(entries_.begin(), entries_.end(), offset,
                                [](size_t at, const TPackedEntry& e) { return at < e.Begin; });
  if (after == entries_.begin()) return std::nullopt;
  return Entry(static_cast<size_t>(after - entries_.begin()) - 1);
}

std::optional<TTraceEntry> TTrace::OriginOfLine(std::string_view output, size_t line) const {
  size_t begin = 0;
  for (size_t n = 0; n < line; ++n) {
    begin = output.find('\r', begin);
    if (begin == std::string_view::npos) return std::nullopt;
    ++begin;
  }
  return OriginOfLineAt(output, begin);
}

std::optional<TTraceEntry> TTrace::OriginOfLineAt(std::string_view output, size_t lineBegin) const {
  if (lineBegin >= output.size() || output[lineBegin] == '\r') return std::nullopt;
  return At(lineBegin);
}

std::string TTrace::CallStack(int frame) const {
  std::vector<TTraceFrame> stack;
  for (int f = frame; f >= 0 && f < static_cast<int>(frames_.size()); f = stack.back().Parent)
    stack.push_back(Frame(f));
  std::string text;
  for (auto f = stack.rbegin(); f != stack.rend(); ++f) {
    if (!text.empty()) text += " > ";
    text += f->Name;
    if (!f->Item.empty()) text.append("[").append(f->Item).append("]");
  }
  return text;
}

}  // namespace quorvan
