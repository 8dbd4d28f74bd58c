#pragma once

#include <cstdint>
#include <string>

namespace quorvan::app {

// The file version of the named executable as "%d.%d.%d.%d"; empty when the
// file has a version block without the version in it; "GetVersionOfFile
// exception: " and the reason when the version cannot be read at all.
std::string GetVersionOfFile(const std::string& fileName);

// The four numbers of a fixed file version: the high and low 16 bits of the
// most significant word, then of the least significant one.
std::string VersionText(uint32_t fileVersionMS, uint32_t fileVersionLS);

}  // namespace quorvan::app
