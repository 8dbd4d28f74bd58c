// The file version of a Windows executable: its version resource.

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/version.h"
#include "platform/wide.h"

namespace quorvan::platform {

// Throws when the size query gives 0 or the resource cannot be read, and returns false when the
// resource has no fixed block at its root; version is written only on success.
bool ReadFileVersion(const std::string& fileName, TFileVersion& version) {
  const std::wstring name = Widen(fileName);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
  if (size == 0) throw std::runtime_error("No version information in " + fileName);
  std::vector<char> block(size, 0);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data()))
    throw std::runtime_error("Cannot read the version information of " + fileName + ": " +
                             SystemMessage(GetLastError()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  // VerQueryValueW makes info point into block instead of copying, so both words must be taken
  // while block still lives.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || info == nullptr)
    return false;
  version.MS = info->dwFileVersionMS;
  version.LS = info->dwFileVersionLS;
  return true;
}

}  // namespace quorvan::platform
