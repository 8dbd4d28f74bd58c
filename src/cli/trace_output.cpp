#include "cli/trace_output.h"

#include <nlohmann/json.hpp>

namespace quorvan::cli {

namespace {

using nlohmann::ordered_json;

// Texts are 8-bit: each byte becomes the code point of the same value.
std::string Utf8(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// Calls f(lineNumber from 1, entry or null) for every line of the text.
template <class F>
void ForEachLine(const TTracedUnit& unit, F f) {
  size_t line = 0;
  size_t begin = 0;
  for (;;) {
    f(line + 1, unit.Trace.OriginOfLineAt(unit.Text, begin));
    const size_t cr = unit.Text.find('\r', begin);
    if (cr == std::string::npos) break;
    begin = cr + 1;
    ++line;
  }
}

}  // namespace

std::string TraceJson(const std::vector<TTracedUnit>& units) {
  ordered_json root;
  root["version"] = 1;
  root["units"] = ordered_json::array();
  for (const TTracedUnit& unit : units) {
    ordered_json u;
    u["macro"] = Utf8(unit.Macro);
    u["output"] = Utf8(unit.Output);
    u["template"] = Utf8(unit.Trace.TemplateFile);
    ordered_json frames = ordered_json::array();
    for (const TTraceFrame& frame : unit.Trace.Frames)
      frames.push_back({{"name", Utf8(frame.Name)}, {"item", Utf8(frame.Item)}, {"parent", frame.Parent}});
    u["frames"] = std::move(frames);
    ordered_json entries = ordered_json::array();
    for (const TTraceEntry& e : unit.Trace.Entries)
      entries.push_back({e.Begin, e.End, e.Line, e.Column, e.Frame});
    u["entries"] = std::move(entries);
    ordered_json lines = ordered_json::array();
    ForEachLine(unit, [&](size_t number, const TTraceEntry* e) {
      lines.push_back(e ? ordered_json{number, e->Line, e->Column, e->Frame}
                        : ordered_json{number, 0, 0, -1});
    });
    u["lines"] = std::move(lines);
    root["units"].push_back(std::move(u));
  }
  return root.dump() + "\n";
}

std::string TraceLines(const std::vector<TTracedUnit>& units) {
  std::string text;
  for (const TTracedUnit& unit : units)
    ForEachLine(unit, [&](size_t number, const TTraceEntry* e) {
      text += unit.Output + ":" + std::to_string(number) + ": ";
      if (e) {
        text += unit.Trace.TemplateFile + ":" + std::to_string(e->Line) + "  " +
                unit.Trace.CallStack(e->Frame);
      }
      text += "\n";
    });
  return text;
}

}  // namespace quorvan::cli
