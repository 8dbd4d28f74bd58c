#pragma once

// The file version that an executable carries: on Windows its version
// resource (compiled by windres or rc from the CMake project version), on
// Linux an ELF note (versionnote.h).

#include <cstdint>
#include <string>

namespace quorvan::platform {

// The fixed file version as Windows keeps it: major << 16 | minor, then
// release << 16 | build.
struct TFileVersion {
  uint32_t MS = 0;
  uint32_t LS = 0;
};

// Reads the named file's version into version. False when the file carries
// version information without the version in it; throws std::runtime_error
// naming the file when there is none or it cannot be read.
bool ReadFileVersion(const std::string& fileName, TFileVersion& version);

}  // namespace quorvan::platform
