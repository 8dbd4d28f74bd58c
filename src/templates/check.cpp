// Template checks: a walk over the calls of every body, then the reach of
// the entry macros, then, with a module, a traced run of each entry.

#include "templates/check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "model/errors.h"
#include "model/text.h"
#include "templates/commands.h"
#include "templates/plan.h"

namespace quorvan {

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// A name as calls are written: a letter or "_", then letters, digits, "_".
bool LooksLikeName(std::string_view text) {
  return !text.empty() && IsNameStart(text[0]) && std::all_of(text.begin(), text.end(), IsNameChar);
}

// The arguments written after a call's name: its "|" outside braces.
int ArgumentsGiven(std::string_view callText) {
  int depth = 0, bars = 0;
  for (char c : callText) {
    if (c == '{') ++depth;
    if (c == '}') --depth;
    if (c == '|' && depth == 0) ++bars;
  }
  return bars;
}

std::string Ordinal(int n) {
  static const char* const kNames[] = {"first", "second", "third", "fourth"};
  return n >= 1 && n <= 4 ? kNames[n - 1] : std::to_string(n) + "th";
}

std::string Plural(int n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

class TChecker {
 public:
  TChecker(const TTemplateSet& set, TDiagnostics& found) : set_(set), found_(found) {}

  // Walks the calls of every macro's body, noting the macros each one reaches.
  void WalkBodies() {
    for (const auto& macro : set_.Macros()) {
      current_ = macro.get();
      WalkText(macro->Body());
    }
  }

  void CheckDefinitions() {
    for (const auto& macro : set_.Macros()) {
      const TMacroDefinition& text = macro->Text;
      const TCallee callee = set_.Lookup(macro->Name());
      if (callee.Builtin != TBuiltin::None) {
        Warn(text.HeaderLine + 1, 1, "macro '" + macro->Name() + "' bears the name of a built-in, which calls run instead");
      } else if (callee.Macro != macro.get()) {
        Warn(text.HeaderLine + 1, 1, "macro '" + macro->Name() + "' is defined before, at line " +
                                         std::to_string(callee.Macro->Text.HeaderLine + 1) +
                                         "; calls run that one");
      }
      if (macro->Loop == TLoopKind::Unknown)
        Warn(text.LoopLine + 1, 1, "unknown loop kind '" + text.Loop +
                                       "': the macro fails when it runs (Modules, Constants, Interfaces, "
                                       "TypeDefs, Macros, Methods, Properties, Parameters, Fields, Members)");
    }
  }

  // Macros that no entry reaches, through calls or as names passed along.
  void CheckReach(const std::vector<std::string>& entries) {
    std::set<const TMacro*> reached;
    std::vector<const TMacro*> todo;
    for (const std::string& entry : entries)
      if (const TMacro* macro = set_.Lookup(entry).Macro) todo.push_back(macro);
    while (!todo.empty()) {
      const TMacro* macro = todo.back();
      todo.pop_back();
      if (!reached.insert(macro).second) continue;
      for (const TMacro* next : calls_[macro]) todo.push_back(next);
    }
    std::string names;
    for (const std::string& entry : entries) names += (names.empty() ? "" : ", ") + entry;
    for (const auto& macro : set_.Macros()) {
      const TCallee callee = set_.Lookup(macro->Name());
      if (reached.count(macro.get()) || callee.Macro != macro.get()) continue;  // shadowed: said above
      Warn(macro->Text.HeaderLine + 1, 1, "macro '" + macro->Name() + "' is never called from " + names);
    }
  }

  void Warn(int line, int column, std::string text) {
    if (!said_.insert({line, column, text}).second) return;
    found_.push_back({TDiagnostic::TSeverity::Warning, set_.FileName(), line, column, std::move(text)});
  }

 private:
  // A text expanded as a body: its calls in braces.
  void WalkText(std::string_view text) {
    TPlan plan;
    PlanText(set_, text, plan, nullptr);
    for (const TPiece& piece : plan.Pieces)
      if (piece.IsCall) WalkCall(piece, true);
  }

  // Calls nested deeper than a run may go are not followed further: the run
  // fails there anyway, and the walk keeps to a small stack.
  void WalkCall(const TPiece& call, bool braced) {
    if (depth_ >= TExpansion::kMaxDepth) {
      WarnTooDeep(call, braced);
      return;
    }
    ++depth_;
    WalkNested(call, braced);
    --depth_;
  }

  void WalkNested(const TPiece& call, bool braced) {
    const std::string_view name = call.Name;
    if (call.Callee.IsLiteral()) {
      // Calls in the name run; a name made of arguments ("{%1}") is known
      // only when the macro runs.
      if (name.find('{') != std::string_view::npos) {
        WalkText(name);
      } else if (braced && name.find('%') == std::string_view::npos) {
        WarnLiteral(call);
      }
      return;
    }
    const int given = ArgumentsGiven(call.CallText);
    if (call.Callee.Macro) {
      calls_[current_].insert(call.Callee.Macro);
      // The arguments are put into the body and expanded there; a bare
      // macro name among them may be run by it ({%1}, IIF).
      for (std::string_view arg : call.Args) {
        WalkText(arg);
        if (const TMacro* named = set_.Lookup(arg).Macro) calls_[current_].insert(named);
      }
      if (given > 4) WarnIgnoredArguments(call, braced, given, 4);
      return;
    }
    const TBuiltin builtin = call.Callee.Builtin;
    const int used = ArgumentsUsed(builtin);
    if (given > used) WarnIgnoredArguments(call, braced, given, used);
    if (!EvaluatesArguments(builtin)) return;
    for (int i = 0; i < std::min(used, 4); ++i) {
      const std::string_view arg = call.Args[static_cast<size_t>(i)];
      if (arg.empty()) continue;
      WalkCall(ResolveCall(set_, arg, nullptr), false);
    }
  }

  // The warnings are built out of line: the walk recurses through
  // WalkNested, whose frame stays small so.
  [[gnu::noinline]] void WarnTooDeep(const TPiece& call, bool braced) {
    WarnAt(call, braced, "calls nested more than " + std::to_string(TExpansion::kMaxDepth) +
                             " deep: the run stops with \"Macro nesting too deep\"");
  }

  [[gnu::noinline]] void WarnLiteral(const TPiece& call) {
    const std::string name(call.Name);
    if (LooksLikeName(name))
      WarnAt(call, true, "'" + name + "' names no built-in or macro: the call gives the name as text");
    else  // a Pascal comment or directive, most likely
      WarnAt(call, true, "'{" + std::string(call.CallText) + "}' is a call that gives '" + name +
                             "' without braces; {LBrace} and {RBrace} give braces");
  }

  [[gnu::noinline]] void WarnIgnoredArguments(const TPiece& call, bool braced, int given, int used) {
    if (call.Callee.Macro) {
      WarnAt(call, braced, "only four arguments reach macro '" + call.Callee.Macro->Name() + "'; the fifth" +
                               (given > 5 ? " and later ones are" : " is") + " ignored");
      return;
    }
    const std::string builtinName(BuiltinName(call.Callee.Builtin));
    WarnAt(call, braced,
           used == 0 ? "built-in '" + builtinName + "' reads no arguments; the " + Plural(given, "argument") +
                           " given " + (given == 1 ? "is" : "are") + " ignored"
                     : "built-in '" + builtinName + "' reads " + Plural(used, "argument") + "; the " +
                           Ordinal(used + 1) + (given > used + 1 ? " and later ones are" : " is") + " ignored");
  }

  // At the "{" of a call in braces, at the call text of one that a built-in runs.
  void WarnAt(const TPiece& call, bool braced, std::string text) {
    const TTemplateSet::TBodyPlace at = set_.Locate(call.CallText.data());
    const bool atBrace = braced && at.Column > 1 && call.CallText.data()[-1] == '{';
    Warn(at.Line, atBrace ? at.Column - 1 : at.Column, std::move(text));
  }

  const TTemplateSet& set_;
  TDiagnostics& found_;
  const TMacro* current_ = nullptr;
  int depth_ = 0;
  std::map<const TMacro*, std::set<const TMacro*>> calls_;
  std::set<std::tuple<int, int, std::string>> said_;
};

// The marker of a failed built-in that starts at text[at]: "{GUID Error,
// Interface=nil}", "{Error. IFoo's GUID value can not be found!}"; empty when none.
std::string_view MarkerAt(std::string_view text, size_t at) {
  size_t word = at + 1;
  while (word < text.size() && IsNameChar(text[word])) ++word;
  const std::string_view after = text.substr(word);
  const bool marker = (word > at + 1 && after.substr(0, 8) == " Error, ") ||
                      text.substr(at, 8) == "{Error. ";
  if (!marker) return {};
  const size_t close = text.find('}', at);
  return text.substr(at, close == std::string_view::npos ? std::string_view::npos : close - at + 1);
}

// A call left in the output: "{" and the name of a built-in or macro, then
// "}" or "|" (results are never expanded again); empty when none.
std::string_view UnexpandedCallAt(const TTemplateSet& set, std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  if (end == at + 1 || end >= text.size() || (text[end] != '}' && text[end] != '|')) return {};
  if (set.Lookup(text.substr(at + 1, end - at - 1)).IsLiteral()) return {};
  const size_t close = text.find('}', at);
  return text.substr(at, close == std::string_view::npos ? std::string_view::npos : close - at + 1);
}

// What an output holds that no generated unit should: each marker or
// unexpanded call, at its offset.
struct TLeftover {
  size_t At;
  std::string_view Text;
  const char* Kind;
};

std::vector<TLeftover> LeftoversOf(const TTemplateSet& set, std::string_view output) {
  std::vector<TLeftover> found;
  for (size_t at = output.find('{'); at != std::string_view::npos; at = output.find('{', at + 1)) {
    if (std::string_view marker = MarkerAt(output, at); !marker.empty())
      found.push_back({at, marker, "the marker"});
    else if (std::string_view call = UnexpandedCallAt(set, output, at); !call.empty())
      found.push_back({at, call, "the unexpanded call"});
  }
  return found;
}

// The trace keeps about 150 bytes per output byte: a larger output's
// findings are reported without their template lines.
constexpr size_t kMaxTracedOutput = size_t(16) << 20;

// Runs each entry over the module and reports what its output holds that no
// generated unit should, at the template place that made it: an output with
// findings is made again with a trace.
void CheckOutput(const TTemplateSet& set, const TCheckOptions& options,
                 const std::vector<std::string>& entries, TChecker& checker, TDiagnostics& found) {
  const std::string input = options.ModuleFile.empty() ? "the module" : options.ModuleFile;
  for (const std::string& entry : entries) {
    std::string output;
    try {
      output = RunMacro(set, *options.Module, entry);
    } catch (const EQuorvanError& error) {
      const bool placed = error.Place.Line > 0;
      found.push_back({TDiagnostic::TSeverity::Error, placed ? error.Place.File : set.FileName(),
                       placed ? error.Place.Line : 0, placed ? error.Place.Column : 0,
                       std::string(error.what()) + " (running " + entry + " over " + input + ")"});
      continue;
    }
    const std::vector<TLeftover> leftovers = LeftoversOf(set, output);
    if (leftovers.empty()) continue;
    TTrace trace;
    if (output.size() <= kMaxTracedOutput) {
      TRunOptions run;
      run.Trace = &trace;
      RunMacro(set, *options.Module, entry, run);  // the same text: expansion reads nothing else
    }
    std::set<std::tuple<int, int, std::string>> seen;
    for (const TLeftover& leftover : leftovers) {
      const std::optional<TTraceEntry> origin = trace.At(leftover.At);
      const int line = origin ? origin->Line : 0, column = origin ? origin->Column : 0;
      // Markers name items ("{Error. IFoo's GUID ..."): the first of each
      // kind from each place stands for the rest.
      const std::string_view head = leftover.Text.substr(0, leftover.Text.find_first_of(" }|"));
      if (!seen.insert({line, column, std::string(head)}).second) continue;
      std::string text = "the output of " + entry + " for " + input + " holds " + leftover.Kind + " '" +
                         std::string(leftover.Text) + "'";
      if (origin && origin->Frame >= 0) text += " (" + trace.CallStack(origin->Frame) + ")";
      checker.Warn(line, column, std::move(text));
    }
  }
}

}  // namespace

TDiagnostics CheckTemplates(const TTemplateSet& set, const TCheckOptions& options) {
  TDiagnostics found;
  std::vector<std::string> entries = options.EntryMacros;
  if (entries.empty())
    for (std::string_view name : {kServerMacro, kClientMacro, kUpdateMacro})
      if (set.Lookup(name).Macro) entries.emplace_back(name);
  TChecker checker(set, found);
  checker.CheckDefinitions();
  checker.WalkBodies();
  if (entries.empty()) {
    checker.Warn(0, 0, "the template defines none of the entry macros main_S, main_C, main");
  } else {
    for (const std::string& entry : entries)
      if (!set.Lookup(entry).Macro) checker.Warn(0, 0, "the template defines no macro '" + entry + "'");
    checker.CheckReach(entries);
  }
  if (options.Module) CheckOutput(set, options, entries, checker, found);
  std::stable_sort(found.begin(), found.end(), [](const TDiagnostic& a, const TDiagnostic& b) {
    return std::tie(a.Line, a.Column) < std::tie(b.Line, b.Column);
  });
  return found;
}

TDiagnostics CheckTemplateFile(const std::string& fileName, const TCheckOptions& options) {
  std::shared_ptr<const TTemplateSet> set;
  try {
    set = LoadTemplates(fileName);
  } catch (const EQuorvanError& error) {
    if (std::optional<TDiagnostic> diagnostic = DiagnosticOf(error)) return {*diagnostic};
    throw;
  }
  return CheckTemplates(*set, options);
}

}  // namespace quorvan
