#pragma once

// Text helpers shared by the reader and the template engine. All text is
// 8-bit: one char per byte of the file, compared by byte unless noted.

#include <string>
#include <string_view>

namespace quorvan {

// Name comparison: folds the letters a-z onto A-Z and nothing else; texts of
// different length are never equal. Inline: name look-ups call it per probe.
inline bool SameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i], y = b[i];
    // bytes that differ are the same name only as the two cases of one letter
    if (x != y && ((x | 0x20) != (y | 0x20) || static_cast<unsigned char>((x | 0x20) - 'a') > 25)) return false;
  }
  return true;
}

// The letters a-z made A-Z, every other byte as it is: the folding of SameName.
constexpr char AsciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The key under which a name is indexed: SameName(a, b) exactly when
// NameKey(a) == NameKey(b).
std::string NameKey(std::string_view name);

// Case folding of the Windows-1252 ("ANSI") code page, used where the system
// compares without regard to case "as the code page defines it": the ASCII
// letters, the accented Latin-1 letters and the few extra 0x8A-0x9F letters.
char AnsiUpper(char c) noexcept;
bool AnsiSameText(std::string_view a, std::string_view b) noexcept;

// True for every byte 0..32 (blank and all control characters).
constexpr bool IsTrimmed(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

// Removes the bytes 0..32 from both ends. Inline: most texts it is given
// (names, type texts) have none to remove.
inline std::string_view Trim(std::string_view s) noexcept {
  size_t begin = 0, end = s.size();
  while (begin < end && IsTrimmed(s[begin])) ++begin;
  while (end > begin && IsTrimmed(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

}  // namespace quorvan

namespace quorvan {

// Hash and equality of names as SameName compares them, for hashed sets and
// maps of names.
struct TNameHash {
  size_t operator()(std::string_view name) const noexcept;
};
struct TNameEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameName(a, b); }
};

}  // namespace quorvan
