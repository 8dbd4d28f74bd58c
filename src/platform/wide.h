#pragma once

// UTF-8 names to the wide API and back, and the system's message for an
// error code (Windows only, private to src/platform/).

#include <string>

namespace quorvan::platform {

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& wide);
std::string SystemMessage(unsigned long error);

}  // namespace quorvan::platform
