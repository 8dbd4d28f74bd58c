#pragma once

// The model as JSON, the form `quorvanc dump` prints: items in list order,
// every text byte written as the code point of the same value (U+0000-U+00FF).

#include <nlohmann/json.hpp>

#include "model/intf.h"

namespace quorvan::cli {

nlohmann::ordered_json ModelToJson(const TModule& module);

// Pretty-printed with a 2-space indent and a final LF.
std::string DumpModule(const TModule& module);

}  // namespace quorvan::cli
