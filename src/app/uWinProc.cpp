#include "uWinProc.h"

#include <cstdio>
#include <exception>

#include "platform/version.h"

namespace quorvan::app {

std::string VersionText(uint32_t fileVersionMS, uint32_t fileVersionLS) {
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", fileVersionMS >> 16, fileVersionMS & 0xFFFF,
                fileVersionLS >> 16, fileVersionLS & 0xFFFF);
  return text;
}

std::string GetVersionOfFile(const std::string& fileName) {
  try {
    platform::TFileVersion version;
    if (!platform::ReadFileVersion(fileName, version)) return "";
    return VersionText(version.MS, version.LS);
  } catch (const std::exception& e) {
    return std::string("GetVersionOfFile exception: ") + e.what();
  }
}

}  // namespace quorvan::app
