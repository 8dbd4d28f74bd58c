// Expansion: running a compiled template set over a module. One TExpander
// per run holds the generation context, the nesting depth and what the run
// keeps (plans of texts made from arguments, the getter index, remembered
// argument values). Where each output byte came from is the trace
// recorder's to keep (tracerecorder.h): the expander tells it what it is
// about to append (one inline test without a trace) and, with a trace,
// which macro calls and loop items it enters.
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
//   a value used twice            RememberedValue, KnownValue; the values
//                                 themselves: TRememberedValues (remembered.h)
//   the trace                     TTraceRecorder (tracerecorder.h): RecordCall,
//                                 Record before each append, RecordValue,
//                                 EnterCall per macro call

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/errors.h"
#include "model/text.h"
#include "templates/engine.h"
#include "templates/plan.h"
#include "templates/remembered.h"
#include "templates/room.h"
#include "templates/tracerecorder.h"

namespace quorvan {

namespace {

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
      : set_(set), options_(options), nextId_(set.PieceIds()), trace_(set, options.Trace) {
    Context.CurrentModule = module;
    kept_.resize(nextId_);
  }

  void RunCallText(std::string_view callText, std::string& out) {
    if (options_.Trace && !trace_.Started()) trace_.Start(out);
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
    if (trace_.Traces(out)) trace_.Finish(out);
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
      trace_.Record(out, *text);
    else  // the built-in's call, in braces
      trace_.RecordCall(out, call.Standing == TStanding::BracedField ? call.Name.data() : call.CallText.data() - 1);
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
        trace_.Record(out, piece.Text);
        out.append(piece.Text);
      }
      if (piece.IsCall && !AppendStanding(piece, out)) {
        const std::string* value =
            remembered_.Any() && TRememberedValues::WorthRemembering(piece) && remembered_.MayBeKnown(piece)
                ? KnownValue(piece, out)
                : nullptr;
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
    const TTraceRecorder::TCall loopCall = options_.Trace ? trace_.RunningCall() : TTraceRecorder::TCall{};
    for (int i = 0; i < count; ++i) {
      TRememberedValues::TScope remember(remembered_);
      current = &getItem(i);
      if (options_.Trace) trace_.SetItem(ItemName(*current));
      RunPlan(plan, out);
      current = nullptr;
    }
    if (options_.Trace) trace_.RestoreCall(loopCall);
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
    if (options_.Trace) trace_.AddMadeText(*kept, std::move(segments));
    return *kept;
  }


  using TEntries = TTraceRecorder::TEntries;

  // --- Remembered argument values (remembered.h) ---
  // When a remembered value may stand for running its call: the store keeps
  // the values; the nesting, the size limit and the trace are decided here.
  using TRemembered = TRememberedValues::TRemembered;

  // The value of an argument that runs a macro: remembered, or run and then
  // remembered. Null when it is not kept; its text is then in into.
  const std::string* RememberedValue(const TPiece& arg, std::string& into) {
    const uint32_t text = remembered_.TextId(arg.CallText, arg.Id, nextId_);
    if (text == kNoId) {
      Call(arg, into);
      return nullptr;
    }
    TRemembered* known = remembered_.Find(text, Context);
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
    const size_t slot = remembered_.Push();
    TRemembered& entry = remembered_.Entry(slot);
    entry.Entries.clear();
    entry.Recorded = trace_.Follows() && remembered_.Recorded(text);
    if (entry.Recorded) {
      TTraceRecorder::TRecording recording(trace_, entry.Value, entry.Entries);
      Call(arg, entry.Value);
    } else {
      Call(arg, entry.Value);
    }
    // An entry of the key is there only when it was too deep to use, and
    // then running it again has failed: it stays as it is.
    if (known) return &known->Value;
    if (!remembered_.Keep(slot, text)) {
      into.swap(entry.Value);
      return nullptr;
    }
    entry.Context = before;
    entry.After = Context;
    entry.Height = peak_ - depth_;
    entry.Shrank = shrinks_ != shrinksBefore;
    return &entry.Value;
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
    if (!remembered_.Any() || !TRememberedValues::WorthRemembering(call)) return nullptr;
    // Known as the argument that gives it: the call with its braces.
    const uint32_t text =
        remembered_.TextId({call.CallText.data() - 1, call.CallText.size() + 2}, call.Id, nextId_);
    if (text == kNoId) return nullptr;
    TRemembered* known = remembered_.Find(text, Context);
    if (!known || !Usable(*known) || known->Shrank ||
        out.size() + known->Value.size() > options_.MaxOutput)
      return nullptr;
    if (trace_.Follows()) {
      if (TEntries* entries = trace_.EntriesOf(out)) {
        if (!known->Recorded) {
          // Run again, followed; the values of this text made from now on
          // are followed as they are made, so that they can stand here.
          remembered_.RecordFromNow(text);
          return nullptr;
        }
        trace_.RecordValue(*entries, out, call.CallText.data() - 1, known->Entries);
      }
    }
    return Recall(*known);
  }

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
  TTraceRecorder trace_;  // follows nothing without a trace
  TRememberedValues remembered_;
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
    if (out.empty() && !x_.trace_.EntriesOf(out) && TRememberedValues::WorthRemembering(arg)) {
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
    if (!TRememberedValues::WorthRemembering(arg)) {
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
  trace_.RecordCall(out, call.CallText.data() - 1);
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
    trace_.Record(out, name);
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
  TTraceRecorder::TLocalText forget{trace_, localText};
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
    trace_.Record(out, std::string_view(macro.Body()));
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
      if (x.options_.Trace) x.trace_.LeaveCall(call);  // only the trace enters calls
    }
  } restore{*this, running_, trace_.CallMark()};
  TRememberedValues::TScope remember(remembered_);
  running_ = macro.Name();
  if (options_.Trace) trace_.EnterCall(macro.Name());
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
  TTraceRecorder::TLocalText forget{trace_, localText};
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
  // The bytes moved: the whole result is traced to the macro.
  trace_.RecordMoved(out, start, macro.Text.HeaderLine + 1);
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
    trace_.RecordCall(out, macro.Body().data());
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

}  // namespace quorvan
