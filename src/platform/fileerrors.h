#pragma once

// The messages of the file functions, the same on every system (private to
// src/platform/).

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvan::platform::detail {

// "cannot <verb> <role> <file>: <reason>"
[[noreturn]] void Fail(std::string_view verb, std::string_view role, const std::string& fileName,
                       const std::string& reason);
// "File too large: NAME (N bytes, limit M)"; a size of 0 means "more than the limit".
[[noreturn]] void TooLarge(const std::string& fileName, uint64_t size, uint64_t limit);
// "NAME exists; use --force to replace it"
[[noreturn]] void Exists(const std::string& fileName);
// The bytes read so far grew past the limit, or there is no memory for them.
void CheckedAppend(std::string& bytes, const char* more, size_t count, const std::string& fileName,
                   std::string_view role);

}  // namespace quorvan::platform::detail
