#pragma once

// The walking expander: the template language run as plainly as it is
// described, each text walked and each call looked up and run where it is
// met, with nothing planned or kept. Slow, and kept for that: the tests and
// the fuzz targets compare the engine (engine.h) with it.
//
// It keeps the first design's shape: mutable macros, a literal macro in slot
// 0 of SysMacros whose Body every lookup that finds no macro overwrites, and
// the generation context on the engine object.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/intf.h"
#include "templates/builtins.h"

namespace quorvan::walking {

class TMacroEngine;

struct TMacroArgs {
  TArgTexts Arg;
};

// One macro definition (or a built-in, when Kind is not None).
class TMacro {
 public:
  TMacro(std::string name, std::string loop, std::string body, std::string findText,
         std::string replaceText);
  explicit TMacro(std::string name, TBuiltin kind = TBuiltin::None);

  // Placeholders, the loop, then find/replace over the whole result; a
  // built-in runs instead.
  void Execute(TMacroEngine& engine, const TMacroArgs& args, std::string& out) const;
  std::string Execute(TMacroEngine& engine, std::string_view arg1 = {}, std::string_view arg2 = {},
                      std::string_view arg3 = {}, std::string_view arg4 = {}) const;
  // Appends text with every call in braces expanded; results are not scanned
  // again.
  std::string ExpandText(TMacroEngine& engine, std::string_view text) const;

  std::string Loop;
  std::string Name;
  std::string Body;
  std::string FindText;
  std::string ReplaceText;
  TBuiltin Kind = TBuiltin::None;
};

class TMacroEngine {
 public:
  static constexpr int kMaxDepth = 1000;

  TMacroEngine();
  TMacroEngine(const TMacroEngine&) = delete;
  TMacroEngine& operator=(const TMacroEngine&) = delete;

  // Rebuilds SysMacros, reads the template file's macros into UserMacros and
  // "security.txt" beside it. A broken definition leaves the macros before it.
  void LoadTemplates(const std::string& fileName);

  std::string RunMacro(const TModule& module, std::string_view macroName);
  // The macro a call text names and its arguments; the literal macro, its
  // Body set to the name, when none does.
  const TMacro& FindMacro(std::string_view callText, TMacroArgs& args);
  // Cuts the next piece off rest at a "|" outside braces.
  static std::string_view NextCallPart(std::string_view& rest);
  // Execute with the nesting depth checked.
  void Run(const TMacro& macro, const TMacroArgs& args, std::string& out);
  void ExpandText(std::string_view text, std::string& out);

  const std::vector<std::unique_ptr<TMacro>>& SysMacros() const { return sysMacros_; }
  const std::vector<std::unique_ptr<TMacro>>& UserMacros() const { return userMacros_; }
  const TSecureList& SecureList() const { return secureList_; }
  TMacro& LiteralMacro() { return *sysMacros_[0]; }

  TGenerationContext Context;

 private:
  friend class TMacro;
  void BuildSysMacros();
  std::vector<std::unique_ptr<TMacro>> sysMacros_;
  std::vector<std::unique_ptr<TMacro>> userMacros_;
  TSecureList secureList_;
  int depth_ = 0;
};

}  // namespace quorvan::walking
