/*
 * Reads a constant expression from a token cursor and computes its value in the same pass, without
 * building a tree. Control descends from the conditional through one recursion per binding level
 * to the unary operators and then to single operands, and the values are combined on the way back
 * up. The rule set given to the reader decides whether comparisons, logic and ?: belong to the
 * expression or end it. A failure is reported where it arises and travels upward as a value of
 * kind None, which unary and binary operators pass on without a second message.
 */
#include "reader/idlexpr.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace quorvan::idl {

namespace {

struct TLevel {
  std::initializer_list<std::string_view> Operators;
  // Such levels are passed over under the IDL rules, so there a ">" ends the expression and can
  // close string<10>.
  bool PreprocessorOnly;
};

// Lowest binding first.
const TLevel kLevels[] = {
    {{"||"}, true}, {{"&&"}, true},        {{"|"}, false},           {{"^"}, false},
    {{"&"}, false}, {{"==", "!="}, true},  {{"<", "<=", ">", ">="}, true},
    {{"<<", ">>"}, false}, {{"+", "-"}, false}, {{"*", "/", "%"}, false},
};
constexpr int kLevelCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCode(std::string& out, uint32_t code) {
  if (code < 256) {
    out.push_back(static_cast<char>(code));
    return;
  }
  // beyond one byte: UTF-8
  if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
  } else {
    if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    } else {
      out.push_back(static_cast<char>(0xF0 | ((code >> 18) & 7)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  }
  out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// An integer literal: decimal, 0x hex or 0 octal, suffixes u/l ignored. False when malformed.
bool ParseInteger(std::string_view text, int64_t& value) {
  while (!text.empty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
    text.remove_suffix(1);
  int base = 10;
  // The length test leaves a lone 0 decimal; a bare 0x falls to the octal branch, where x is no
  // digit and the literal is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    // Also refuses digits too large for the base, such as the 8 in 08.
    if (digit < 0 || digit >= base) return false;
    result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);  // wraps, never traps
  }
  // Literals above INT64_MAX keep their bits: 0xFFFFFFFFFFFFFFFF becomes -1.
  value = static_cast<int64_t>(result);
  return true;
}

}  // namespace

// Drops the first and last characters without checking that they are quotes, so callers must pass
// a whole literal.
std::string DecodeLiteral(std::string_view literal) {
  if (!literal.empty() && literal[0] == 'L') literal.remove_prefix(1);
  if (literal.size() >= 2) literal = literal.substr(1, literal.size() - 2);
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    // A backslash with nothing after it is kept as it stands.
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out.push_back(literal[i]);
      continue;
    }
    const char e = literal[++i];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'v': out.push_back('\v'); break;
      case 'b': out.push_back('\b'); break;
      case 'r': out.push_back('\r'); break;
      case 'f': out.push_back('\f'); break;
      case 'a': out.push_back('\a'); break;
      case 'x':
      case 'u': {
        // At most two digits belong to \x, so \x414 is the byte 41 followed by the character 4.
        const size_t most = e == 'x' ? 2 : 4;
        uint32_t code = 0;
        size_t n = 0;
        while (n < most && i + 1 < literal.size() && HexDigit(literal[i + 1]) >= 0)
          code = code * 16 + static_cast<uint32_t>(HexDigit(literal[++i])), ++n;
        AppendCode(out, code);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t code = static_cast<uint32_t>(e - '0');
          for (int n = 0; n < 2 && i + 1 < literal.size() && literal[i + 1] >= '0' && literal[i + 1] <= '7'; ++n)
            code = code * 8 + static_cast<uint32_t>(literal[++i] - '0');
          // Three octal digits can exceed a byte: \777 is 511 and is cut to 255.
          out.push_back(static_cast<char>(code & 0xFF));
        } else {
          out.push_back(e);  // \\ \' \" \? and any other character stand for themselves
        }
    }
  }
  return out;
}

bool TValue::IsTrue() const noexcept {
  switch (Kind) {
    case TKind::Integer: return Integer != 0;
    case TKind::Float: return Float != 0;
    case TKind::Boolean: return Integer != 0;
    case TKind::Char: return !Text.empty() && Text[0] != 0;
    case TKind::String: return true;
    case TKind::None: return false;
  }
  return false;
}

std::string TValue::Print() const {
  switch (Kind) {
    case TKind::Integer: return std::to_string(Integer);
    case TKind::Float: {
      char buffer[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // which fits easily in 64 bytes. It adds no terminating NUL, so the length comes from
      // result.ptr.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, Float);
      return std::string(buffer, result.ptr);
    }
    case TKind::Boolean: return Integer ? "TRUE" : "FALSE";
    case TKind::Char:
    case TKind::String: return Text;
    case TKind::None: return {};
  }
  return {};
}

// The cursor must stand on the expression's first token. What follows the expression is not
// checked here; callers test for their own ";", "]" or ">".
TValue TExpressionReader::Read() {
  depth_ = 0;
  return Conditional();
}

TValue TExpressionReader::Conditional() {
  TValue condition = Binary(0);
  if (rules_ != TExpressionRules::Preprocessor || !Tok().Is("?")) return condition;
  cursor_.Advance();
  // Both arms are read and computed whatever the condition, since the cursor has to get past them.
  // The recursion groups a ? b : c ? d : e as a ? b : (c ? d : e).
  TValue yes = Conditional();
  if (!Tok().Is(":")) {
    sink_.Error(Tok(), "expected ':' in the condition");
    return {};
  }
  cursor_.Advance();
  TValue no = Conditional();
  return condition.IsTrue() ? yes : no;
}

// Reads operands one level tighter and folds them from the left. In 1 + 2 * 3 the "+" level takes
// 1, then asks the "*" level for its right side and gets 6, so the sum is 7; 10 - 4 - 3 folds as 6
// - 3.
TValue TExpressionReader::Binary(int level) {
  if (level == kLevelCount) return Unary();
  if (kLevels[level].PreprocessorOnly && rules_ != TExpressionRules::Preprocessor) return Binary(level + 1);
  TValue left = Binary(level + 1);
  for (;;) {
    // A copy, because Tok() refers to the cursor's current token, which Advance may overwrite, and
    // the operator's text and position are still needed after the right operand is read.
    const TToken op = Tok();
    bool matches = false;
    if (op.Kind == TTokenKind::Punct)
      for (std::string_view o : kLevels[level].Operators) matches |= op.Text == o;
    if (!matches) return left;
    cursor_.Advance();
    const TValue right = Binary(level + 1);
    left = Apply(op.Text, left, right, op);
  }
}

TValue TExpressionReader::Apply(std::string_view op, const TValue& a, const TValue& b, const TToken& at) {
  using K = TValue::TKind;
  if (a.Kind == K::None || b.Kind == K::None) return {};
  TValue r;
  // Handled before the check for numbers, so strings are accepted through IsTrue. Both operands
  // are already computed: there is no short circuit.
  if (op == "&&" || op == "||") {
    r.Kind = K::Integer;
    r.Integer = op == "&&" ? (a.IsTrue() && b.IsTrue()) : (a.IsTrue() || b.IsTrue());
    return r;
  }
  const bool numeric = [](const TValue& v) {
    return v.Kind == K::Integer || v.Kind == K::Float || v.Kind == K::Boolean;
  }(a) && (b.Kind == K::Integer || b.Kind == K::Float || b.Kind == K::Boolean);
  if (!numeric) {
    sink_.Error(at, "operator " + std::string(op) + " needs numbers");
    return {};
  }
  // One Float operand makes the whole operation floating: 1 / 2.0 is 0.5, while 1 / 2 is 0.
  const bool isFloat = a.Kind == K::Float || b.Kind == K::Float;
  if (isFloat) {
    const double x = a.Kind == K::Float ? a.Float : static_cast<double>(a.Integer);
    const double y = b.Kind == K::Float ? b.Float : static_cast<double>(b.Integer);
    r.Kind = K::Float;
    if (op == "+") r.Float = x + y;
    else if (op == "-") r.Float = x - y;
    else if (op == "*") r.Float = x * y;
    else if (op == "/") {
      if (y == 0) {
        sink_.Error(at, "division by zero");
        return {};
      }
      r.Float = x / y;
    } else if (op == "<" || op == "<=" || op == ">" || op == ">=" || op == "==" || op == "!=") {
      // A comparison of floats still yields an Integer, 0 or 1.
      r.Kind = K::Integer;
      r.Integer = op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : op == ">=" ? x >= y
                : op == "==" ? x == y : x != y;
    } else {
      sink_.Error(at, "operator " + std::string(op) + " needs integers");
      return {};
    }
    return r;
  }
  // Sums and products are formed on unsigned copies, because signed overflow is undefined in C++;
  // INT64_MAX + 1 thus wraps to INT64_MIN.
  const uint64_t x = static_cast<uint64_t>(a.Integer);
  const uint64_t y = static_cast<uint64_t>(b.Integer);
  r.Kind = K::Integer;
  uint64_t v = 0;
  if (op == "+") v = x + y;
  else if (op == "-") v = x - y;
  else if (op == "*") v = x * y;
  else if (op == "/" || op == "%") {
    if (y == 0) {
      sink_.Error(at, "division by zero");
      return {};
    }
    // INT64_MIN / -1 has no 64-bit result and "%" is undefined for the same pair, so both are
    // settled without dividing. Other quotients truncate toward zero: -7 / 2 is -3 and -7 % 2 is
    // -1.
    if (a.Integer == INT64_MIN && b.Integer == -1)
      v = op == "/" ? x : 0;  // the one overflowing division wraps
    else
      v = static_cast<uint64_t>(op == "/" ? a.Integer / b.Integer : a.Integer % b.Integer);
  } else if (op == "<<" || op == ">>") {
    // Tested on the signed value, so a negative count is refused too; shifting a 64-bit value by
    // 64 or more is undefined.
    if (b.Integer < 0 || b.Integer > 63) {
      sink_.Error(at, "shift by " + std::to_string(b.Integer) + " is out of range 0..63");
      return {};
    }
    // The right shift works on the signed value and keeps the sign, so -8 >> 1 is -4; the left
    // shift works on the unsigned copy and drops high bits.
    v = op == "<<" ? x << b.Integer : static_cast<uint64_t>(a.Integer >> b.Integer);
  } else if (op == "&") v = x & y;
  else if (op == "|") v = x | y;
  else if (op == "^") v = x ^ y;
  else if (op == "==") v = x == y;
  else if (op == "!=") v = x != y;
  else if (op == "<") v = a.Integer < b.Integer;
  else if (op == "<=") v = a.Integer <= b.Integer;
  else if (op == ">") v = a.Integer > b.Integer;
  else if (op == ">=") v = a.Integer >= b.Integer;
  r.Integer = static_cast<int64_t>(v);
  return r;
}

TValue TExpressionReader::Unary() {
  const TToken op = Tok();
  if (op.Kind == TTokenKind::Punct && (op.Text == "-" || op.Text == "+" || op.Text == "~" || op.Text == "!")) {
    // Prefix operators and open parentheses share this count, since each adds stack frames: 200
    // levels pass and the next one is refused.
    if (++depth_ > kMaxDepth) {
      sink_.Error(op, "expression nested too deeply");
      return {};
    }
    cursor_.Advance();
    TValue v = Unary();
    --depth_;
    if (v.Kind == TValue::TKind::None) return v;
    if (op.Text == "!") {
      TValue r;
      r.Kind = TValue::TKind::Integer;
      r.Integer = !v.IsTrue();
      return r;
    }
    // "~" on a Float is left to the error below.
    if (v.Kind == TValue::TKind::Float && op.Text != "~") {
      if (op.Text == "-") v.Float = -v.Float;
      return v;
    }
    if (v.Kind != TValue::TKind::Integer && v.Kind != TValue::TKind::Boolean) {
      sink_.Error(op, "operator " + std::string(op.Text) + " needs a number");
      return {};
    }
    // A Boolean turns into a number here: -TRUE is -1.
    v.Kind = TValue::TKind::Integer;
    // Negating through unsigned keeps INT64_MIN defined. So -9223372036854775808 works: the
    // literal wraps to INT64_MIN, and its negation is INT64_MIN again.
    if (op.Text == "-") v.Integer = static_cast<int64_t>(0 - static_cast<uint64_t>(v.Integer));
    if (op.Text == "~") v.Integer = ~v.Integer;
    return v;
  }
  return Primary();
}

TValue TExpressionReader::Primary() {
  const TToken t = Tok();
  TValue v;
  switch (t.Kind) {
    case TTokenKind::Integer:
      // Taken before it is parsed, so a malformed number is not met again by the caller.
      cursor_.Advance();
      if (!ParseInteger(t.Text, v.Integer)) {
        sink_.Error(t, "malformed number " + std::string(t.Text));
        return {};
      }
      v.Kind = TValue::TKind::Integer;
      return v;
    case TTokenKind::Float: {
      cursor_.Advance();
      // strtod needs a terminating NUL, which a view into the source lacks. The suffix goes first,
      // because the check below demands that the whole text is used.
      std::string text(t.Text);
      while (!text.empty() && (text.back() == 'd' || text.back() == 'D' || text.back() == 'f' ||
                               text.back() == 'F' || text.back() == 'l' || text.back() == 'L'))
        text.pop_back();
      char* end = nullptr;
      v.Float = std::strtod(text.c_str(), &end);
      if (text.empty() || end != text.c_str() + text.size()) {
        sink_.Error(t, "malformed number " + std::string(t.Text));
        return {};
      }
      v.Kind = TValue::TKind::Float;
      return v;
    }
    case TTokenKind::Char:
    case TTokenKind::String: {
      cursor_.Advance();
      v.Kind = t.Kind == TTokenKind::Char ? TValue::TKind::Char : TValue::TKind::String;
      // For joined string literals, the prefix of the first one decides.
      v.Wide = t.Text[0] == 'L';
      v.Text = DecodeLiteral(t.Text);
      // adjacent string literals join
      while (v.Kind == TValue::TKind::String && Tok().Kind == TTokenKind::String) {
        v.Text += DecodeLiteral(Tok().Text);
        cursor_.Advance();
      }
      if (rules_ == TExpressionRules::Preprocessor && v.Kind == TValue::TKind::Char) {
        v.Kind = TValue::TKind::Integer;
        // Through unsigned char, bytes above 127 stay positive: in an #if, '\xFF' is 255, not -1.
        v.Integer = v.Text.empty() ? 0 : static_cast<unsigned char>(v.Text[0]);
      }
      return v;
    }
    case TTokenKind::Punct:
      if (t.Text == "(") {
        if (++depth_ > kMaxDepth) {
          sink_.Error(t, "expression nested too deeply");
          return {};
        }
        cursor_.Advance();
        // Starts again at the loosest level, so parentheses can hold any expression, ?: included.
        v = Conditional();
        --depth_;
        if (!Tok().Is(")")) {
          sink_.Error(Tok(), "expected ')' in the expression");
          return {};
        }
        cursor_.Advance();
        return v;
      }
      // Only "::" goes on, as the start of a name from the root scope.
      if (t.Text != "::") break;
      [[fallthrough]];
    case TTokenKind::Identifier: {
      if (rules_ == TExpressionRules::Preprocessor) {
        cursor_.Advance();
        if (t.Text == "true") v.Integer = 1;
        v.Kind = TValue::TKind::Integer;  // names left after expansion count as 0
        return v;
      }
      // Matched before the look-up, so a declared constant of either name is not consulted.
      if (t.Text == "TRUE" || t.Text == "FALSE") {
        cursor_.Advance();
        v.Kind = TValue::TKind::Boolean;
        v.Integer = t.Text == "TRUE";
        return v;
      }
      std::string name;
      if (t.Text == "::") {
        name = "::";
        cursor_.Advance();
      }
      // Puts the name together without the blanks of the source, so A :: B is looked up as A::B.
      while (Tok().Kind == TTokenKind::Identifier) {
        name += Tok().Text;
        cursor_.Advance();
        if (!Tok().Is("::")) break;
        name += "::";
        cursor_.Advance();
      }
      // lookup_ may be null, and then no name is known. An unknown name is only a warning: the
      // full parser still keeps the expression's text as written, without an evaluated form.
      v = lookup_ ? (*lookup_)(name, t) : TValue();
      if (v.Kind == TValue::TKind::None) sink_.Warn(t, "unknown constant " + name);
      return v;
    }
    default:
      break;
  }
  // The unexpected token is not consumed, so the caller can recover on it: after "const long X =
  // ;" the parser still finds its ";".
  sink_.Error(t, t.Kind == TTokenKind::End ? std::string("expected a value, found the end")
                                           : "expected a value, found '" + std::string(t.Text) + "'");
  return {};
}

}  // namespace quorvan::idl
