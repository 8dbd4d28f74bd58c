#include "reader/idltokens.h"

#include <array>
#include <cstring>
#include <filesystem>

#include "model/errors.h"
#include "platform/files.h"
#include "reader/idlexpr.h"

namespace quorvan::idl {

namespace {

constexpr size_t kMaxIncludeDepth = 64;
constexpr size_t kMaxExpansionDepth = 64;

enum : unsigned char { kIdent = kCharIdent, kDigit = kCharDigit, kBlank = kCharBlank, kLineEnd = kCharLineEnd };

constexpr const auto& kTable = kCharClasses;

bool IsIdent(char c) noexcept { return kTable[static_cast<unsigned char>(c)] & kIdent; }
bool IsDigit(char c) noexcept { return kTable[static_cast<unsigned char>(c)] & kDigit; }

// "##", "::", "<<", ">>", "&&", "||", "==", "!=", "<=", ">="
constexpr bool IsTwoCharPunct(char a, char b) noexcept {
  switch (a) {
    case '#': case ':': case '&': case '|':
      return b == a;
    case '<': case '>':
      return b == a || b == '=';
    case '=': case '!':
      return b == '=';
    default:
      return false;
  }
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

}  // namespace

// --- diagnostics ---

void TDiagnosticSink::Report(TDiagnostic::TSeverity severity, uint16_t file, uint32_t line, uint32_t column,
                             std::string text) {
  if (diagnostics_.size() >= kLimit) {
    ++dropped_;
    droppedError_ |= severity == TDiagnostic::TSeverity::Error;
    return;
  }
  TDiagnostic d;
  d.Severity = severity;
  d.File = file < FileNames.size() ? FileNames[file] : std::string();
  d.Line = static_cast<int>(line);
  d.Column = static_cast<int>(column);
  d.Text = std::move(text);
  diagnostics_.push_back(std::move(d));
}

TDiagnostics TDiagnosticSink::Take() {
  if (dropped_ > 0) {
    TDiagnostic d;
    d.Severity = droppedError_ ? TDiagnostic::TSeverity::Error : TDiagnostic::TSeverity::Warning;
    d.File = FileNames.empty() ? std::string() : FileNames[0];
    d.Text = std::to_string(dropped_) + " more diagnostics not shown";
    diagnostics_.push_back(std::move(d));
    dropped_ = 0;
  }
  return std::move(diagnostics_);
}

// --- lexer ---

TLexer::TLexer(std::string_view text, uint16_t file, uint32_t line, uint32_t column)
    : text_(text), line_(line), columnBase_(column), file_(file) {
  // An empty view may hold no pointer at all (an empty -D value), which memchr must not see.
  if (const void* stop = text_.empty() ? nullptr : std::memchr(text_.data(), 26, text_.size()))
    text_ = text_.substr(0, static_cast<size_t>(static_cast<const char*>(stop) - text_.data()));
}

// blanks -> { blank | line end | "\\" line end | "//" comment | "/*" comment "*/" }
// The position lives in a local while scanning: stores through the text's
// char pointer could alias the member, which would keep it in memory.
void TLexer::SkipBlanks(TDiagnosticSink& sink, bool& sawLineEnd) {
  const char* data = text_.data();
  const size_t size = text_.size();
  size_t pos = pos_;
  while (pos < size) {
    const char c = data[pos];
    const unsigned char cls = kTable[static_cast<unsigned char>(c)];
    if (cls & kBlank) {
      ++pos;
    } else if (cls & kLineEnd) {
      pos += (c == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
      NewLine(pos);
      sawLineEnd = true;
    } else if (c == '\\' && pos + 1 < size && (data[pos + 1] == '\n' || data[pos + 1] == '\r')) {
      ++pos;  // a continued line: the line end that follows is no token boundary for directives
      pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
      ++line_;
      lineStart_ = pos;
      columnBase_ = 1;
    } else if (c == '/' && pos + 1 < size && data[pos + 1] == '/') {
      const size_t start = pos;
      while (pos < size && !(kTable[static_cast<unsigned char>(data[pos])] & kLineEnd)) ++pos;
      if (comments_) KeepComment(start, pos, line_, static_cast<uint32_t>(start - lineStart_) + columnBase_, atLineStart_);
    } else if (c == '/' && pos + 1 < size && data[pos + 1] == '*') {
      const size_t start = pos;
      const bool ownLine = atLineStart_;
      const uint32_t startLine = line_;
      const uint32_t startColumn = static_cast<uint32_t>(pos - lineStart_) + columnBase_;
      pos += 2;
      for (;;) {
        if (pos >= size) {
          pos_ = pos;
          sink.Report(TDiagnostic::TSeverity::Error, file_, startLine, startColumn, "unterminated comment");
          return;
        }
        const char d = data[pos];
        if (d == '*' && pos + 1 < size && data[pos + 1] == '/') {
          pos += 2;
          if (comments_) KeepComment(start, pos, startLine, startColumn, ownLine);
          break;
        }
        if (d == '\n' || d == '\r') {
          pos += (d == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
          ++line_;
          lineStart_ = pos;
          columnBase_ = 1;
          sawLineEnd = true;
          atLineStart_ = true;
        } else {
          ++pos;
        }
      }
    } else {
      break;
    }
  }
  pos_ = pos;
}

void TLexer::KeepComment(size_t start, size_t end, uint32_t line, uint32_t column, bool ownLine) {
  comments_->push_back(
      {text_.substr(start, end - start), {line, static_cast<uint16_t>(std::min<uint32_t>(column, 65535)), file_}, ownLine});
}

// The rest of a directive line, continued lines included; pos_ stops at its line end.
// The position lives in a local while scanning, as in SkipBlanks.
std::string_view TLexer::DirectiveLine() {
  const char* data = text_.data();
  const size_t size = text_.size();
  const size_t start = pos_;
  size_t pos = pos_;
  while (pos < size) {
    const char c = data[pos];
    if (c != '\n' && c != '\r' && c != '/') {
      ++pos;
      continue;
    }
    if (c == '\n' || c == '\r') {
      // a "\" before the line end continues the directive
      size_t back = pos;
      while (back > start && (data[back - 1] == ' ' || data[back - 1] == '\t')) --back;
      if (back > start && data[back - 1] == '\\') {
        pos += (c == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;
        ++line_;
        lineStart_ = pos;
        columnBase_ = 1;
        continue;
      }
      break;
    }
    if (pos + 1 < size && data[pos + 1] == '*') {
      // a block comment may run on past the line end; the directive ends after it
      const size_t close = text_.find("*/", pos + 2);
      const size_t end = close == std::string_view::npos ? size : close + 2;
      for (size_t i = pos; i < end; ++i)
        if (data[i] == '\n' || (data[i] == '\r' && !(i + 1 < end && data[i + 1] == '\n'))) {
          ++line_;
          lineStart_ = i + 1;
          columnBase_ = 1;
        }
      pos = end;
      continue;
    }
    ++pos;
  }
  pos_ = pos;
  return text_.substr(start, pos - start);
}

void TLexer::NextOther(TDiagnosticSink& sink, TToken& token, bool spaceBefore) {
  bool sawLineEnd = false;
  const size_t before = pos_;
  // Most tokens follow one blank or none: those need no call of SkipBlanks.
  if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  if (pos_ < text_.size()) {
    const char next = text_[pos_];
    if ((kTable[static_cast<unsigned char>(next)] & (kBlank | kLineEnd)) || next == '/' || next == '\\')
      SkipBlanks(sink, sawLineEnd);
  }
  token.Kind = TTokenKind::End;
  token.Text = {};
  token.File = file_;
  token.Line = line_;
  token.Column = static_cast<uint32_t>(pos_ - lineStart_) + columnBase_;
  token.SpaceBefore = spaceBefore || pos_ != before || sawLineEnd;
  token.LineStart = atLineStart_;
  atLineStart_ = false;
  const char* data = text_.data();
  const size_t size = text_.size();
  if (pos_ >= size) return;  // End
  const size_t start = pos_;
  const char c = data[pos_];
  auto take = [&](TTokenKind kind) {
    token.Kind = kind;
    token.Text = std::string_view(data + start, pos_ - start);
  };

  if (c == '#' && token.LineStart) {
    ++pos_;
    token.Kind = TTokenKind::Directive;
    token.Column += 1;  // the directive's words are counted from after the "#"
    token.Text = DirectiveLine();
    return;
  }
  const bool wide = c == 'L' && pos_ + 1 < size && (data[pos_ + 1] == '"' || data[pos_ + 1] == '\'');
  // identifiers first: most tokens are
  if ((kTable[static_cast<unsigned char>(c)] & (kIdent | kDigit)) == kIdent && !wide) {
    size_t end = pos_ + 1;
    while (end < size && IsIdent(data[end])) ++end;
    pos_ = end;
    take(TTokenKind::Identifier);
    return;
  }
  if (c == '"' || c == '\'' || wide) {
    const char quote = wide ? data[pos_ + 1] : c;
    pos_ += wide ? 2 : 1;
    while (pos_ < size && data[pos_] != quote && data[pos_] != '\n' && data[pos_] != '\r') {
      if (data[pos_] == '\\' && pos_ + 1 < size && data[pos_ + 1] != '\n' && data[pos_ + 1] != '\r') ++pos_;
      ++pos_;
    }
    if (pos_ < size && data[pos_] == quote)
      ++pos_;
    else
      sink.Error(token, quote == '"' ? "unterminated string literal" : "unterminated character literal");
    take(quote == '"' ? TTokenKind::String : TTokenKind::Char);
    return;
  }
  if (IsDigit(c) || (c == '.' && pos_ + 1 < size && IsDigit(data[pos_ + 1]))) {
    const bool hex = c == '0' && pos_ + 1 < size && (data[pos_ + 1] == 'x' || data[pos_ + 1] == 'X');
    bool isFloat = false;
    while (pos_ < size) {
      const char d = data[pos_];
      if (IsIdent(d)) {
        if (!hex && (d == 'e' || d == 'E')) {
          isFloat = true;
          if (pos_ + 1 < size && (data[pos_ + 1] == '+' || data[pos_ + 1] == '-')) ++pos_;
        }
        ++pos_;
      } else if (d == '.') {
        isFloat = true;
        ++pos_;
      } else {
        break;
      }
    }
    take(isFloat ? TTokenKind::Float : TTokenKind::Integer);
    return;
  }
  if (c == '.' && pos_ + 2 < size && data[pos_ + 1] == '.' && data[pos_ + 2] == '.') {
    pos_ += 3;
    take(TTokenKind::Punct);
    return;
  }
  pos_ += pos_ + 1 < size && IsTwoCharPunct(c, data[pos_ + 1]) ? 2 : 1;
  take(TTokenKind::Punct);
}

// --- the #define table ---

namespace {
uint32_t NameHash(std::string_view name) noexcept {
  return static_cast<uint32_t>(std::hash<std::string_view>()(name));
}
}  // namespace

size_t TMacroTable::Slot(std::string_view name, uint32_t hash) const noexcept {
  const size_t mask = index_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = index_[slot];
    if (entry == 0) return slot;
    const TMacro& macro = macros_[entry - 1];
    if (macro.Hash == hash && macro.Name == name) return slot;
  }
}

const TMacroTable::TMacro* TMacroTable::Find(std::string_view name) const noexcept {
  if (defined_ == 0) return nullptr;
  const uint32_t entry = index_[Slot(name, NameHash(name))];
  return entry != 0 && macros_[entry - 1].Defined ? &macros_[entry - 1] : nullptr;
}

void TMacroTable::Grow() {
  // At most half full, so that probes stay short.
  std::vector<uint32_t> index(std::max<size_t>(64, index_.size() * 2), 0);
  const size_t mask = index.size() - 1;
  for (size_t i = 0; i < macros_.size(); ++i) {
    size_t slot = macros_[i].Hash & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<uint32_t>(i + 1);
  }
  index_ = std::move(index);
}

void TMacroTable::Define(std::string_view name, bool functionLike, const std::vector<std::string_view>& parameters,
                         const TToken* body, size_t bodySize) {
  if (2 * (macros_.size() + 1) > index_.size()) Grow();
  const uint32_t hash = NameHash(name);
  const size_t slot = Slot(name, hash);
  if (index_[slot] == 0) {
    macros_.push_back({name, hash});
    index_[slot] = static_cast<uint32_t>(macros_.size());
  }
  TMacro& macro = macros_[index_[slot] - 1];
  if (!macro.Defined) ++defined_;
  macro.Defined = true;
  macro.FunctionLike = functionLike;
  macro.BodyStart = static_cast<uint32_t>(bodies_.size());
  macro.BodySize = static_cast<uint32_t>(bodySize);
  bodies_.insert(bodies_.end(), body, body + bodySize);
  macro.ParameterStart = static_cast<uint32_t>(parameters_.size());
  macro.ParameterCount = static_cast<uint32_t>(parameters.size());
  parameters_.insert(parameters_.end(), parameters.begin(), parameters.end());
}

void TMacroTable::Undefine(std::string_view name) noexcept {
  if (defined_ == 0) return;
  const uint32_t entry = index_[Slot(name, NameHash(name))];
  if (entry == 0 || !macros_[entry - 1].Defined) return;
  macros_[entry - 1].Defined = false;
  --defined_;
}

void TMacroTable::Clear() noexcept { *this = TMacroTable(); }

// --- preprocessor ---

TPreprocessor::TPreprocessor(TIncludeSetup setup, TDiagnosticSink& sink, TModule& owner)
    : setup_(std::move(setup)), sink_(sink), owner_(owner) {
  // As an IDL compiler: MIDL's own macro, which headers shared with C test to
  // leave out what only a C compiler reads.
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"__midl", "501"}, {"__QUORVAN__", "1"}}) {
    TToken token;
    token.Kind = TTokenKind::Integer;
    token.Text = value;
    macros_.Define(name, false, {}, &token, 1);
    Defined(name);
  }
  // The caller's, read as the tokens of a #define line, in bytes the module keeps.
  for (const auto& [name, value] : setup_.Defines) {
    std::vector<TToken> body;
    TLexer lexer(owner_.Keep(value), 0);
    for (TToken t = lexer.Next(sink_); t.Kind != TTokenKind::End; t = lexer.Next(sink_)) {
      t.LineStart = false;
      body.push_back(t);
    }
    const std::string_view kept = owner_.Keep(name);
    macros_.Define(kept, false, {}, body.data(), body.size());
    Defined(kept);
  }
}

TPreprocessor::~TPreprocessor() = default;

void TPreprocessor::OpenFile(std::string path, std::string spelled, std::string_view text, const TToken* at,
                             bool import) {
  if (files_.size() >= 65535) {
    if (at) sink_.Error(*at, "too many files included");
    return;
  }
  const uint16_t index = static_cast<uint16_t>(files_.size());
  const uint16_t includer = at ? at->File : 0;
  // An #include (not an import) in a file that uses MIDL import, or in a
  // part of such a file, reads a part of that file: it has no home of its own.
  const bool part = at && !import && includer < files_.size() &&
                    (usesImport_.count(includer) != 0 || files_[includer].PartOf >= 0);
  files_.push_back({path, std::move(spelled), {},
                    part ? static_cast<int32_t>(TSourceFile::Home(files_, includer)) : -1});
  includers_.push_back(includer);
  sink_.FileNames.push_back(path);
  std::string folder = std::filesystem::path(path).parent_path().string();
  sources_.push_back({TLexer(text, index), std::move(folder), conditions_.size(),
                      import ? std::make_shared<TMacroTable>(macros_) : nullptr});
  // Roughly linear: macros may produce some tokens per byte read, no more.
  expansionBudget_ += 64 * 1024 + 16 * text.size();
}

void TPreprocessor::Begin(std::string_view kept) {
  std::error_code ignored;
  filesSeen_.insert(std::filesystem::weakly_canonical(setup_.FileName, ignored).string());
  OpenFile(setup_.FileName, "", kept, nullptr, false);
  // The file's own comments are kept for rewrites; included files' are not.
  if (!sources_.empty()) sources_.back().Lexer.KeepComments(&owner_.Comments);
}

void TPreprocessor::Include(std::string_view spelled, const TToken& at, bool import) {
  if (import) usesImport_.insert(at.File);
  if (sources_.size() >= kMaxIncludeDepth) {
    sink_.Error(at, "includes nested too deeply: \"" + std::string(spelled) + "\" not read");
    return;
  }
  std::vector<std::string> folders;
  folders.push_back(sources_.empty() ? std::string() : sources_.back().Folder);
  folders.insert(folders.end(), setup_.IncludeDirs.begin(), setup_.IncludeDirs.end());
  namespace fs = std::filesystem;
  for (const std::string& folder : folders) {
    std::error_code error;
    const fs::path candidate = folder.empty() ? fs::path(spelled) : fs::path(folder) / fs::path(spelled);
    if (!fs::is_regular_file(candidate, error)) continue;
    const std::string canonical = fs::weakly_canonical(candidate, error).string();
    // Each file is read once: a second include adds nothing, and cycles end.
    if (!filesSeen_.insert(canonical).second) return;
    try {
      platform::TFileBytes bytes = platform::ReadWholeFileBytes(candidate.string(), "include file");
      const size_t size = bytes.Size;
      OpenFile(candidate.string(), std::string(spelled), owner_.Adopt(std::move(bytes.Data), size), &at, import);
    } catch (const EInOutError& e) {
      sink_.Error(at, e.what());
    }
    return;
  }
  sink_.Error(at, "cannot find include file \"" + std::string(spelled) + "\"");
}

// The next token of the innermost file or macro, files ended as they run out.
void TPreprocessor::Raw(TToken& t) {
  if (!lookahead_.empty()) {
    t = lookahead_.back();
    lookahead_.pop_back();
    return;
  }
  while (!expansions_.empty()) {
    TExpansion& top = expansions_.back();
    if (top.Position < top.Tokens.size()) {
      t = top.Tokens[top.Position++];
      return;
    }
    expansions_.pop_back();
  }
  while (!sources_.empty()) {
    sources_.back().Lexer.Next(sink_, t);
    if (t.Kind != TTokenKind::End || !FileEnded(t)) return;
  }
  t = TToken{};
}

// At the End token t of the innermost file: closes that file. True when the
// file that included it reads on; false at the end of the first file.
bool TPreprocessor::FileEnded(const TToken& t) {
  if (conditions_.size() > sources_.back().ConditionBase) {
    sink_.Error(t, "#if without #endif at the end of the file");
    conditions_.resize(sources_.back().ConditionBase);
  }
  if (sources_.size() == 1) return false;
  if (sources_.back().SavedMacros) macros_ = std::move(*sources_.back().SavedMacros);
  sources_.pop_back();
  return true;
}

void TPreprocessor::Handle(TToken& t) {
  if (t.Kind == TTokenKind::End && FileEnded(t)) return NextOther(t);
  if (t.Kind == TTokenKind::Directive) {
    const TToken directive = t;
    Directive(directive);
    return NextOther(t);
  }
  if (t.Kind == TTokenKind::Identifier && MightBeMacro(t.Text) && !macros_.Empty()) {
    const TToken name = t;
    if (Expand(name)) return NextOther(t);
  }
}

void TPreprocessor::NextOther(TToken& t) {
  for (;;) {
    const size_t comments = owner_.Comments.size();
    // Most tokens come straight from the file being read: Raw's queues are
    // empty then, and its call is saved.
    if (lookahead_.empty() && expansions_.empty() && !sources_.empty()) {
      sources_.back().Lexer.Next(sink_, t);
      if (t.Kind == TTokenKind::End && FileEnded(t)) continue;
    } else {
      Raw(t);
    }
    // comments met on the way belong to the region the token is in: one that #if leaves out drops them
    if (!Active()) owner_.Comments.resize(comments);
    if (t.Kind == TTokenKind::Directive) {
      const TToken directive = t;
      Directive(directive);
      continue;
    }
    if (t.Kind == TTokenKind::End) return;
    if (!Active()) continue;
    if (t.Kind == TTokenKind::Identifier && MightBeMacro(t.Text) && !macros_.Empty()) {
      const TToken name = t;
      if (Expand(name)) continue;
    }
    return;
  }
}

bool TPreprocessor::Expanding(std::string_view name) const {
  for (const TExpansion& e : expansions_)
    if (e.Position <= e.Tokens.size() && e.Name == name) return true;
  return false;
}

// Replaces a macro's name (and arguments) by its body; false when it is no macro to expand here.
bool TPreprocessor::Expand(const TToken& name) {
  const TMacroTable::TMacro* found = macros_.Find(name.Text);
  if (!found || Expanding(name.Text)) return false;
  if (expansions_.size() >= kMaxExpansionDepth) {
    sink_.Error(name, "macro expansion nested too deeply at \"" + std::string(name.Text) + "\"");
    return false;
  }
  const bool functionLike = found->FunctionLike;
  std::span<const TToken> body = macros_.Body(*found);
  std::span<const std::string_view> parameters = macros_.Parameters(*found);
  // Reading the arguments may end an imported file, which puts the
  // importer's table back: keep the macro's own copy first.
  std::vector<TToken> bodyCopy;
  std::vector<std::string_view> parametersCopy;
  std::vector<std::vector<TToken>> arguments;
  if (functionLike) {
    bodyCopy.assign(body.begin(), body.end());
    parametersCopy.assign(parameters.begin(), parameters.end());
    body = bodyCopy;
    parameters = parametersCopy;
    TToken open = Raw();
    if (!open.Is("(")) {
      lookahead_.push_back(open);  // a function-like macro's name alone stays a name
      return false;
    }
    arguments.emplace_back();
    int depth = 0;
    for (;;) {
      TToken t = Raw();
      if (t.Kind == TTokenKind::End || t.Kind == TTokenKind::Directive) {
        sink_.Error(name, "unterminated arguments of macro \"" + std::string(name.Text) + "\"");
        if (t.Kind != TTokenKind::End) lookahead_.push_back(t);
        break;
      }
      if (t.Is("(")) ++depth;
      if (t.Is(")") && depth-- == 0) break;
      if (t.Is(",") && depth == 0) {
        arguments.emplace_back();
        continue;
      }
      arguments.back().push_back(t);
    }
  }
  TExpansion expansion;
  expansion.Name = std::string(name.Text);
  for (const TToken& b : body) {
    const std::vector<TToken>* replaced = nullptr;
    if (b.Kind == TTokenKind::Identifier)
      for (size_t p = 0; p < parameters.size(); ++p)
        if (parameters[p] == b.Text) replaced = p < arguments.size() ? &arguments[p] : nullptr;
    auto add = [&](TToken t) {
      // Expanded tokens stand where the macro's name stood.
      t.File = name.File;
      t.Line = name.Line;
      t.Column = name.Column;
      t.LineStart = false;
      expansion.Tokens.push_back(t);
    };
    if (replaced)
      for (const TToken& a : *replaced) add(a);
    else if (!(b.Kind == TTokenKind::Identifier &&
               std::find(parameters.begin(), parameters.end(), b.Text) != parameters.end()))
      add(b);
  }
  if (functionLike) expansion.Tokens = Paste(std::move(expansion.Tokens), name);
  if (!expansion.Tokens.empty()) expansion.Tokens.front().SpaceBefore = name.SpaceBefore;
  if (expansion.Tokens.size() > expansionBudget_) {
    sink_.Error(name, "macro expansions too large; \"" + std::string(name.Text) + "\" not expanded");
    macros_.Clear();  // no further expansion can run away
    return true;
  }
  expansionBudget_ -= expansion.Tokens.size();
  expansions_.push_back(std::move(expansion));
  return true;
}

// The ## and # operators of an expanded body: "a ## b" becomes one token
// "ab", "# x" the string literal "x" (arguments are substituted already).
std::vector<TToken> TPreprocessor::Paste(std::vector<TToken> tokens, const TToken& at) {
  std::vector<TToken> out;
  out.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Is("##") && !out.empty() && i + 1 < tokens.size()) {
      TToken& left = out.back();
      const std::string joined = std::string(left.Text) + std::string(tokens[i + 1].Text);
      left.Text = owner_.Keep(joined);
      if (left.Kind != TTokenKind::Identifier || tokens[i + 1].Kind != TTokenKind::Identifier)
        left.Kind = TLexer(left.Text, at.File).Next(sink_).Kind;
      ++i;
      continue;
    }
    if (tokens[i].Is("#") && i + 1 < tokens.size()) {
      TToken quoted = tokens[i + 1];
      quoted.Kind = TTokenKind::String;
      std::string text = "\"";
      text.append(tokens[i + 1].Text).push_back('"');
      quoted.Text = owner_.Keep(text);
      out.push_back(quoted);
      ++i;
      continue;
    }
    out.push_back(tokens[i]);
  }
  return out;
}

void TPreprocessor::DirectiveWords(const TToken& directive, std::vector<TToken>& words) {
  words.clear();
  TLexer lexer(directive.Text, directive.File, directive.Line, directive.Column);
  for (TToken t = lexer.Next(sink_); t.Kind != TTokenKind::End; t = lexer.Next(sink_)) {
    t.LineStart = false;
    words.push_back(t);
  }
}

void TPreprocessor::Define(const std::vector<TToken>& words, const TToken& at) {
  if (words.size() < 2 || words[1].Kind != TTokenKind::Identifier) {
    sink_.Warn(at, "#define without a macro name ignored");
    return;
  }
  bool functionLike = false;
  std::vector<std::string_view>& parameters = defineParameters_;
  parameters.clear();
  size_t i = 2;
  // "NAME(" with no blank before "(" makes a function-like macro
  if (i < words.size() && words[i].Is("(") && !words[i].SpaceBefore) {
    functionLike = true;
    for (++i; i < words.size() && !words[i].Is(")"); ++i)
      if (words[i].Kind == TTokenKind::Identifier || words[i].Is("...")) parameters.push_back(words[i].Text);
    ++i;
  }
  i = std::min(i, words.size());
  Defined(words[1].Text);
  macros_.Define(words[1].Text, functionLike, parameters, words.data() + i, words.size() - i);
}

bool TPreprocessor::EvaluateCondition(std::vector<TToken> words, const TToken& at) {
  // defined NAME / defined(NAME) first, then macros, then the expression.
  std::vector<TToken> tokens;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].Is("defined")) {
      size_t j = i + 1;
      const bool paren = j < words.size() && words[j].Is("(");
      if (paren) ++j;
      TToken value = words[i];
      value.Kind = TTokenKind::Integer;
      value.Text = j < words.size() && macros_.Find(words[j].Text) ? "1" : "0";
      tokens.push_back(value);
      i = j + (paren ? 1 : 0);
      continue;
    }
    tokens.push_back(words[i]);
  }
  // Expand macros in the condition with a plain pass per level, bounded in
  // passes and in size: a macro that names itself twice doubles per pass.
  constexpr size_t kMaxConditionTokens = 100000;
  for (int pass = 0; pass < 32; ++pass) {
    bool changed = false;
    std::vector<TToken> next;
    for (const TToken& t : tokens) {
      const TMacroTable::TMacro* found = t.Kind == TTokenKind::Identifier ? macros_.Find(t.Text) : nullptr;
      if (found && !found->FunctionLike) {
        if (next.size() + found->BodySize > kMaxConditionTokens) {
          sink_.Error(at, "macro expansions too large in the condition");
          return false;
        }
        for (TToken b : macros_.Body(*found)) {
          b.File = t.File;
          b.Line = t.Line;
          b.Column = t.Column;
          next.push_back(b);
        }
        changed = true;
      } else {
        next.push_back(t);
      }
    }
    tokens = std::move(next);
    if (!changed) break;
  }
  if (tokens.empty()) {
    sink_.Error(at, "#if without a condition");
    return false;
  }
  TVectorCursor cursor(tokens);
  TExpressionReader reader(cursor, sink_, TExpressionRules::Preprocessor, nullptr);
  const TValue value = reader.Read();
  if (cursor.Token().Kind != TTokenKind::End) sink_.Error(cursor.Token(), "unexpected text in the condition");
  return value.IsTrue();
}

// A "#pragma" line whose words the lexer would cut without a word to say
// (no literal, no comment, no continued line before "pragma"): the pragma
// token for the parser, made without cutting the line into words.
bool TPreprocessor::PlainPragma(const TToken& directive, TToken& pragma) const {
  const std::string_view text = directive.Text;
  size_t blanks = 0;
  while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
  constexpr std::string_view kWord = "pragma";
  const size_t after = blanks + kWord.size();
  if (text.substr(blanks, kWord.size()) != kWord || (after < text.size() && IsIdent(text[after]))) return false;
  // By hand: find_first_of would search its set once per byte of the line.
  for (size_t i = after; i < text.size(); ++i)
    if (text[i] == '"' || text[i] == '\'' || text[i] == '/' || text[i] == '\x1a') return false;
  pragma = directive;
  pragma.Kind = TTokenKind::Pragma;
  pragma.SpaceBefore = blanks > 0;
  pragma.LineStart = false;
  pragma.Column = directive.Column + static_cast<uint32_t>(blanks);
  pragma.Text = TrimView(text.substr(after));
  return true;
}

void TPreprocessor::Directive(const TToken& directive) {
  if (TToken pragma; Active() && PlainPragma(directive, pragma)) {
    lookahead_.insert(lookahead_.begin(), pragma);  // after any token already read ahead
    return;
  }
  std::vector<TToken>& words = directiveWords_;
  DirectiveWords(directive, words);
  if (words.empty()) return;  // "#" alone
  const std::string_view name = words[0].Text;
  const TToken& at = words[0];
  if (name == "ifdef" || name == "ifndef" || name == "if") {
    const bool parent = Active();
    bool value = false;
    if (parent) {
      if (name == "if")
        value = EvaluateCondition(words, at);
      else
        value = words.size() > 1 && (macros_.Find(words[1].Text) != nullptr) == (name == "ifdef");
    }
    conditions_.push_back({parent, parent && value, parent && value, false});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    const size_t base = sources_.empty() ? 0 : sources_.back().ConditionBase;
    if (conditions_.size() <= base) {
      sink_.Error(at, "#" + std::string(name) + " without #if");
      return;
    }
    TCondition& c = conditions_.back();
    if (name == "endif") {
      conditions_.pop_back();
    } else if (c.SeenElse) {
      sink_.Error(at, "#" + std::string(name) + " after #else");
    } else if (name == "else") {
      c.SeenElse = true;
      c.Active = c.ParentActive && !c.Taken;
      c.Taken = c.Taken || c.Active;
    } else {
      c.Active = c.ParentActive && !c.Taken && EvaluateCondition(words, at);
      c.Taken = c.Taken || c.Active;
    }
    return;
  }
  if (!Active()) return;
  if (name == "define") {
    Define(words, at);
  } else if (name == "undef") {
    if (words.size() > 1) macros_.Undefine(words[1].Text);
  } else if (name == "include") {
    std::string spelled;
    if (words.size() > 1 && words[1].Kind == TTokenKind::String) {
      spelled = std::string(words[1].Text.substr(1, words[1].Text.size() >= 2 ? words[1].Text.size() - 2 : 0));
    } else if (words.size() > 1 && words[1].Is("<")) {
      // <name>: the text between the brackets as written
      const std::string_view text = directive.Text;
      const size_t open = text.find('<');
      const size_t close = text.find('>', open);
      if (close != std::string_view::npos) spelled = std::string(TrimView(text.substr(open + 1, close - open - 1)));
    }
    if (spelled.empty()) {
      sink_.Error(at, "#include without a file name");
      return;
    }
    Include(spelled, at);
  } else if (name == "pragma") {
    TToken pragma = at;
    pragma.Kind = TTokenKind::Pragma;
    const size_t offset = static_cast<size_t>(at.Text.data() - directive.Text.data()) + at.Text.size();
    pragma.Text = TrimView(directive.Text.substr(offset));
    lookahead_.insert(lookahead_.begin(), pragma);  // after any token already read ahead
  } else if (name == "error") {
    const size_t offset = static_cast<size_t>(at.Text.data() - directive.Text.data()) + at.Text.size();
    sink_.Error(at, "#error " + std::string(TrimView(directive.Text.substr(offset))));
  } else if (name == "line" || name == "warning" || name == "ident") {
    // nothing that changes the declarations
  } else {
    sink_.Warn(at, "unknown directive #" + std::string(name) + " ignored");
  }
}

}  // namespace quorvan::idl
