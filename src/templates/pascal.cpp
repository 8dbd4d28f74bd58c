// Pascal's view of IDL names, types and constant values.

#include "templates/pascal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "model/text.h"

namespace quorvan::pascal {

namespace {

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }

bool InFoldedList(std::string_view word, std::initializer_list<std::string_view> list) {
  for (std::string_view entry : list)
    if (entry.size() == word.size() && SameName(entry, word)) return true;
  return false;
}

// The IDL text with blanks collapsed to one and none around punctuation,
// so that "unsigned   long" and "sequence < long >" compare as written usually.
std::string Normalized(std::string_view text) {
  std::string out;
  bool blank = false;
  auto punct = [](char c) { return c == '<' || c == '>' || c == ',' || c == ':' || c == '*' || c == '[' || c == ']' || c == '&'; };
  for (char c : Trim(text)) {
    if (IsTrimmed(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && !punct(c) && !punct(out.back())) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

struct TTypeRow {
  std::string_view Idl;
  std::string_view Pascal;
};

// IDL's own type words, compared ignoring case as the reader's users expect.
constexpr TTypeRow kIdlTypes[] = {
    {"void", ""},
    {"boolean", "WordBool"},
    {"char", "AnsiChar"},
    {"wchar", "WideChar"},
    {"octet", "Byte"},
    {"byte", "Byte"},
    {"short", "SmallInt"},
    {"long", "Integer"},
    {"long long", "Int64"},
    {"unsigned short", "Word"},
    {"unsigned long", "Cardinal"},
    {"unsigned long long", "UInt64"},
    {"unsigned", "Cardinal"},
    {"float", "Single"},
    {"double", "Double"},
    {"long double", "Extended"},
    {"string", "AnsiString"},
    {"wstring", "WideString"},
    {"any", "OleVariant"},
    {"Object", "IInterface"},
    {"TypeCode", "QuorvanRuntime.TypeCode"},
    {"Principal", "QuorvanRuntime.Principal"},
    {"ValueBase", "QuorvanRuntime.ValueBase"},
    {"int8", "ShortInt"},
    {"uint8", "Byte"},
    {"int16", "SmallInt"},
    {"uint16", "Word"},
    {"int32", "Integer"},
    {"uint32", "Cardinal"},
    {"int64", "Int64"},
    {"uint64", "UInt64"},
    {"int", "Integer"},
    {"unsigned int", "Cardinal"},
    {"unsigned char", "Byte"},
    {"signed char", "ShortInt"},
    {"small", "ShortInt"},
    {"unsigned small", "Byte"},
    {"hyper", "Int64"},
    {"unsigned hyper", "UInt64"},
    {"wchar_t", "WideChar"},
    // C's spellings, as COM's headers (basetsd.h) write them
    {"signed short", "SmallInt"},
    {"signed int", "Integer"},
    {"signed long", "Integer"},
    {"signed long long", "Int64"},
    {"signed hyper", "Int64"},
    {"signed small", "ShortInt"},
    {"short int", "SmallInt"},
    {"long int", "Integer"},
    {"unsigned short int", "Word"},
    {"unsigned long int", "Cardinal"},
    {"__int8", "ShortInt"},
    {"__int16", "SmallInt"},
    {"__int32", "Integer"},
    {"signed __int8", "ShortInt"},
    {"signed __int16", "SmallInt"},
    {"signed __int32", "Integer"},
    {"signed __int64", "Int64"},
    {"unsigned __int8", "Byte"},
    {"unsigned __int16", "Word"},
    {"unsigned __int32", "Cardinal"},
    {"__int3264", "NativeInt"},
    {"signed __int3264", "NativeInt"},
    {"unsigned __int3264", "NativeUInt"},
};

// The names of COM's IDL, compared exactly: a user's own type may be called
// Date or Word.
constexpr TTypeRow kComTypes[] = {
    {"BSTR", "WideString"},      {"VARIANT", "OleVariant"},  {"VARIANT_BOOL", "WordBool"},
    {"HRESULT", "HResult"},      {"SCODE", "HResult"},       {"IUnknown", "IInterface"},
    {"BOOL", "LongBool"},        {"BYTE", "Byte"},           {"WORD", "Word"},
    {"DWORD", "Cardinal"},       {"ULONG", "Cardinal"},      {"UINT", "Cardinal"},
    {"USHORT", "Word"},          {"LONGLONG", "Int64"},      {"ULONGLONG", "UInt64"},
    {"__int64", "Int64"},        {"WCHAR", "WideChar"},      {"OLECHAR", "WideChar"},
    {"GUID", "TGUID"},           {"UUID", "TGUID"},          {"IID", "TGUID"},
    {"CLSID", "TGUID"},          {"REFIID", "TGUID"},        {"REFGUID", "TGUID"},
    {"REFCLSID", "TGUID"},       {"DATE", "TDateTime"},      {"CURRENCY", "Currency"},
    {"CY", "Currency"},          {"LPSTR", "PAnsiChar"},     {"LPCSTR", "PAnsiChar"},
    {"LPWSTR", "PWideChar"},     {"LPCWSTR", "PWideChar"},   {"LPOLESTR", "PWideChar"},
    {"LPCOLESTR", "PWideChar"},  {"IDispatch", "IDispatch"},
    // wtypes.idl's handles and ids, which a file may name without reading it
    // (uiautomationcore.idl turns oaidl.idl's imports off; axcore.idl and
    // errrec.idl are parts of files that import it): as wtypes' units declare them.
    {"HANDLE", "Pointer"},       {"HWND", "Pointer"},        {"LCID", "Cardinal"},
    {"DISPID", "Integer"},       {"MEMBERID", "Integer"},
    // Pointer-sized integers of the C headers that COM's IDL imports.
    {"INT_PTR", "NativeInt"},    {"LONG_PTR", "NativeInt"},  {"UINT_PTR", "NativeUInt"},
    {"ULONG_PTR", "NativeUInt"}, {"DWORD_PTR", "NativeUInt"}, {"SIZE_T", "NativeUInt"},
    {"unsigned __int64", "UInt64"},
};

// Pseudo-objects of the ORB that IDL files name in module CORBA but no IDL
// file declares (the ORB's own headers do), compared exactly and only so
// scoped: a user's type may be called Policy.
constexpr TTypeRow kCorbaPseudoTypes[] = {
    {"Environment", "QuorvanRuntime.Environment"},
    {"Policy", "QuorvanRuntime.Policy"},
    {"PolicyType", "Cardinal"},
};

std::optional<std::string_view> BasicType(std::string_view type) {
  // CORBA's own types are the same scoped: CORBA::TypeCode, ::CORBA::Object.
  if (type.substr(0, 2) == "::") type.remove_prefix(2);
  if (type.substr(0, 7) == "CORBA::") {
    type.remove_prefix(7);
    for (const TTypeRow& row : kCorbaPseudoTypes)
      if (row.Idl == type) return row.Pascal;
  }
  for (const TTypeRow& row : kIdlTypes)
    if (row.Idl.size() == type.size() && SameName(row.Idl, type)) return row.Pascal;
  for (const TTypeRow& row : kComTypes)
    if (row.Idl == type) return row.Pascal;
  return std::nullopt;
}

// ---- constant values ----

enum class TTokenKind { Integer, Float, String, Char, Name, Operator, Cast };

struct TToken {
  TTokenKind Kind;
  std::string Text;              // operator, name or float text; a cast's Pascal type
  __int128 Value = 0;            // integer value
  std::vector<uint32_t> Chars;   // string or character content
};

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One character of a quoted literal at text[i], escapes of C and IDL read.
uint32_t ReadChar(std::string_view text, size_t& i) {
  char c = text[i++];
  if (c != '\\' || i >= text.size()) return static_cast<unsigned char>(c);
  c = text[i++];
  switch (c) {
    case 'n': return 10;
    case 't': return 9;
    case 'v': return 11;
    case 'b': return 8;
    case 'r': return 13;
    case 'f': return 12;
    case 'a': return 7;
    case 'x':
    case 'u': {
      const size_t most = c == 'x' ? 2 : 4;
      uint32_t value = 0;
      size_t n = 0;
      for (; n < most && i < text.size() && HexDigit(text[i]) >= 0; ++n, ++i)
        value = value * 16 + static_cast<uint32_t>(HexDigit(text[i]));
      return n == 0 ? static_cast<unsigned char>(c) : value;
    }
    default:
      if (c >= '0' && c <= '7') {
        uint32_t value = static_cast<uint32_t>(c - '0');
        for (int n = 1; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n, ++i)
          value = value * 8 + static_cast<uint32_t>(text[i] - '0');
        return value;
      }
      return static_cast<unsigned char>(c);  // \\ \' \" \? and any other
  }
}

// The words of a value text; an unclosed quote runs to the end of the text.
std::vector<TToken> Tokenize(std::string_view text) {
  std::vector<TToken> tokens;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsTrimmed(c)) {
      ++i;
      continue;
    }
    const bool wide = c == 'L' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\'');
    if (wide) c = text[++i];
    if (c == '"' || c == '\'') {
      const char quote = c;
      std::vector<uint32_t> chars;
      for (++i; i < text.size() && text[i] != quote;) chars.push_back(ReadChar(text, i));
      ++i;
      // "a" "b" is one string, as in C.
      if (quote == '"' && !tokens.empty() && tokens.back().Kind == TTokenKind::String) {
        tokens.back().Chars.insert(tokens.back().Chars.end(), chars.begin(), chars.end());
      } else {
        tokens.push_back({quote == '"' ? TTokenKind::String : TTokenKind::Char, {}, 0, chars});
      }
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      size_t end = i;
      const bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
      if (hex) end += 2;
      while (end < text.size() &&
             (IsIdentChar(text[end]) || text[end] == '.' ||
              ((text[end] == '+' || text[end] == '-') && !hex &&
               (text[end - 1] == 'e' || text[end - 1] == 'E'))))
        ++end;
      std::string word(text.substr(i, end - i));
      i = end;
      const bool isFloat = !hex && word.find_first_of(".eE") != std::string::npos;
      if (isFloat) {
        if (word.back() == 'd' || word.back() == 'D') word.pop_back();  // fixed-point suffix
        if (word.front() == '.') word.insert(0, "0");
        if (word.back() == '.') word += '0';
        if (size_t e = word.find_first_of("eE"); e != std::string::npos && word[e - 1] == '.')
          word.insert(e, "0");
        tokens.push_back({TTokenKind::Float, word, 0, {}});
        continue;
      }
      __int128 value = 0;
      std::string_view digits(word);
      int base = 10;
      if (hex) {
        base = 16;
        digits.remove_prefix(2);
      } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
      }
      while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' ||
                                 digits.back() == 'l' || digits.back() == 'L'))
        digits.remove_suffix(1);
      bool valid = !digits.empty();
      for (char d : digits) {
        int digit = HexDigit(d);
        if (digit < 0 || digit >= base) valid = false;
        if (valid) value = value * base + digit;
      }
      if (valid) {
        tokens.push_back({TTokenKind::Integer, word, value, {}});
      } else {
        tokens.push_back({TTokenKind::Name, word, 0, {}});
      }
      continue;
    }
    if (IsIdentChar(c) || c == ':') {
      size_t end = i;
      while (end < text.size() && (IsIdentChar(text[end]) || text[end] == ':')) ++end;
      tokens.push_back({TTokenKind::Name, std::string(text.substr(i, end - i)), 0, {}});
      i = end;
      continue;
    }
    if ((c == '<' || c == '>') && i + 1 < text.size() && text[i + 1] == c) {
      tokens.push_back({TTokenKind::Operator, std::string(2, c), 0, {}});
      i += 2;
      continue;
    }
    tokens.push_back({TTokenKind::Operator, std::string(1, c), 0, {}});
    ++i;
  }
  return tokens;
}

std::string Decimal(__int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value)
                                         : static_cast<unsigned __int128>(value);
  std::string digits;
  for (; magnitude != 0; magnitude /= 10) digits += static_cast<char>('0' + magnitude % 10);
  if (negative) digits += '-';
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Printable ASCII inside quotes (a quote doubled), everything else as #n.
std::string PascalString(const std::vector<uint32_t>& chars) {
  std::string out;
  bool quoted = false;
  for (uint32_t c : chars) {
    if (c >= 32 && c < 127) {
      if (!quoted) out += '\'';
      quoted = true;
      out += static_cast<char>(c);
      if (c == '\'') out += '\'';
    } else {
      if (quoted) out += '\'';
      quoted = false;
      out += '#';
      out += std::to_string(c);
    }
  }
  if (quoted) out += '\'';
  return out.empty() ? "''" : out;
}

// Integer arithmetic over literal integers only, C's precedence; nullopt when
// the tokens are anything else or divide by zero.
class TEvaluator {
 public:
  explicit TEvaluator(const std::vector<TToken>& tokens) : tokens_(tokens) {}

  std::optional<__int128> Evaluate() {
    std::optional<__int128> value = Binary(0);
    if (at_ != tokens_.size()) return std::nullopt;
    return value;
  }

 private:
  static int Precedence(std::string_view op) {
    if (op == "|") return 1;
    if (op == "^") return 2;
    if (op == "&") return 3;
    if (op == "<<" || op == ">>") return 4;
    if (op == "+" || op == "-") return 5;
    if (op == "*" || op == "/" || op == "%") return 6;
    return 0;
  }

  bool AtOperator(std::string_view op) const {
    return at_ < tokens_.size() && tokens_[at_].Kind == TTokenKind::Operator && tokens_[at_].Text == op;
  }

  std::optional<__int128> Binary(int minimum) {
    std::optional<__int128> left = Unary();
    while (left && at_ < tokens_.size() && tokens_[at_].Kind == TTokenKind::Operator) {
      const std::string op = tokens_[at_].Text;
      const int precedence = Precedence(op);
      if (precedence == 0 || precedence <= minimum) break;
      ++at_;
      std::optional<__int128> right = Binary(precedence);
      if (!right) return std::nullopt;
      const __int128 a = *left, b = *right;
      if (op == "|") left = a | b;
      else if (op == "^") left = a ^ b;
      else if (op == "&") left = a & b;
      else if (op == "<<") left = b < 0 || b > 64 ? std::optional<__int128>() : a << static_cast<int>(b);
      else if (op == ">>") left = b < 0 || b > 64 ? std::optional<__int128>() : a >> static_cast<int>(b);
      else if (op == "+") left = a + b;
      else if (op == "-") left = a - b;
      else if (op == "*") left = a * b;
      else if (b == 0) return std::nullopt;
      else left = op == "/" ? a / b : a % b;
    }
    return left;
  }

  std::optional<__int128> Unary() {
    if (at_ >= tokens_.size()) return std::nullopt;
    const TToken& token = tokens_[at_++];
    if (token.Kind == TTokenKind::Integer) return token.Value;
    if (token.Kind != TTokenKind::Operator) return std::nullopt;
    if (token.Text == "(") {
      std::optional<__int128> inner = Binary(0);
      if (!inner || !AtOperator(")")) return std::nullopt;
      ++at_;
      return inner;
    }
    std::optional<__int128> operand = Unary();
    if (!operand) return std::nullopt;
    if (token.Text == "-") return -*operand;
    if (token.Text == "+") return *operand;
    if (token.Text == "~") return ~*operand;
    return std::nullopt;
  }

  const std::vector<TToken>& tokens_;
  size_t at_ = 0;
};

bool IsOperator(const TToken& token, std::string_view op) {
  return token.Kind == TTokenKind::Operator && token.Text == op;
}

// The end of the operand that starts at i: unary operators, then a word or
// a group in parentheses; i itself when there is none.
size_t OperandEnd(const std::vector<TToken>& tokens, size_t i) {
  while (i < tokens.size() && (IsOperator(tokens[i], "-") || IsOperator(tokens[i], "+") ||
                               IsOperator(tokens[i], "~")))
    ++i;
  if (i >= tokens.size()) return i;
  if (!IsOperator(tokens[i], "(")) return tokens[i].Kind == TTokenKind::Operator ? i : i + 1;
  for (int depth = 0; i < tokens.size(); ++i) {
    if (IsOperator(tokens[i], "(")) ++depth;
    if (IsOperator(tokens[i], ")") && --depth == 0) return i + 1;
  }
  return i;
}

// C's casts, (ULONG)-1 and (OLECHAR*)-1 as COM's headers write them, as
// Pascal's: Cardinal(-1), Pointer(-1). A name in parentheses is a cast when
// it is a pointer, a basic type or followed by an operand that no binary
// operator joins to it; (A) - 1 stays a subtraction.
std::vector<TToken> WithPascalCasts(const std::vector<TToken>& tokens) {
  std::vector<TToken> out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    size_t close = i + 2;
    while (close < tokens.size() && IsOperator(tokens[close], "*")) ++close;
    const bool shaped = IsOperator(tokens[i], "(") && i + 1 < tokens.size() &&
                        tokens[i + 1].Kind == TTokenKind::Name && close < tokens.size() &&
                        IsOperator(tokens[close], ")") && close + 1 < tokens.size();
    if (!shaped) {
      out.push_back(tokens[i]);
      continue;
    }
    const bool pointer = close > i + 2;
    const TToken& next = tokens[close + 1];
    const bool cast = pointer || IsBasicType(tokens[i + 1].Text) || IsOperator(next, "(") ||
                      IsOperator(next, "~") || next.Kind != TTokenKind::Operator;
    const size_t end = OperandEnd(tokens, close + 1);
    if (!cast || end == close + 1) {
      out.push_back(tokens[i]);
      continue;
    }
    // An operand in parentheses already has the ones the cast needs.
    const bool grouped = IsOperator(next, "(");
    out.push_back({TTokenKind::Cast, pointer ? "Pointer" : TypeName(tokens[i + 1].Text), 0, {}});
    if (!grouped) out.push_back({TTokenKind::Operator, "(", 0, {}});
    std::vector<TToken> operand(tokens.begin() + static_cast<ptrdiff_t>(close + 1),
                                tokens.begin() + static_cast<ptrdiff_t>(end));
    for (TToken& token : WithPascalCasts(operand)) out.push_back(std::move(token));
    if (!grouped) out.push_back({TTokenKind::Operator, ")", 0, {}});
    i = end - 1;
  }
  return out;
}

// An expression that names constants or holds floats, in Pascal's words.
std::string Translated(const std::vector<TToken>& tokens) {
  bool floats = false;
  for (const TToken& token : tokens) floats |= token.Kind == TTokenKind::Float;
  std::string out;
  bool operand = false;  // whether the last token ended an operand
  bool cast = false;     // whether the last token was a cast's type
  for (const TToken& token : tokens) {
    std::string word;
    bool isOperand = true;
    const bool afterCast = std::exchange(cast, token.Kind == TTokenKind::Cast);
    switch (token.Kind) {
      case TTokenKind::Cast: word = token.Text; break;
      case TTokenKind::Integer: word = Decimal(token.Value); break;
      case TTokenKind::Float: word = token.Text; break;
      case TTokenKind::String:
      case TTokenKind::Char: word = PascalString(token.Chars); break;
      case TTokenKind::Name:
        if (SameName(token.Text, "TRUE")) word = "True";
        else if (SameName(token.Text, "FALSE")) word = "False";
        else word = Identifier(token.Text);
        break;
      case TTokenKind::Operator: {
        static constexpr TTypeRow kOperators[] = {{"%", "mod"}, {"<<", "shl"}, {">>", "shr"},
                                                  {"&", "and"}, {"|", "or"},   {"^", "xor"},
                                                  {"~", "not"}};
        word = token.Text;
        for (const TTypeRow& row : kOperators)
          if (row.Idl == word) word = row.Pascal;
        if (word == "/" && !floats) word = "div";
        isOperand = word == ")";
        const bool unary = !operand && word != "(" && word != ")";
        if (word == "(" || word == ")" || unary) {
          if (word == "(" && operand && !afterCast) out += ' ';
          out += word;
          if (unary && IsAlpha(word[0])) out += ' ';
          operand = isOperand;
          continue;
        }
        out += ' ';
        out += word;
        out += ' ';
        operand = false;
        continue;
      }
    }
    if (operand) out += ' ';
    out += word;
    operand = isOperand;
  }
  return out;
}

// A fixed list of words, looked up a-z folded: every name that the
// templates put out is looked up in one or two of them. Most names are in
// none; a name whose first letter and length no word has is turned away at
// once, and the few words of a first letter are compared, not hashed.
class TFoldedWords {
 public:
  TFoldedWords(std::initializer_list<std::string_view> words) : words_(words) {
    std::stable_sort(words_.begin(), words_.end(),
                     [](std::string_view a, std::string_view b) { return Key(a) < Key(b); });
    for (std::string_view word : words_) lengths_[Key(word)] |= Bit(word.size());
    for (size_t i = words_.size(); i-- > 0;) first_[Key(words_[i])] = static_cast<uint16_t>(i);
    for (size_t key = 0; key < 256; ++key) end_[key] = first_[key];
    for (size_t i = 0; i < words_.size(); ++i) end_[Key(words_[i])] = static_cast<uint16_t>(i + 1);
  }
  size_t count(std::string_view word) const {
    if (word.empty()) return 0;
    const unsigned char key = Key(word);
    if ((lengths_[key] & Bit(word.size())) == 0) return 0;
    for (size_t i = first_[key]; i < end_[key]; ++i)
      if (words_[i].size() == word.size() && SameName(words_[i], word)) return 1;
    return 0;
  }

 private:
  static unsigned char Key(std::string_view word) {
    return static_cast<unsigned char>(AsciiUpper(word[0]));
  }
  // Lengths of 63 and more share the last bit.
  static uint64_t Bit(size_t length) { return uint64_t{1} << std::min<size_t>(length, 63); }

  std::vector<std::string_view> words_;     // by first letter (a-z folded)
  std::array<uint64_t, 256> lengths_{};     // by first letter: a bit per length
  std::array<uint16_t, 256> first_{}, end_{};  // by first letter: its words in words_
};

// The keywords of OMG IDL, which only an escaped identifier can spell.
const TFoldedWords kIdlKeywords(
    {"abstract", "any", "alias", "attribute", "boolean", "case", "char", "component", "const",
     "consumes", "context", "custom", "default", "double", "emits", "enum", "eventtype",
     "exception", "factory", "FALSE", "finder", "fixed", "float", "getraises", "home",
     "import", "in", "inout", "interface", "local", "long", "manages", "mirrorport",
     "module", "multiple", "native", "Object", "octet", "oneway", "out", "primarykey",
     "private", "port", "porttype", "provides", "public", "publishes", "raises", "readonly",
     "sequence", "setraises", "short", "string", "struct", "supports", "switch", "TRUE",
     "truncatable", "typedef", "typeid", "typename", "typeprefix", "unsigned", "union",
     "uses", "ValueBase", "valuetype", "void", "wchar", "wstring"});

bool IsIdlKeyword(std::string_view word) { return kIdlKeywords.count(word) != 0; }

// Reserved words of Delphi and of Free Pascal in any mode.
const TFoldedWords kReservedWords(
    {"and", "array", "as", "asm", "begin", "case", "class", "const", "constructor",
     "destructor", "dispinterface", "div", "do", "downto", "else", "end", "except", "exports",
     "file", "finalization", "finally", "for", "function", "goto", "if", "implementation", "in",
     "inherited", "initialization", "inline", "interface", "is", "label", "library", "mod",
     "nil", "not", "object", "of", "or", "out", "packed", "procedure", "program", "property",
     "raise", "record", "repeat", "resourcestring", "set", "shl", "shr", "string", "then",
     "threadvar", "to", "try", "type", "unit", "until", "uses", "var", "while", "with", "xor",
     // Free Pascal's own, in some mode or other
     "absolute", "dispose", "exit", "false", "new", "true", "on", "operator", "reintroduce",
     "self", "generic", "specialize", "objcclass", "objcprotocol", "objccategory",
     // visibility words, which end a field list of a record or class
     "public", "private", "protected", "published", "strict", "automated"});

// The public members of TObject and TInterfacedObject.
const TFoldedWords kObjectMembers(
    {"Create", "Destroy", "Free", "ClassName", "ClassType", "ClassInfo", "ClassParent",
     "ClassNameIs", "InstanceSize", "InheritsFrom", "MethodAddress", "MethodName",
     "FieldAddress", "GetInterface", "GetInterfaceEntry", "GetInterfaceTable", "UnitName",
     "Equals", "GetHashCode", "ToString", "Dispatch", "DispatchStr", "DefaultHandler",
     "NewInstance", "FreeInstance", "SafeCallException", "AfterConstruction",
     "BeforeDestruction", "InitInstance", "CleanupInstance", "DisposeOf",
     "QualifiedClassName", "QueryInterface", "_AddRef", "_Release", "RefCount",
     "FRefCount"});

}  // namespace

bool IsReservedWord(std::string_view word) { return kReservedWords.count(word) != 0; }

bool IsObjectMember(std::string_view word) { return kObjectMembers.count(word) != 0; }

bool IsExceptionMember(std::string_view word) {
  return InFoldedList(word, {"Message", "HelpContext", "MessagePtr", "InnerException", "StackTrace",
                             "StackInfo", "BaseException", "GetBaseException", "CreateFmt",
                             "CreateRes", "CreateResFmt", "CreateHelp", "CreateFmtHelp",
                             "CreateResHelp", "CreateResFmtHelp", "RaiseOuterException",
                             "ThrowOuterException", "GetStackInfoStringProc"});
}

std::string Identifier(std::string_view idlName, TNameRole role, bool memberName) {
  std::string out;
  AppendIdentifier(out, idlName, role, memberName);
  return out;
}

void AppendIdentifier(std::string& out, std::string_view idlName, TNameRole role, bool memberName) {
  // Names from the model come trimmed: Trim only what needs it.
  std::string_view name = idlName;
  if (!name.empty() && (IsTrimmed(name.front()) || IsTrimmed(name.back()))) name = Trim(name);
  if (name.find(':') != std::string_view::npos) {
    if (size_t colons = name.rfind("::"); colons != std::string_view::npos) name.remove_prefix(colons + 2);
  }
  // IDL's escape: "_" lets a keyword of IDL serve as a name. Other names
  // keep it, as MIDL reads them: _VARIANT_BOOL beside VARIANT_BOOL.
  if (name.size() > 1 && name[0] == '_' && IsIdlKeyword(name.substr(1))) name.remove_prefix(1);
  if (name.empty()) return;
  // Default is the intrinsic that generated bodies call; a name of the
  // module would hide it.
  bool rename = SameName(name, "Default");
  if (role == TNameRole::Member || role == TNameRole::ExceptionField) rename |= IsObjectMember(name);
  if (role == TNameRole::ExceptionField) rename |= IsExceptionMember(name);
  if (role == TNameRole::Parameter) {
    // Free Pascal's objfpc mode refuses a parameter named like a member of
    // the class, TObject's included.
    rename |= memberName || SameName(name, "Result") || SameName(name, "Self") || IsObjectMember(name);
  }
  if (rename) {
    out.append(name).push_back('_');  // a name ending in "_" is never reserved
    return;
  }
  if (IsReservedWord(name)) out.push_back('&');
  out.append(name);
}

bool IsBasicType(std::string_view idlType) { return BasicType(Normalized(idlType)).has_value(); }

std::string_view SequenceElement(std::string_view idlType) {
  idlType = Trim(idlType);
  if (idlType.size() < 10 || idlType.substr(0, 8) != "sequence" || idlType.back() != '>')
    return {};
  std::string_view inner = Trim(idlType.substr(8));
  if (inner.empty() || inner.front() != '<') return {};
  inner = inner.substr(1, inner.size() - 2);
  // A bound after the last top-level comma is no part of the element.
  int depth = 0;
  size_t cut = std::string_view::npos;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '<') ++depth;
    if (inner[i] == '>') --depth;
    if (inner[i] == ',' && depth == 0) cut = i;
  }
  return Trim(inner.substr(0, cut));
}

std::string SequenceName(std::string_view pascalElement) {
  std::string name = "TSeq_";
  for (char c : pascalElement)
    if (c != '&') name += IsIdentChar(c) ? c : '_';
  return name;
}

std::string TypeName(std::string_view idlType) {
  const std::string type = Normalized(idlType);
  if (type.empty()) return type;
  if (std::optional<std::string_view> basic = BasicType(type)) return std::string(*basic);
  if (type.back() == '*') {
    std::string pointee = Normalized(std::string_view(type).substr(0, type.size() - 1));
    if (InFoldedList(pointee, {"char", "const char", "unsigned char"})) return "PAnsiChar";
    if (InFoldedList(pointee, {"wchar", "wchar_t", "WCHAR", "OLECHAR", "const wchar_t"}))
      return "PWideChar";
    return "Pointer";
  }
  // MIDL's SAFEARRAY(T) is a pointer to the array's descriptor: System's
  // PVarArray in Delphi and Free Pascal alike (ActiveX's PSafeArray is the
  // same type, but only on Windows).
  if (type.rfind("SAFEARRAY(", 0) == 0 && type.back() == ')') return "PVarArray";
  if (type.back() == ']') {  // a fixed array: T[2][3]
    const size_t open = type.find('[');
    std::string bounds;
    for (size_t at = open; at != std::string::npos && at < type.size();) {
      const size_t close = type.find(']', at);
      std::string_view size = std::string_view(type).substr(at + 1, close - at - 1);
      std::vector<TToken> tokens = Tokenize(size);
      std::optional<__int128> count = TEvaluator(tokens).Evaluate();
      if (!bounds.empty()) bounds += ", ";
      bounds += count ? "0.." + Decimal(*count - 1) : "0.." + Translated(tokens) + " - 1";
      at = type.find('[', close);
    }
    return "array[" + bounds + "] of " + TypeName(std::string_view(type).substr(0, open));
  }
  if (std::string_view element = SequenceElement(type); !element.empty())
    return SequenceName(TypeName(element));
  if (type.back() == '>') {  // bounded strings keep no bound: Pascal's strings have none
    if (type.rfind("string<", 0) == 0) return "AnsiString";
    if (type.rfind("wstring<", 0) == 0) return "WideString";
  }
  return Identifier(type);
}

std::string Literal(std::string_view value, bool bareWordIsText) {
  std::vector<TToken> tokens = Tokenize(value);
  if (tokens.empty()) return std::string(Trim(value));
  if (bareWordIsText && tokens.size() == 1 && tokens[0].Kind == TTokenKind::Name) {
    std::string_view word = Trim(value);
    return PascalString(std::vector<uint32_t>(word.begin(), word.end()));
  }
  if (tokens.size() == 1 &&
      (tokens[0].Kind == TTokenKind::String || tokens[0].Kind == TTokenKind::Char))
    return PascalString(tokens[0].Chars);
  if (std::optional<__int128> number = TEvaluator(tokens).Evaluate()) return Decimal(*number);
  return Translated(WithPascalCasts(tokens));
}

std::string OrdinalLiteral(std::string_view value) {
  std::vector<TToken> tokens = Tokenize(value);
  if (tokens.empty()) return std::string(Trim(value));
  if (tokens.size() == 1 && tokens[0].Kind == TTokenKind::Char) return "Ord(" + PascalString(tokens[0].Chars) + ")";
  if (std::optional<__int128> number = TEvaluator(tokens).Evaluate()) return Decimal(*number);
  std::vector<TToken> wrapped;
  for (TToken& token : WithPascalCasts(tokens)) {
    const bool name = token.Kind == TTokenKind::Name;
    if (name) {
      wrapped.push_back({TTokenKind::Cast, "Ord", 0, {}});
      wrapped.push_back({TTokenKind::Operator, "(", 0, {}});
    }
    wrapped.push_back(std::move(token));
    if (name) wrapped.push_back({TTokenKind::Operator, ")", 0, {}});
  }
  return Translated(wrapped);
}

}  // namespace quorvan::pascal
