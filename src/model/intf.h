#pragma once

// The IDL model: one module with its interfaces, operations, parameters,
// properties, typedefs and constants, as the reader found them.
//
// Texts are 8-bit and never checked or changed by the model. Text fields are
// compact text references (TText, model/shorttext.h): every text that goes
// into a module must outlive it, so the reader keeps the file's bytes in the
// module itself (TModule::Keep, ::Adopt) and other callers use those or
// literals. Lists keep insertion order and only grow. Items of a list may
// move when the same list grows: a reference to a method, parameter,
// property, field or constant is valid until the next add to its list;
// interfaces and typedefs never move.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/compactlist.h"
#include "model/shorttext.h"
#include "model/text.h"

namespace quorvan {

// Where a declaration was written: a 1-based line and column in one of the
// module's Files (0: the file read; Line 0: unknown, as from the classic
// reader). Columns past 65535 are stored as 65535.
struct TSourcePos {
  uint32_t Line = 0;
  uint16_t Column = 0;
  uint16_t File = 0;
};

// A comment of the file read, kept by the full reader so that a rewrite of
// the file can keep it where it stands: its text with its delimiters, where
// it starts, and whether it is the first thing on its line (else code stands
// before it).
struct TComment {
  TText Text;
  TSourcePos Pos;
  bool OwnLine = false;
};

// A file that the full reader read for a module: the file itself first, then
// each included or imported file once, in the order first met.
struct TSourceFile {
  std::string Path;        // as opened
  std::string IncludedAs;  // as written in #include / import; empty for the file itself
  // The name of the module the file gives when read itself (its first
  // top-level module or library, else its file stem): an included file's
  // declarations live in the units generated from it under that name.
  std::string ModuleName;
  // For an IDL file that a file using MIDL import #includes as a part of its
  // text (strmif.idl's axcore.idl): the index of the file whose units declare
  // its declarations (the including file's home). -1: the file itself.
  int32_t PartOf = -1;
  // The index of the file whose units declare the declarations of file i.
  static size_t Home(const std::vector<TSourceFile>& files, size_t i) {
    return i < files.size() && files[i].PartOf >= 0 ? static_cast<size_t>(files[i].PartOf) : i;
  }
};

// Positions of list items by folded name (a-z as A-Z), first item wins. Short
// lists are scanned; longer ones get an open-addressing table of positions
// with some bits of each name's hash, so finding stays constant-time on
// 100,000 items and seldom reads an item whose name cannot match.
class TNameIndex {
 public:
  template <class Items, class NameOf>
  int Find(const Items& items, std::string_view name, NameOf nameOf) const;
  // Call after each append to items.
  template <class Items, class NameOf>
  void Added(const Items& items, NameOf nameOf);

 private:
  struct TSlot {
    uint32_t Position = 0;  // 0 = empty, else position + 1
    uint32_t HashBits = 0;  // the name's hash; its low bits pick the first slot
  };
  static uint64_t Hash(std::string_view name) noexcept;
  template <class Items, class NameOf>
  void Insert(const Items& items, uint32_t position, NameOf nameOf);

  // Up to this many items a scan is as quick as a table, which would cost
  // 512 bytes per list (most interfaces have fewer methods).
  static constexpr size_t kScanLimit = 32;
  std::vector<TSlot> slots_;  // size a power of two
};

// Fields that few items have, kept out of line: one pointer, null until the
// first Edit. Reading a missing one gives the defaults. Copies are deep.
template <class T>
class TDetails {
 public:
  TDetails() noexcept = default;
  TDetails(const TDetails& other) : details_(other.details_ ? std::make_unique<T>(*other.details_) : nullptr) {}
  TDetails(TDetails&&) noexcept = default;
  TDetails& operator=(const TDetails& other) {
    if (this != &other) details_ = other.details_ ? std::make_unique<T>(*other.details_) : nullptr;
    return *this;
  }
  TDetails& operator=(TDetails&&) noexcept = default;

  const T& operator*() const noexcept { return details_ ? *details_ : kDefaults; }
  const T* operator->() const noexcept { return &**this; }
  explicit operator bool() const noexcept { return details_ != nullptr; }
  T& Edit() {
    if (!details_) details_ = std::make_unique<T>();
    return *details_;
  }

 private:
  static inline const T kDefaults{};
  std::unique_ptr<T> details_;
};

// The full reader's additions to a parameter; the classic reader sets none.
struct TParameterDetails {
  TText Attributes;  // the bracketed COM attribute list, without brackets
  TText Bounds;      // array bounds written after the name, as "[2][3]"
};

class TParameter {
 public:
  TParameter(std::string_view name, std::string_view paramType, std::string_view direction)
      : Name(name), ParamType(paramType), Direction(direction) {}
  TText Name;
  TText ParamType;
  TText Direction;
  TDetails<TParameterDetails> Details;
  TSourcePos Pos;
};

class TField {
 public:
  TField(std::string_view name, std::string_view fieldType) : Name(name), FieldType(fieldType) {}
  TText Name;
  TText FieldType;
  TText Bounds;      // array bounds, as "[2][3]"
  TText Labels;      // union case labels, as "1, 2" or "default"
  TText Attributes;  // COM attribute list, without brackets
  TSourcePos Pos;
};

// A module constant, or one member of an enum (DataType then stays empty).
class TConst {
 public:
  TConst() = default;
  TConst(std::string_view name, std::string_view dataType, std::string_view value)
      : Name(name), DataType(dataType), Value(value) {}
  TText Name;
  TText DataType;
  TText Value;
  TText Evaluated;   // the full reader's value of the expression; empty when unknown
  TText ModulePath;  // "Outer::Inner" of a declaration read from a nested module
  TSourcePos Pos;
};

// A property named after get_/set_ operations; it names them, never points at them.
class TProperty {
 public:
  TProperty(std::string_view name, std::string_view propType) : Name(name), PropType(propType) {}
  TText Name;
  TText PropType;
  TText Getter;
  TText Setter;
};

// The full reader's additions to a method; the classic reader sets none.
struct TMethodDetails {
  TTextList Raises;   // exception names of raises(...)
  TTextList Context;  // string literals of context(...)
  TText Attributes;   // COM attribute list, without brackets
  bool Oneway = false;
};

class TMethod {
 public:
  // ReturnType is "void" for a name starting with Set_ (any case), else typeText.
  TMethod(std::string_view name, std::string_view typeText);

  int ParameterCount() const { return static_cast<int>(parameters_.size()); }
  const TParameter& Parameter(int i) const { return parameters_[i]; }
  TParameter& Parameter(int i) { return parameters_[i]; }
  TParameter& AddParameter(std::string_view name, std::string_view paramType, std::string_view direction);
  // Room for at least count parameters in all, so that adding up to that
  // many allocates no more. The first reserve is exact (a caller that knows
  // the count saves the spare room); a list that grows again grows at least
  // by half, so that an operation declared again and again is not copied
  // whole on every declaration.
  void ReserveParameters(int count);

  TText Name;
  TText ReturnType;
  TDetails<TMethodDetails> Details;
  TSourcePos Pos;

 private:
  TCompactList<TParameter> parameters_;
};

class TInterface {
 public:
  explicit TInterface(std::string_view name) : Name(name) {}

  int MethodCount() const { return static_cast<int>(methods_.size()); }
  const TMethod& Method(int i) const { return methods_[i]; }
  TMethod& Method(int i) { return methods_[i]; }
  int PropertyCount() const { return static_cast<int>(properties_.size()); }
  const TProperty& Property(int i) const { return properties_[i]; }
  TProperty& Property(int i) { return properties_[i]; }

  // The method with that name (a-z folded), its ReturnType replaced by
  // typeText; else a new method, which makes or touches a property when its
  // name starts with get_ or set_.
  TMethod& FindOrAddMethod(std::string_view name, std::string_view typeText);
  // The property with that name, its PropType replaced; else a new one.
  TProperty& FindOrAddProperty(std::string_view name, std::string_view typeText);
  // The method or property of that name (a-z folded), null when none.
  const TMethod* FindMethod(std::string_view name) const;
  const TProperty* FindProperty(std::string_view name) const;
  // Gives back the spare room of short method and property lists (the reader
  // calls it when an interface's declaration ends). Long lists keep theirs:
  // copying them would cost more at that moment than it frees.
  void ReleaseSpareRoom();
  // Room for at least count methods in all (a reader that can estimate an
  // interface's size saves the list's regrowth).
  void ReserveMethods(int count) {
    if (count > 0) methods_.reserve(static_cast<size_t>(count));
  }

  TText GUID;
  TText Name;
  TText Parent = "IUnknown";
  // The full reader's additions. Parent is the first of Parents.
  TTextList Parents;
  TText Kind = "interface";  // or "dispinterface", "delegate"
  // WinRT's "requires" list: interfaces every implementation also
  // implements, whose methods this one does not repeat
  TTextList Requires;
  TText Attributes;           // COM attribute list, without brackets
  TText RepositoryId;         // "IDL:..." or "LOCAL:..." from #pragma ID
  TText ModulePath;
  TSourcePos Pos;

 private:
  std::vector<TMethod> methods_;
  std::vector<TProperty> properties_;
  TNameIndex methodIndex_;
  TNameIndex propertyIndex_;
};

class TTypeDef {
 public:
  TTypeDef(std::string_view kind, std::string_view tag) : Kind(kind), Tag(tag) {}

  int MemberCount() const { return static_cast<int>(members_.size()); }
  const TConst& Member(int i) const { return members_[i]; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TField& Field(int i) const { return fields_[i]; }
  TField& Field(int i) { return fields_[i]; }
  void AddMember(std::string_view name, std::string_view value);
  void AddField(std::string_view name, std::string_view fieldType);

  TField& AddFieldAt(std::string_view name, std::string_view fieldType) {
    AddField(name, fieldType);
    return fields_.back();
  }
  TConst& AddMemberAt(std::string_view name, std::string_view value) {
    AddMember(name, value);
    return members_.back();
  }

  TText GUID;
  TText Kind;
  TText Name;
  TText Tag;
  // The full reader's additions. Kind keeps the classic meaning (for an
  // alias the first word of the aliased type); Type is the whole type, or a
  // union's discriminator type.
  TText Type;
  TText Bounds;      // array bounds of an alias, as "[2][3]"
  TText Attributes;  // COM attribute list, without brackets
  TText ModulePath;
  TSourcePos Pos;

 private:
  std::vector<TConst> members_;
  std::vector<TField> fields_;
};

// Lines "name=value", set by #pragma macro. Unlike the other model names,
// these compare without regard to case as the Windows-1252 code page folds
// it (accented letters too), as the Macro built-in looks them up.
//
// A hash table of positions, keyed by the folded names, finds a line in
// constant time, so a file of 100,000 pragmas reads in linear time. A
// deleted line is blanked where it stands and the list is closed up on the
// next Count or Line: a deletion in the middle of a long list then costs no
// shifting of the lines after it.
class TMacroLines {
 public:
  int Count() const { return static_cast<int>(lines_.size() - gaps_); }
  const std::string& Line(int i) const {
    return gaps_ == 0 ? lines_[i] : LineAmongGaps(i);
  }
  // A non-empty value replaces the first line of that name in place (or
  // appends one); an empty value deletes the first line of that name.
  void SetValue(std::string_view name, std::string_view value);
  // The text after the first "=" of the first line of that name; empty when none.
  std::string_view Value(std::string_view name) const;
  // Removes the lines that deletions left blank, in one pass. Readers call it
  // when they finish a module, so that reading by position is direct; until
  // then it walks past the blanks.
  void CloseGaps();

 private:
  // A slot: the line's position + 1 (or one of these) and some bits of its
  // name's hash, compared before the name itself is read.
  struct TSlot {
    uint32_t position = 0;
    uint32_t hashBits = 0;
  };
  static constexpr uint32_t kEmpty = 0, kDeleted = UINT32_MAX;

  const std::string& LineAmongGaps(int i) const;
  // The slot holding the first line of that name, or -1.
  ptrdiff_t FindSlot(std::string_view name) const;
  // Files the line at position unless an earlier line has its name.
  void Index(size_t position);
  void Rebuild();

  std::vector<std::string> lines_;  // a deleted line is empty until CloseGaps
  std::vector<TSlot> slots_;        // open addressing; size a power of two
  size_t used_ = 0;                 // slots not empty (deleted ones too)
  size_t gaps_ = 0;
  size_t shadowed_ = 0;  // lines whose name an earlier line holds
};

class TModule {
 public:
  explicit TModule(std::string_view name) : Name(name) {}
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  int InterfaceCount() const { return static_cast<int>(interfaces_.size()); }
  const TInterface& Interface(int i) const { return *interfaces_[i]; }
  TInterface& Interface(int i) { return *interfaces_[i]; }
  int TypeDefCount() const { return static_cast<int>(typeDefs_.size()); }
  const TTypeDef& TypeDef(int i) const { return *typeDefs_[i]; }
  TTypeDef& TypeDef(int i) { return *typeDefs_[i]; }
  int ConstCount() const { return static_cast<int>(consts_.size()); }
  const TConst& Const(int i) const { return consts_[i]; }
  TConst& Const(int i) { return consts_[i]; }

  TInterface& FindOrAddInterface(std::string_view name);
  // The interface of that name (a-z folded), null when none.
  const TInterface* FindInterface(std::string_view name) const;
  TTypeDef& AddTypeDef(std::string_view kind, std::string_view tag);
  // Moves the typedef at i behind all others (a struct behind the types
  // declared inside it, which it uses).
  void MoveTypeDefToEnd(int i);
  // Puts the typedefs in the order of their indexes in order (each once).
  void ReorderTypeDefs(const std::vector<int>& order);
  TConst& AddConst();

  // Text storage that the module's views may refer to, kept for its lifetime.
  // Keep copies a text; Adopt takes a whole buffer (a file's bytes) as it is.
  std::string_view Keep(std::string_view text);
  std::string_view Adopt(std::string&& text);
  // Takes a buffer of size bytes (a file read straight into it) as it is.
  std::string_view Adopt(std::unique_ptr<char[]> bytes, size_t size);

  TMacroLines Macros;
  TText Name;
  // The full reader's addition: Files[0] is the file read, the others the
  // files it included, whose declarations are known but not in the lists.
  std::vector<TSourceFile> Files;
  // The interfaces of the included files, named with their scope
  // ("CosEventComm::PushConsumer", parents likewise), for templates that
  // must repeat an included parent's operations. Never generated; null
  // from the classic reader. Its names may refer to this module's texts.
  std::unique_ptr<TModule> Included;
  // The full reader's comments of the file read, in order, and where the
  // module that names the model opens (its keyword) and closes (its "}").
  std::vector<TComment> Comments;
  TSourcePos Pos, EndPos;

 private:
  // Interfaces are made in blocks of several, not one allocation each; they
  // never move. interfaces_ lists them in order.
  struct TInterfaceBlock {  // room for Room interfaces, the first Size of them made
    explicit TInterfaceBlock(size_t room);
    TInterfaceBlock(const TInterfaceBlock&) = delete;
    TInterfaceBlock& operator=(const TInterfaceBlock&) = delete;
    ~TInterfaceBlock();
    TInterface* Items;
    size_t Room, Size = 0;
  };
  std::vector<TInterface*> interfaces_;
  std::vector<std::unique_ptr<TInterfaceBlock>> interfaceBlocks_;
  std::vector<std::unique_ptr<TTypeDef>> typeDefs_;
  std::vector<TConst> consts_;
  TNameIndex interfaceIndex_;
  std::vector<std::unique_ptr<std::string>> texts_;  // adopted buffers
  // Kept copies, packed into blocks: no allocation per text.
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* blockNext_ = nullptr;
  size_t blockRoom_ = 0;
};

// --- TNameIndex template members ---

template <class Items, class NameOf>
int TNameIndex::Find(const Items& items, std::string_view name, NameOf nameOf) const {
  if (slots_.empty()) {
    for (size_t i = 0; i < items.size(); ++i)
      if (SameName(nameOf(items[i]), name)) return static_cast<int>(i);
    return -1;
  }
  const auto bits = static_cast<uint32_t>(Hash(name));
  const size_t mask = slots_.size() - 1;
  for (size_t slot = bits & mask; slots_[slot].Position != 0; slot = (slot + 1) & mask)
    if (slots_[slot].HashBits == bits && SameName(nameOf(items[slots_[slot].Position - 1]), name))
      return static_cast<int>(slots_[slot].Position - 1);
  return -1;
}

template <class Items, class NameOf>
void TNameIndex::Added(const Items& items, NameOf nameOf) {
  if (items.size() <= kScanLimit) return;
  if (items.size() * 2 > slots_.size()) {  // keep the load between a quarter and a half
    size_t size = 64;
    while (size < items.size() * 2) size *= 2;
    if (slots_.empty()) {
      slots_.assign(size, TSlot{});
      for (size_t i = 0; i + 1 < items.size(); ++i) Insert(items, static_cast<uint32_t>(i), nameOf);
    } else {
      // The slots keep their hash bits: moving them needs no name.
      std::vector<TSlot> old(size, TSlot{});
      old.swap(slots_);
      const size_t mask = size - 1;
      for (const TSlot& s : old) {
        if (s.Position == 0) continue;
        size_t slot = s.HashBits & mask;
        while (slots_[slot].Position != 0) slot = (slot + 1) & mask;
        slots_[slot] = s;
      }
    }
  }
  Insert(items, static_cast<uint32_t>(items.size() - 1), nameOf);
}

template <class Items, class NameOf>
void TNameIndex::Insert(const Items& items, uint32_t position, NameOf nameOf) {
  const std::string_view name = nameOf(items[position]);
  const auto bits = static_cast<uint32_t>(Hash(name));
  const size_t mask = slots_.size() - 1;
  size_t slot = bits & mask;
  for (; slots_[slot].Position != 0; slot = (slot + 1) & mask)
    if (slots_[slot].HashBits == bits && SameName(nameOf(items[slots_[slot].Position - 1]), name))
      return;  // an earlier item keeps the name
  slots_[slot] = {position + 1, bits};
}

}  // namespace quorvan
