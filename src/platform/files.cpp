// The parts of the file functions that every system shares.

#include <atomic>
#include <new>

#include "model/errors.h"
#include "platform/fileerrors.h"
#include "platform/files.h"

namespace quorvan::platform {

namespace {
// Atomic, so a thread may read the limit while another sets it.
std::atomic<uint64_t> inputSizeLimit{kDefaultInputSizeLimit};
}

uint64_t InputSizeLimit() { return inputSizeLimit.load(); }
void SetInputSizeLimit(uint64_t bytes) { inputSizeLimit.store(bytes); }

// If Add or Commit throws, the batch's destructor removes a temporary file left behind.
void WriteWholeFile(const std::string& fileName, std::string_view bytes, bool replace, std::string_view role) {
  TFileBatch batch(replace);
  batch.Add(fileName, bytes, role);
  batch.Commit();
}

namespace detail {

void Fail(std::string_view verb, std::string_view role, const std::string& fileName, const std::string& reason) {
  std::string message = "cannot ";
  message.append(verb).append(" ").append(role).append(" ").append(fileName).append(": ").append(reason);
  throw EInOutError(message);
}

void TooLarge(const std::string& fileName, uint64_t size, uint64_t limit) {
  // Size 0 is free to mean "unknown", since a measured size is passed only when it exceeds the
  // limit. With limit 100 it gives "more than 100 bytes, limit 100".
  std::string amount = size == 0 ? "more than " + std::to_string(limit) : std::to_string(size);
  throw EInOutError("File too large: " + fileName + " (" + amount + " bytes, limit " + std::to_string(limit) + ")");
}

void Exists(const std::string& fileName) {
  throw EInOutError(fileName + " exists; use --force to replace it");
}

void CheckedAppend(std::string& bytes, const char* more, size_t count, const std::string& fileName,
                   std::string_view role) {
  const uint64_t limit = InputSizeLimit();
  // Testing count first keeps limit - count from wrapping below zero. With limit 100 and 90 bytes
  // held, 10 more pass and 11 are refused.
  if (count > limit || bytes.size() > limit - count) TooLarge(fileName, 0, limit);
  try {
    bytes.append(more, count);
  } catch (const std::bad_alloc&) {
    // Turns the allocation failure into the EInOutError that callers of the file functions expect,
    // naming the file.
    Fail("read", role, fileName, "not enough memory");
  }
}

}  // namespace detail

}  // namespace quorvan::platform
