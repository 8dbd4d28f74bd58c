#pragma once

// The model as JSON, the form `quorvanc dump` prints and the tests compare:
// items in list order, every text byte written as the code point of the same
// value (U+0000-U+00FF).

#include <string>

#include <nlohmann/json.hpp>

#include "model/intf.h"

namespace quorvan {

// Classic: the keys of the original model only. Full: those first, in the
// same order, then what the full reader adds (positions, parents, raises,
// attributes, bounds, labels, evaluated values, module paths, files).
enum class TDumpKeys { Classic, Full };

nlohmann::ordered_json ModelToJson(const TModule& module, TDumpKeys keys = TDumpKeys::Full);

// Pretty-printed with a 2-space indent and a final LF.
std::string DumpModule(const TModule& module, TDumpKeys keys = TDumpKeys::Full);

}  // namespace quorvan
