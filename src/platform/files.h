#pragma once

// What differs between the systems QUORVAN runs on: reading and writing
// whole files, and where the running program lies. File names are UTF-8
// byte strings on every system. Nothing outside src/platform/ asks which
// system it runs on.

#include <string>
#include <string_view>

namespace quorvan::platform {

// The bytes of a whole file. role says what the file is to the user ("IDL
// file", "template"); a failure throws EInOutError naming role, file and the
// system's reason.
std::string ReadWholeFile(const std::string& fileName, std::string_view role);

// Writes the file whole or not at all: a temporary file in the same
// directory, renamed into place. Unless replace is set, an existing file is
// left alone and reported ("FILE exists; use --force to replace it").
void WriteWholeFile(const std::string& fileName, std::string_view bytes, bool replace);

// The directory of the running executable, with its trailing separator; empty
// when it cannot be found (names then resolve against the current directory).
std::string ExecutableDir();

}  // namespace quorvan::platform
