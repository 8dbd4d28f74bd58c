#pragma once

// The file version carried inside a Linux executable: an ELF note in its own
// section, which ReadFileVersion finds by name in the file's section headers.
// The two words hold the four numbers as a Windows VS_FIXEDFILEINFO does:
// major << 16 | minor, then release << 16 | build.

#include <cstdint>

namespace quorvan::platform {

inline constexpr char kVersionSection[] = ".note.quorvan.version";
inline constexpr char kVersionNoteName[] = "Quorvan";  // 8 bytes with its NUL
inline constexpr uint32_t kVersionNoteType = 0x51560001;

struct TVersionNote {
  uint32_t NameSize;
  uint32_t DescSize;
  uint32_t Type;
  char Name[8];
  uint32_t FileVersionMS;
  uint32_t FileVersionLS;
};

}  // namespace quorvan::platform

// Defines the note in the executable that uses it (once per program).
#define QUORVAN_VERSION_NOTE(major, minor, release, build)                                     \
  extern "C" __attribute__((section(".note.quorvan.version"), used, aligned(4)))              \
  const quorvan::platform::TVersionNote QuorvanFileVersionNote = {                                \
      8, 8, quorvan::platform::kVersionNoteType, "Quorvan",                                       \
      (uint32_t{major} << 16) | uint32_t{minor}, (uint32_t{release} << 16) | uint32_t{build}}
