#pragma once

// Tokens of the full IDL reader, its lexer and its preprocessor.
//
// The lexer cuts one file's bytes into C-like tokens: identifiers (letters,
// digits, "_" and every byte from 128 up, kept as bytes), numbers, character
// and string literals (with an L prefix for wide ones), and punctuation
// ("::", "<<", ">>", "...", "&&", "||", "==", "!=", "<=", ">=" or one
// character). Comments (// and /* */) and blanks separate tokens. A line ends
// at CR LF, at a lone CR and at a lone LF; byte 26 ends the input. A "#" that
// begins a line starts a directive, handed over whole as one token.
//
// The preprocessor runs the directives (#include, #define, #undef, #if,
// #ifdef, #ifndef, #elif, #else, #endif, #error, #line ignored), expands
// macros and hands out the tokens that remain, each with its file, line and
// column; #pragma lines pass through as one token for the parser.

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/diagnostic.h"
#include "model/intf.h"

namespace quorvan::idl {

// A map from text keys that is searched with string views, without copies.
struct TStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
template <class T>
using TStringMap = std::unordered_map<std::string, T, TStringHash, std::equal_to<>>;

// Byte classes of the lexer, in one table so that a byte is classed by one load.
enum : unsigned char {
  kCharOther = 0,
  kCharIdent = 1,      // may stand in an identifier
  kCharDigit = 2,
  kCharBlank = 4,
  kCharLineEnd = 8,
  kCharNameStart = 16,  // starts an identifier and nothing else ("L" may start a wide literal: not here)
  kCharLonePunct = 32,  // a punctuation token of its own, never the start of a longer one
};

constexpr std::array<unsigned char, 256> MakeCharClasses() {
  std::array<unsigned char, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kCharIdent | kCharNameStart;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kCharIdent | kCharNameStart;
  for (int c = 128; c < 256; ++c) table[c] = kCharIdent | kCharNameStart;
  table['_'] = kCharIdent | kCharNameStart;
  table['L'] = kCharIdent;
  for (int c = '0'; c <= '9'; ++c) table[c] = kCharIdent | kCharDigit;
  table[' '] = kCharBlank;
  table[0] = kCharBlank;
  for (int c = 1; c < 32; ++c)
    if (c != '\r' && c != '\n') table[c] = kCharBlank;
  table['\r'] = kCharLineEnd;
  table['\n'] = kCharLineEnd;
  for (char c : {'(', ')', '{', '}', '[', ']', ',', ';', '*', '+', '-', '~', '?', '%', '^', '@', '$', '`'})
    table[static_cast<unsigned char>(c)] = kCharLonePunct;
  return table;
}

inline constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

// The end of the run of identifier bytes (kCharIdent) that starts at pos.
// Sixteen bytes at a time where the processor has SSE2 and sixteen remain:
// most of a file's bytes are in names, and one test per name that ends is
// better foreseen than the byte loop's end.
inline size_t IdentifierEnd(const char* data, size_t pos, size_t size) noexcept {
#if defined(__SSE2__)
  while (pos + 16 <= size) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));  // A-Z onto a-z
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    const __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    // a byte from 128 up has its sign bit set, which movemask takes as it is
    const unsigned ident = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(underscore, bytes))));
    if (ident != 0xFFFFu) return pos + static_cast<size_t>(std::countr_zero(~ident));
    pos += 16;
  }
#endif
  while (pos < size && (kCharClasses[static_cast<unsigned char>(data[pos])] & kCharIdent)) ++pos;
  return pos;
}

enum class TTokenKind : uint8_t { End, Identifier, Integer, Float, Char, String, Punct, Directive, Pragma };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  bool SpaceBefore = false;  // a blank, a comment or a line end came before it
  bool LineStart = false;    // the first token of its line
  uint16_t File = 0;
  uint32_t Line = 0;
  uint32_t Column = 0;
  std::string_view Text;  // Directive: the line after "#"; Pragma: the line after "pragma"

  // Inline and by hand: the parser asks this of nearly every token, mostly
  // with one character.
  [[gnu::always_inline]] bool Is(std::string_view text) const noexcept {
    if (Text.size() != text.size() || !(Kind == TTokenKind::Punct || Kind == TTokenKind::Identifier)) return false;
    if (text.size() == 1) return Text[0] == text[0];
    return std::memcmp(Text.data(), text.data(), text.size()) == 0;
  }
};

// Diagnostics of one read, with the names of its files. Keeps the first
// kLimit and counts the rest, so that a broken huge file cannot fill memory.
class TDiagnosticSink {
 public:
  static constexpr size_t kLimit = 1000;

  void Report(TDiagnostic::TSeverity severity, uint16_t file, uint32_t line, uint32_t column, std::string text);
  void Warn(const TToken& at, std::string text) {
    Report(TDiagnostic::TSeverity::Warning, at.File, at.Line, at.Column, std::move(text));
  }
  void Error(const TToken& at, std::string text) {
    Report(TDiagnostic::TSeverity::Error, at.File, at.Line, at.Column, std::move(text));
  }
  // Moves the diagnostics out, with a last line for those left out.
  TDiagnostics Take();

  std::vector<std::string> FileNames;

 private:
  TDiagnostics diagnostics_;
  size_t dropped_ = 0;
  bool droppedError_ = false;
};

class TLexer {
 public:
  TLexer(std::string_view text, uint16_t file, uint32_t line = 1, uint32_t column = 1);
  // The next token, written into token: built where the caller keeps it, as
  // a copy of a token just made of small stores would stall on reading it whole.
  // Inline for the tokens that most of a file is made of: a name or a lone
  // punctuation mark after one blank or none. Everything else is NextOther's.
  void Next(TDiagnosticSink& sink, TToken& token) {
    // Locals first: the token's one-byte fields may alias anything, so stores
    // to them would make the compiler reload the members after each.
    const char* const data = text_.data();
    const size_t size = text_.size();
    const size_t before = pos_;
    size_t pos = before;
    bool lineEnd = false;
    if (pos < size && data[pos] == ' ') {
      ++pos;
    } else if (pos < size && (data[pos] == '\n' || data[pos] == '\r')) {
      // a line end and the next line's indent: how most lines begin
      pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
      NewLine(pos);
      while (pos < size && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
      lineEnd = true;
    }
    const unsigned char cls =
        pos < size ? kCharClasses[static_cast<unsigned char>(data[pos])] : static_cast<unsigned char>(kCharOther);
    if (!(cls & (kCharNameStart | kCharLonePunct))) {
      pos_ = pos;
      return NextOther(sink, token, lineEnd || pos != before);
    }
    size_t end = pos + 1;
    if (cls & kCharNameStart) end = IdentifierEnd(data, end, size);
    const bool lineStart = atLineStart_;
    const uint32_t line = line_;
    const auto column = static_cast<uint32_t>(pos - lineStart_) + columnBase_;
    const uint16_t file = file_;
    pos_ = end;
    atLineStart_ = false;
    token.Kind = (cls & kCharNameStart) ? TTokenKind::Identifier : TTokenKind::Punct;
    token.SpaceBefore = lineEnd || pos != before;
    token.LineStart = lineStart;
    token.File = file;
    token.Line = line;
    token.Column = column;
    token.Text = std::string_view(data + pos, end - pos);
  }
  TToken Next(TDiagnosticSink& sink) {
    TToken token;
    Next(sink, token);
    return token;
  }
  // The bytes not read yet.
  std::string_view Rest() const noexcept { return text_.substr(pos_); }
  // Comments met from now on are added to into (null: none are kept).
  void KeepComments(std::vector<TComment>* into) noexcept { comments_ = into; }

 private:
  // Next for the rest; spaceBefore: Next skipped blanks or a line end already.
  void NextOther(TDiagnosticSink& sink, TToken& token, bool spaceBefore);
  void SkipBlanks(TDiagnosticSink& sink, bool& sawLineEnd);
  void KeepComment(size_t start, size_t end, uint32_t line, uint32_t column, bool ownLine);
  void NewLine(size_t nextLineStart) noexcept {
    ++line_;
    lineStart_ = nextLineStart;
    columnBase_ = 1;
    atLineStart_ = true;
  }
  std::string_view DirectiveLine();

  std::string_view text_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;  // offset of the current line's first byte
  uint32_t line_;
  uint32_t columnBase_;  // column of text_[0] when it starts mid-line (a directive's tokens)
  uint16_t file_;
  bool atLineStart_ = true;
  std::vector<TComment>* comments_ = nullptr;
};

// Where the preprocessor looks for files and what it has read.
struct TIncludeSetup {
  std::string FileName;                  // the file read first; anchors relative includes
  std::vector<std::string> IncludeDirs;  // searched after the including file's folder
  std::vector<std::pair<std::string, std::string>> Defines;  // name, value as IDL text
};

// The preprocessor's #define table, flat: names hashed into one open-addressed
// index, every body and parameter list in two shared arrays. Defining a macro
// allocates nothing of its own, so a file of many thousand #defines stays
// compact and linear to read, and an import's copy is three array copies.
// Names and token texts point into bytes the module keeps.
class TMacroTable {
 public:
  struct TMacro {
    std::string_view Name;
    uint32_t Hash = 0;
    uint32_t BodyStart = 0, BodySize = 0;
    uint32_t ParameterStart = 0, ParameterCount = 0;
    bool FunctionLike = false;
    bool Defined = false;  // false after #undef: the entry stays for a later #define
  };

  // The macro of that name, or null.
  const TMacro* Find(std::string_view name) const noexcept;
  // Defines or redefines name. The old body stays in the shared array unused:
  // bounded by the directives read.
  void Define(std::string_view name, bool functionLike, const std::vector<std::string_view>& parameters,
              const TToken* body, size_t bodySize);
  void Undefine(std::string_view name) noexcept;
  void Clear() noexcept;
  bool Empty() const noexcept { return defined_ == 0; }

  std::span<const TToken> Body(const TMacro& macro) const noexcept {
    return {bodies_.data() + macro.BodyStart, macro.BodySize};
  }
  std::span<const std::string_view> Parameters(const TMacro& macro) const noexcept {
    return {parameters_.data() + macro.ParameterStart, macro.ParameterCount};
  }

 private:
  size_t Slot(std::string_view name, uint32_t hash) const noexcept;  // its slot or the empty one to use
  void Grow();

  std::vector<TMacro> macros_;
  std::vector<uint32_t> index_;  // macro number + 1 per slot, 0 when empty; a power of two
  std::vector<TToken> bodies_;
  std::vector<std::string_view> parameters_;
  size_t defined_ = 0;
};

class TPreprocessor {
 public:
  TPreprocessor(TIncludeSetup setup, TDiagnosticSink& sink, TModule& owner);
  ~TPreprocessor();

  // Starts on the first file's bytes, which the owner module keeps.
  void Begin(std::string_view kept);
  // The next token after directives and macro expansion; End at the end of
  // the first file.
  void Next(TToken& token) {
    // Inline for most tokens: straight from the file being read, in an
    // active region, neither a directive nor the name of a macro.
    if (lookahead_.empty() && expansions_.empty() && !sources_.empty() && Active()) {
      sources_.back().Lexer.Next(sink_, token);
      if (token.Kind == TTokenKind::Directive || token.Kind == TTokenKind::End ||
          (token.Kind == TTokenKind::Identifier && MightBeMacro(token.Text) && !macros_.Empty()))
        Handle(token);
      return;
    }
    NextOther(token);
  }
  TToken Next() {
    TToken token;
    Next(token);
    return token;
  }
  // Reads a file next, as #include does (MIDL import). False when it cannot be found.
  // An import keeps the macros that the imported file defines to itself, as
  // MIDL preprocesses each imported file on its own. An IDL file that a file
  // with an import #includes afterwards is a part of the including file (its
  // Home, see TSourceFile), as MIDL reads it; CORBA's #includes (no import)
  // stay files of their own.
  void Include(std::string_view spelled, const TToken& at, bool import = false);

  const std::vector<TSourceFile>& Files() const noexcept { return files_; }
  // The index of the file whose #include or import read file number index
  // (0, the first file, for itself).
  uint16_t IncludedFrom(uint16_t index) const noexcept { return index < includers_.size() ? includers_[index] : 0; }
  // The bytes of the file being read that its lexer has not reached yet
  // (empty after the last file): for estimates that look ahead in the text.
  std::string_view UnreadText() const noexcept {
    return sources_.empty() ? std::string_view() : sources_.back().Lexer.Rest();
  }

 private:
  struct TCondition {
    bool ParentActive;
    bool Active;
    bool Taken;
    bool SeenElse;
  };
  struct TSource {
    TLexer Lexer;
    std::string Folder;
    size_t ConditionBase;  // conditions_ size when the file began
    std::shared_ptr<TMacroTable> SavedMacros;  // restored at its end (import)
  };
  struct TExpansion {
    std::vector<TToken> Tokens;
    size_t Position = 0;
    std::string Name;  // the macro being expanded, not expanded again inside
  };

  void NextOther(TToken& token);
  // Goes on from token t, just read in an active region: runs it when it is a
  // directive, expands it when it is a macro's name, and so on until t holds
  // the token to hand out.
  void Handle(TToken& t);
  void Raw(TToken& token);
  TToken Raw() {
    TToken token;
    Raw(token);
    return token;
  }
  bool FileEnded(const TToken& t);
  bool Active() const noexcept { return conditions_.empty() || conditions_.back().Active; }
  void Directive(const TToken& directive);
  void Define(const std::vector<TToken>& words, const TToken& at);
  bool EvaluateCondition(std::vector<TToken> words, const TToken& at);
  bool Expand(const TToken& name);
  void DirectiveWords(const TToken& directive, std::vector<TToken>& words);
  bool PlainPragma(const TToken& directive, TToken& pragma) const;
  bool Expanding(std::string_view name) const;
  // text: the file's bytes, kept by the owner module.
  void OpenFile(std::string path, std::string spelled, std::string_view text, const TToken* at, bool import);
  std::vector<TToken> Paste(std::vector<TToken> tokens, const TToken& at);

  TIncludeSetup setup_;
  TDiagnosticSink& sink_;
  TModule& owner_;  // keeps every file's bytes, which tokens point into
  std::vector<TSource> sources_;
  std::vector<TCondition> conditions_;
  std::vector<TExpansion> expansions_;
  TMacroTable macros_;
  // A quick "no" for most identifiers before the macro table is searched:
  // the bit of every name ever defined is set (never cleared).
  std::bitset<1024> macroBits_;
  static size_t MacroBit(std::string_view name) noexcept {
    if (name.empty()) return 0;
    return (static_cast<unsigned char>(name.front()) * 31u + static_cast<unsigned char>(name.back()) * 7u +
            name.size()) & 1023u;
  }
  void Defined(std::string_view name) noexcept { macroBits_.set(MacroBit(name)); }
  bool MightBeMacro(std::string_view name) const noexcept { return macroBits_.test(MacroBit(name)); }
  std::unordered_set<std::string> filesSeen_;
  std::vector<TSourceFile> files_;
  std::vector<uint16_t> includers_;  // by file index
  std::unordered_set<uint16_t> usesImport_;  // files that import another (MIDL), by index
  std::vector<TToken> directiveWords_;  // of the directive being run
  std::vector<std::string_view> defineParameters_;  // of the #define being read
  std::vector<TToken> lookahead_;  // tokens read past a macro name, handed out first
  size_t expansionBudget_ = 0;     // tokens that macros may still produce
};

}  // namespace quorvan::idl
