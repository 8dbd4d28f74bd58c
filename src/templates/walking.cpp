// The walking expander: see walking.h. Written for plainness, not speed.

#include "templates/walking.h"

#include <algorithm>

#include "model/errors.h"
#include "model/text.h"
#include "templates/templatefile.h"

namespace quorvan::walking {

namespace {

// Replaces every "%1" by argument 1, then "%2" by argument 2, and so on, each
// step on the result of the one before, left to right, inserted text not
// scanned again.
void ReplacePlaceholders(std::string& text, const TMacroArgs& args) {
  // The steps run in sequence on the whole text, so a placeholder that arrives inside an argument
  // is filled by a later step: "%1-%2" with arguments "a%2" and "b" becomes "a%2-%2", then "ab-b".
  // An argument not given is empty, and its placeholder vanishes.
  for (int n = 0; n < 4; ++n) {
    const char mark[2] = {'%', static_cast<char>('1' + n)};
    std::string_view placeholder(mark, 2);
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, from)) {
      result.append(text, from, at - from).append(args.Arg[n]);
      from = at + 2;
    }
    result.append(text, from);
    text.swap(result);
  }
}

// Every occurrence of findText in out[start..], ANSI case ignored, left to
// right without overlap, replaced by replaceText.
void ReplaceIgnoringCase(std::string& out, size_t start, std::string_view findText,
                         std::string_view replaceText) {
  std::string result;
  size_t from = start;
  // findText must not be empty, as a match of no length would leave i where it is; Execute tests
  // for that before calling. With out "xAbab", start 1, "ab" replaced by "c": matches at 1 and 3
  // leave from at 5, and out becomes "xcc".
  for (size_t i = start; i + findText.size() <= out.size();) {
    if (AnsiSameText(std::string_view(out).substr(i, findText.size()), findText)) {
      result.append(out, from, i - from).append(replaceText);
      i += findText.size();
      from = i;
    } else {
      ++i;
    }
  }
  result.append(out, from);
  out.replace(start, std::string::npos, result);
}

// Sets a context variable to each item in turn, clearing it after each item
// and on the way out of an error.
template <class Item, class GetItem, class Expand>
void ForEachItem(const Item*& current, int count, GetItem getItem, Expand expand) {
  // The value that current had before the loop is not saved: it is null afterwards, also when
  // count is 0. Code that still needs the earlier item must take a copy of the pointer first, as
  // Execute does on entry.
  struct Clear {
    const Item*& current;
    ~Clear() { current = nullptr; }
  } clear{current};
  for (int i = 0; i < count; ++i) {
    // The address of the item is kept while the body expands, so getItem has to return a reference
    // to something that outlives the call. That is why the lambdas passed in spell out their
    // reference return types; a deduced one would be a copy.
    current = &getItem(i);
    expand();
    current = nullptr;
  }
}

class TWalkingHost final : public TBuiltinHost {
 public:
  TWalkingHost(TMacroEngine& engine, const TMacroArgs& args, TModuleIndex& index)
      : TBuiltinHost(engine.Context, engine.SecureList(), index), engine_(engine), args_(args) {}
  // Argument n is itself read as a call without its outer braces: "Foo|x" runs Foo with "x", and a
  // text that names no macro is expanded as a literal. Going through Run makes the nesting count
  // towards the depth limit.
  void Evaluate(size_t n, std::string& out) override {
    TMacroArgs inner;
    const TMacro& macro = engine_.FindMacro(args_.Arg[n], inner);
    engine_.Run(macro, inner, out);
  }

 private:
  TMacroEngine& engine_;
  const TMacroArgs& args_;
};

}  // namespace

TMacro::TMacro(std::string name, std::string loop, std::string body, std::string findText,
               std::string replaceText)
    : Loop(std::move(loop)),
      Name(std::move(name)),
      Body(std::move(body)),
      FindText(std::move(findText)),
      ReplaceText(std::move(replaceText)) {}

TMacro::TMacro(std::string name, TBuiltin kind) : Name(std::move(name)), Kind(kind) {}

namespace {

// Apart from Execute, so that a built-in's index and host take stack only
// in the frames of built-in calls, not in every frame of a nested macro
// body: the nesting tests run this expander at the depth limit.
[[gnu::noinline]] void ExecuteBuiltin(TBuiltin kind, TMacroEngine& engine, const TMacroArgs& args, std::string& out) {
  TModuleIndex index(false);
  TWalkingHost host(engine, args, index);
  RunBuiltin(kind, host, args.Arg, out);
}

}  // namespace

// Fills the arguments into a copy of the body, expands that copy once or once per loop item
// straight onto the end of out, then applies the macro's find/replace to what was added. The items
// reach the body through the engine's context, not through arguments.
void TMacro::Execute(TMacroEngine& engine, const TMacroArgs& args, std::string& out) const {
  if (Kind != TBuiltin::None) {
    ExecuteBuiltin(Kind, engine, args, out);
    return;
  }
  std::string work = Body;  // lookups made while it runs may overwrite the literal's Body
  // Arguments go in before calls are parsed, so braces and bars inside them count as syntax: the
  // body "{Foo|%1}" with the argument "a|b" becomes "{Foo|a|b}" and gives Foo two arguments.
  if (work.find('%') != std::string::npos) ReplacePlaceholders(work, args);
  auto expand = [&engine, &work, &out] { engine.ExpandText(work, out); };

  // Marks where this macro's own output begins, so that the find/replace at the end leaves the
  // caller's earlier text alone.
  const size_t start = out.size();
  TGenerationContext& ctx = engine.Context;
  const TModule* module = ctx.CurrentModule;
  const TInterface* intf = ctx.CurrentInterface;
  const TMethod* method = ctx.CurrentMethod;
  const TTypeDef* typeDef = ctx.CurrentTypeDef;
  auto is = [this](std::string_view name) { return SameName(Loop, name); };
  // "Modules" does not iterate: the body runs once, under whatever module is current, just as with
  // no loop at all.
  if (Loop.empty() || is("Modules")) {
    expand();
  } else if (is("Constants") || is("Interfaces") || is("TypeDefs") || is("Macros") ||
             is("ParentsFirst")) {
    // A loop whose surrounding item is missing writes a message into the output and carries on,
    // whereas an unknown loop name throws. The message is subject to the find/replace below like
    // other output.
    if (!module) {
      out += "{GenerateLoop Error, Module=nil}";
    } else if (is("Constants")) {
      ForEachItem(ctx.CurrentConst, module->ConstCount(),
                  [&](int i) -> const TConst& { return module->Const(i); }, expand);
    } else if (is("Interfaces")) {
      ForEachItem(ctx.CurrentInterface, module->InterfaceCount(),
                  [&](int i) -> const TInterface& { return module->Interface(i); }, expand);
    } else if (is("ParentsFirst")) {
      const std::vector<const TInterface*> ordered = ParentsFirst(*module);
      ForEachItem(ctx.CurrentInterface, static_cast<int>(ordered.size()),
                  [&](int i) -> const TInterface& { return *ordered[i]; }, expand);
    } else if (is("TypeDefs")) {
      ForEachItem(ctx.CurrentTypeDef, module->TypeDefCount(),
                  [&](int i) -> const TTypeDef& { return module->TypeDef(i); }, expand);
    } else {
      ForEachItem(ctx.CurrentMacro, module->Macros.Count(),
                  [&](int i) -> const std::string& { return module->Macros.Line(i); }, expand);
    }
  } else if (is("Methods") || is("Properties") || is("ParentMethods")) {
    if (!intf) {
      out += "{GenerateLoop Error, Interface=nil}";
    } else if (is("Methods")) {
      ForEachItem(ctx.CurrentMethod, intf->MethodCount(),
                  [&](int i) -> const TMethod& { return intf->Method(i); }, expand);
    } else if (is("ParentMethods")) {
      const std::vector<const TMethod*> methods = ParentMethods(module, *intf);
      ForEachItem(ctx.CurrentMethod, static_cast<int>(methods.size()),
                  [&](int i) -> const TMethod& { return *methods[i]; }, expand);
    } else {
      ForEachItem(ctx.CurrentProperty, intf->PropertyCount(),
                  [&](int i) -> const TProperty& { return intf->Property(i); }, expand);
    }
  } else if (is("Parameters")) {
    if (!method) {
      out += "{GenerateLoop Error, Method=nil}";
    } else {
      ForEachItem(ctx.CurrentParameter, method->ParameterCount(),
                  [&](int i) -> const TParameter& { return method->Parameter(i); }, expand);
    }
  } else if (is("Fields") || is("Members")) {
    if (!typeDef) {
      out += "{GenerateLoop Error, TypeDef=nil}";
    } else if (is("Fields")) {
      ForEachItem(ctx.CurrentField, typeDef->FieldCount(),
                  [&](int i) -> const TField& { return typeDef->Field(i); }, expand);
    } else {
      // Members share CurrentConst with the Constants loop, so a Members loop inside a Constants
      // loop leaves no current constant for the rest of that outer item.
      ForEachItem(ctx.CurrentConst, typeDef->MemberCount(),
                  [&](int i) -> const TConst& { return typeDef->Member(i); }, expand);
    }
  } else {
    throw EMacroError("Unknown loop variable '" + Loop + "'!");
  }
  if (!FindText.empty()) ReplaceIgnoringCase(out, start, FindText, ReplaceText);
}

std::string TMacro::Execute(TMacroEngine& engine, std::string_view arg1, std::string_view arg2,
                            std::string_view arg3, std::string_view arg4) const {
  std::string out;
  engine.Run(*this, TMacroArgs{{arg1, arg2, arg3, arg4}}, out);
  return out;
}

std::string TMacro::ExpandText(TMacroEngine& engine, std::string_view text) const {
  std::string out;
  engine.ExpandText(text, out);
  return out;
}

TMacroEngine::TMacroEngine() { BuildSysMacros(); }

void TMacroEngine::BuildSysMacros() {
  sysMacros_.clear();
  // Slot 0 is a macro without a name; FindMacro starts its search at slot 1 and so passes over it.
  sysMacros_.push_back(std::make_unique<TMacro>(std::string()));
  for (std::string_view name : BuiltinNames())
    sysMacros_.push_back(std::make_unique<TMacro>(std::string(name), BuiltinOf(name)));
}

void TMacroEngine::LoadTemplates(const std::string& fileName) {
  BuildSysMacros();
  // The file is read before the user macros are cleared, so if reading throws, those loaded
  // earlier are still there.
  std::vector<std::string> lines = ReadTemplateFile(fileName);
  userMacros_.clear();
  for (size_t i = 0; i < lines.size(); ++i)
    if (IsHeaderLine(lines[i])) {
      TMacroDefinition d = ReadDefinition(lines, i);
      userMacros_.push_back(std::make_unique<TMacro>(std::move(d.Name), std::move(d.Loop),
                                                     std::move(d.Body), std::move(d.FindText),
                                                     std::move(d.ReplaceText)));
    }
  // Emptied first, so that if reading the new list throws, the list of the previous templates does
  // not stay in force.
  secureList_ = TSecureList();
  secureList_ = TSecureList(ReadTemplateLines(DirectoryOf(fileName) + "security.txt"));
}

// Cuts the next part off rest at a bar outside braces: "Foo|{a|b}|c" gives "Foo", "{a|b}" and "c".
// Once rest is used up, further calls return empty views, which is how missing arguments become
// empty.
std::string_view TMacroEngine::NextCallPart(std::string_view& rest) {
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '|' && depth == 0) {
      std::string_view piece = rest.substr(0, i);
      rest.remove_prefix(i + 1);
      return piece;
    }
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  std::string_view piece = rest;
  rest = {};
  return piece;
}

// Built-ins are searched before user macros, and user macros in file order, so the first match
// wins. The args are views into callText, which must stay unchanged while the macro runs.
const TMacro& TMacroEngine::FindMacro(std::string_view callText, TMacroArgs& args) {
  args = TMacroArgs{};
  std::string_view rest = callText;
  std::string_view name = NextCallPart(rest);
  if (!callText.empty()) {
    for (size_t slot = 1; slot < sysMacros_.size(); ++slot)
      if (SameName(sysMacros_[slot]->Name, name)) {
        for (std::string_view& arg : args.Arg) arg = NextCallPart(rest);
        return *sysMacros_[slot];
      }
    for (const auto& macro : userMacros_)
      if (SameName(macro->Name, name)) {
        for (std::string_view& arg : args.Arg) arg = NextCallPart(rest);
        return *macro;
      }
  }
  // One object serves all literals, so the result holds just until the next lookup. The body is
  // the first part of the call text alone: "{abc|d}" puts out "abc".
  TMacro& literal = LiteralMacro();
  literal.Body.assign(name);
  return literal;
}

void TMacroEngine::Run(const TMacro& macro, const TMacroArgs& args, std::string& out) {
  if (depth_ >= kMaxDepth) {
    // The literal macro has no name: its call text stands for it, cut short.
    constexpr size_t kShownText = 40;
    const bool literal = &macro == &LiteralMacro();
    std::string name = literal ? macro.Body.substr(0, kShownText) : macro.Name;
    if (literal && macro.Body.size() > kShownText) name += "...";
    throw EMacroError("Macro nesting too deep in '" + name + "'");
  }
  // Lowers the depth on an exception too, so the engine's count is right again after a failed run.
  struct TLevel {
    int& depth;
    ~TLevel() { --depth; }
  } level{++depth_};
  macro.Execute(*this, args, out);
}

void TMacroEngine::ExpandText(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      out += text[i];
      continue;
    }
    // Finds the brace that closes this call, counting nested ones: in "a{b{c}d}e" the call text is
    // "b{c}d", whose inner call is left for the macro that receives it.
    size_t close = i + 1;
    for (int depth = 1; close < text.size(); ++close)
      if (text[close] == '{') {
        ++depth;
      } else if (text[close] == '}' && --depth == 0) {
        break;
      }
    if (close == text.size()) continue;  // no match: the "{" is dropped
    TMacroArgs args;
    const TMacro& macro = FindMacro(text.substr(i + 1, close - i - 1), args);
    Run(macro, args, out);
    // Resumes after the closing brace; what the call put out is not scanned again here.
    i = close;
  }
}

std::string TMacroEngine::RunMacro(const TModule& module, std::string_view macroName) {
  std::string out;
  TMacroArgs args;
  const TMacro& macro = FindMacro(macroName, args);
  // The context still points at module after the return, since nothing here resets it.
  Context.CurrentModule = &module;
  Run(macro, args, out);
  return out;
}

}  // namespace quorvan::walking
