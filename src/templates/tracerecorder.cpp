// The trace's recording (tracerecorder.h), and the trace read back.

#include "templates/tracerecorder.h"

#include <algorithm>
#include <cstring>

namespace quorvan {

// --- Recording ---

void TTraceRecorder::Start(const std::string& out) {
  traceOut_ = &out;
  recorders_.push_back({&out, &entries_});
  if (names_.empty()) {
    names_.emplace_back();
    places_.push_back({0, 0});
    knownPlaces_.resize(kKnownPlaces);
    knownNames_.resize(kKnownNames);
  }
}

// An entry at out's end: one there already with nothing after it yields.
void TTraceRecorder::RecordEntry(TEntries& entries, size_t begin, const char* source, size_t length,
                                 int frame) {
  if (length == 0)
    AddEntry(entries, begin, PlaceOf(Origin(source)), frame);
  else
    AddSpan(entries, begin, source, length, frame, 0);
}

void TTraceRecorder::RecordMovedAt(TEntries& entries, size_t start, int headerLine) {
  while (!entries.empty() && entries.back().Begin >= start) entries.pop_back();
  entries.push_back({start, PlaceId(headerLine, 1), FrameOf(call_)});
}

uint32_t TTraceRecorder::PlaceId(int line, int column) {
  const uint64_t key = (uint64_t(uint32_t(line)) << 32) | uint32_t(column);
  auto [known, added] = placeIds_.try_emplace(key, static_cast<uint32_t>(places_.size()));
  if (added) places_.push_back({line, column});
  return known->second;
}

void TTraceRecorder::RecordValue(TEntries& entries, const std::string& out, const char* callSource,
                                 const TEntries& valueEntries) {
  const size_t base = out.size();
  // Bytes before the value's first entry, if any, came from the call.
  RecordAt(out, callSource, 0);
  if (valueEntries.empty()) return;
  if (entries.back().Begin == base + valueEntries.front().Begin) entries.pop_back();
  const size_t first = entries.size();
  entries.Append(valueEntries.begin(), valueEntries.size());
  for (size_t i = first; i < entries.size(); ++i) entries[i].Begin += base;
}

const char* TTraceRecorder::Origin(const char* source) const {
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
void TTraceRecorder::AddSpan(TEntries& entries, size_t begin, const char* source, size_t length, int frame,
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

void TTraceRecorder::Finish(const std::string& out) {
  TTrace& trace = *trace_;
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

// --- The trace read back ---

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
