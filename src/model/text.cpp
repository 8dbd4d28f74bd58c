#include "model/text.h"

#include <array>
#include <cstdint>

namespace quorvan {

namespace {

constexpr char AsciiUpper(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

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

std::string_view Trim(std::string_view s) noexcept {
  size_t begin = 0, end = s.size();
  while (begin < end && IsTrimmed(s[begin])) ++begin;
  while (end > begin && IsTrimmed(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

}  // namespace quorvan

namespace quorvan {

size_t TNameHash::operator()(std::string_view name) const noexcept {
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

}  // namespace quorvan
