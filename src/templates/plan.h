#pragma once

// Plans: a text cut into literal runs and calls, so that a loop expands it
// per item without scanning it again. Internal to the engine.

#include <cstdint>
#include <string_view>
#include <vector>

#include "templates/macro.h"

namespace quorvan {

constexpr uint32_t kNoId = UINT32_MAX;

// How a call gives its text when nothing has to run for it.
enum class TStanding : uint8_t {
  Runs,         // it runs
  Name,         // a name that nothing bears, without "{" or "%" (or empty): the name itself
  Field,        // a built-in that gives a field of the current item (FieldReaderOf)
  BracedField,  // a name "{F...}" that nothing bears, F such a built-in: its field, a level deeper
  FieldType,    // PascalType of such a field ({PascalType|ParameterType}): the type's Pascal name
  PlainMacro,   // a macro whose body holds nothing to expand ({NL}): the body
  BracedPlain,  // a name "{M...}" that nothing bears, M such a macro: its body, a level deeper
};

// Text copied as it stands, then (IsCall) one call.
struct TPiece {
  std::string_view Text;
  bool IsCall = false;
  TCallee Callee;
  std::string_view Name;  // the name piece as written
  TArgTexts Args;         // for a built-in or a macro; a literal call has none
  std::string_view CallText;  // between the braces
  uint32_t Id = kNoId;    // the slot of this call in a run's tables; none: nothing kept
  TStanding Standing = TStanding::Runs;
  TFieldReader Field = nullptr;  // the built-in's reader of a Field, BracedField or FieldType call
  const TMacro* Plain = nullptr;  // the macro of a BracedPlain call
  bool RunsBuiltin = false;  // a name "{B...}" that nothing bears: one call of the built-in B
  // Its value is worth remembering as an argument: it runs a macro that is
  // not plain text. A built-in ({PascalResult}) keeps what costs it most itself.
  bool Remembered = false;
};

struct TPlan {
  std::vector<TPiece> Pieces;
};

// Where the "{", "}" and "|" of a long text stand and at which depth, so that
// the match of a brace and the next "|" outside braces are found without
// scanning: a template nested thousands of levels deep is then cut in time
// linear in its size, not once per level.
class TBraceIndex {
 public:
  static constexpr size_t kMinSize = 4096;  // shorter texts are scanned
  explicit TBraceIndex(std::string_view text);
  bool Holds(std::string_view part) const {
    return part.data() >= text_.data() && part.data() + part.size() <= text_.data() + text_.size();
  }
  // The "}" that closes the "{" at open, before end; npos when none.
  size_t Match(size_t open, size_t end) const;
  // The first "|" from `from` on, before end, at the depth `from` has.
  size_t NextBar(size_t from, size_t end) const;
  const char* Data() const { return text_.data(); }

 private:
  size_t Next(char c, int32_t depth, size_t from, size_t end) const;
  std::string_view text_;
  std::vector<int32_t> depth_;  // before each position
  std::vector<std::pair<int64_t, std::vector<uint32_t>>> positions_;  // by (char, depth), sorted
};

// Cuts the next piece off rest at a "|" outside braces; index, when given,
// holds rest.
std::string_view NextCallPart(std::string_view& rest, const TBraceIndex* index = nullptr);

// The call a call text makes: the name looked up, the next four pieces as
// arguments when it names a built-in or macro. Ids are taken from *nextId
// (none when nextId is null).
TPiece ResolveCall(const TTemplateSet& set, std::string_view callText, uint32_t* nextId);

// Appends the pieces of text to plan: every "{" with its matching "}" is a
// call; a "{" without one is dropped.
void PlanText(const TTemplateSet& set, std::string_view text, TPlan& plan, uint32_t* nextId);

}  // namespace quorvan
