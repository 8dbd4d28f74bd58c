#include "model/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quorvan {

namespace {

constexpr std::array<unsigned char, 256> MakeAnsiUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (int i = 'a'; i <= 'z'; ++i) table[i] = static_cast<unsigned char>(i - 32);
  for (int i = 0xE0; i <= 0xFE; ++i)
    if (i != 0xF7) table[i] = static_cast<unsigned char>(i - 32);  // 0xF7 is the division sign
  table[0x9A] = 0x8A;  // s caron
  table[0x9C] = 0x8C;  // oe
  table[0x9E] = 0x8E;  // z caron
  table[0xFF] = 0x9F;  // y diaeresis
  return table;
}

constexpr auto kAnsiUpper = MakeAnsiUpperTable();

}  // namespace

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = AsciiUpper(c);
  return key;
}

char AnsiUpper(char c) noexcept {
  return static_cast<char>(kAnsiUpper[static_cast<unsigned char>(c)]);
}

bool AnsiSameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpper(a[i]) != AnsiUpper(b[i])) return false;
  return true;
}

namespace {

// Eight bytes with a-z made A-Z, all at once: a byte loses 0x20 where it is
// from 'a' to 'z'. Each byte's low seven bits plus a constant carry into its
// top bit exactly when it is at least 'a' (or past 'z'); no sum spills into
// the next byte.
uint64_t FoldWord(uint64_t word) noexcept {
  constexpr uint64_t kTop = 0x8080808080808080ull;
  const uint64_t low = word & ~kTop;
  const uint64_t fromA = low + 0x1F1F1F1F1F1F1F1Full;  // 'a' + 0x1F = 0x80
  const uint64_t pastZ = low + 0x0505050505050505ull;  // 'z' + 1 + 0x05 = 0x80
  const uint64_t lower = fromA & ~pastZ & ~word & kTop;
  return word - (lower >> 2);
}

uint64_t Mix(uint64_t hash) noexcept {
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

// Eight folded bytes a step: names are hashed for every member and type
// look-up, byte by byte it was the larger part of each.
size_t TNameHash::operator()(std::string_view name) const noexcept {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
  const char* bytes = name.data();
  size_t left = name.size();
  for (; left >= 8; bytes += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = Mix(hash ^ FoldWord(word));
  }
  if (left > 0) {
    // The last bytes in one word, with no library call for a copy of a
    // variable length: the last eight (some hashed already), or the first
    // four and the last four, or the bytes one by one.
    const char* end = name.data() + name.size();
    uint64_t word = 0;
    if (name.size() >= 8) {
      std::memcpy(&word, end - 8, 8);
    } else if (name.size() >= 4) {
      uint32_t first, last;
      std::memcpy(&first, name.data(), 4);
      std::memcpy(&last, end - 4, 4);
      word = first | uint64_t{last} << 32;
    } else {
      for (size_t i = 0; i < left; ++i) word |= uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    hash = Mix(hash ^ FoldWord(word));
  }
  return static_cast<size_t>(Mix(hash));
}

}  // namespace quorvan
