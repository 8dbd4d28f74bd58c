#pragma once

// quorvanc generate --trace: where each output line came from, as a JSON
// source map (docs/templates.md) or as lines for people.

#include <string>
#include <string_view>
#include <vector>

#include "templates/engine.h"

namespace quorvan::cli {

struct TTracedUnit {
  std::string Macro;     // "main_S"
  std::string Output;    // the file written, or "-" for standard output
  std::string Text;      // the generated text (lines end at CR)
  TTrace Trace;
};

// {"version":1,"units":[{"macro":..,"output":..,"template":..,"frames":[..],
//  "entries":[..],"lines":[..]}]}
std::string TraceJson(const std::vector<TTracedUnit>& units);
// One line per output line: "OUTPUT_LINE: template:line  main_S > Intf[IAccount]".
std::string TraceLines(const std::vector<TTracedUnit>& units);

}  // namespace quorvan::cli
