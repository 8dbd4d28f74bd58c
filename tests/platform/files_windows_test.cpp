// Whole-file reading and writing on Windows: devices and separators.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "platform/files.h"

namespace quorvan::platform {
namespace {

// Uses no fixture directory, since NUL names the device whatever the current folder is.
TEST(WindowsFiles, TheNulDeviceIsWrittenInPlaceAndNotReadAsInput) {
  WriteWholeFile("NUL", "gone", true);
  // Had the write created or renamed a file into place, a regular file would be found here.
  EXPECT_FALSE(std::filesystem::is_regular_file("NUL"));
  try {
    ReadWholeFile("NUL", "IDL file");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "cannot read IDL file NUL: not a regular file");
  }
}

// The literal is two characters, slash then backslash, and the comparison depends on that order.
TEST(WindowsFiles, BothSlashesSeparateFolders) { EXPECT_EQ(PathSeparators(), "/\\"); }

}  // namespace
}  // namespace quorvan::platform
