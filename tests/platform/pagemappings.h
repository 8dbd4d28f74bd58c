#pragma once
// What the kernel says of the memory at an address, for tests of blocks
// that are asked to lie on huge pages.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace quorvan::testing_support {

// The flags the kernel keeps for the mapping that holds address: the words
// of its VmFlags line in /proc/self/smaps; empty when none is found.
inline std::string MappingFlags(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &start, &end) == 2) {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

inline bool AskedForHugePages(const void* address) {
  return MappingFlags(address).find(" hg ") != std::string::npos;
}

}  // namespace quorvan::testing_support
