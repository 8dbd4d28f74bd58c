#pragma once

// Remembered argument values. Templates test a section's text and then put
// it out, or cut it, again ({IIF|{Decls}|||type{DropFirstBreak|{Decls}}}):
// the value of an argument that runs a macro is remembered per call text
// and generation context. Expansion reads nothing else, so the same text in
// the same context gives the same value, leaves the same context behind and
// nests as deep.
//
// The values live on a stack: each scope drops what was remembered within
// it, and a look-up scans the newest few entries, where the value a
// template tests and then puts out stands. An entry past them is run again,
// which gives the same text. This is the store; when a value may stand for
// a call (nesting, output size, the trace) is the expander's to decide.
// Internal to the engine.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "templates/builtins.h"
#include "templates/plan.h"
#include "templates/tracerecorder.h"

namespace quorvan {

class TRememberedValues {
 public:
  struct TRemembered {
    TGenerationContext Context;  // the context it was run in
    TGenerationContext After;    // loops clear their context variable
    int Height = 0;              // the levels of nesting it took
    bool Shrank = false;         // a find/replace shortened a text while it was made
    std::string Value;
    bool Recorded = false;       // with a trace: whether Entries follow the bytes of Value
    TTraceRecorder::TEntries Entries;
  };

  // Whether the argument's value is worth keeping: it runs a macro. A
  // built-in ({PascalResult}) keeps what costs it most itself.
  static bool WorthRemembering(const TPiece& arg) { return arg.Remembered; }

  // Whether any value is remembered at all: most calls are run without
  // a look-up then.
  bool Any() const { return count_ != 0; }

  // The same short call text in different places ({Decls} in a section and
  // in the argument of DropFirstBreak) shares one id; a long one is known by
  // its call id alone, so that no text is hashed more than a few bytes deep.
  // kNoId: not kept. pieceIds: the run's call ids so far, to size the table.
  uint32_t TextId(std::string_view text, uint32_t pieceId, uint32_t pieceIds) {
    if (pieceId < textIdOfPiece_.size() && textIdOfPiece_[pieceId] != kNoId) return textIdOfPiece_[pieceId];
    return NewTextId(text, pieceId, pieceIds);
  }

  // False when no value of the call's text is remembered: most calls,
  // told apart without a look-up.
  bool MayBeKnown(const TPiece& call) const {
    if (call.Id >= textIdOfPiece_.size()) return true;
    const uint32_t text = textIdOfPiece_[call.Id];
    return text == kNoId || (text < liveEntries_.size() && liveEntries_[text] != 0);
  }

  // The newest entry of the text remembered in context; null when none.
  TRemembered* Find(uint32_t text, const TGenerationContext& context) {
    // Most calls have no live entry at all: no scan then.
    if (text >= liveEntries_.size() || liveEntries_[text] == 0) return nullptr;
    const size_t oldest = count_ - std::min(count_, kLookBack);
    for (size_t i = count_; i-- > oldest;) {
      if (texts_[i] != text) continue;
      TRemembered& known = entries_[i];
      if (known.Context == context) return &known;
    }
    return nullptr;
  }

  // A new, unusable entry on top of the stack, its text empty; its index.
  // A deque: the entry stays put while the run that makes it pushes more.
  size_t Push() {
    if (count_ == entries_.size()) {
      entries_.emplace_back();
      texts_.push_back(kNoId);
    }
    texts_[count_] = kNoId;
    entries_[count_].Value.clear();
    return count_++;
  }
  TRemembered& Entry(size_t slot) { return entries_[slot]; }
  // Makes the entry at slot, its value made, usable under text; false when
  // the values remembered would pass their budget (it stays unusable then).
  bool Keep(size_t slot, uint32_t text) {
    const size_t size = entries_[slot].Value.size();
    if (bytes_ + size > kMaxBytes) return false;
    bytes_ += size;
    texts_[slot] = text;
    if (liveEntries_.size() <= text) liveEntries_.resize(text + 1, 0);
    ++liveEntries_[text];
    return true;
  }

  // With a trace: whether the values of a text are followed as they are
  // made, so that they can stand where the trace follows the output.
  bool Recorded(uint32_t text) const { return text < recordedTexts_.size() && recordedTexts_[text]; }
  void RecordFromNow(uint32_t text) {
    if (recordedTexts_.size() <= text) recordedTexts_.resize(text + 1, false);
    recordedTexts_[text] = true;
  }

  // A remembered value lives until the macro call or the loop item that
  // asked for it ends: the values a template tests and then puts out are
  // asked for within one call, and what is kept stays as small as the
  // calls and items being run.
  class TScope {
   public:
    explicit TScope(TRememberedValues& values) : values_(values), mark_(values.count_) {}
    ~TScope() {
      if (values_.count_ > mark_) values_.ForgetSince(mark_);
    }

   private:
    TRememberedValues& values_;
    size_t mark_;
  };

 private:
  static constexpr size_t kLookBack = 32;
  static constexpr size_t kMaxBytes = size_t(256) << 20;
  static constexpr size_t kSharedTextSize = 256;

  [[gnu::noinline]] uint32_t NewTextId(std::string_view text, uint32_t pieceId, uint32_t pieceIds);
  // The entries stay for reuse, their texts' room with them unless large.
  [[gnu::noinline]] void ForgetSince(size_t mark);

  std::unordered_map<std::string, uint32_t> textIds_;
  std::vector<uint32_t> textIdOfPiece_;  // by call id
  std::vector<bool> recordedTexts_;  // by text id: values put out where the trace follows the bytes
  uint32_t longTexts_ = 0;
  std::deque<TRemembered> entries_;  // [0, count_) live
  // The text id of each entry (kNoId: not usable), apart from the entries,
  // so that a look-up scans one small array.
  std::vector<uint32_t> texts_;
  std::vector<uint32_t> liveEntries_;  // by text id: how many live entries bear it
  size_t count_ = 0;
  size_t bytes_ = 0;
};

}  // namespace quorvan
