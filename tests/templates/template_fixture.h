#pragma once

// Helpers shared by the template engine tests: a scratch directory holding a
// template file and its security list, and a small hand-built module.

#include <filesystem>
#include <memory>
#include <string>

#include "model/intf.h"
#include "templates/engine.h"

namespace quorvan::walking {
class TMacroEngine;
}

namespace quorvan::test {

// A fresh directory under the system's temp directory, removed with the object.
class TScratchDir {
 public:
  TScratchDir();
  ~TScratchDir();
  const std::filesystem::path& Path() const { return path_; }
  // Writes bytes to name inside the directory; returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// The engine as the tests drive it: the template set of the last load that
// succeeded, one expansion per RunMacro. Every load and run is repeated on the
// walking expander, and a different text or error is a test failure.
class TTestEngine {
 public:
  TTestEngine();  // an empty template set: built-ins only
  void LoadTemplates(const std::string& fileName);
  std::string RunMacro(const TModule& module, std::string_view callText,
                       const TRunOptions& options = {});
  const TTemplateSet& Set() const { return *set_; }
  walking::TMacroEngine& Oracle() { return *oracle_; }

 private:
  std::shared_ptr<const TTemplateSet> set_;
  std::shared_ptr<walking::TMacroEngine> oracle_;
};

// Writes the template (and, unless null, the security list) into dir and
// loads it into engine.
void LoadTemplateText(TTestEngine& engine, const TScratchDir& dir, const std::string& templateText,
                      const char* securityText = "");

// Module Bank: interface IAccount (parent IUnknown, GUID 0A1B) with
// Deposit(in long Amount, in wstring Memo), get_Balance(): double,
// get_Item(in long Index, in boolean Flag): wstring, set_Limit(in long Value);
// interface IObjCollection (parent IBase, no GUID) with Add; consts
// Max (long 10) and Title (wstring "x"); typedefs Point (struct TPoint {long X; long Y;})
// and Color (enum TColor {Red=1, Green}); macro lines Prefix=Abc and Bare=x=y.
std::unique_ptr<TModule> MakeBankModule();

}  // namespace quorvan::test
