#pragma once

// The template engine's front door: load a template file once into an
// immutable template set, then expand its macros over modules, one
// expansion object per run.
//
//   auto set = LoadTemplates("quorvan.txt");          // also reads security.txt beside it
//   std::string server = RunMacro(*set, module, "main_S");
//
// A set may be shared by any number of runs, also at the same time; an
// expansion object belongs to one thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/intf.h"
#include "templates/builtins.h"
#include "templates/macro.h"

namespace quorvan {

// Reads a template file and "security.txt" from its directory. Throws
// EInOutError "Cannot open file NAME" or EMacroError on a broken definition.
std::shared_ptr<const TTemplateSet> LoadTemplates(const std::string& fileName);
// The same from the texts of the two files (fileName names it in messages).
std::shared_ptr<const TTemplateSet> LoadTemplatesFromText(const std::string& fileName,
                                                          std::string_view templateText,
                                                          std::string_view securityText);

// Where one range of output bytes came from.
struct TTraceEntry {
  size_t Begin = 0;  // output offsets [Begin, End)
  size_t End = 0;
  int Line = 0;      // template file line, 1-based; 0 when the bytes came from no template text
  int Column = 0;    // 1-based
  int Frame = -1;    // index into TTrace::Frames of the innermost call; -1: the outermost
};

// A macro call on the way to some output: the macro (or call) name, the loop
// item it was at, and the call it was made from.
struct TTraceFrame {
  std::string Name;
  std::string Item;  // the loop item's name, empty outside loops
  int Parent = -1;
};

// The record of one expansion: entries in output order, not overlapping.
struct TTrace {
  std::string TemplateFile;
  std::vector<TTraceEntry> Entries;
  std::vector<TTraceFrame> Frames;

  // The entry that made the byte at offset; null when none.
  const TTraceEntry* At(size_t offset) const;
  // The entry where the output line (from 0; lines end at CR) begins: the
  // first entry that makes a byte of it, so an empty line has none.
  const TTraceEntry* OriginOfLine(std::string_view output, size_t line) const;
  // The same for the line that begins at offset lineBegin: line by line
  // through a whole text, without counting lines from the start each time.
  const TTraceEntry* OriginOfLineAt(std::string_view output, size_t lineBegin) const;
  // "main_S > IntfDecl[IAccount] > Meth[Deposit]" for a frame.
  std::string CallStack(int frame) const;
};

struct TRunOptions {
  // Far above any real unit; a template that doubles its text on every
  // level stops here instead of exhausting memory.
  static constexpr size_t kDefaultMaxOutput = size_t(1) << 30;
  size_t MaxOutput = kDefaultMaxOutput;
  TTrace* Trace = nullptr;  // filled when set
};

class TExpander;

// One run: the generation context, the nesting depth, and what the run keeps
// to be fast (plans of texts with their placeholders replaced, the getter
// index); all of it dies with the object.
class TExpansion {
 public:
  // Far deeper than any real template, shallow enough for an 8 MB stack.
  static constexpr int kMaxDepth = 1000;

  TExpansion(const TTemplateSet& set, const TModule* module, const TRunOptions& options = {});
  ~TExpansion();
  TExpansion(const TExpansion&) = delete;
  TExpansion& operator=(const TExpansion&) = delete;

  // Appends what a call text gives ("main_S", "M|arg", "{ModuleName}x").
  void Run(std::string_view callText, std::string& out);
  std::string Run(std::string_view callText);

  TGenerationContext& Context();

 private:
  std::unique_ptr<TExpander> expander_;
};

// Expands the named macro (read like a call text) over the module.
std::string RunMacro(const TTemplateSet& set, const TModule& module, std::string_view macroName,
                     const TRunOptions& options = {});

}  // namespace quorvan
