/*
 * Builds and searches the in-memory model of an IDL module. Adding an interface, method or
 * property by name returns the one already there if the name is known, and a new get_ or set_
 * method also makes or updates a property. Macro lines stay in list order beside a hash table of
 * their positions, so whatever shifts the lines must rebuild the table. Interfaces and type
 * definitions keep their addresses while the module grows, and text handed to the module is stored
 * in memory that does not move.
 */
#include "model/intf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "model/text.h"

namespace quorvan {

namespace {

// The first four characters equal prefix, a-z folded.
bool StartsWithName(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && SameName(name.substr(0, prefix.size()), prefix);
}

}  // namespace

uint64_t TNameIndex::Hash(std::string_view name) noexcept {
  // FNV-1a over the folded bytes.
  uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters fold ('a', 97, becomes 'A', 65); bytes from 0x80 up count as they are,
    // unlike in AnsiHash.
    if (u >= 'a' && u <= 'z') u -= 32;
    h = (h ^ u) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

TMethod::TMethod(std::string_view name, std::string_view typeText)
    : Name(name), ReturnType(StartsWithName(name, "Set_") ? std::string_view("void") : typeText) {}

TParameter& TMethod::AddParameter(std::string_view name, std::string_view paramType,
                                  std::string_view direction) {
  return parameters_.emplace_back(name, paramType, direction);
}

void TMethod::ReserveParameters(int count) {
  // The count is the total wanted, not the number to add.
  if (count <= 0 || static_cast<size_t>(count) <= parameters_.capacity()) return;
  const size_t held = parameters_.capacity();
  // The first request gets exactly its count; later ones grow by at least half, so that asking for
  // one more each time does not move the items each time. With room for 8, a request for 9 makes
  // room for 12.
  parameters_.reserve(held == 0 ? static_cast<size_t>(count)
                                : std::max(static_cast<size_t>(count), held + held / 2));
}

TMethod& TInterface::FindOrAddMethod(std::string_view name, std::string_view typeText) {
  auto nameOf = [](const TMethod& m) { return m.Name.view(); };
  if (int found = methodIndex_.Find(methods_, name, nameOf); found >= 0) {
    methods_[found].ReturnType = typeText;  // no Set_ rule and no property here
    return methods_[found];
  }
  methods_.emplace_back(name, typeText);
  methodIndex_.Added(methods_, nameOf);
  const size_t added = methods_.size() - 1;
  // Both accessors lead to one property: set_Balance and get_Balance each find or add "Balance"
  // and fill in their own side. The type given with the later one stays as PropType.
  if (StartsWithName(name, "set_"))
    FindOrAddProperty(name.substr(4), typeText).Setter = name;
  if (StartsWithName(name, "get_"))
    FindOrAddProperty(name.substr(4), typeText).Getter = name;
  return methods_[added];
}

TProperty& TInterface::FindOrAddProperty(std::string_view name, std::string_view typeText) {
  auto nameOf = [](const TProperty& p) { return p.Name.view(); };
  if (int found = propertyIndex_.Find(properties_, name, nameOf); found >= 0) {
    properties_[found].PropType = typeText;
    return properties_[found];
  }
  properties_.emplace_back(name, typeText);
  propertyIndex_.Added(properties_, nameOf);
  return properties_.back();
}

const TMethod* TInterface::FindMethod(std::string_view name) const {
  int found = methodIndex_.Find(methods_, name, [](const TMethod& m) { return m.Name.view(); });
  return found >= 0 ? &methods_[found] : nullptr;
}

const TProperty* TInterface::FindProperty(std::string_view name) const {
  int found = propertyIndex_.Find(properties_, name, [](const TProperty& p) { return p.Name.view(); });
  return found >= 0 ? &properties_[found] : nullptr;
}

void TInterface::ReleaseSpareRoom() {
  // Lists up to this size are copied to their exact size; a copy of a longer
  // one at the end of a huge interface would raise the peak, not lower it.
  constexpr size_t kShortList = 64 * 1024;
  // The limit is on bytes of room, not on the number of items. Shrinking may move the items, so
  // references to methods or properties must not be held across this call.
  if (methods_.capacity() * sizeof(TMethod) <= kShortList) methods_.shrink_to_fit();
  if (properties_.capacity() * sizeof(TProperty) <= kShortList) properties_.shrink_to_fit();
}

void TTypeDef::AddMember(std::string_view name, std::string_view value) {
  members_.emplace_back(name, std::string_view(), value);
}

void TTypeDef::AddField(std::string_view name, std::string_view fieldType) {
  fields_.emplace_back(name, fieldType);
}

namespace {

// The part of a line before its first "=".
std::string_view LineName(std::string_view line) { return line.substr(0, line.find('=')); }

// FNV-1a over the bytes as the code page folds them.
size_t AnsiHash(std::string_view name) noexcept {
  // Folds with AnsiUpper because FindSlot compares with AnsiSameText: two names that compare equal
  // must hash alike, or the probe starts in the wrong place.
  size_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(AnsiUpper(c))) * 1099511628211ull;
  // Mixes high bits into the low ones, which alone choose the slot; a table of 64 slots uses just
  // the lowest six.
  return h ^ (h >> 29);
}

}  // namespace

// Probes slot by slot from the hash's home until an empty slot ends the search. Index keeps at
// least some slots empty, so the loop ends. Deleted slots are stepped over, not stopped at, since
// a name filed past one would otherwise be lost.
ptrdiff_t TMacroLines::FindSlot(std::string_view name) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  const size_t hash = AnsiHash(name);
  const uint32_t bits = static_cast<uint32_t>(hash >> 32);
  for (size_t slot = hash & mask; slots_[slot].position != kEmpty; slot = (slot + 1) & mask) {
    const TSlot& s = slots_[slot];
    // Positions are stored plus one, so the first line is filed as 1. The stored hash bits rule
    // out most other names before a line's text is read.
    if (s.position != kDeleted && s.hashBits == bits && AnsiSameText(LineName(lines_[s.position - 1]), name))
      return static_cast<ptrdiff_t>(slot);
  }
  return -1;
}

// Files the line under its name unless an earlier line holds that name; then it is only counted as
// shadowed. The line must already be in lines_.
void TMacroLines::Index(size_t position) {
  const std::string_view name = LineName(lines_[position]);
  if (FindSlot(name) >= 0) {
    ++shadowed_;
    return;
  }
  // With 64 slots the 32nd used slot still fits (32 * 2 = 64) and the 33rd forces a rebuild. An
  // empty table gets its first slots this way too.
  if ((used_ + 1) * 2 > slots_.size()) {  // keep the load, deleted slots counted, at most a half
    Rebuild();
    if (FindSlot(name) >= 0) return;  // the rebuild filed it already
  }
  const size_t mask = slots_.size() - 1;
  const size_t hash = AnsiHash(name);
  size_t slot = hash & mask;
  while (slots_[slot].position != kEmpty && slots_[slot].position != kDeleted) slot = (slot + 1) & mask;
  // A reused deleted slot is already part of used_, so only an empty one raises the count.
  if (slots_[slot].position == kEmpty) ++used_;
  slots_[slot] = {static_cast<uint32_t>(position + 1), static_cast<uint32_t>(hash >> 32)};
}

void TMacroLines::Rebuild() {
  // The size stays a power of two, as the slot masks require, and at least four times the live
  // lines, so Index cannot call back into Rebuild from the loop below. Twenty live lines need 21 *
  // 4 = 84 and get 128 slots.
  size_t size = 64;
  while (size < (lines_.size() - gaps_ + 1) * 4) size *= 2;
  slots_.assign(size, TSlot{});
  used_ = 0;
  shadowed_ = 0;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!lines_[i].empty()) Index(i);
}

void TMacroLines::CloseGaps() {
  if (gaps_ == 0) return;
  std::erase_if(lines_, [](const std::string& line) { return line.empty(); });
  gaps_ = 0;
  // Erasing moved the later lines down, so the positions in the slots no longer fit.
  Rebuild();
}

const std::string& TMacroLines::LineAmongGaps(int i) const {
  // Only lines with text count down i: among "A=1", "", "B=2", index 1 is "B=2".
  for (const std::string& line : lines_)
    if (!line.empty() && i-- == 0) return line;
  throw std::out_of_range("macro line index past the end");
}

// An empty value deletes the name's line; any other value replaces the line where it stands or
// appends a new one.
void TMacroLines::SetValue(std::string_view name, std::string_view value) {
  const ptrdiff_t slot = FindSlot(name);
  if (value.empty()) {
    if (slot < 0) return;
    // Blanked here, closed up before the next reading by position.
    const size_t deleted = slots_[slot].position - 1;
    lines_[deleted].clear();
    ++gaps_;
    slots_[slot].position = kDeleted;
    if (shadowed_ == 0) return;
    // A later line of the same name (only a name holding "=" makes one) now comes first.
    for (size_t i = deleted + 1; i < lines_.size(); ++i)
      if (!lines_[i].empty() && AnsiSameText(LineName(lines_[i]), name)) {
        // The line leaves the shadowed count before Index files it; further lines of that name
        // stay counted.
        --shadowed_;
        Index(i);
        break;
      }
    return;
  }
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append("=").append(value);
  if (slot >= 0) {
    lines_[slots_[slot].position - 1] = std::move(line);
    return;
  }
  // A name holding "=" is filed under the part before it, as it is found.
  lines_.push_back(std::move(line));
  // For example, name "A=B" with value "1" appends "A=B=1", and Value("A") then gives "B=1" if no
  // earlier line is named "A".
  Index(lines_.size() - 1);
}

std::string_view TMacroLines::Value(std::string_view name) const {
  const ptrdiff_t slot = FindSlot(name);
  if (slot < 0) return {};
  std::string_view line = lines_[slots_[slot].position - 1];
  // The result points into the stored line, so it must be used or copied before the lines change.
  return line.substr(line.find('=') + 1);
}

TModule::TInterfaceBlock::TInterfaceBlock(size_t room)
    : Items(static_cast<TInterface*>(::operator new(room * sizeof(TInterface)))), Room(room) {}

TModule::TInterfaceBlock::~TInterfaceBlock() {
  // Only the first Size places hold built interfaces; the rest is raw memory.
  for (size_t i = 0; i < Size; ++i) Items[i].~TInterface();
  ::operator delete(Items);
}

TInterface& TModule::FindOrAddInterface(std::string_view name) {
  auto nameOf = [](const TInterface* i) { return i->Name.view(); };
  if (int found = interfaceIndex_.Find(interfaces_, name, nameOf); found >= 0)
    return *interfaces_[found];
  if (interfaceBlocks_.empty() || interfaceBlocks_.back()->Size == interfaceBlocks_.back()->Room) {
    // Blocks grow with the module, so that a small one keeps little spare room.
    constexpr size_t kMinBlock = 4, kMaxBlock = 256;
    // The rooms run 4, 4, 8, 16 and so on up to 256, then stay at 256. A full block is never
    // enlarged, which is what keeps interface addresses fixed.
    interfaceBlocks_.push_back(
        std::make_unique<TInterfaceBlock>(std::clamp(interfaces_.size(), kMinBlock, kMaxBlock)));
  }
  TInterfaceBlock& block = *interfaceBlocks_.back();
  TInterface* added = new (block.Items + block.Size) TInterface(name);
  // Counted only once built, so that a throwing constructor leaves nothing for the block to
  // destroy.
  ++block.Size;
  interfaces_.push_back(added);
  interfaceIndex_.Added(interfaces_, nameOf);
  return *added;
}

const TInterface* TModule::FindInterface(std::string_view name) const {
  int found = interfaceIndex_.Find(interfaces_, name, [](const TInterface* i) { return i->Name.view(); });
  return found >= 0 ? interfaces_[found] : nullptr;
}

TTypeDef& TModule::AddTypeDef(std::string_view kind, std::string_view tag) {
  typeDefs_.push_back(std::make_unique<TTypeDef>(kind, tag));
  return *typeDefs_.back();
}

void TModule::MoveTypeDefToEnd(int i) {
  // Only pointers move, and the others keep their order: moving 1 in A B C D gives A C D B.
  std::rotate(typeDefs_.begin() + i, typeDefs_.begin() + i + 1, typeDefs_.end());
}

// The order must name each index exactly once: {2, 0, 1} turns A B C into C A B. An index left out
// drops its type definition, and a repeated one leaves a null pointer.
void TModule::ReorderTypeDefs(const std::vector<int>& order) {
  std::vector<std::unique_ptr<TTypeDef>> reordered;
  reordered.reserve(typeDefs_.size());
  for (int i : order) reordered.push_back(std::move(typeDefs_[static_cast<size_t>(i)]));
  typeDefs_ = std::move(reordered);
}

TConst& TModule::AddConst() { return consts_.emplace_back(); }

std::string_view TModule::Keep(std::string_view text) {
  constexpr size_t kBlock = 64 * 1024;
  if (text.empty()) return {};
  if (text.size() > blockRoom_) {
    // A text larger than a block gets one of its own; the current block stays open.
    if (text.size() > kBlock / 4) {
      // Anything over 16 KB that does not fit comes here, so opening a new block below gives up
      // less than 16 KB of the old one.
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
    blockNext_ = blocks_.back().get();
    blockRoom_ = kBlock;
  }
  std::memcpy(blockNext_, text.data(), text.size());
  const std::string_view kept(blockNext_, text.size());
  blockNext_ += text.size();
  blockRoom_ -= text.size();
  return kept;
}

std::string_view TModule::Adopt(std::string&& text) {
  // The string gets its own heap object because a short string may hold its characters inside
  // itself; moving it when texts_ grows would break the view.
  texts_.push_back(std::make_unique<std::string>(std::move(text)));
  return *texts_.back();
}

std::string_view TModule::Adopt(std::unique_ptr<char[]> bytes, size_t size) {
  // Among the blocks of kept copies; the block being filled stays open.
  blocks_.push_back(std::move(bytes));
  return {blocks_.back().get(), size};
}

}  // namespace quorvan
