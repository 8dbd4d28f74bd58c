// Remembered argument values (remembered.h).

#include "templates/remembered.h"

#include <algorithm>

namespace quorvan {

// Hands out the ids of call texts and takes back the entries a scope leaves behind. An id is the
// number of shared and long texts so far, so the two kinds never collide, and a short text seen
// before gets its old id.
uint32_t TRememberedValues::NewTextId(std::string_view text, uint32_t pieceId, uint32_t pieceIds) {
  if (pieceId == kNoId && text.size() > kSharedTextSize) return kNoId;
  uint32_t id = static_cast<uint32_t>(textIds_.size() + longTexts_);
  if (text.size() > kSharedTextSize)
    ++longTexts_;
  else
    id = textIds_.try_emplace(std::string(text), id).first->second;
  if (pieceId != kNoId) {
    if (textIdOfPiece_.size() <= pieceId) textIdOfPiece_.resize(std::max<size_t>(pieceIds, pieceId + 1), kNoId);
    textIdOfPiece_[pieceId] = id;
  }
  return id;
}

void TRememberedValues::ForgetSince(size_t mark) {
  constexpr size_t kKeptRoom = size_t(64) << 10;
  for (size_t i = mark; i < count_; ++i) {
    TRemembered& entry = entries_[i];
    // Only Keep adds to bytes_ and liveEntries_, so an entry that never became usable has nothing
    // to take back.
    if (texts_[i] != kNoId) {
      bytes_ -= entry.Value.size();
      --liveEntries_[texts_[i]];
    }
    texts_[i] = kNoId;
    if (entry.Value.capacity() > kKeptRoom) std::string().swap(entry.Value);
    if (entry.Entries.CapacityBytes() > kKeptRoom) TTraceRecorder::TEntries().Swap(entry.Entries);
  }
  count_ = mark;
}

}  // namespace quorvan
