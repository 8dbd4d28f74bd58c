#pragma once

// The trace's recording: while a run expands, which template line and which
// call stack each byte of the output came from. The expander tells the
// recorder what it is about to append and which macro calls and loop items
// it enters; the recorder keeps entries of the followed buffers and, when
// the run ends, writes them out into the TTrace. Internal to the engine.
//
// Without a trace nothing is followed: every record is one inline test.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/text.h"
#include "templates/engine.h"
#include "templates/macro.h"
#include "templates/packedarray.h"

namespace quorvan {

// Where each part of a text made from a body and arguments came from: from
// Offset on, the bytes are those at Source onwards.
struct TSegment {
  size_t Offset;
  const char* Source;
};

class TTraceRecorder {
 public:
  // Entries are recorded packed, as the trace keeps them, with Frame an
  // index into frames_: when the trace is finished, the entries left empty
  // are dropped and only the frames that the output's entries name are
  // written out, since many entries are dropped or replaced before then.
  using TEntries = TPackedArray<TTrace::TPackedEntry>;

  // set locates body bytes; trace, when not null, is filled by Finish.
  TTraceRecorder(const TTemplateSet& set, TTrace* trace) : set_(set), trace_(trace) {}

  // --- The run ---
  // The traced buffer is the one the first run appends to; names, places
  // and frames stay the expansion's, also after a trace is finished:
  // remembered values keep entries that name them.
  bool Started() const { return traceOut_ != nullptr; }
  void Start(const std::string& out);
  bool Traces(const std::string& out) const { return &out == traceOut_; }
  void Finish(const std::string& out);

  // --- What is followed ---
  // Whether any buffer's bytes are followed: the one test a plain run pays.
  bool Follows() const { return !recorders_.empty(); }
  // Output about to be made at out's end by the call whose text is at source.
  void RecordCall(const std::string& out, const char* source) {
    if (Follows()) RecordAt(out, source, 0);
  }
  // Bytes about to be copied to out from text: split where text, made from
  // a body and arguments, changes from one to the other.
  void Record(const std::string& out, std::string_view text) {
    if (Follows()) RecordAt(out, text.data(), text.size());
  }
  // The bytes of out from start on moved (a find/replace changed their
  // length): all of them are traced to the macro's header line.
  void RecordMoved(const std::string& out, size_t start, int headerLine) {
    if (TEntries* entries = EntriesOf(out)) RecordMovedAt(*entries, start, headerLine);
  }
  // The recorded entries of out; null when its bytes are not followed.
  TEntries* EntriesOf(const std::string& out) {
    if (!Follows()) return nullptr;
    return recorders_.back().Out == &out ? recorders_.back().Entries : OuterEntriesOf(out);
  }
  // A remembered value put out in place of its call (whose text, with its
  // brace, is at callSource): the value's entries follow it.
  [[gnu::noinline]] void RecordValue(TEntries& entries, const std::string& out, const char* callSource,
                                     const TEntries& valueEntries);

  // Follows the bytes of a remembered value while it is made.
  class TRecording {
   public:
    TRecording(TTraceRecorder& r, const std::string& out, TEntries& entries) : r_(r) {
      r.recorders_.push_back({&out, &entries});
    }
    ~TRecording() { r_.recorders_.pop_back(); }

   private:
    TTraceRecorder& r_;
  };

  // --- The call stack ---
  // Kept only with a trace: the expander enters calls only then.
  // The macro calls being run, innermost last, with their frames once made.
  struct TCall {
    std::string_view Name;
    std::string_view Item;
    int Parent;  // index into calls_
    int Frame;   // index into frames_, -1 until made
  };
  // A macro call, its parent the running call.
  [[gnu::noinline]] void EnterCall(std::string_view name) {
    calls_.push_back({name, {}, call_, -1});
    call_ = static_cast<int>(calls_.size()) - 1;
  }
  // The running call, to leave back to with LeaveCall.
  int CallMark() const { return call_; }
  // Back to the call that was running at mark, its inner calls gone.
  void LeaveCall(int mark) {
    call_ = mark;
    calls_.resize(static_cast<size_t>(mark + 1));
  }
  // A loop sees its call once per item, with the item: the running call as
  // it stands before the loop, to be restored by RestoreCall after it.
  const TCall& RunningCall() const { return calls_[static_cast<size_t>(call_)]; }
  // The running call at the next item, which gets a frame of its own.
  void SetItem(std::string_view item) {
    TCall& running = calls_[static_cast<size_t>(call_)];
    running = {running.Name, item, running.Parent, -1};
  }
  void RestoreCall(const TCall& call) { calls_[static_cast<size_t>(call_)] = call; }

  // --- Texts made from bodies and arguments ---
  // A text that plans point into while it lives: the trace follows its
  // bytes back to the bodies they were copied from.
  void AddMadeText(const std::string& text, std::vector<TSegment> segments) {
    if (!text.empty()) textAt_[text.data()] = {text.size(), std::move(segments)};
  }
  void ForgetMadeText(const std::string& text) {
    if (!textAt_.empty() && !text.empty()) textAt_.erase(text.data());
  }
  // Forgets the origins of a local text when its call ends.
  struct TLocalText {
    TTraceRecorder& r;
    const std::string& text;
    ~TLocalText() { r.ForgetMadeText(text); }
  };

 private:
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
  [[gnu::noinline]] void RecordMovedAt(TEntries& entries, size_t start, int headerLine);
  // The entries of out, not the innermost followed buffer.
  TEntries* OuterEntriesOf(const std::string& out) {
    for (size_t i = recorders_.size() - 1; i-- > 0;)
      if (recorders_[i].Out == &out) return recorders_[i].Entries;
    return nullptr;
  }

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
  // An entry of the bytes from begin on, made at place; one there already
  // with nothing after it yields. Inline: RecordAt's short path.
  void AddEntry(TEntries& entries, size_t begin, uint32_t place, int frame) {
    if (!entries.empty() && entries.back().Begin == begin) entries.pop_back();
    entries.push_back({begin, place, frame});
  }

  const TTemplateSet& set_;
  TTrace* trace_;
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
  std::vector<TKnownName> knownNames_;  // kKnownNames once a trace starts
  // Template places by index: 0 is none, {0, 0}.
  std::vector<TTrace::TPlace> places_;
  std::unordered_map<uint64_t, uint32_t> placeIds_;  // by line and column
  static constexpr size_t kKnownPlaces = 4096;  // a power of two
  std::vector<TKnownPlace> knownPlaces_;  // kKnownPlaces once a trace starts
  std::vector<TCall> calls_;
  int call_ = -1;
  std::map<const char*, TMadeText> textAt_;  // the texts made from arguments that live, by address
  std::vector<TRecorder> recorders_;  // the traced output first; empty without a trace
};

}  // namespace quorvan
