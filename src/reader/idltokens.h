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
  bool Is(std::string_view text) const noexcept {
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
  void Next(TDiagnosticSink& sink, TToken& token);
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
  void SkipBlanks(TDiagnosticSink& sink, bool& sawLineEnd);
  void KeepComment(size_t start, size_t end, uint32_t line, uint32_t column, bool ownLine);
  void NewLine(size_t nextLineStart) noexcept;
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
  void Next(TToken& token);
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
