#include "reader/idlfull.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <functional>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/text.h"
#include "platform/files.h"
#include "reader/idlexpr.h"
#include "reader/idltokens.h"

namespace quorvan {

namespace {

using idl::TToken;
using idl::TTokenKind;
using idl::TValue;

constexpr int kMaxDepth = 200;

// A fixed set of words in one flat table, probed from a slot picked by
// length and end letters: the parser asks it of most declarations.
class TWordSet {
 public:
  TWordSet(std::initializer_list<std::string_view> words) {
    if (words.size() > kSlots / 2) throw std::logic_error("word set too large");  // probes stay short
    for (std::string_view w : words) {
      size_t i = Slot(w);
      while (!slots_[i].empty()) i = (i + 1) & (kSlots - 1);
      slots_[i] = w;
    }
  }
  bool Has(std::string_view word) const noexcept {
    if (word.empty()) return false;
    for (size_t i = Slot(word); !slots_[i].empty(); i = (i + 1) & (kSlots - 1))
      if (slots_[i].size() == word.size() && std::memcmp(slots_[i].data(), word.data(), word.size()) == 0)
        return true;
    return false;
  }

 private:
  static constexpr size_t kSlots = 256;
  static size_t Slot(std::string_view w) noexcept {
    return (w.size() * 7 + static_cast<unsigned char>(w.front()) + static_cast<unsigned char>(w.back()) * 3) &
           (kSlots - 1);
  }
  std::array<std::string_view, kSlots> slots_{};
};

// Names that are types of the language or of the COM base headers: never
// reported as undeclared, written as they stand.
const TWordSet kBuiltinTypes = {
    "void", "boolean", "octet", "char", "wchar", "any", "Object", "ValueBase", "float", "double", "string",
    "wstring", "byte", "int", "TypeCode", "Principal", "IUnknown", "IDispatch", "HRESULT", "BSTR", "VARIANT",
    "VARIANT_BOOL", "LPWSTR", "LPCWSTR", "LPSTR", "LPCSTR", "LPOLESTR", "LPCOLESTR", "OLECHAR", "WCHAR", "CHAR",
    "BOOL", "BOOLEAN", "BYTE", "WORD", "DWORD", "UINT", "INT", "LONG", "ULONG", "SHORT", "USHORT", "LONGLONG",
    "ULONGLONG", "FLOAT", "DOUBLE", "GUID", "IID", "CLSID", "REFIID", "REFCLSID", "REFGUID", "LCID", "DATE",
    "CY", "SAFEARRAY", "DECIMAL", "HANDLE", "HWND", "SIZE_T", "ULONG_PTR", "LONG_PTR", "DWORD_PTR", "UINT_PTR",
    "INT_PTR", "LPVOID", "PVOID", "error_status_t", "handle_t", "wchar_t", "size_t", "IStream", "VARIANTARG",
    "DISPID", "MEMBERID", "HSTRING", "LARGE_INTEGER", "ULARGE_INTEGER", "FILETIME", "RECT", "POINT", "SIZE",
    "INT8", "UINT8", "INT16", "UINT16", "INT32", "UINT32", "INT64", "UINT64"};

// Words that together make one base type ("unsigned long long", "long double").
const TWordSet kBaseWords = {
    "unsigned", "signed", "short", "long", "int", "char", "double", "float", "small", "hyper",
    "__int8", "__int16", "__int32", "__int64", "__int3264"};

// Every word that Definition looks for: any other word in an interface
// starts an operation, which is most of what the parser reads there.
const TWordSet kDefinitionWords = {
    "module", "namespace", "library", "interface", "local", "abstract", "dispinterface", "coclass", "typedef",
    "struct", "union", "enum", "exception", "const", "import", "cpp_quote", "importlib", "midl_pragma", "native",
    "readonly", "attribute", "valuetype", "eventtype", "component", "home", "custom", "typeid", "typeprefix",
    "porttype", "connector", "runtimeclass", "delegate", "apicontract", "declare"};

// CORBA 3 constructs read only far enough to skip them.
const TWordSet kSkipped = {
    "valuetype", "eventtype", "component", "home", "custom", "typeid", "typeprefix", "porttype", "connector",
    "abstract"};

// A C header (.h), which COM IDL imports for its types and macros.
bool IsCHeaderPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  const std::string_view extension = path.substr(dot + 1);
  return SameName(extension, "h") || SameName(extension, "hpp") || SameName(extension, "hxx");
}

// How many bytes of text equal c: eight bytes at a time, as this looks at
// nearly every byte of a file once more.
size_t CountByte(std::string_view text, char c) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t pattern = kOnes * static_cast<unsigned char>(c);
  size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t x = word ^ pattern;  // a zero byte where the byte is c
    // the high bit of each byte set exactly where x's byte is zero
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += static_cast<size_t>(((zero >> 7) * kOnes) >> 56);  // the sum of those bits, by one multiply
  }
  for (; i < text.size(); ++i) count += text[i] == c;
  return count;
}

std::string_view LastComponent(std::string_view scoped) {
  const size_t colons = scoped.rfind("::");
  return colons == std::string_view::npos ? scoped : scoped.substr(colons + 2);
}

std::string_view Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Hash and equality of names with a-z folded onto A-Z, as SameName compares.
struct TFoldedHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept {
    size_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : name) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 'a' && u <= 'z') u -= 32;
      h = (h ^ u) * 1099511628211ull;
    }
    return h ^ (h >> 29);
  }
};
struct TFoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameName(a, b); }
};
struct TViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// A hash table from texts (which must outlive it) to values, flat: one array
// of slots holding each key's hash and its entry's position, probed linearly,
// so a search touches one slot line and compares keys only on equal hashes.
// Entries live in a deque: references to them stay valid as the table grows.
// Keys are compact text references: the tables hold every declared name.
template <class Value, class HashOf, class Equal>
class TFlatMap {
 public:
  using TEntry = std::pair<TText, Value>;

  // The key's hash, for the calls below that take it: a caller that probes
  // and then inserts hashes the key once.
  static uint32_t Code(std::string_view key) { return static_cast<uint32_t>(HashOf()(key)); }

  TEntry* Find(std::string_view key) { return Find(key, Code(key)); }
  TEntry* Find(std::string_view key, uint32_t hash) {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].Position != 0; i = (i + 1) & mask)
      if (slots_[i].Code == hash && Equal()(entries_[slots_[i].Position - 1].first, key))
        return &entries_[slots_[i].Position - 1];
    return nullptr;
  }
  const TEntry* Find(std::string_view key) const { return const_cast<TFlatMap*>(this)->Find(key); }
  // The entry of key, or null; then like tells whether an entry's key passes
  // same (a looser equality that the hash respects). One walk of the probe
  // chain answers both.
  template <class Same>
  TEntry* FindOrLike(std::string_view key, uint32_t hash, Same same, bool& like) {
    like = false;
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].Position != 0; i = (i + 1) & mask) {
      if (slots_[i].Code != hash) continue;
      TEntry& entry = entries_[slots_[i].Position - 1];
      if (Equal()(entry.first, key)) return &entry;
      like = like || same(entry.first, key);
    }
    return nullptr;
  }
  // Starts loading the slot where a search for hash begins: a caller with
  // two searches to make lets their cache misses overlap.
  void Prefetch(uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // The entry of key; a new one holding value when there was none (then added is true).
  TEntry& TryEmplace(std::string_view key, Value value, bool& added) {
    return TryEmplace(key, std::move(value), Code(key), added);
  }
  TEntry& TryEmplace(std::string_view key, Value value, uint32_t hash, bool& added) {
    if (TEntry* found = Find(key, hash)) {
      added = false;
      return *found;
    }
    added = true;
    return Insert(key, std::move(value), hash);
  }
  // A new entry for a key that the caller found missing.
  TEntry& Insert(std::string_view key, Value value) { return Insert(key, std::move(value), Code(key)); }
  TEntry& Insert(std::string_view key, Value value, uint32_t hash) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
    entries_.emplace_back(key, std::move(value));
    Place(hash, static_cast<uint32_t>(entries_.size()));
    return entries_.back();
  }

 private:
  struct TSlot {
    uint32_t Code = 0;  // the key's hash, cut to 32 bits
    uint32_t Position = 0;  // entry index + 1; 0 = empty
  };
  void Place(uint32_t hash, uint32_t position) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].Position != 0) i = (i + 1) & mask;
    slots_[i] = {hash, position};
  }
  void Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), TSlot{});
    for (const TSlot& slot : old)
      if (slot.Position != 0) Place(slot.Code, slot.Position);
  }
  std::vector<TSlot> slots_;  // a power of two in size, at most three quarters full
  std::deque<TEntry> entries_;
};

template <class T>
using TViewMap = TFlatMap<T, TViewHash, std::equal_to<>>;
template <class T>
using TFoldedMap = TFlatMap<T, TFoldedHash, TFoldedEqual>;

// Storage of the parser's own texts (scoped names), in large blocks freed
// together with the parser: no allocation per name.
class TTextArena {
 public:
  std::string_view Store(std::string_view text) {
    if (text.empty()) return {};  // before the first block there is nowhere to point
    if (text.size() > room_) {
      const size_t size = std::max<size_t>(kBlock, text.size());
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      next_ = blocks_.back().get();
      room_ = size;
    }
    std::memcpy(next_, text.data(), text.size());
    const std::string_view stored(next_, text.size());
    next_ += text.size();
    room_ -= text.size();
    return stored;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  size_t room_ = 0;
};

struct TSymbol {
  enum class TKind : uint8_t { Module, Interface, Type, Const, Exception } Kind;
  bool Defined = false;
  int Value = -1;  // constants and enumerators: index into values_
  TText ModelName;
  // an interface's parents: their full names, a range of parentNames_ (kept
  // here, not in a table of their own: one probe less per interface)
  uint32_t ParentStart = 0, ParentCount = 0;
};

struct TAttributes {
  std::string_view Raw;  // without brackets; empty when none
  std::string_view Uuid;
  std::string Labels;  // [case(...)] / [default]
  bool PropGet = false, PropPut = false, PropPutRef = false, In = false, Out = false, ReadOnly = false,
       CallAs = false, EventAdd = false, EventRemove = false;
};

struct TDeclarator {
  std::string_view Name;
  std::string_view Bounds;
  int Stars = 0;
  bool FunctionPointer = false;
  TToken At;
};

using idl::TStringMap;

class TFullParser final : public idl::TTokenCursor {
 public:
  TFullParser(idl::TPreprocessor& pp, TModule& module, idl::TDiagnosticSink& sink)
      : pp_(pp), module_(module), sink_(sink) {
    lookup_ = [this](std::string_view name, const TToken& at) { return ConstValue(name, at); };
  }

  // Reads every definition; false when the file declares nothing at all.
  bool Run(std::string_view fileStem);
  // The first top-level module or library of each file read, by file index
  // (empty where none).
  const std::vector<std::string_view>& FileModules() const { return fileModules_; }
  std::unique_ptr<TModule> TakeIncluded() { return std::move(external_); }

  const TToken& Token() const override { return tok_; }
  const TToken& PeekNext() override { return Peek(); }
  void Advance() override {
    if (recording_) recorded_.push_back(tok_);
    ++consumed_;
    if (ahead_) {
      tok_ = *ahead_;
      ahead_.reset();
    } else {
      Fetch(tok_);
    }
  }

 private:
  // --- tokens ---
  // The next token after the pragmas, which are run here, written into t.
  void Fetch(TToken& t) {
    for (pp_.Next(t); t.Kind == TTokenKind::Pragma; pp_.Next(t)) {
      const TToken pragma = t;
      Pragma(pragma);
    }
  }
  const TToken& Peek() {
    if (!ahead_) Fetch(ahead_.emplace());
    return *ahead_;
  }
  // Always inline: with the word known where it is called, the test is a
  // compare or two, not a call of memcmp.
  [[gnu::always_inline]] bool Is(std::string_view text) const { return tok_.Is(text); }
  bool AtEnd() const { return tok_.Kind == TTokenKind::End; }
  [[gnu::always_inline]] bool Accept(std::string_view text) {
    if (!Is(text)) return false;
    Advance();
    return true;
  }
  std::string Found() const { return AtEnd() ? std::string("the end of the file") : "'" + std::string(tok_.Text) + "'"; }
  // Reports a syntax error and recovers at the next ";" (taken) or "}" (left).
  bool Fail(const std::string& expected) {
    sink_.Error(tok_, "syntax error: expected " + expected + ", found " + Found());
    SkipStatement();
    return false;
  }
  bool Expect(std::string_view text) { return Accept(text) || Fail("'" + std::string(text) + "'"); }
  void SkipStatement();
  void SkipBalanced();  // from "{" to its "}" (when at one)
  // The file's own declarations, those of the parts it #includes (see
  // TPreprocessor::Include), and those of the C headers that it or a part
  // imports (COM's guiddef.h): a C header gives no unit of its own, so the
  // units of the file that imports it declare its types.
  bool Ours(const TToken& at) const {
    const auto& files = pp_.Files();
    if (at.File >= files.size()) return at.File == 0;
    const size_t home = TSourceFile::Home(files, at.File);
    if (home == 0) return true;
    return IsCHeaderPath(files[home].Path) &&
           TSourceFile::Home(files, pp_.IncludedFrom(static_cast<uint16_t>(home))) == 0;
  }
  // Notes the first top-level module or library of the token's file.
  void NoteFileModule(const TToken& name) {
    if (fileModules_.size() <= name.File) fileModules_.resize(name.File + 1u);
    if (fileModules_[name.File].empty()) fileModules_[name.File] = name.Text;
  }
  TModule& Target(const TToken& at) { return Ours(at) ? module_ : *external_; }
  std::string_view Intern(std::string_view text);
  std::string_view TextOf(const std::vector<TToken>& tokens);

  // --- scopes and names ---
  std::string_view ModulePath() { return scope_.empty() ? std::string_view() : Intern(scope_); }
  // The symbol of name in the current scope, a new one when there is none;
  // fullName (when asked) gets its scoped name as the symbol table keeps it.
  TSymbol& Declare(std::string_view name, TSymbol::TKind kind, const TToken& at, bool& isNew,
                   std::string_view* fullName = nullptr);
  const TSymbol* Lookup(std::string_view written) const;
  const TSymbol* LookupIn(std::string_view scope, std::string_view written, int depth) const;
  std::string_view ResolveName(std::string_view written, const TToken& at, bool isParent);
  std::string_view ResolveUncached(std::string_view written, const TToken& at, bool isParent);
  TValue ConstValue(std::string_view name, const TToken& at);
  bool Enter(const TToken& at);
  void Leave() { --depth_; }

  // --- grammar ---
  void Definitions(TInterface* intf);
  void Definition(TInterface* intf);
  void Module();
  void Library(const TAttributes& attributes);
  void Interface(const TAttributes& attributes, bool dispinterface);
  void InterfaceBody(TInterface& intf, bool dispinterface);
  void ReserveMethodsAhead(TInterface& intf);
  void Operation(TInterface& intf, const TAttributes& attributes);
  void Attribute(TInterface& intf, bool readOnly, const TAttributes& attributes);
  void AddProperty(TInterface& intf, std::string_view name, std::string_view type, bool readOnly, const TToken& at);
  // A parameter as read, before it goes into its method: plain views, which
  // cost nothing to keep and drop.
  struct TReadParameter {
    std::string_view Name, Type, Direction, Attributes, Bounds;
    TSourcePos Pos;
  };
  bool Parameters(std::vector<TReadParameter>& parameters, bool com);
  void NameList(std::vector<std::string_view>& names, bool strings);
  void TypeDef(const TAttributes& attributes);
  enum class TConstructedUse { Standalone, Typedef, Inline };
  void Constructed(const TAttributes& attributes, std::string_view* typeText, TConstructedUse use);
  void AddAlias(const TDeclarator& d, std::string_view type, const TAttributes& attributes);
  bool Members(TTypeDef& typeDef, bool unionBody);
  void NameInnerTypes(TTypeDef& outer);
  void AliasesAfterTheirType();
  void DeclareOpaqueStructs();
  bool EnumBody(TTypeDef& typeDef);
  void Const(TInterface* intf, const TAttributes& attributes);
  void OperationRest(TInterface& intf, const TAttributes& attributes, bool oneway, std::string_view returnType,
                     const TToken& name);
  void CoClass(const TAttributes& attributes);
  void RuntimeClass(const TAttributes& attributes);
  void Delegate(const TAttributes& attributes);
  void DeclareBlock();
  void SkipTypeParameters();
  void AliasForwardRuntimeClasses();
  std::string ScopedName();
  std::string_view Instantiation(std::string_view written, const TToken& at);
  void Import();
  void Skip(std::string_view what);
  void ValueType(std::string_view word);
  void Pragma(const TToken& pragma);
  TAttributes Attributes();
  TAttributes AttributeList();
  std::string_view Type();
  bool Declarator(TDeclarator& d);
  std::string_view Expression(TValue* value, std::string_view* evaluated);
  TTypeDef& NewTypeDef(const TToken& at, std::string_view kind, std::string_view tag);

  idl::TPreprocessor& pp_;
  TModule& module_;
  // declarations of included files, known but not generated; its
  // interfaces go by their scoped names, handed to the model in the end
  std::unique_ptr<TModule> external_ = std::make_unique<TModule>("");
  idl::TDiagnosticSink& sink_;
  idl::TNameLookup lookup_;
  TToken tok_;
  std::optional<TToken> ahead_;
  size_t consumed_ = 0;
  bool recording_ = false;
  std::vector<TToken> recorded_;
  int depth_ = 0;

  std::string scope_;
  bool inInterface_ = false;
  int namespaces_ = 0;  // WinRT "namespace" blocks around the declaration being read
  // "runtimeclass X;" of the file itself, by symbol: those that no file
  // defines get an alias in the end
  std::vector<std::pair<TToken, TSymbol*>> forwardClasses_;
  // Names are views: into the files' bytes, the module's texts or arena_.
  TTextArena arena_;
  // full scoped name -> symbol; hashed case folded, so that names differing
  // only in case are found on the same probe
  TFlatMap<TSymbol, TFoldedHash, std::equal_to<>> symbols_;
  std::vector<std::string_view> parentNames_;  // see TSymbol::ParentStart
  // folded simple name -> the first declaration of that name: its full name, and
  // whether it is one of the model's own (not of an included file)
  TFoldedMap<std::pair<TText, bool>> byName_;
  std::unordered_set<std::string_view, TViewHash, std::equal_to<>> namesInInterfaces_;  // simple names declared inside an interface
  mutable std::string probe_;  // a reused buffer for scoped look-up keys
  std::unordered_set<std::string, TViewHash, std::equal_to<>> reported_;
  std::unordered_map<std::string, std::string, TFoldedHash, TFoldedEqual> pendingParents_;  // undeclared parent -> its child
  std::vector<TValue> values_;
  // A struct or union declared without a name inside another one, by the
  // field of the outer type it is declared for: it gets a name (outer, "_",
  // field) once the outer type has one.
  std::unordered_map<const TTypeDef*, std::vector<std::pair<TTypeDef*, int>>> unnamedInner_;
  TTypeDef* lastUnnamed_ = nullptr;  // the last inline struct or union without a name
  std::vector<std::pair<TToken, std::string_view>> tagReferences_;  // "struct tag" of the file, with its kind
  TViewMap<bool> interned_;
  std::string_view firstModule_, library_;
  std::vector<std::string_view> fileModules_;  // by file index
  bool declared_ = false;
  std::string scratch_;
  std::vector<TReadParameter> parameters_;  // of the operation being read
  std::vector<std::string> parentScopes_;  // of the interface being read: its parents as written
  std::string_view estimated_;  // the text that ReserveMethodsAhead last looked at
  // Recent answers of ResolveName by written name and scope: the same few
  // type names come back in every operation. An answer depends only on the
  // declarations of its last name component, so it holds while no name of
  // that component's bucket is declared (declaredIn_ counts them per bucket).
  // A name that no declaration has holds in every scope: builtin and
  // undeclared names are answered once, not once per interface.
  // What the last interface declaration gave: a "#pragma ID" right after it
  // names it, and finds it here without a look-up.
  struct TJustDeclared {
    std::string_view Full;  // its scoped name, as the symbol table keeps it
    const TSymbol* Symbol = nullptr;
    TInterface* Intf = nullptr;
    bool Ours = false;
  } justDeclared_;
  TInterface* JustDeclared(std::string_view written, const TToken& at) const;
  static constexpr uint64_t kNoAnswer = UINT64_MAX;
  struct TResolved {
    std::string Scope, Written;
    std::string_view Name;
    uint64_t Declared = kNoAnswer;  // declaredIn_ of the bucket when answered
    bool AnyScope = false;
  };
  static size_t Bucket(std::string_view simpleName) { return TFoldedHash()(simpleName) & 255; }
  void Declared(std::string_view simpleName) { ++declaredIn_[Bucket(simpleName)]; }
  void ForgetResolvedIn(std::string_view scope);
  std::array<TResolved, 64> resolved_;
  std::array<uint64_t, 256> declaredIn_{};
};

std::string_view TFullParser::Intern(std::string_view text) {
  if (const auto found = interned_.Find(text)) return found->first;
  const std::string_view kept = module_.Keep(text);
  bool added = false;
  interned_.TryEmplace(kept, true, added);
  return kept;
}

// The tokens' text, one blank where the source had blanks: a view into the
// file when that is what the file holds.
std::string_view TFullParser::TextOf(const std::vector<TToken>& tokens) {
  if (tokens.empty()) return {};
  if (tokens.size() == 1) return tokens[0].Text;
  scratch_.clear();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0 && tokens[i].SpaceBefore) scratch_ += ' ';
    scratch_ += tokens[i].Text;
  }
  const auto first = reinterpret_cast<uintptr_t>(tokens.front().Text.data());
  const auto last = reinterpret_cast<uintptr_t>(tokens.back().Text.data() + tokens.back().Text.size());
  if (last > first && last - first == scratch_.size() &&
      std::memcmp(tokens.front().Text.data(), scratch_.data(), scratch_.size()) == 0)
    return std::string_view(tokens.front().Text.data(), scratch_.size());
  return Intern(scratch_);
}

void TFullParser::SkipStatement() {
  int depth = 0;
  while (!AtEnd()) {
    if (Is("{") || Is("(") || Is("[")) {
      ++depth;
    } else if (Is("}") || Is(")") || Is("]")) {
      if (depth == 0 && Is("}")) return;
      if (depth > 0) --depth;
    } else if (Is(";") && depth == 0) {
      Advance();
      return;
    }
    Advance();
  }
}

void TFullParser::SkipBalanced() {
  if (!Is("{")) return;
  int depth = 0;
  while (!AtEnd()) {
    if (Is("{")) ++depth;
    if (Is("}") && --depth == 0) {
      Advance();
      return;
    }
    Advance();
  }
}

bool TFullParser::Enter(const TToken& at) {
  if (++depth_ <= kMaxDepth) return true;
  --depth_;
  sink_.Error(at, "declarations nested too deeply; skipped");
  return false;
}

TSymbol& TFullParser::Declare(std::string_view name, TSymbol::TKind kind, const TToken& at, bool& isNew,
                              std::string_view* fullName) {
  Declared(name);
  probe_.assign(scope_);
  if (!scope_.empty()) probe_.append("::");
  probe_.append(name);
  bool differsInCase = false;
  const uint32_t hash = symbols_.Code(probe_);
  // Both tables are searched below; on a large file each search misses the
  // cache, and asked for at once the two misses overlap.
  const uint32_t nameHash = byName_.Code(name);
  symbols_.Prefetch(hash);
  byName_.Prefetch(nameHash);
  if (const auto found = symbols_.FindOrLike(
          probe_, hash, [](std::string_view a, std::string_view b) { return SameName(a, b); }, differsInCase)) {
    isNew = false;
    if (fullName) *fullName = found->first;
    return found->second;
  }
  isNew = true;
  const std::string_view full = arena_.Store(probe_);
  if (fullName) *fullName = full;
  const std::string_view simple = full.substr(full.size() - name.size());
  if (differsInCase)
    sink_.Warn(at, "'" + std::string(name) + "' differs only in case from an earlier declaration");
  TSymbol symbol{kind, false, -1, name};
  bool added = false;
  auto* first = &byName_.TryEmplace(simple, {full, Ours(at) && kind != TSymbol::TKind::Module}, nameHash, added);
  if (!added && Ours(at) && kind != TSymbol::TKind::Module && !first->second.second) {
    first->second = {full, true};  // the model's own names are what must stay apart
    added = true;
  }
  if (inInterface_) namesInInterfaces_.insert(simple);
  if (Ours(at) && kind != TSymbol::TKind::Module) {
    const std::string_view owner = first->second.first;
    if (!added && first->second.second && !SameName(owner, full)) {
      // Another scope already has this name in the flat model: keep both apart.
      std::string renamed = scope_;
      for (size_t i; (i = renamed.find("::")) != std::string::npos;) renamed.replace(i, 2, "_");
      renamed += "_" + std::string(name);
      symbol.ModelName = Intern(renamed);
      sink_.Warn(at, "'" + std::string(name) + "' is also declared as " + std::string(owner) + "; this one is named " +
                         renamed);
    }
  }
  if (kind == TSymbol::TKind::Interface && !pendingParents_.empty()) {
    if (const auto pending = pendingParents_.find(name); pending != pendingParents_.end()) {
      sink_.Warn(at, "interface '" + std::string(name) + "' is declared after its child " + pending->second);
      pendingParents_.erase(pending);
    }
  }
  return symbols_.Insert(full, symbol, hash).second;  // found missing above
}

const TSymbol* TFullParser::LookupIn(std::string_view scope, std::string_view written, int depth) const {
  std::string_view candidate = written;
  if (!scope.empty()) {
    probe_.assign(scope).append("::").append(written);
    candidate = probe_;
  }
  if (const auto found = symbols_.Find(candidate)) return &found->second;
  if (depth < 8 && !namesInInterfaces_.empty() && namesInInterfaces_.find(LastComponent(written)) != namesInInterfaces_.end())
    if (const auto interface = symbols_.Find(scope)) {
      const uint32_t start = interface->second.ParentStart, count = interface->second.ParentCount;
      for (uint32_t i = start; i < start + count; ++i)
        if (const TSymbol* s = LookupIn(parentNames_[i], written, depth + 1)) return s;
    }
  return nullptr;
}

const TSymbol* TFullParser::Lookup(std::string_view written) const {
  if (written.substr(0, 2) == "::") {
    const auto found = symbols_.Find(written.substr(2));
    return found ? &found->second : nullptr;
  }
  std::string_view scope = scope_;
  for (;;) {
    if (const TSymbol* s = LookupIn(scope, written, 0)) return s;
    if (scope.empty()) break;
    const size_t colons = scope.rfind("::");
    scope = scope.substr(0, colons == std::string_view::npos ? 0 : colons);
  }
  // COM knows no scopes: a name declared inside an interface is global there.
  if (written.find("::") != std::string_view::npos) return nullptr;
  const auto found = byName_.Find(written);
  if (!found) return nullptr;
  const auto symbol = symbols_.Find(found->second.first);
  return symbol && LastComponent(found->second.first) == written ? &symbol->second : nullptr;
}

std::string_view TFullParser::ResolveName(std::string_view written, const TToken& at, bool isParent) {
  if (isParent) return ResolveUncached(written, at, isParent);  // reports a parent declared later
  const std::string_view last = LastComponent(written);
  const size_t hash = TFoldedHash()(last);
  const uint64_t declared = declaredIn_[hash & 255];
  TResolved& slot = resolved_[(hash ^ (written.size() * 0x9e3779b9u)) % resolved_.size()];
  if (slot.Declared == declared && slot.Written == written && (slot.AnyScope || slot.Scope == scope_))
    return slot.Name;
  const std::string_view name = ResolveUncached(written, at, isParent);
  // Without a declaration of its name and without qualifiers the answer cannot depend on the scope.
  slot.AnyScope = last.size() == written.size() && !byName_.Find(last);
  slot.Scope = scope_;
  slot.Written = written;
  slot.Name = name;
  slot.Declared = declared;
  return name;
}

// Drops the answers given in scope or in the scopes inside it.
void TFullParser::ForgetResolvedIn(std::string_view scope) {
  for (TResolved& slot : resolved_) {
    const std::string_view in = slot.Scope;
    if (slot.AnyScope || in.substr(0, scope.size()) != scope) continue;
    if (in.size() == scope.size() || in.substr(scope.size(), 2) == "::") slot.Declared = kNoAnswer;
  }
}

// The model's name for a written (scoped) type or interface name. An unknown
// name is reported once and kept less the enclosing modules' qualifiers.
std::string_view TFullParser::ResolveUncached(std::string_view written, const TToken& at, bool isParent) {
  // a name declared nowhere needs no search through the scopes
  if (byName_.Find(LastComponent(written)))
    if (const TSymbol* s = Lookup(written)) return s->ModelName;
  if (kBuiltinTypes.Has(written)) return at.Text == written ? at.Text : Intern(written);
  // OMG IDL reads a leading "_" as an escape: "union _Value" declares Value,
  // which later declarations name plainly. The model keeps the name as
  // declared (MIDL has no escape, and COM files declare _X beside X).
  if (const std::string_view last = LastComponent(written); !last.empty() && last.front() != '_') {
    std::string escaped(written);
    escaped.insert(escaped.size() - last.size(), 1, '_');
    if (byName_.Find(LastComponent(escaped)))
      if (const TSymbol* s = Lookup(escaped)) return s->ModelName;
  }
  std::string_view text = written;
  if (text.substr(0, 2) == "::") text.remove_prefix(2);
  for (size_t colons; (colons = text.find("::")) != std::string_view::npos;) {
    const std::string_view head = text.substr(0, colons);
    bool enclosing = false;
    for (size_t start = 0; start <= scope_.size();) {
      size_t end = scope_.find("::", start);
      if (end == std::string::npos) end = scope_.size();
      enclosing |= SameName(std::string_view(scope_).substr(start, end - start), head);
      start = end + 2;
    }
    if (!enclosing) break;
    text.remove_prefix(colons + 2);
  }
  if (reported_.find(written) == reported_.end() && reported_.insert(std::string(written)).second) {
    sink_.Warn(at, std::string(isParent ? "undeclared interface '" : "undeclared type '") + std::string(written) + "'");
    if (isParent) pendingParents_.try_emplace(std::string(LastComponent(written)), "at " + std::to_string(at.Line));
  }
  if (LastComponent(written) == text && text == at.Text) return at.Text;
  return Intern(text);
}

// The interface of the last interface declaration when written names it as
// Lookup's first probe would (the current scope, or the root for "::"), in
// the module that a declaration at `at` goes to; else null.
TInterface* TFullParser::JustDeclared(std::string_view written, const TToken& at) const {
  const TJustDeclared& last = justDeclared_;
  if (!last.Intf || last.Symbol->Kind != TSymbol::TKind::Interface || Ours(at) != last.Ours) return nullptr;
  const std::string_view full = last.Full;
  if (written.substr(0, 2) == "::") return written.substr(2) == full ? last.Intf : nullptr;
  if (scope_.empty()) return written == full ? last.Intf : nullptr;
  const bool named = full.size() == scope_.size() + 2 + written.size() && full.starts_with(scope_) &&
                     full.substr(scope_.size(), 2) == "::" && full.ends_with(written);
  return named ? last.Intf : nullptr;
}

TValue TFullParser::ConstValue(std::string_view name, const TToken&) {
  const TSymbol* s = Lookup(name);
  if (!s || s->Value < 0) return {};
  return values_[static_cast<size_t>(s->Value)];
}

TTypeDef& TFullParser::NewTypeDef(const TToken& at, std::string_view kind, std::string_view tag) {
  TTypeDef& typeDef = Target(at).AddTypeDef(kind, tag);
  typeDef.Pos = {at.Line, static_cast<uint16_t>(std::min<uint32_t>(at.Column, 65535)), at.File};
  typeDef.ModulePath = ModulePath();
  declared_ = true;
  return typeDef;
}

TSourcePos PosOf(const TToken& at) {
  return {at.Line, static_cast<uint16_t>(std::min<uint32_t>(at.Column, 65535)), at.File};
}

// --- grammar ---

bool TFullParser::Run(std::string_view fileStem) {
  Fetch(tok_);
  Definitions(nullptr);
  while (!AtEnd()) {  // a "}" with no opening one
    sink_.Error(tok_, "syntax error: unexpected '}'");
    Advance();
    Definitions(nullptr);
  }
  DeclareOpaqueStructs();
  AliasForwardRuntimeClasses();
  AliasesAfterTheirType();
  if (!firstModule_.empty())
    module_.Name = firstModule_;
  else if (!library_.empty())
    module_.Name = library_;
  else if (declared_)
    module_.Name = module_.Keep(fileStem);
  return declared_ || !firstModule_.empty() || !library_.empty();
}

// definitions -> { definition } up to "}" or the end
void TFullParser::Definitions(TInterface* intf) {
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    Definition(intf);
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();  // every pass moves on
  }
}

// definition -> [attributes] ( module | library | interface | typedef | const | struct | ... | operation )
void TFullParser::Definition(TInterface* intf) {
  if (Accept(";")) return;
  TAttributes attributes;
  if (Is("[")) attributes = Attributes();
  const TToken at = tok_;
  // In an interface an operation's result may be a name from the root scope.
  if (intf && Is("::")) return Operation(*intf, attributes);
  if (at.Kind != TTokenKind::Identifier) {
    Fail("a declaration");
    return;
  }
  const std::string_view word = at.Text;
  if (intf && !kDefinitionWords.Has(word)) return Operation(*intf, attributes);
  if (word == "module" || word == "namespace") return Module();
  if (word == "library") return Library(attributes);
  if (word == "interface" || ((word == "local" || word == "abstract") && Peek().Is("interface"))) {
    if (word != "interface") Advance();
    return Interface(attributes, false);
  }
  if (word == "dispinterface") return Interface(attributes, true);
  if (word == "coclass") return CoClass(attributes);
  if (word == "runtimeclass") return RuntimeClass(attributes);
  if (word == "delegate") return Delegate(attributes);
  if (word == "declare") return DeclareBlock();
  if (word == "apicontract") {
    // a contract only versions the declarations that name it: nothing to keep
    Advance();
    if (tok_.Kind == TTokenKind::Identifier) Advance();
    if (Is("{")) SkipBalanced();
    Accept(";");
    return;
  }
  if (word == "typedef") return TypeDef(attributes);
  if (word == "struct" || word == "union" || word == "enum" || word == "exception") {
    std::string_view ignored;
    return Constructed(attributes, &ignored, TConstructedUse::Standalone);
  }
  if (word == "const") return Const(intf, attributes);
  if (word == "import") return Import();
  if (word == "cpp_quote" || word == "importlib" || word == "midl_pragma") {
    Advance();
    if (Is("(")) {
      int depth = 0;
      do {
        if (Is("(")) ++depth;
        if (Is(")")) --depth;
        Advance();
      } while (depth > 0 && !AtEnd());
    }
    Accept(";");
    return;
  }
  if (word == "native") {
    Advance();
    TTypeDef& typeDef = NewTypeDef(tok_, "native", {});
    typeDef.Name = tok_.Text;
    typeDef.Type = "native";
    bool isNew = false;
    if (tok_.Kind == TTokenKind::Identifier) Declare(tok_.Text, TSymbol::TKind::Type, tok_, isNew).Defined = true;
    SkipStatement();
    return;
  }
  if (word == "valuetype" || word == "eventtype" ||
      ((word == "abstract" || word == "custom") && (Peek().Is("valuetype") || Peek().Is("eventtype"))))
    return ValueType(word);
  if (kSkipped.Has(word)) return Skip(word);
  if (intf) {
    if (word == "readonly" || word == "attribute") {
      const bool readOnly = Accept("readonly");
      if (!Accept("attribute")) {
        Fail("'attribute'");
        return;
      }
      return Attribute(*intf, readOnly, attributes);
    }
    return Operation(*intf, attributes);
  }
  sink_.Warn(at, "'" + std::string(word) + "' does not start a declaration here; skipped to the next ';'");
  SkipStatement();
}

// A value type is not read, but operations and members name it as a type:
// its name stays, as an alias of ValueBase (the base of every value type).
void TFullParser::ValueType(std::string_view word) {
  const TToken start = tok_;
  std::string what(word);
  if (word == "abstract" || word == "custom") Advance(), what.append(" ").append(tok_.Text);
  Advance();  // "valuetype" or "eventtype"
  std::string kept;
  if (tok_.Kind == TTokenKind::Identifier) {
    const TToken name = tok_;
    bool isNew = false;
    TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Type, name, isNew);
    if (isNew) {  // a forward declaration and the declaration give one alias
      TTypeDef& alias = NewTypeDef(name, "ValueBase", {});
      alias.Name = symbol.ModelName;
      alias.Type = "ValueBase";
    }
    symbol.Defined = true;
    kept = "; '" + std::string(name.Text) + "' stands for ValueBase";
  }
  sink_.Warn(start, what + " declarations are not read" + (kept.empty() ? "; skipped" : kept));
  while (!AtEnd() && !Is(";") && !Is("{") && !Is("}")) Advance();
  if (Is("{")) SkipBalanced();
  Accept(";");
}

void TFullParser::Skip(std::string_view what) {
  sink_.Warn(tok_, std::string(what) + " declarations are not read; skipped");
  while (!AtEnd() && !Is(";") && !Is("{") && !Is("}")) Advance();
  if (Is("{")) SkipBalanced();
  Accept(";");
}

// module -> ("module" | "namespace") name { "." name } "{" definitions "}" [";"]
// A dotted name (WinRT's "namespace Windows.Foundation") opens one scope per
// component, as the nested form "namespace Windows { namespace Foundation"
// does, so that Windows.Foundation.X and Windows::Foundation::X name the same.
void TFullParser::Module() {
  const TToken keyword = tok_;
  const bool isNamespace = keyword.Is("namespace");
  Advance();
  std::vector<TToken> names;
  for (;;) {
    if (tok_.Kind != TTokenKind::Identifier) {
      Fail("a module name");
      return;
    }
    names.push_back(tok_);
    Advance();
    if (!Is(".")) break;
    Advance();
  }
  const TToken& name = names.front();
  if (!Enter(name)) {
    SkipStatement();
    return;
  }
  const bool namesModel = firstModule_.empty() && Ours(name) && scope_.empty();
  if (namesModel) {
    firstModule_ = name.Text;
    module_.Pos = PosOf(keyword);
  }
  if (scope_.empty()) NoteFileModule(name);
  const size_t saved = scope_.size();
  // The scope is in force before "{" is passed, for a #pragma right after it.
  for (const TToken& component : names) {
    bool isNew = false;
    Declare(component.Text, TSymbol::TKind::Module, component, isNew);
    if (!scope_.empty()) scope_ += "::";
    scope_ += component.Text;
  }
  if (!Expect("{")) {
    scope_.resize(saved);
    Leave();
    return;
  }
  namespaces_ += isNamespace;
  Definitions(nullptr);
  namespaces_ -= isNamespace;
  scope_.resize(saved);
  Leave();
  const TToken close = tok_;
  if (!Expect("}")) return;
  if (namesModel) module_.EndPos = PosOf(close);
  Accept(";");
}

// library -> "library" name "{" definitions "}" [";"]
void TFullParser::Library(const TAttributes&) {
  const TToken keyword = tok_;
  Advance();
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("a library name");
    return;
  }
  const bool namesModel = library_.empty() && firstModule_.empty() && Ours(name);
  if (library_.empty() && Ours(name)) library_ = name.Text;
  if (namesModel) module_.Pos = PosOf(keyword);
  NoteFileModule(name);
  Advance();
  if (!Expect("{")) return;
  Definitions(nullptr);
  const TToken close = tok_;
  if (!Expect("}")) return;
  if (namesModel) module_.EndPos = PosOf(close);
  Accept(";");
}

// interface -> ["local"|"abstract"] "interface" name [":" names] ["requires" types] ["{" exports "}"] ";"
void TFullParser::Interface(const TAttributes& attributes, bool dispinterface) {
  Advance();
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("an interface name");
    return;
  }
  Advance();
  if (Is("<")) {
    // A parameterized interface (WinRT's IVector<T>) declares no interface
    // of its own: its instantiations stand for IUnknown (see Instantiation).
    SkipTypeParameters();
    while (!AtEnd() && !Is(";") && !Is("{") && !Is("}")) Advance();
    if (Is("{")) SkipBalanced();
    Accept(";");
    return;
  }
  bool isNew = false;
  std::string_view full;  // kept by the symbol table
  TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Interface, name, isNew, &full);
  const std::string_view modelName = symbol.ModelName;
  // A forward declaration of an interface that an included file declares
  // already adds nothing: the interface is that file's, not an empty one of ours.
  if (!isNew && Ours(name) && Is(";") && !module_.FindInterface(modelName) && external_->FindInterface(full)) {
    Advance();
    return;
  }
  // An included file's interface goes by its scoped name: several modules
  // may declare the same simple name.
  TInterface& intf = Ours(name) ? module_.FindOrAddInterface(modelName) : external_->FindOrAddInterface(Intern(full));
  justDeclared_ = {full, &symbol, &intf, Ours(name)};
  declared_ = true;
  if (intf.Pos.Line == 0) {
    intf.Pos = PosOf(name);
    intf.ModulePath = ModulePath();
  }
  if (dispinterface) {
    intf.Kind = "dispinterface";
    intf.Parent = "IDispatch";
  }
  if (!attributes.Raw.empty()) intf.Attributes = attributes.Raw;
  if (!attributes.Uuid.empty()) intf.GUID = attributes.Uuid;
  if (Accept(":")) {
    std::vector<std::string>& parentScopes = parentScopes_;
    parentScopes.clear();
    do {
      const TToken at = tok_;
      const std::string written = ScopedName();
      if (written.empty() || written.back() == ':') {
        Fail("a parent interface name");
        return;
      }
      std::string_view parent = ResolveName(written, at, true);
      // A parent named like the interface itself is another module's
      // (interface Role : CosRelationships::Role): its scope stays, as the
      // simple name would name the child.
      if (SameName(parent, name.Text) && written.find("::") != std::string::npos)
        parent = Intern(std::string_view(written).substr(written.substr(0, 2) == "::" ? 2 : 0));
      if (Ours(name)) {
        intf.Parents.push_back(parent);
        if (intf.Parents.size() == 1) intf.Parent = parent;
      }
      parentScopes.push_back(written.substr(0, 2) == "::" ? written.substr(2) : written);
    } while (Accept(","));
    // Names inherited from parents resolve in the child: record where to look.
    const auto first = static_cast<uint32_t>(parentNames_.size());
    for (const std::string& written : parentScopes) {
      std::string_view scope = scope_;
      for (;;) {
        probe_.assign(scope);
        if (!scope.empty()) probe_.append("::");
        probe_.append(written);
        if (const auto found = symbols_.Find(probe_)) {
          parentNames_.push_back(found->first);
          break;
        }
        if (scope.empty()) break;
        const size_t colons = scope.rfind("::");
        scope = scope.substr(0, colons == std::string_view::npos ? 0 : colons);
      }
    }
    if (!Ours(name)) {  // an included interface's parents by their scoped names too
      for (size_t i = first; i < parentNames_.size(); ++i) intf.Parents.push_back(Intern(parentNames_[i]));
      if (!intf.Parents.empty()) intf.Parent = intf.Parents.front();
    }
    symbol.ParentStart = first;
    symbol.ParentCount = static_cast<uint32_t>(parentNames_.size()) - first;
    // Names of the parents now resolve in this scope. A scope whose name is
    // new has not been in force yet, so no answer was given in it.
    if (!isNew) ForgetResolvedIn(full);
  }
  if (Accept("requires")) {
    // WinRT: interfaces that every implementation also has, not parents
    do {
      const std::string_view required = Type();
      if (required.empty()) return;  // reported, skipped to the next ";"
      if (Ours(name)) intf.Requires.push_back(required);
    } while (Accept(","));
  }
  if (Accept(";")) return;  // a forward declaration
  if (!Is("{")) {
    Fail("'{' or ';' after the interface name");
    return;
  }
  if (symbol.Defined) sink_.Warn(name, "interface '" + std::string(name.Text) + "' is declared twice");
  symbol.Defined = true;
  intf.Pos = PosOf(name);
  intf.ModulePath = ModulePath();
  if (!Enter(name)) {
    SkipStatement();
    return;
  }
  const size_t saved = scope_.size();
  scope_ = full;
  const bool wasInInterface = inInterface_;
  inInterface_ = true;
  if (intf.MethodCount() == 0) ReserveMethodsAhead(intf);
  Advance();  // "{", with the body's scope in force
  InterfaceBody(intf, dispinterface);
  inInterface_ = wasInInterface;
  scope_.resize(saved);
  Leave();
  intf.ReleaseSpareRoom();
  if (!Expect("}")) return;
  Accept(";");
}

// Sizes the method list of an interface whose body starts before its first
// declaration, by the ";"s up to the first "}" of the text ahead: mostly
// one per method, so the list is not regrown as the body is read. Only an
// estimate (comments, macros and attributes make it miss). Text already
// looked at is not looked at again, so the look-ahead stays linear.
void TFullParser::ReserveMethodsAhead(TInterface& intf) {
  const std::string_view ahead = pp_.UnreadText();
  const std::less_equal<const char*> notAfter;
  if (ahead.empty() || (notAfter(estimated_.data(), ahead.data()) &&
                        notAfter(ahead.data(), estimated_.data() + estimated_.size())))
    return;
  const void* close = std::memchr(ahead.data(), '}', ahead.size());
  estimated_ = ahead.substr(0, close ? static_cast<size_t>(static_cast<const char*>(close) - ahead.data()) : ahead.size());
  const size_t semicolons = CountByte(estimated_, ';');
  // No real declaration is shorter than this: a body of bare ";"s reserves no more.
  constexpr size_t kShortestMethod = 16;
  intf.ReserveMethods(static_cast<int>(std::min<size_t>(static_cast<size_t>(semicolons),
                                                        estimated_.size() / kShortestMethod)));
}

// exports -> { definition | operation | attribute }; a dispinterface has
// "properties:" and "methods:" sections.
void TFullParser::InterfaceBody(TInterface& intf, bool dispinterface) {
  bool properties = false;
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    if (dispinterface && (Is("properties") || Is("methods")) && Peek().Is(":")) {
      properties = Is("properties");
      Advance();
      Advance();
      continue;
    }
    if (dispinterface && properties) {
      TAttributes attributes;
      if (Is("[")) attributes = Attributes();
      const std::string_view type = Type();
      TDeclarator d;
      if (type.empty() || !Declarator(d)) continue;
      AddProperty(intf, d.Name, type, attributes.ReadOnly, d.At);
      Expect(";");
    } else if (dispinterface && Is("interface")) {
      SkipStatement();
    } else {
      Definition(&intf);
    }
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();
  }
}

// A CORBA attribute or a dispinterface property: get_ and set_ methods and
// the property, as a getter/setter pair makes them.
void TFullParser::AddProperty(TInterface& intf, std::string_view name, std::string_view type, bool readOnly,
                              const TToken& at) {
  scratch_.assign("get_").append(name);
  TMethod& getter = intf.FindOrAddMethod(Intern(scratch_), type);
  getter.Pos = PosOf(at);
  if (readOnly) return;
  scratch_.assign("set_").append(name);
  TMethod& setter = intf.FindOrAddMethod(Intern(scratch_), type);
  setter.Pos = PosOf(at);
  TParameter& value = setter.AddParameter("Value", type, "in");
  value.Pos = PosOf(at);
}

// attribute -> ["readonly"] "attribute" type name { "," name } [get/setraises] ";"
void TFullParser::Attribute(TInterface& intf, bool readOnly, const TAttributes&) {
  const std::string_view type = Type();
  if (type.empty()) return;
  do {
    TDeclarator d;
    if (!Declarator(d)) return;
    AddProperty(intf, d.Name, type, readOnly, d.At);
  } while (Accept(","));
  std::vector<std::string_view> ignored;
  while (Is("getraises") || Is("setraises") || Is("raises")) {
    Advance();
    NameList(ignored, false);
  }
  Expect(";");
}

// operation -> ["oneway"] type [calling convention] name "(" parameters ")" [raises] [context] ";"
void TFullParser::Operation(TInterface& intf, const TAttributes& attributes) {
  const bool oneway = Accept("oneway");
  std::string_view returnType = Type();
  if (returnType.empty()) return;
  if (tok_.Kind == TTokenKind::Identifier && Peek().Kind == TTokenKind::Identifier) Advance();  // __stdcall and the like
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("an operation name");
    return;
  }
  Advance();
  OperationRest(intf, attributes, oneway, returnType, name);
}

void TFullParser::OperationRest(TInterface& intf, const TAttributes& attributes, bool oneway,
                                std::string_view returnType, const TToken& name) {
  if (!Is("(")) {
    Fail("'('");
    return;
  }
  std::vector<TReadParameter>& parameters = parameters_;  // reused: no allocation per operation
  parameters.clear();
  if (!Parameters(parameters, !attributes.Raw.empty() || !intf.Attributes.empty() || intf.Kind != "interface"))
    return;
  std::vector<std::string_view> raises, context;
  if (Accept("raises")) NameList(raises, false);
  if (Accept("context")) NameList(context, true);
  if (!Expect(";")) return;

  std::string_view methodName = name.Text;
  std::string_view propertyType = returnType;
  if (attributes.EventAdd || attributes.EventRemove) {
    // WinRT's event accessors share the event's name, as widl's add_/remove_ pair
    scratch_.assign(attributes.EventAdd ? "add_" : "remove_").append(name.Text);
    methodName = Intern(scratch_);
  } else if (attributes.PropGet || attributes.PropPut || attributes.PropPutRef) {
    scratch_.assign(attributes.PropGet ? "get_" : attributes.PropPut ? "set_" : "setref_").append(name.Text);
    methodName = Intern(scratch_);
    // The property's type: the retval (get) or the last parameter (put), one pointer less for out.
    if (!parameters.empty()) {
      std::string_view t = parameters.back().Type;
      if (attributes.PropGet && !t.empty() && t.back() == '*') t.remove_suffix(1);
      propertyType = t;
    }
  }
  const int before = intf.MethodCount();
  TMethod& method = intf.FindOrAddMethod(methodName, propertyType);
  if (intf.MethodCount() == before)
    sink_.Warn(name, "operation '" + std::string(methodName) + "' is declared twice; its parameters are added");
  if (propertyType != returnType) method.ReturnType = returnType;
  if (attributes.PropPut || attributes.PropPutRef) method.ReturnType = returnType;
  method.Pos = PosOf(name);
  // Details only where there are any: most operations have none.
  if (oneway || !attributes.Raw.empty() || !raises.empty() || !context.empty() || method.Details) {
    TMethodDetails& details = method.Details.Edit();
    details.Oneway = oneway;
    details.Attributes = attributes.Raw;
    for (std::string_view raised : raises) details.Raises.push_back(raised);
    for (std::string_view text : context) details.Context.push_back(text);
  }
  method.ReserveParameters(method.ParameterCount() + static_cast<int>(parameters.size()));
  for (const TReadParameter& p : parameters) {
    TParameter& added = method.AddParameter(p.Name, p.Type, p.Direction);
    if (!p.Attributes.empty()) added.Details.Edit().Attributes = p.Attributes;
    if (!p.Bounds.empty()) added.Details.Edit().Bounds = p.Bounds;
    added.Pos = p.Pos;
  }
}

// parameters -> "(" [ "void" | parameter { "," parameter } ] ")"
// parameter -> [attributes] ["in"|"out"|"inout"] type [declarator] | "..."
bool TFullParser::Parameters(std::vector<TReadParameter>& parameters, bool com) {
  Advance();  // "("
  if (Is("void") && Peek().Is(")")) Advance();
  while (!Is(")")) {
    if (Accept("...")) continue;
    TAttributes attributes;
    if (Is("[")) attributes = Attributes();
    std::string_view direction;
    if (Is("in") || Is("out") || Is("inout")) {
      direction = tok_.Text;
      Advance();
    } else if (attributes.In || attributes.Out) {
      direction = attributes.In && attributes.Out ? "inout" : attributes.Out ? "out" : "in";
    } else {
      if (!com && attributes.Raw.empty()) sink_.Warn(tok_, "parameter without direction; read as in");
      direction = "in";
    }
    const TToken at = tok_;
    std::string_view type = Type();
    if (type.empty()) return false;
    TReadParameter parameter{{}, type, direction, attributes.Raw, {}, PosOf(at)};
    if (!Is(",") && !Is(")")) {
      TDeclarator d;
      if (!Declarator(d)) return false;
      parameter.Name = d.Name;
      parameter.Bounds = d.Bounds;
      parameter.Pos = PosOf(d.At);
      if (d.Stars > 0) {
        scratch_.assign(type).append(static_cast<size_t>(d.Stars), '*');
        parameter.Type = Intern(scratch_);
      }
    }
    parameters.push_back(parameter);
    if (Is(")")) break;
    if (!Accept(",")) return Fail("',' or ')' in the parameter list");
  }
  Advance();  // ")"
  return true;
}

// names -> "(" name { "," name } ")"   (scoped names, or string literals for context)
void TFullParser::NameList(std::vector<std::string_view>& names, bool strings) {
  if (!Accept("(")) {
    Fail("'('");
    return;
  }
  while (!AtEnd() && !Is(")")) {
    if (strings) {
      if (tok_.Kind == TTokenKind::String) names.push_back(tok_.Text);
      Advance();
      continue;
    }
    const TToken at = tok_;
    const std::string written = ScopedName();
    if (!written.empty()) names.push_back(ResolveName(written, at, false));
    if (!Accept(",") && !Is(")")) {
      Fail("',' or ')'");
      return;
    }
  }
  Accept(")");
}

// attributes -> list { list }; list -> "[" attribute { "," attribute } "]"
TAttributes TFullParser::Attributes() {
  TAttributes a = AttributeList();
  while (Is("[")) {
    TAttributes more = AttributeList();
    a.Raw = Intern(std::string(a.Raw) + ", " + std::string(more.Raw));
    if (!more.Uuid.empty()) a.Uuid = more.Uuid;
    if (!more.Labels.empty()) a.Labels = more.Labels;
    a.PropGet |= more.PropGet, a.PropPut |= more.PropPut, a.PropPutRef |= more.PropPutRef;
    a.In |= more.In, a.Out |= more.Out, a.ReadOnly |= more.ReadOnly, a.CallAs |= more.CallAs;
    a.EventAdd |= more.EventAdd, a.EventRemove |= more.EventRemove;
  }
  return a;
}

// list -> "[" attribute { "," attribute } "]"; attribute -> name [ "(" anything ")" ]
TAttributes TFullParser::AttributeList() {
  TAttributes a;
  const TToken open = tok_;
  Advance();
  std::vector<TToken> tokens;
  int depth = 0;
  bool atName = true;
  while (!AtEnd()) {
    if (depth == 0 && Is("]")) break;
    if (Is("(") || Is("[")) ++depth;
    if ((Is(")") || Is("]")) && depth > 0) --depth;
    if (depth == 0 && Is(",")) {
      atName = true;
    } else if (atName && depth == 0 && tok_.Kind == TTokenKind::Identifier) {
      atName = false;
      const std::string_view n = tok_.Text;
      a.PropGet |= n == "propget";
      a.PropPut |= n == "propput";
      a.PropPutRef |= n == "propputref";
      a.In |= n == "in";
      a.Out |= n == "out";
      a.ReadOnly |= n == "readonly";
      a.CallAs |= n == "call_as";
      a.EventAdd |= n == "eventadd";
      a.EventRemove |= n == "eventremove";
      if (n == "default") a.Labels = "default";
      if ((n == "uuid" || n == "case") && Peek().Is("(")) {
        tokens.push_back(tok_);
        Advance();
        tokens.push_back(tok_);
        Advance();
        std::vector<TToken> inner;
        while (!AtEnd() && !Is(")") && !Is("]")) {
          inner.push_back(tok_);
          tokens.push_back(tok_);
          Advance();
        }
        if (n == "uuid") {
          // the identifier as written, without blanks, quotes or braces
          std::string uuid;
          for (const TToken& t : inner) uuid += Unquoted(t.Text);
          a.Uuid = Intern(uuid);
        } else {
          a.Labels = std::string(TextOf(inner));
        }
        continue;
      }
    }
    tokens.push_back(tok_);
    Advance();
  }
  if (!Accept("]")) sink_.Error(open, "unterminated attribute list");
  a.Raw = TextOf(tokens);
  return a;
}

// type -> base words | sequence "<" type ["," n] ">" | (w)string ["<" n ">"] | fixed "<" n "," n ">"
//       | struct/union/enum [name] [body] | scoped name;  then { "*" }
std::string_view TFullParser::Type() {
  while (Is("const") || Is("volatile")) Advance();
  const TToken at = tok_;
  std::string_view text;
  if (at.Kind == TTokenKind::Identifier && kBaseWords.Has(at.Text)) {
    std::string words(at.Text);
    bool several = false;  // most base types are one word, a view of its token
    Advance();
    while (tok_.Kind == TTokenKind::Identifier && (kBaseWords.Has(tok_.Text) || Is("const"))) {
      if (!Is("const")) words.append(" ").append(tok_.Text), several = true;
      Advance();
    }
    text = several ? Intern(words) : at.Text;
  } else if (Is("sequence") || Is("fixed")) {
    const bool sequence = Is("sequence");
    Advance();
    if (!Expect("<")) return {};
    if (!Enter(at)) {
      SkipStatement();
      return {};
    }
    std::string inner;
    if (sequence) {
      const std::string_view element = Type();
      if (element.empty()) {
        Leave();
        return {};
      }
      inner = element;
    } else {
      inner = std::string(Expression(nullptr, nullptr));
    }
    while (Accept(",")) inner.append(",").append(Expression(nullptr, nullptr));
    Leave();
    if (!Is(">")) {
      Fail("'>'");
      return {};
    }
    Advance();
    text = Intern(std::string(at.Text) + "<" + inner + ">");
  } else if (Is("string") || Is("wstring")) {
    Advance();
    text = at.Text;
    if (Accept("<")) {
      std::string_view evaluated;
      Expression(nullptr, &evaluated);
      if (!Is(">")) {
        Fail("'>'");
        return {};
      }
      Advance();
      text = Intern(std::string(at.Text) + "<" + std::string(evaluated) + ">");
    }
  } else if (Is("struct") || Is("union") || Is("enum")) {
    if (Peek().Kind == TTokenKind::Identifier || Peek().Is("{") || Peek().Is("switch")) {
      // a reference "struct Tag" or an inline declaration
      Constructed({}, &text, TConstructedUse::Inline);
      if (text.empty()) return {};
    } else {
      Fail("a type name");
      return {};
    }
  } else if (at.Kind == TTokenKind::Identifier || Is("::")) {
    // A plain name (most are) stays a view of its token; a scoped one is put together.
    std::string scoped;
    std::string_view written;
    if (Is("::")) scoped = "::", Advance();
    TToken last = tok_;
    while (tok_.Kind == TTokenKind::Identifier) {
      last = tok_;
      Advance();
      // "." separates the names of WinRT's scopes as "::" does
      const bool more = Is("::") || (Is(".") && Peek().Kind == TTokenKind::Identifier);
      if (scoped.empty() && !more) {
        written = last.Text;
        break;
      }
      scoped += last.Text;
      if (!more) break;
      scoped += "::";
      Advance();
    }
    if (written.empty()) written = scoped;
    if (written.empty() || written.back() == ':') {
      Fail("a type name");
      return {};
    }
    if (Is("(") && written == "SAFEARRAY") {  // MIDL's SAFEARRAY(type)
      Advance();
      const std::string_view element = Type();
      if (element.empty()) return {};
      if (!Expect(")")) return {};
      text = Intern("SAFEARRAY(" + std::string(element) + ")");
    } else if (Is("<")) {
      text = Instantiation(written, last);
      if (text.empty()) return {};
    } else {
      text = ResolveName(written, last, false);
    }
  } else {
    Fail("a type");
    return {};
  }
  int stars = 0;
  for (; Is("*") || Is("&") || Is("const"); Advance()) stars += !Is("const");
  if (stars > 0) {
    scratch_.assign(text).append(static_cast<size_t>(stars), '*');
    text = Intern(scratch_);
  }
  return text;
}

// declarator -> { "*" } name { "[" [n] "]" }
bool TFullParser::Declarator(TDeclarator& d) {
  for (; Is("*") || Is("const"); Advance()) d.Stars += Is("*");
  if (Is("(")) {
    // a C function pointer: "(" [calling convention] "*" name ")" "(" parameters ")"
    Advance();
    while (tok_.Kind == TTokenKind::Identifier && Peek().Kind != TTokenKind::Punct) Advance();
    if (tok_.Kind == TTokenKind::Identifier && !Peek().Is(")")) Advance();
    if (!Accept("*")) return Fail("'*' of a function pointer");
    d.At = tok_;
    if (tok_.Kind != TTokenKind::Identifier) return Fail("a name");
    d.Name = tok_.Text;
    Advance();
    if (!Expect(")")) return false;
    if (!Is("(")) return Fail("the parameters of a function pointer");
    int depth = 0;
    do {
      depth += Is("(") - Is(")");
      Advance();
    } while (depth > 0 && !AtEnd());
    d.Stars += 1;
    d.FunctionPointer = true;
    return true;
  }
  d.At = tok_;
  if (tok_.Kind != TTokenKind::Identifier) return Fail("a name");
  d.Name = tok_.Text;
  Advance();
  std::string bounds;
  while (Is("[")) {
    Advance();
    std::string_view evaluated;
    if (Is("*")) {  // a conformant array of MIDL
      evaluated = "*";
      Advance();
    } else if (!Is("]")) {
      const std::string_view written = Expression(nullptr, &evaluated);
      if (evaluated.empty()) evaluated = written;
    }
    bounds.append("[").append(evaluated).append("]");
    if (!Accept("]")) return Fail("']'");
  }
  if (Is(":")) {  // a C bit field
    Advance();
    Expression(nullptr, nullptr);
  }
  if (!bounds.empty()) d.Bounds = Intern(bounds);
  return true;
}

// The expression's text as written, its value and the value's printed form.
std::string_view TFullParser::Expression(TValue* value, std::string_view* evaluated) {
  const bool outer = !recording_;
  const size_t start = recorded_.size();
  recording_ = true;
  idl::TExpressionReader reader(*this, sink_, idl::TExpressionRules::Idl, &lookup_);
  TValue v = reader.Read();
  std::vector<TToken> tokens(recorded_.begin() + static_cast<std::ptrdiff_t>(start), recorded_.end());
  if (outer) {
    recording_ = false;
    recorded_.clear();
  }
  if (evaluated && v.Kind != TValue::TKind::None) *evaluated = Intern(v.Print());
  if (value) *value = std::move(v);
  return TextOf(tokens);
}

// typedef -> "typedef" [attributes] type declarator { "," declarator } ";"
void TFullParser::TypeDef(const TAttributes& outer) {
  Advance();
  TAttributes attributes = outer;
  if (Is("[")) attributes = Attributes();
  std::string_view type;
  if (Is("struct") || Is("union") || Is("enum") || Is("exception")) {
    // with a body it reads its declarators itself and gives back no type
    Constructed(attributes, &type, TConstructedUse::Typedef);
    if (type.empty()) return;
    for (; Is("*") || Is("const"); Advance())
      if (Is("*")) type = Intern(std::string(type) + "*");
  } else {
    type = Type();
  }
  if (type.empty()) return;
  do {
    TDeclarator d;
    if (!Declarator(d)) return;
    AddAlias(d, type, attributes);
  } while (Accept(","));
  Expect(";");
}

void TFullParser::AddAlias(const TDeclarator& d, std::string_view type, const TAttributes& attributes) {
  // "typedef struct X X;" as C headers write it: the name is the type's own
  if (d.Name == type && d.Stars == 0 && d.Bounds.empty()) return;
  bool isNew = false;
  TSymbol& symbol = Declare(d.Name, TSymbol::TKind::Type, d.At, isNew);
  if (!isNew && symbol.Defined) sink_.Warn(d.At, "'" + std::string(d.Name) + "' is declared twice");
  symbol.Defined = true;
  std::string_view full = type;
  if (d.Stars > 0) {
    scratch_.assign(type).append(static_cast<size_t>(d.Stars), '*');
    full = Intern(scratch_);
  }
  // Kind: the first word of the type, as the classic reader takes it.
  const size_t blank = full.find(' ');
  TTypeDef& alias = NewTypeDef(d.At, blank == std::string_view::npos ? full : full.substr(0, blank), {});
  alias.Name = symbol.ModelName;
  alias.Type = full;
  alias.Bounds = d.Bounds;
  alias.Attributes = attributes.Raw;
}

// constructed -> ("struct"|"exception") [tag] ["{" members "}"] | "union" [tag] ["switch" "(" type ")"] ["{" cases "}"]
//              | "enum" [tag] ["{" enumerators "}"]
// Standalone and in a typedef, the declarators after the body (and the ";")
// are read here; the first plain one names the type itself.
void TFullParser::Constructed(const TAttributes& attributes, std::string_view* typeText, TConstructedUse use) {
  const TToken kindToken = tok_;
  const std::string_view kind = kindToken.Text;
  const TSymbol::TKind symbolKind = kind == "exception" ? TSymbol::TKind::Exception : TSymbol::TKind::Type;
  Advance();
  const TToken tagToken = tok_;
  std::string_view tag;
  if (tok_.Kind == TTokenKind::Identifier && !Is("switch")) {
    tag = tok_.Text;
    Advance();
  }
  std::string_view discriminator;
  if (kind == "union" && Accept("switch")) {
    if (!Expect("(")) return;
    discriminator = Type();
    if (discriminator.empty()) return;
    if (tok_.Kind == TTokenKind::Identifier) Advance();  // the discriminator's name (COM)
    if (!Expect(")")) return;
    if (tok_.Kind == TTokenKind::Identifier) Advance();  // the union member's name (COM)
  }
  if (!Is("{")) {
    // a reference to a tag, or a forward declaration
    if (tag.empty()) {
      Fail("a name or '{'");
      return;
    }
    const TSymbol* s = Lookup(tag);
    *typeText = s ? s->ModelName.view() : tag;
    if (!s && use != TConstructedUse::Standalone && Ours(tagToken)) tagReferences_.emplace_back(tagToken, kind);
    if (use == TConstructedUse::Standalone) {
      bool isNew = false;
      Declare(tag, symbolKind, tagToken, isNew);
      Expect(";");
    } else if (use == TConstructedUse::Typedef && !s) {
      // "typedef enum X X;" ahead of the enum (WinRT): X names the type from here on
      bool isNew = false;
      Declare(tag, symbolKind, tagToken, isNew);
    }
    return;
  }
  if (!Enter(kindToken)) {
    SkipBalanced();
    return;
  }
  TModule& target = Target(kindToken);
  const int index = target.TypeDefCount();
  TTypeDef& typeDef = NewTypeDef(tag.empty() ? kindToken : tagToken, kind, tag);
  typeDef.Attributes = attributes.Raw;
  typeDef.Type = discriminator;
  if (!tag.empty()) {
    bool isNew = false;
    TSymbol& symbol = Declare(tag, symbolKind, tagToken, isNew);
    if (!isNew && symbol.Defined) sink_.Warn(tagToken, "'" + std::string(tag) + "' is declared twice");
    symbol.Defined = true;
    typeDef.Name = typeDef.Tag = symbol.ModelName;
  }
  Advance();  // "{"
  const size_t saved = scope_.size();
  bool ok = true;
  if (kind == "enum") {
    ok = EnumBody(typeDef);  // enumerators belong to the enclosing scope
  } else {
    if (!tag.empty()) {
      if (!scope_.empty()) scope_ += "::";
      scope_ += tag;
    }
    ok = Members(typeDef, kind == "union");
    scope_.resize(saved);
  }
  Leave();
  // Types declared inside the body come first: the outer one uses them.
  if (target.TypeDefCount() > index + 1) target.MoveTypeDefToEnd(index);
  if (!ok || !Expect("}")) return;
  if (use == TConstructedUse::Inline) {
    *typeText = typeDef.Name.empty() ? kind : typeDef.Name.view();
    if (typeDef.Name.empty()) lastUnnamed_ = &typeDef;
    NameInnerTypes(typeDef);
    return;
  }
  *typeText = {};
  if (Accept(";")) {
    NameInnerTypes(typeDef);
    return;
  }
  do {
    TDeclarator d;
    if (!Declarator(d)) return;
    if (d.Stars == 0 && d.Bounds.empty() && typeDef.Name == typeDef.Tag) {
      bool isNew = false;
      TSymbol& symbol = Declare(d.Name, symbolKind, d.At, isNew);
      if (!isNew && symbol.Defined && d.Name != tag)
        sink_.Warn(d.At, "'" + std::string(d.Name) + "' is declared twice");
      symbol.Defined = true;
      typeDef.Name = symbol.ModelName;
      continue;
    }
    AddAlias(d, typeDef.Name.empty() ? kind : typeDef.Name.view(), attributes);
  } while (Accept(","));
  if (!tag.empty() && typeDef.Name != typeDef.Tag) {
    // A later "enum tagX" or "struct tagX" names the type by the name the
    // typedef gave it, which is the one the model keeps.
    bool isNew = false;
    Declare(tag, symbolKind, tagToken, isNew).ModelName = typeDef.Name;
  }
  NameInnerTypes(typeDef);
  Expect(";");
}

// "typedef struct tagX X;" may come before "struct tagX { ... };" (COM's
// oaidl.idl, propidl.idl): such an alias moves right behind the struct, so
// that the model's order declares every type before a type that names it.
void TFullParser::AliasesAfterTheirType() {
  const int count = module_.TypeDefCount();
  std::unordered_map<std::string_view, int> structs;  // struct or union name -> index
  for (int i = 0; i < count; ++i) {
    const TTypeDef& def = module_.TypeDef(i);
    if ((def.Kind == "struct" || def.Kind == "union") && !def.Name.empty()) structs.emplace(def.Name.view(), i);
  }
  std::vector<std::vector<int>> behind(static_cast<size_t>(count));  // aliases to put after each index
  std::vector<bool> moved(static_cast<size_t>(count), false);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const TTypeDef& def = module_.TypeDef(i);
    if (def.Kind == "struct" || def.Kind == "union" || def.Type.empty() || !def.Bounds.empty()) continue;
    const auto found = structs.find(def.Type.view());
    if (found == structs.end() || found->second < i) continue;
    behind[static_cast<size_t>(found->second)].push_back(i);
    moved[static_cast<size_t>(i)] = any = true;
  }
  if (!any) return;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!moved[static_cast<size_t>(i)]) order.push_back(i);
    for (int alias : behind[static_cast<size_t>(i)]) order.push_back(alias);
  }
  module_.ReorderTypeDefs(order);
}

// A struct that the file names by its tag but that no file defines
// (propsys.idl's "typedef struct tagSERIALIZEDROPSTORAGE ...", a C type) is
// opaque: the model gets it without fields, so that the aliases of it name
// a declared type.
void TFullParser::DeclareOpaqueStructs() {
  for (const auto& [at, kind] : tagReferences_) {
    if (kind != "struct" && kind != "union") continue;
    const TSymbol* s = Lookup(at.Text);
    if (s && s->Defined) continue;
    bool known = false;  // defined after all, in a scope of its own
    for (int i = 0; i < module_.TypeDefCount() && !known; ++i)
      known = module_.TypeDef(i).Name == at.Text || module_.TypeDef(i).Tag == at.Text;
    if (known) continue;
    bool isNew = false;
    TSymbol& symbol = Declare(at.Text, TSymbol::TKind::Type, at, isNew);
    symbol.Defined = true;
    TTypeDef& typeDef = NewTypeDef(at, kind, at.Text);
    typeDef.Name = symbol.ModelName;
  }
}

void TFullParser::NameInnerTypes(TTypeDef& outer) {
  if (outer.Name.empty()) return;  // named when the outer type gets its name
  const auto found = unnamedInner_.find(&outer);
  if (found == unnamedInner_.end()) return;
  for (const auto& [inner, field] : found->second) {
    TField& member = outer.Field(field);
    if (inner->Name.empty())
      inner->Name = Intern(std::string(outer.Name.view()) + "_" + std::string(member.Name.view()));
    member.FieldType = inner->Name;
    NameInnerTypes(*inner);
  }
  unnamedInner_.erase(found);
}

// members -> { [attributes] ["case" n ":" | "default" ":"] type declarator { "," declarator } ";" }
bool TFullParser::Members(TTypeDef& typeDef, bool unionBody) {
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    TAttributes attributes;
    if (Is("[")) attributes = Attributes();
    std::string labels = attributes.Labels;
    while (unionBody && (Is("case") || Is("default"))) {
      if (Accept("default")) {
        labels += labels.empty() ? "default" : ", default";
      } else {
        Advance();
        std::string_view evaluated;
        const std::string_view written = Expression(nullptr, &evaluated);
        if (!labels.empty()) labels += ", ";
        labels += written;
      }
      if (!Expect(":")) return true;
    }
    if (Accept(";")) continue;  // an empty union arm
    const TToken at = tok_;
    lastUnnamed_ = nullptr;
    std::string_view type = Type();
    TTypeDef* unnamed = lastUnnamed_;
    if (type.empty()) {
      if (consumed_ == before) Advance();
      continue;
    }
    if (Is(";")) {  // an anonymous inner struct or union
      Advance();
      continue;
    }
    do {
      TDeclarator d;
      if (!Declarator(d)) break;
      std::string_view fieldType = type;
      if (d.Stars > 0) fieldType = Intern(std::string(type) + std::string(static_cast<size_t>(d.Stars), '*'));
      TField& field = typeDef.AddFieldAt(d.Name, fieldType);
      field.Bounds = d.Bounds;
      field.Attributes = attributes.Raw;
      field.Labels = labels.empty() ? std::string_view() : Intern(labels);
      field.Pos = PosOf(d.At);
      if (unnamed && d.Stars == 0 && d.Bounds.empty())
        unnamedInner_[&typeDef].emplace_back(unnamed, typeDef.FieldCount() - 1);
    } while (Accept(","));
    Expect(";");
    (void)at;
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();
  }
  return true;
}

// enumerators -> [attributes] name ["=" expression] { "," ... } [","]
bool TFullParser::EnumBody(TTypeDef& typeDef) {
  int64_t next = 0;
  while (!AtEnd() && !Is("}")) {
    if (Is("[")) Attributes();
    const TToken name = tok_;
    if (name.Kind != TTokenKind::Identifier) return Fail("an enumerator");
    Advance();
    TValue value;
    std::string_view written, evaluated;
    if (Accept("=")) {
      written = Expression(&value, &evaluated);
      if (value.Kind == TValue::TKind::Integer) next = value.Integer;
    } else {
      value.Kind = TValue::TKind::Integer;
      value.Integer = next;
      evaluated = written = Intern(std::to_string(next));
    }
    next = static_cast<int64_t>(static_cast<uint64_t>(next) + 1);
    // A WinRT enumerator belongs to its enum: named Enum_Member, as widl's C
    // names it, so that the enums of a namespace may share members (None)
    // and a member named like a type (Double) hides no type.
    std::string_view declared = name.Text;
    if (namespaces_ > 0 && !typeDef.Name.empty())
      declared = Intern(std::string(typeDef.Name.view()) + "_" + std::string(name.Text));
    bool isNew = false;
    TSymbol& symbol = Declare(declared, TSymbol::TKind::Const, name, isNew);
    if (!isNew) sink_.Warn(name, "'" + std::string(declared) + "' is declared twice");
    symbol.Defined = true;
    symbol.Value = static_cast<int>(values_.size());
    values_.push_back(value);
    TConst& member = typeDef.AddMemberAt(symbol.ModelName, written);
    member.Evaluated = evaluated;
    member.ModulePath = typeDef.ModulePath;
    member.Pos = PosOf(name);
    if (!Accept(",")) break;
  }
  return true;
}

// const -> "const" type name "=" expression ";"
void TFullParser::Const(TInterface* intf, const TAttributes& attributes) {
  Advance();
  const std::string_view type = Type();
  if (type.empty()) return;
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("a constant name");
    return;
  }
  Advance();
  if (intf && Is("(")) {  // an operation with a const result type (COM)
    OperationRest(*intf, attributes, false, type, name);
    return;
  }
  if (!Expect("=")) return;
  TValue value;
  std::string_view evaluated;
  const std::string_view written = Expression(&value, &evaluated);
  if (!Is(";")) {
    Fail("';' after the constant");
    return;
  }
  Advance();
  bool isNew = false;
  TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Const, name, isNew);
  if (!isNew) sink_.Warn(name, "'" + std::string(name.Text) + "' is declared twice");
  symbol.Value = static_cast<int>(values_.size());
  values_.push_back(value);
  TConst& item = Target(name).AddConst();
  item.DataType = type;
  item.Name = symbol.ModelName;
  item.Value = written;
  item.Evaluated = evaluated;
  item.ModulePath = ModulePath();
  item.Pos = PosOf(name);
  declared_ = true;
}

// coclass -> "coclass" name "{" { [attributes] ("interface"|"dispinterface") name ";" } "}" [";"]
void TFullParser::CoClass(const TAttributes& attributes) {
  Advance();
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("a coclass name");
    return;
  }
  Advance();
  bool isNew = false;
  TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Type, name, isNew);
  if (Accept(";")) return;
  TTypeDef& typeDef = NewTypeDef(name, "coclass", {});
  typeDef.Name = symbol.ModelName;
  typeDef.GUID = attributes.Uuid;
  typeDef.Attributes = attributes.Raw;
  if (!Expect("{")) return;
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    TAttributes member;
    if (Is("[")) member = Attributes();
    const std::string_view kind = tok_.Text;
    if (!Is("interface") && !Is("dispinterface")) {
      Fail("'interface' or 'dispinterface'");
      continue;
    }
    Advance();
    const TToken at = tok_;
    std::string written(tok_.Text);
    if (tok_.Kind != TTokenKind::Identifier) {
      Fail("an interface name");
      continue;
    }
    Advance();
    TField& field = typeDef.AddFieldAt(ResolveName(written, at, true), kind);
    field.Attributes = member.Raw;
    field.Pos = PosOf(at);
    Expect(";");
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();
  }
  if (!Expect("}")) return;
  Accept(";");
}

// scoped name -> ["::"] name { ("::" | ".") name }, written with "::"
// throughout (WinRT separates scopes by "."); empty when no name starts here.
std::string TFullParser::ScopedName() {
  std::string written;
  if (Is("::")) written = "::", Advance();
  while (tok_.Kind == TTokenKind::Identifier) {
    written += tok_.Text;
    Advance();
    if (!Is("::") && !(Is(".") && Peek().Kind == TTokenKind::Identifier)) break;
    written += "::";
    Advance();
  }
  return written;
}

// type parameters -> "<" name { "," name } ">" (of a parameterized declaration)
void TFullParser::SkipTypeParameters() {
  int depth = 0;
  do {
    depth += Is("<") - Is(">");
    Advance();
  } while (depth > 0 && !AtEnd() && !Is(";") && !Is("{"));
}

// instantiation -> name "<" type { "," type } ">"
// WinRT's parameterized interfaces and delegates (IVector<HSTRING>) are not
// expanded: an instantiation becomes an alias of IUnknown, which every one
// of them derives from, named as widl names its C type less the "__F"
// (IVector_1_HSTRING) and declared once, by the first file that uses it.
// Its Attributes keep the full name.
std::string_view TFullParser::Instantiation(std::string_view written, const TToken& at) {
  Advance();  // "<"
  if (!Enter(at)) {
    SkipStatement();
    return {};
  }
  std::string full = std::string(written) + "<";
  std::string name(LastComponent(written));
  std::vector<std::string> arguments;
  do {
    const std::string_view argument = Type();
    if (argument.empty()) {
      Leave();
      return {};
    }
    arguments.emplace_back(argument);
  } while (Accept(","));
  Leave();
  if (!Is(">")) {
    Fail("'>' after the type arguments");
    return {};
  }
  Advance();
  name += "_" + std::to_string(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    full.append(i > 0 ? ", " : "").append(arguments[i]);
    name += '_';
    for (char c : LastComponent(arguments[i]))
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
  }
  full += ">";
  // declared at the root: every file that names it means the same type
  const std::string scope = std::exchange(scope_, std::string());
  bool isNew = false;
  TSymbol& symbol = Declare(Intern(name), TSymbol::TKind::Type, at, isNew);
  scope_ = scope;
  if (!symbol.Defined) {
    symbol.Defined = true;
    TTypeDef& alias = NewTypeDef(at, "IUnknown", {});
    alias.Name = symbol.ModelName;
    alias.Type = "IUnknown";
    alias.Attributes = Intern(full);
    alias.ModulePath = {};
  }
  return symbol.ModelName;
}

// runtimeclass -> "runtimeclass" name ( ";" | "{" { [attributes] "interface" type ";" } "}" [";"] )
// Parameters name a runtime class for its default interface, as widl
// writes them: the class becomes an alias of that interface (of
// IInspectable when it has none, as a class of static methods only).
void TFullParser::RuntimeClass(const TAttributes& attributes) {
  Advance();
  const TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("a runtime class name");
    return;
  }
  Advance();
  bool isNew = false;
  TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Type, name, isNew);
  if (Accept(";")) {
    if (!symbol.Defined && Ours(name)) forwardClasses_.emplace_back(name, &symbol);
    return;
  }
  if (!Expect("{")) return;
  std::string_view defaultInterface;
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    TAttributes member;
    if (Is("[")) member = Attributes();
    if (!Accept("interface")) {
      Fail("'interface' in the runtime class");
    } else if (member.Labels == "default" && defaultInterface.empty()) {
      defaultInterface = Type();
      if (!defaultInterface.empty()) Expect(";");
    } else {
      // the class's other interfaces are kept nowhere: not looked up either
      const TToken at = tok_;
      const std::string written = ScopedName();
      if (written.empty() || written.back() == ':') {
        Fail("an interface name");
      } else if (!Is("<") || !Instantiation(written, at).empty()) {
        Expect(";");
      }
    }
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();
  }
  if (!Expect("}")) return;
  Accept(";");
  if (symbol.Defined) {
    sink_.Warn(name, "'" + std::string(name.Text) + "' is declared twice");
    return;
  }
  symbol.Defined = true;
  if (defaultInterface.empty()) defaultInterface = "IInspectable";
  TTypeDef& alias = NewTypeDef(name, defaultInterface, {});
  alias.Name = symbol.ModelName;
  alias.Type = defaultInterface;
  alias.Attributes = attributes.Raw;
}

// A runtime class that the file declares ahead but no file defines stands
// for IInspectable, so that the parameters of its type name a type.
void TFullParser::AliasForwardRuntimeClasses() {
  for (const auto& [at, symbol] : forwardClasses_) {
    if (symbol->Defined) continue;
    symbol->Defined = true;
    TTypeDef& alias = NewTypeDef(at, "IInspectable", {});
    alias.Name = symbol->ModelName;
    alias.Type = "IInspectable";
  }
}

// delegate -> "delegate" type name ["<" names ">"] "(" parameters ")" ";"
// A delegate is an interface of one method, Invoke, derived from IUnknown.
void TFullParser::Delegate(const TAttributes& attributes) {
  Advance();
  const std::string_view returnType = Type();
  if (returnType.empty()) return;
  TToken name = tok_;
  if (name.Kind != TTokenKind::Identifier) {
    Fail("a delegate name");
    return;
  }
  Advance();
  if (Is("<")) {  // parameterized: see Instantiation
    SkipTypeParameters();
    SkipStatement();
    return;
  }
  if (!Is("(")) {
    Fail("'(' after the delegate name");
    return;
  }
  bool isNew = false;
  std::string_view full;
  TSymbol& symbol = Declare(name.Text, TSymbol::TKind::Interface, name, isNew, &full);
  if (symbol.Defined) sink_.Warn(name, "delegate '" + std::string(name.Text) + "' is declared twice");
  symbol.Defined = true;
  TInterface& intf = Ours(name) ? module_.FindOrAddInterface(symbol.ModelName) : external_->FindOrAddInterface(Intern(full));
  declared_ = true;
  intf.Kind = "delegate";
  intf.Pos = PosOf(name);
  intf.ModulePath = ModulePath();
  if (!attributes.Raw.empty()) intf.Attributes = attributes.Raw;
  if (!attributes.Uuid.empty()) intf.GUID = attributes.Uuid;
  if (intf.Parents.empty()) intf.Parents.push_back("IUnknown");
  static constexpr std::string_view kInvoke = "Invoke";
  TToken invoke = name;
  invoke.Text = kInvoke;
  OperationRest(intf, {}, false, returnType, invoke);
}

// declare -> "declare" "{" { "interface" type ";" } "}" [";"]
// (the instantiations of parameterized interfaces that a WinRT file uses)
void TFullParser::DeclareBlock() {
  Advance();
  if (!Expect("{")) return;
  while (!AtEnd() && !Is("}")) {
    const size_t before = consumed_;
    if (!Accept("interface")) {
      Fail("'interface' in the declare block");
    } else if (!Type().empty()) {
      Expect(";");
    }
    if (consumed_ == before && !AtEnd() && !Is("}")) Advance();
  }
  if (!Expect("}")) return;
  Accept(";");
}

// import -> "import" string { "," string } ";"
void TFullParser::Import() {
  const TToken at = tok_;
  Advance();
  if (tok_.Kind != TTokenKind::String) {
    Skip("import of a scoped name:");
    return;
  }
  std::vector<std::string> files;
  while (tok_.Kind == TTokenKind::String) {
    files.push_back(idl::DecodeLiteral(tok_.Text));
    Advance();
    if (!Accept(",")) break;
  }
  if (!Is(";")) {
    Fail("';' after import");
    return;
  }
  // The imported files' tokens come next, before those after the ";".
  for (auto it = files.rbegin(); it != files.rend(); ++it) pp_.Include(*it, at, true);
  Advance();
}

// pragma -> ("id"|"ID") name id | "prefix" text | "version" name n | "macro" name rest of line | other
void TFullParser::Pragma(const TToken& pragma) {
  // the first three words are all that any pragma here reads
  std::array<std::string_view, 3> words;
  size_t count = 0;
  const std::string_view text = pragma.Text;
  for (size_t i = 0; i < text.size() && count < words.size();) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    const size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
    if (i > start) words[count++] = text.substr(start, i - start);
  }
  if (count == 0) return;
  const std::string_view directive = words[0];
  if (SameName(directive, "macro")) {
    if (count < 2 || !Ours(pragma)) return;
    const size_t after = static_cast<size_t>(words[1].data() - text.data()) + words[1].size();
    std::string_view value = text.substr(after);
    while (!value.empty() && static_cast<unsigned char>(value.front()) <= 32) value.remove_prefix(1);
    module_.Macros.SetValue(words[1], value);
  } else if (SameName(directive, "id")) {
    if (count < 3) {
      sink_.Warn(pragma, "#pragma ID needs a name and an identifier");
      return;
    }
    const std::string written(words[1]);
    TInterface* intf = JustDeclared(written, pragma);
    if (intf) {
      // found as Lookup would find it
    } else if (const TSymbol* s = Lookup(written)) {
      if (s->Kind == TSymbol::TKind::Interface && Ours(pragma)) intf = &module_.FindOrAddInterface(s->ModelName);
    } else {
      // named before its declaration: the interface comes into being here
      bool isNew = false;
      const std::string_view last = LastComponent(words[1]);
      TSymbol& symbol = Declare(last, TSymbol::TKind::Interface, pragma, isNew);
      if (!Ours(pragma)) return;  // an included file's identifiers are not generated
      intf = &module_.FindOrAddInterface(symbol.ModelName);
      if (intf->Pos.Line == 0) intf->Pos = PosOf(pragma), intf->ModulePath = ModulePath();
      declared_ = true;
    }
    if (!intf) return;
    std::string_view id = Unquoted(words[2]);
    if (id.size() > 4 && SameName(id.substr(0, 4), "DCE:")) {
      id.remove_prefix(4);
      const size_t colon = id.rfind(':');
      intf->GUID = colon == std::string_view::npos ? id : id.substr(0, colon);
    } else {
      intf->RepositoryId = id;
    }
  } else if (SameName(directive, "prefix") || SameName(directive, "version")) {
    // they shape repository ids that no template uses: accepted, not kept
  } else if (!SameName(directive, "once")) {
    sink_.Warn(pragma, "#pragma " + std::string(directive) + " ignored");
  }
}

}  // namespace

namespace {

// Reads text, which the module keeps, into the module.
TReadResult ReadInto(std::unique_ptr<TModule> module, std::string_view text, const std::string& fileName,
                     const TReadOptions& options) {
  TReadResult result;
  idl::TDiagnosticSink sink;
  {
    idl::TPreprocessor pp({fileName, options.IncludeDirs, options.Defines}, sink, *module);
    pp.Begin(text);
    TFullParser parser(pp, *module, sink);
    const std::string stem = std::filesystem::path(fileName).stem().string();
    const bool declared = parser.Run(stem);
    module->Macros.CloseGaps();
    module->Files = pp.Files();
    module->Included = parser.TakeIncluded();
    for (size_t i = 0; i < module->Files.size(); ++i) {
      TSourceFile& file = module->Files[i];
      file.ModuleName = i == 0 ? std::string(module->Name)
                        : i < parser.FileModules().size() && !parser.FileModules()[i].empty()
                            ? std::string(parser.FileModules()[i])
                            : std::filesystem::path(file.Path).stem().string();
    }
    for (const TSourceFile& file : module->Files) result.FilesRead.push_back(file.Path);
    if (declared) result.Module = std::move(module);
  }
  result.Diagnostics = sink.Take();
  return result;
}

}  // namespace

TReadResult ReadIdlFull(std::string bytes, const std::string& fileName, const TReadOptions& options) {
  auto module = std::make_unique<TModule>("");
  const std::string_view text = module->Adopt(std::move(bytes));
  return ReadInto(std::move(module), text, fileName, options);
}

TReadResult ReadIdlFullFile(const std::string& fileName, const TReadOptions& options) {
  platform::TFileBytes bytes = platform::ReadWholeFileBytes(fileName, "IDL file");
  auto module = std::make_unique<TModule>("");
  const std::string_view text = module->Adopt(std::move(bytes.Data), bytes.Size);
  return ReadInto(std::move(module), text, fileName, options);
}

}  // namespace quorvan
