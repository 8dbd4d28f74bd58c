#pragma once

// The template language, compiled: a template set is what LoadTemplates
// reads from a template file, and it never changes afterwards.
//
//   - A template file holds macros ("$macro NAME" ... "$end"); each has a body,
//     an optional loop ("$loop"), and an optional find/replace over its result.
//   - A body holds calls in braces: "{" name ["|" arg]... "}". The name is
//     looked up among the built-ins first, then among the template's macros,
//     a-z folded, the first macro of a name winning. A name that nothing
//     bears gives itself (with "%1".."%4" in it removed, and calls in it
//     expanded). Arguments reach a macro unexpanded; a macro puts them into
//     its body for "%1".."%4" and expands the result, once or once per item
//     of its loop, then applies its find/replace to the whole result.
//   - Results are never scanned for calls again.
//
// Calls are resolved when the set is loaded: the set cuts each body without
// placeholders into a plan (plan.h) once. Running a set is expand.cpp.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "templates/builtins.h"
#include "templates/templatefile.h"

namespace quorvan {

struct TPlan;
struct TMacro;
class TBraceIndex;

// The loops of "$loop", a-z folded; empty and "Modules" run the body once.
enum class TLoopKind {
  Once, Constants, Interfaces, TypeDefs, Macros, Methods, Properties, Parameters, Fields, Members,
  ParentMethods, ParentsFirst,
  Unknown,  // an error when the macro runs, not when it loads
};
TLoopKind LoopKindOf(std::string_view loop);

// What the name of a call runs: a built-in, a template macro, or, with
// neither, the name itself.
struct TCallee {
  TBuiltin Builtin = TBuiltin::None;
  const TMacro* Macro = nullptr;
  bool IsLiteral() const { return Builtin == TBuiltin::None && !Macro; }
};

// One macro of a template file.
struct TMacro {
  TMacroDefinition Text;  // name, loop, body, find and replace as read
  TLoopKind Loop = TLoopKind::Once;
  // Body holds "%": it is planned per argument set, when it runs.
  bool HasPlaceholders = false;
  // Body holds nothing to expand, no loop, no find: the result is Body.
  bool IsPlainText = false;
  std::unique_ptr<const TPlan> Plan;  // without placeholders: the body's calls, cut once

  const std::string& Name() const { return Text.Name; }
  const std::string& Body() const { return Text.Body; }
  ~TMacro();
};

class TTemplateSet {
 public:
  TTemplateSet(const TTemplateSet&) = delete;
  TTemplateSet& operator=(const TTemplateSet&) = delete;
  ~TTemplateSet();

  const std::string& FileName() const { return fileName_; }
  const std::vector<std::unique_ptr<TMacro>>& Macros() const { return macros_; }
  const TSecureList& SecureList() const { return secureList_; }
  // The lookup of a call's name: built-ins, then the first macro of the name.
  TCallee Lookup(std::string_view name) const;
  // The call pieces of all body plans are numbered 0 to PieceIds() - 1, so
  // that a run can keep what it learns about each in a flat table.
  uint32_t PieceIds() const { return pieceIds_; }
  // The brace index of the long body that holds text; null for a short text
  // or one outside the bodies.
  const TBraceIndex* IndexOf(std::string_view text) const;
  // Where a byte of a macro's body stands: its file line and column
  // (1-based), and how many bytes from it on its body holds before the next
  // line end (CR) or its end. All 0 for a byte of no body.
  struct TBodyPlace {
    int Line = 0;
    int Column = 0;
    size_t BeforeLineEnd = 0;
  };
  TBodyPlace Locate(const char* source) const;

 private:
  friend std::shared_ptr<const TTemplateSet> MakeTemplateSet(
      const std::string& fileName, std::vector<TMacroDefinition> definitions,
      std::vector<std::string> securityLines);
  TTemplateSet() = default;
  void Index();

  std::string fileName_;
  std::vector<std::unique_ptr<TMacro>> macros_;
  std::vector<const TMacro*> bodiesByAddress_;  // the macros with a body, for Locate
  TSecureList secureList_;
  // Folded name to what it runs, built-ins first, then the first macro of
  // each name: open addressing, since every call is looked up.
  struct TSlot {
    uint64_t Hash = 0;  // 0: empty
    std::string_view Name;
    TCallee Callee;
  };
  std::vector<TSlot> slots_;
  size_t longestName_ = 0;
  uint32_t pieceIds_ = 0;
  std::vector<std::unique_ptr<TBraceIndex>> indexes_;  // of the long bodies, by address
};

// The macro definitions of a template file's lines, in file order.
std::vector<TMacroDefinition> ReadDefinitions(const std::vector<std::string>& lines);
// A template set of these definitions and security list lines.
std::shared_ptr<const TTemplateSet> MakeTemplateSet(const std::string& fileName,
                                                    std::vector<TMacroDefinition> definitions,
                                                    std::vector<std::string> securityLines);

}  // namespace quorvan
