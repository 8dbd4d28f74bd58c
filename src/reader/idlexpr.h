#pragma once

// Constant expressions of IDL (and the conditions of #if): literals of every
// kind, references to constants and enumerators, unary - + ~ !, * / % + -
// << >> & ^ |, and for #if also < <= > >= == != && || and ?:. Integers are
// 64-bit two's complement (overflow wraps, never traps); division by zero
// and shifts outside 0..63 give a diagnostic and no value.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/idltokens.h"

namespace quorvan::idl {

struct TValue {
  enum class TKind { None, Integer, Float, Boolean, Char, String } Kind = TKind::None;
  int64_t Integer = 0;
  double Float = 0;
  std::string Text;  // Char and String: the decoded bytes
  bool Wide = false;

  bool IsTrue() const noexcept;
  // The value as a template would print it: decimal, shortest float,
  // TRUE/FALSE, or the decoded characters; empty for None.
  std::string Print() const;
};

// Where the expression reader takes its tokens from.
class TTokenCursor {
 public:
  virtual ~TTokenCursor() = default;
  virtual const TToken& Token() const = 0;
  virtual void Advance() = 0;
};

class TVectorCursor : public TTokenCursor {
 public:
  explicit TVectorCursor(const std::vector<TToken>& tokens) : tokens_(tokens) {}
  const TToken& Token() const override { return position_ < tokens_.size() ? tokens_[position_] : end_; }
  void Advance() override {
    if (position_ < tokens_.size()) ++position_;
  }

 private:
  const std::vector<TToken>& tokens_;
  size_t position_ = 0;
  TToken end_;
};

enum class TExpressionRules { Idl, Preprocessor };

// The value of a (scoped) name: a constant or an enumerator; None when unknown.
using TNameLookup = std::function<TValue(std::string_view scopedName, const TToken& at)>;

class TExpressionReader {
 public:
  static constexpr int kMaxDepth = 200;

  TExpressionReader(TTokenCursor& cursor, TDiagnosticSink& sink, TExpressionRules rules, const TNameLookup* lookup)
      : cursor_(cursor), sink_(sink), rules_(rules), lookup_(lookup) {}

  // Reads one expression; the cursor stops at the first token that cannot continue it.
  TValue Read();

 private:
  TValue Conditional();
  TValue Binary(int level);
  TValue Unary();
  TValue Primary();
  TValue Apply(std::string_view op, const TValue& a, const TValue& b, const TToken& at);
  const TToken& Tok() const { return cursor_.Token(); }

  TTokenCursor& cursor_;
  TDiagnosticSink& sink_;
  TExpressionRules rules_;
  const TNameLookup* lookup_;
  int depth_ = 0;
};

// Decodes a character or string literal's text (quotes and L prefix included).
std::string DecodeLiteral(std::string_view literal);

}  // namespace quorvan::idl
