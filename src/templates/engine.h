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
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/intf.h"
#include "templates/builtins.h"
#include "templates/macro.h"
#include "templates/packedarray.h"

namespace quorvan {

// Reads a template file and "security.txt" from its directory. Throws
// EInOutError "Cannot open file NAME" or EMacroError on a broken definition.
std::shared_ptr<const TTemplateSet> LoadTemplates(const std::string& fileName);
// The same from the texts of the two files (fileName names it in messages).
std::shared_ptr<const TTemplateSet> LoadTemplatesFromText(const std::string& fileName,
                                                          std::string_view templateText,
                                                          std::string_view securityText);

class TTraceRecorder;

// Where one range of output bytes came from.
struct TTraceEntry {
  size_t Begin = 0;  // output offsets [Begin, End)
  size_t End = 0;
  int Line = 0;      // template file line, 1-based; 0 when the bytes came from no template text
  int Column = 0;    // 1-based
  int Frame = -1;    // index of the innermost call's frame; -1: the outermost
  bool operator==(const TTraceEntry&) const = default;
};

// A macro call on the way to some output: the macro (or call) name, the loop
// item it was at, and the call it was made from.
struct TTraceFrame {
  std::string_view Name;
  std::string_view Item;  // the loop item's name, empty outside loops
  int Parent = -1;
};

// The record of one expansion: entries in output order, not overlapping,
// covering the output. Kept packed, as an output of a hundred megabytes has
// some ten million entries: each holds where it begins (it ends where the
// next begins), an index into a table of template places and its frame; a
// frame holds indexes into a table of names.
class TTrace {
 public:
  std::string TemplateFile;

  size_t EntryCount() const { return entries_.size(); }
  TTraceEntry Entry(size_t i) const;
  size_t FrameCount() const { return frames_.size(); }
  TTraceFrame Frame(int frame) const;

  // The entry that made the byte at offset; none past the output.
  std::optional<TTraceEntry> At(size_t offset) const;
  // The entry where the output line (from 0; lines end at CR) begins: the
  // first entry that makes a byte of it, so an empty line has none.
  std::optional<TTraceEntry> OriginOfLine(std::string_view output, size_t line) const;
  // The same for the line that begins at offset lineBegin: line by line
  // through a whole text, without counting lines from the start each time.
  std::optional<TTraceEntry> OriginOfLineAt(std::string_view output, size_t lineBegin) const;
  // "main_S > IntfDecl[IAccount] > Meth[Deposit]" for a frame.
  std::string CallStack(int frame) const;

 private:
  friend class TTraceRecorder;  // fills it
  struct TPackedEntry {
    uint64_t Begin;
    uint32_t Place;  // index into places_
    int32_t Frame;
  };
  struct TPackedFrame {
    uint32_t Name;  // indexes into names_
    uint32_t Item;
    int32_t Parent;
  };
  struct TPlace {
    int Line;
    int Column;
  };
  TPackedArray<TPackedEntry> entries_;
  size_t end_ = 0;  // where the last entry ends: the output's size
  TPackedArray<TPackedFrame> frames_;
  std::vector<TPlace> places_;
  std::vector<std::string> names_;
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

// Expands the named macro (read like a call text) over the module. The text
// starts with room for a unit (2 MB), which stays with it: shrink_to_fit()
// gives it back where many small texts are kept.
std::string RunMacro(const TTemplateSet& set, const TModule& module, std::string_view macroName,
                     const TRunOptions& options = {});

}  // namespace quorvan
