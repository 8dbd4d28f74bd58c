#pragma once

// Plans: a text cut into literal runs and calls, so that a loop expands it
// per item without scanning it again. Internal to the engine.

#include <cstdint>
#include <string_view>
#include <vector>

#include "templates/macro.h"

namespace quorvan {

constexpr uint32_t kNoId = UINT32_MAX;

// Text copied as it stands, then (IsCall) one call.
struct TPiece {
  std::string_view Text;
  bool IsCall = false;
  TCallee Callee;
  std::string_view Name;  // the name piece as written
  TArgTexts Args;         // for a built-in or a macro; a literal call has none
  std::string_view CallText;  // between the braces
  uint32_t Id = kNoId;    // the slot of this call in a run's tables; none: nothing kept
};

struct TPlan {
  std::vector<TPiece> Pieces;
};

// Cuts the next piece off rest at a "|" outside braces.
std::string_view NextCallPart(std::string_view& rest);

// The call a call text makes: the name looked up, the next four pieces as
// arguments when it names a built-in or macro. Ids are taken from *nextId
// (none when nextId is null).
TPiece ResolveCall(const TTemplateSet& set, std::string_view callText, uint32_t* nextId);

// Appends the pieces of text to plan: every "{" with its matching "}" is a
// call; a "{" without one is dropped.
void PlanText(const TTemplateSet& set, std::string_view text, TPlan& plan, uint32_t* nextId);

}  // namespace quorvan
