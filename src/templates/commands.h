#pragma once

// Generate and Update as the workbench, quorvanc and the tests run them: which
// template file and macros each uses, and the forms of a generated text.

#include <functional>
#include <string>
#include <string_view>

#include "model/intf.h"
#include "templates/engine.h"

namespace quorvan {

// Generate: "main_S" (server unit) and "main_C" (client unit) of quorvan.txt.
inline constexpr std::string_view kGenerateTemplate = "quorvan.txt";
inline constexpr std::string_view kServerMacro = "main_S";
inline constexpr std::string_view kClientMacro = "main_C";
// Update: "main" of idl.ini, the module written back as IDL.
inline constexpr std::string_view kUpdateTemplate = "idl.ini";
inline constexpr std::string_view kUpdateMacro = "main";

struct TGeneratedUnits {
  std::string Server;
  std::string Client;
};

// Receives a finished unit on the thread that called GenerateUnits: the macro
// that made it ("main_S" or "main_C") and its text, which it may keep.
using TUnitSink = std::function<void(std::string_view macroName, std::string text)>;

// When GenerateUnits starts the client unit's run.
enum class TClientStart {
  // With the server's: both units at once, the shortest time.
  WithServer,
  // Once the server unit is made and `prepare` has seen it: the client unit
  // is then made while `take` uses the server unit, and is not in memory
  // beside the server unit and what `prepare` makes for it (an editor's room).
  AfterServer,
};
// Sees the server unit before the client run starts (AfterServer).
using TServerPrepare = std::function<void(std::string_view serverUnit)>;

// Expands the server unit on this thread while the client unit expands on a
// second one, and hands each to `take` on this thread: the server unit first,
// as soon as it is done, so the caller can use it while the client unit is
// still being made. The set and the module are only read; each unit has its
// own options (and trace). An exception of either unit (or of `take`) comes
// out of this call once both runs have ended; the server's goes first (with
// AfterServer, a failed server run starts no client run).
void GenerateUnits(const TTemplateSet& set, const TModule& module, const TRunOptions& server,
                   const TRunOptions& client, const TUnitSink& take,
                   TClientStart clientStart = TClientStart::WithServer, const TServerPrepare& prepare = {});
// Loads the template file and expands both units as GenerateUnits does. A
// trace given is filled for its unit.
TGeneratedUnits Generate(const TModule& module, const std::string& templateFile,
                         TTrace* serverTrace = nullptr, TTrace* clientTrace = nullptr);
// Loads the update template file and expands "main".
std::string Update(const TModule& module, const std::string& templateFile);

// A generated text as an editor holds it and Save writes it: the lines cut at
// every CR, each followed by CR LF.
std::string EditorForm(std::string_view generated);
// The generated text's first line (up to its first CR).
std::string_view FirstLine(std::string_view generated);

}  // namespace quorvan
