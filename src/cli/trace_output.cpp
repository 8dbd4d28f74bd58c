#include "cli/trace_output.h"

#include <charconv>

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

// Calls f(lineNumber from 1, entry or none) for every line of the text.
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

// A JSON string of 8-bit text.
void AppendString(std::string& json, std::string_view bytes) {
  json += ordered_json(Utf8(bytes)).dump();
}

// [a,b,...] of numbers.
template <class... Numbers>
void AppendNumbers(std::string& json, Numbers... numbers) {
  char digits[24];
  char separator = '[';
  for (long long n : {static_cast<long long>(numbers)...}) {
    json += separator;
    json.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    separator = ',';
  }
  json += ']';
}

}  // namespace

// Written as text, not built as a JSON document first: a large unit has
// millions of entries, and a document of them takes ten times their size.
std::string TraceJson(const std::vector<TTracedUnit>& units) {
  std::string json = "{\"version\":1,\"units\":[";
  for (size_t u = 0; u < units.size(); ++u) {
    const TTracedUnit& unit = units[u];
    const TTrace& trace = unit.Trace;
    if (u > 0) json += ',';
    json += "{\"macro\":";
    AppendString(json, unit.Macro);
    json += ",\"output\":";
    AppendString(json, unit.Output);
    json += ",\"template\":";
    AppendString(json, trace.TemplateFile);
    json += ",\"frames\":[";
    for (size_t i = 0; i < trace.FrameCount(); ++i) {
      const TTraceFrame frame = trace.Frame(static_cast<int>(i));
      json += i > 0 ? ",{\"name\":" : "{\"name\":";
      AppendString(json, frame.Name);
      json += ",\"item\":";
      AppendString(json, frame.Item);
      json += ",\"parent\":";
      char digits[16];
      json.append(digits, std::to_chars(digits, digits + sizeof digits, frame.Parent).ptr);
      json += '}';
    }
    json += "],\"entries\":[";
    for (size_t i = 0; i < trace.EntryCount(); ++i) {
      const TTraceEntry e = trace.Entry(i);
      if (i > 0) json += ',';
      AppendNumbers(json, e.Begin, e.End, e.Line, e.Column, e.Frame);
    }
    json += "],\"lines\":[";
    bool first = true;
    ForEachLine(unit, [&](size_t number, const std::optional<TTraceEntry>& e) {
      if (!first) json += ',';
      first = false;
      if (e)
        AppendNumbers(json, number, e->Line, e->Column, e->Frame);
      else
        AppendNumbers(json, number, 0, 0, -1);
    });
    json += "]}";
  }
  return json + "]}\n";
}

std::string TraceLines(const std::vector<TTracedUnit>& units) {
  std::string text;
  for (const TTracedUnit& unit : units)
    ForEachLine(unit, [&](size_t number, const std::optional<TTraceEntry>& e) {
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
