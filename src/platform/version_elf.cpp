// The file version of a Linux executable: the ELF note of versionnote.h.

#include <elf.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "platform/version.h"
#include "platform/versionnote.h"

namespace quorvan::platform {

namespace {

// Reads the parts of an ELF file that the version note needs, checking every
// offset against the file's size.
class TElfReader {
 public:
  // Loads the whole file, so that every later offset can be checked against bytes_.size() without
  // further reading.
  explicit TElfReader(const std::string& fileName) : fileName_(fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file " + fileName);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot read file " + fileName);
  }

  // The contents of the named section; false when the file has no such section.
  bool Section(const char* name, std::string_view& contents) const {
    if (bytes_.size() < EI_NIDENT || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0)
      throw std::runtime_error(fileName_ + " is not an ELF file");
    const unsigned char elfClass = static_cast<unsigned char>(bytes_[EI_CLASS]);
    // Headers are copied into host structures without swapping bytes, so only a file in the host's
    // own byte order can be read.
    if (bytes_[EI_DATA] != HostData()) throw std::runtime_error(fileName_ + " has a foreign byte order");
    if (elfClass == ELFCLASS64) return FindSection<Elf64_Ehdr, Elf64_Shdr>(name, contents);
    if (elfClass == ELFCLASS32) return FindSection<Elf32_Ehdr, Elf32_Shdr>(name, contents);
    throw std::runtime_error(fileName_ + " is not an ELF file");
  }

 private:
  // Looks at the first byte of a 16-bit 1 in memory: it is 1 on a little-endian host and 0 on a
  // big-endian one.
  static char HostData() {
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1 ? ELFDATA2LSB : ELFDATA2MSB;
  }

  template <class T>
  T Read(uint64_t offset) const {
    // Comparing the offset first keeps the subtraction from wrapping, and nothing is added that
    // could overflow. With 100 bytes, offset 98 and a 4-byte T, 2 < 4 is damaged. The copy below
    // is needed because the offset may not be aligned for T.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) Damaged();
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  std::string_view Range(uint64_t offset, uint64_t size) const {
    if (offset > bytes_.size() || bytes_.size() - offset < size) Damaged();
    return std::string_view(bytes_).substr(offset, size);
  }

  [[noreturn]] void Damaged() const { throw std::runtime_error(fileName_ + " is a damaged ELF file"); }

  // One body serves both ELF classes, whose headers differ in field widths. Section names are
  // offsets into a string table, itself a section whose index is e_shstrndx, so that table is
  // fetched before the search.
  template <class Ehdr, class Shdr>
  bool FindSection(const char* name, std::string_view& contents) const {
    const auto header = Read<Ehdr>(0);
    if (header.e_shoff == 0 || header.e_shnum == 0) return false;
    if (header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum) Damaged();
    const auto sectionHeader = [&](uint64_t i) { return Read<Shdr>(header.e_shoff + i * sizeof(Shdr)); };
    const Shdr names = sectionHeader(header.e_shstrndx);
    const std::string_view nameTable = Range(names.sh_offset, names.sh_size);
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
      const Shdr section = sectionHeader(i);
      if (section.sh_name >= nameTable.size()) Damaged();
      const std::string_view rest = nameTable.substr(section.sh_name);
      // The name ends at its null; comparing the whole rest of the table would also take in the
      // names after it.
      if (rest.substr(0, rest.find('\0')) != name) continue;
      // Such a section occupies no bytes in the file, so its offset and size describe nothing that
      // could be returned.
      if (section.sh_type == SHT_NOBITS) Damaged();
      // A view into bytes_, valid only as long as this reader lives.
      contents = Range(section.sh_offset, section.sh_size);
      return true;
    }
    return false;
  }

  std::string fileName_;
  std::string bytes_;
};

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8. In 64 bits even the largest 32-bit size does
// not wrap to 0.
constexpr uint64_t Padded(uint64_t size) { return (size + 3) & ~uint64_t{3}; }

}  // namespace

bool ReadFileVersion(const std::string& fileName, TFileVersion& version) {
  const TElfReader file(fileName);
  std::string_view notes;
  if (!file.Section(kVersionSection, notes))
    throw std::runtime_error("No version information in " + fileName);
  // The section is a run of notes: three words, the padded name, the padded description.
  while (notes.size() >= 12) {
    uint32_t word[3];
    std::memcpy(word, notes.data(), sizeof word);
    const uint64_t nameSpace = Padded(word[0]), descSpace = Padded(word[1]);
    // A note that claims more than is left ends the search, and the result is false.
    if (notes.size() - 12 < nameSpace + descSpace) break;
    const std::string_view noteName = notes.substr(12, word[0]);
    if (word[2] == kVersionNoteType && noteName == std::string_view(kVersionNoteName, sizeof kVersionNoteName) &&
        word[1] == 8) {
      // The description is two 32-bit words after the 12-byte head and the padded name. With a
      // 5-byte name, padded to 8, MS is at 20 and LS at 24.
      std::memcpy(&version.MS, notes.data() + 12 + nameSpace, 4);
      std::memcpy(&version.LS, notes.data() + 16 + nameSpace, 4);
      return true;
    }
    // Some other note: skip its head, name and description to reach the next.
    notes.remove_prefix(12 + nameSpace + descSpace);
  }
  return false;
}

}  // namespace quorvan::platform
